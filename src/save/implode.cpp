#include "save/implode.h"

#include <array>
#include <utility>

namespace itemview::save {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kDictionarySize = 4096;

// The code of each symbol as stream bits, least significant first.
struct Code {
  unsigned bits = 0, length = 0;
};

template <std::size_t N>
std::array<Code, N> MakeCodes(const std::array<std::uint8_t, N>& lengths) {
  std::array<Code, N> codes{};
  unsigned code = 0;
  for (unsigned length = 1; length <= 8; ++length, code <<= 1)
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
      if (lengths[symbol] != length) continue;
      unsigned stream = 0;
      for (unsigned k = 0; k < length; ++k) stream |= ((~code >> (length - 1 - k)) & 1U) << k;
      codes[symbol] = {stream, length};
      ++code;
    }
  return codes;
}

const auto kLengthCodes = MakeCodes<16>({2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7});
const auto kDistanceCodes =
    MakeCodes<64>({2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                   7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                   7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8});
constexpr std::array<unsigned, 16> kLengthBase = {3,  2,  4,  5,  6,  7,  8,   9,
                                                  10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<unsigned, 16> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

class BitWriter {
 public:
  void Put(unsigned value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      if (used_ % 8 == 0) out_.push_back(0);
      out_.back() = static_cast<std::uint8_t>(out_.back() | ((value >> i) & 1U) << (used_ % 8));
      ++used_;
    }
  }
  void Put(const Code& code) { Put(code.bits, code.length); }
  Bytes Finish() { return std::move(out_); }

 private:
  Bytes out_ = {0, 6};  // uncoded literals, 4096-byte dictionary
  std::size_t used_ = 16;
};

void PutLength(BitWriter& out, unsigned length) {
  for (std::size_t s = 0; s < 16; ++s)
    if (length >= kLengthBase[s] && length < kLengthBase[s] + (1U << kLengthExtra[s])) {
      out.Put(1, 1);
      out.Put(kLengthCodes[s]);
      out.Put(length - kLengthBase[s], kLengthExtra[s]);
      return;
    }
}

// Earlier positions by a hash of their first two bytes, latest first.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const std::uint8_t> data)
      : data_(data), previous_(data.size(), -1) {}

  void Insert(std::size_t at) {
    if (at + 1 >= data_.size()) return;
    const unsigned key = Key(at);
    previous_[at] = head_[key];
    head_[key] = static_cast<int>(at);
  }

  // The longest earlier match at `pos` (length, distance); length 1 when
  // there is none.
  std::pair<std::size_t, std::size_t> Longest(std::size_t pos) const {
    std::size_t best_length = 1, best_distance = 0;
    if (pos + 1 >= data_.size()) return {best_length, best_distance};
    int candidate = head_[Key(pos)];
    for (int chain = 0; candidate >= 0 && chain < 64; ++chain) {
      const auto from = static_cast<std::size_t>(candidate);
      const std::size_t distance = pos - from;
      if (distance > kDictionarySize) break;
      std::size_t length = 0;
      while (pos + length < data_.size() && length < 518 &&
             data_[from + length] == data_[pos + length])
        ++length;
      if (length > best_length && (length > 2 || distance <= 256)) {
        best_length = length;
        best_distance = distance;
      }
      candidate = previous_[from];
    }
    return {best_length, best_distance};
  }

 private:
  std::span<const std::uint8_t> data_;
  // A hash of the two bytes at `at`: positions whose bytes differ may share
  // it, and are passed over as matches shorter than two.
  unsigned Key(std::size_t at) const {
    return (data_[at] ^ unsigned{data_[at + 1]} << 4) & (kHeads - 1);
  }

  // Small, as a sector is: filling it for each sector is cheap.
  static constexpr std::size_t kHeads = 4096;
  std::vector<int> head_ = std::vector<int>(kHeads, -1);
  std::vector<int> previous_;
};

}  // namespace

Bytes Implode(std::span<const std::uint8_t> data) {
  BitWriter out;
  MatchFinder finder(data);
  std::size_t pos = 0;
  while (pos < data.size()) {
    const auto [length, distance] = finder.Longest(pos);
    if (length < 2) {
      out.Put(0, 1);
      out.Put(data[pos], 8);
      finder.Insert(pos++);
      continue;
    }
    PutLength(out, static_cast<unsigned>(length));
    const std::size_t d = distance - 1;
    const unsigned low_bits = length == 2 ? 2 : 6;
    out.Put(kDistanceCodes[d >> low_bits]);
    out.Put(static_cast<unsigned>(d & ((1U << low_bits) - 1)), low_bits);
    for (std::size_t i = 0; i < length; ++i) finder.Insert(pos++);
  }
  PutLength(out, 519);
  return out.Finish();
}

}  // namespace itemview::save
