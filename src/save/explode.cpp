#include "save/explode.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace itemview::save {
namespace {

// A Huffman code of the format, described as code lengths per symbol in
// symbol order: codes are canonical (shorter codes first, then by symbol),
// sent most significant bit first and with every bit inverted.
// Decoding looks up the next 8 stream bits in a table of 256 entries.
struct Entry {
  std::uint8_t symbol = 0;
  std::uint8_t length = 0;  // 0: no code starts with these bits
};
using DecodeTable = std::array<Entry, 256>;

template <std::size_t N>
constexpr DecodeTable MakeTable(const std::array<std::uint8_t, N>& lengths) {
  DecodeTable table{};
  unsigned code = 0;
  for (unsigned length = 1; length <= 8; ++length) {
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
      if (lengths[symbol] != length) continue;
      // The stream's bits, least significant first: the code's bits from
      // the most significant one, inverted.
      unsigned stream = 0;
      for (unsigned k = 0; k < length; ++k) stream |= (((~code >> (length - 1 - k)) & 1U) << k);
      for (unsigned rest = 0; rest < (256U >> length); ++rest)
        table[stream | (rest << length)] = {static_cast<std::uint8_t>(symbol),
                                            static_cast<std::uint8_t>(length)};
      ++code;
    }
    code <<= 1;
  }
  return table;
}

// Lengths of the 16 length codes and of the 64 codes of a distance's high
// six bits.
constexpr std::array<std::uint8_t, 16> kLengthCodeLengths = {2, 3, 3, 3, 4, 4, 4, 5,
                                                             5, 5, 5, 6, 6, 6, 7, 7};
constexpr std::array<std::uint8_t, 64> kDistanceCodeLengths = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr DecodeTable kLengthTable = MakeTable(kLengthCodeLengths);
constexpr DecodeTable kDistanceTable = MakeTable(kDistanceCodeLengths);

// A length symbol's base length and the number of extra bits added to it.
constexpr std::array<std::uint16_t, 16> kLengthBase = {3,  2,  4,  5,  6,  7,  8,   9,
                                                       10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<std::uint8_t, 16> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0,
                                                       1, 2, 3, 4, 5, 6, 7, 8};
constexpr unsigned kEndOfStream = 519;

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Makes at least `count` (at most 56) bits available; false when the
  // stream ends first.
  bool Need(unsigned count) {
    if (held_ < count) Refill();
    return held_ >= count;
  }
  // The next `count` bits without taking them (the stream may hold fewer).
  unsigned Peek(unsigned count) const {
    return static_cast<unsigned>(bits_ & ((std::uint64_t{1} << count) - 1));
  }
  unsigned Take(unsigned count) {
    const unsigned value = Peek(count);
    bits_ >>= count;
    held_ -= count;
    return value;
  }
  // The symbol of the code at the stream's position, or -1 if the stream
  // ends inside it.
  int Decode(const DecodeTable& table) {
    Need(8);  // near the end fewer bits may remain: the code may be shorter
    const Entry entry = table[Peek(8)];
    if (entry.length > held_) return -1;
    Take(entry.length);
    return entry.symbol;
  }

 private:
  // Tops the bits up to at least 56, or to all the stream has left: eight
  // bytes in one load where eight remain. Bits above `held_` may then hold
  // the start of the next byte, the same bits a later refill puts there.
  void Refill() {
    if (bytes_.size() - next_ >= 8) {
      std::uint64_t word = 0;
      for (unsigned i = 0; i < 8; ++i) word |= std::uint64_t{bytes_[next_ + i]} << (8 * i);
      bits_ |= word << held_;
      next_ += (63 - held_) / 8;
      held_ |= 56;
      return;
    }
    while (held_ <= 56 && next_ < bytes_.size()) {
      bits_ |= std::uint64_t{bytes_[next_++]} << held_;
      held_ += 8;
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
  std::uint64_t bits_ = 0;
  unsigned held_ = 0;
};

constexpr const char* kEndsEarly = "the compressed data ends before its end mark";
constexpr const char* kPastSize = "the compressed data decompresses past its size";

// One back reference: its length (or the end mark) and its distance.
struct Match {
  unsigned length = 0;
  std::size_t distance = 0;
  const char* error = nullptr;
};

Match ReadMatch(BitReader& in, unsigned dictionary_bits) {
  const int symbol = in.Decode(kLengthTable);
  if (symbol < 0) return {.error = kEndsEarly};
  const auto index = static_cast<std::size_t>(symbol);
  if (!in.Need(kLengthExtra[index])) return {.error = kEndsEarly};
  const unsigned length = kLengthBase[index] + in.Take(kLengthExtra[index]);
  if (length == kEndOfStream) return {.length = length};
  const int high = in.Decode(kDistanceTable);
  const unsigned low_bits = length == 2 ? 2 : dictionary_bits;
  if (high < 0 || !in.Need(low_bits)) return {.error = kEndsEarly};
  const std::size_t distance =
      ((static_cast<std::size_t>(high) << low_bits) | in.Take(low_bits)) + 1;
  return {.length = length, .distance = distance};
}

// An uncoded literal byte, appended at `pos`.
const char* Literal(BitReader& bits, std::span<std::uint8_t> out, std::size_t& pos) {
  if (!bits.Need(8)) return kEndsEarly;
  if (pos == out.size()) return kPastSize;
  out[pos++] = static_cast<std::uint8_t>(bits.Take(8));
  return nullptr;
}

// Copies `length` bytes from `distance` bytes back; a copy longer than its
// distance repeats the bytes it has just written. From eight bytes back on,
// eight bytes at a time: each group is read after it was written.
void CopyMatch(std::uint8_t* to, std::size_t distance, std::size_t length) {
  const std::uint8_t* from = to - distance;
  std::size_t i = 0;
  if (distance == 1) {
    std::memset(to, *from, length);
    return;
  }
  if (distance >= 8)
    for (; i + 8 <= length; i += 8) std::memcpy(to + i, from + i, 8);
  for (; i < length; ++i) to[i] = from[i];
}

}  // namespace

std::string Explode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  if (in.size() < 2) return "the compressed data is shorter than its header";
  if (in[0] == 1) return "the compressed data codes its literals as text, which saves do not use";
  if (in[0] != 0) return "the compressed data has an unknown literal coding";
  const unsigned dictionary_bits = in[1];
  if (dictionary_bits < 4 || dictionary_bits > 6)
    return "the compressed data has an unknown dictionary size";

  BitReader bits(in.subspan(2));
  std::size_t pos = 0;
  for (;;) {
    if (!bits.Need(9)) {
      // Near the end: a literal needs 9 bits, the end mark fewer.
      if (!bits.Need(1)) return kEndsEarly;
    }
    if (bits.Take(1) == 0) {
      if (const char* error = Literal(bits, out, pos); error != nullptr) return error;
      continue;
    }
    const Match match = ReadMatch(bits, dictionary_bits);
    if (match.error != nullptr) return match.error;
    if (match.length == kEndOfStream) break;
    if (match.distance > pos) return "the compressed data refers back before its start";
    if (match.length > out.size() - pos) return kPastSize;
    CopyMatch(out.data() + pos, match.distance, match.length);
    pos += match.length;
  }
  if (pos != out.size()) return "the compressed data decompresses to fewer bytes than its size";
  return "";
}

}  // namespace itemview::save
