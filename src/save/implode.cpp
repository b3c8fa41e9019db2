#include "save/implode.h"

#include <array>
#include <utility>

namespace itemview::save {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kDictionarySize = 4096;
constexpr std::size_t kLongest = 518;  // the longest match a length code holds
constexpr int kChain = 64;             // earlier places tried for a match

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
  // Uncoded literals, a 4096-byte dictionary.
  explicit BitWriter(Bytes& out) : out_(out) { out_.insert(out_.end(), {0, 6}); }

  // At most 24 bits at a time, as every code and extra field is.
  void Put(unsigned value, unsigned count) {
    pending_ |= (value & ((1U << count) - 1)) << held_;
    held_ += count;
    for (; held_ >= 8; held_ -= 8, pending_ >>= 8)
      out_.push_back(static_cast<std::uint8_t>(pending_));
  }
  void Put(const Code& code) { Put(code.bits, code.length); }
  void Finish() {
    if (held_ > 0) out_.push_back(static_cast<std::uint8_t>(pending_));
  }

 private:
  Bytes& out_;
  unsigned pending_ = 0, held_ = 0;  // bits not yet in out_, the first lowest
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
    const std::size_t longest = std::min<std::size_t>(kLongest, data_.size() - pos);
    int candidate = head_[Key(pos)];
    for (int chain = 0; candidate >= 0 && chain < kChain && best_length < longest; ++chain) {
      const auto from = static_cast<std::size_t>(candidate);
      candidate = previous_[from];
      const std::size_t distance = pos - from;
      if (distance > kDictionarySize) break;
      // A match no longer than the best differs from it at the best's end.
      if (best_length > 1 && data_[from + best_length] != data_[pos + best_length]) continue;
      std::size_t length = 0;
      while (length < longest && data_[from + length] == data_[pos + length]) ++length;
      if (length > best_length && (length > 2 || distance <= 256)) {
        best_length = length;
        best_distance = distance;
      }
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

void Implode(std::span<const std::uint8_t> data, Bytes& bytes) {
  BitWriter out(bytes);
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
  out.Finish();
}

}  // namespace itemview::save
