#include "save/implode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace itemview::save {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kDictionarySize = 4096;
constexpr std::size_t kLongest = 518;  // the longest match a length code holds
constexpr unsigned kEndOfStream = 519;
constexpr int kChain = 64;  // earlier places tried for a match

// Bits as they go into the stream, least significant first: a Huffman code,
// or a whole symbol with its extra bits.
struct Code {
  std::uint32_t bits = 0, length = 0;
};

// Two codes one after the other.
constexpr Code operator+(Code first, Code second) {
  return {first.bits | second.bits << first.length, first.length + second.length};
}

template <std::size_t N>
constexpr std::array<Code, N> MakeCodes(const std::array<std::uint8_t, N>& lengths) {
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

constexpr auto kDistanceCodes =
    MakeCodes<64>({2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                   7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                   7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8});

// The symbol of each length from 2 to the end mark: the flag bit of a
// match, the length's code and its extra bits.
constexpr auto kLengthSymbols = [] {
  constexpr auto codes = MakeCodes<16>({2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7});
  constexpr std::array<unsigned, 16> base = {3,  2,  4,  5,  6,  7,  8,   9,
                                             10, 12, 16, 24, 40, 72, 136, 264};
  constexpr std::array<unsigned, 16> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::array<Code, kEndOfStream + 1> symbols{};
  for (std::size_t s = 0; s < 16; ++s)
    for (unsigned add = 0; add < 1U << extra[s]; ++add)
      symbols[base[s] + add] = Code{1, 1} + codes[s] + Code{add, extra[s]};
  return symbols;
}();

// A back reference `distance` bytes back (1 to 4096): its length's symbol,
// the code of the distance's high bits and its low bits, two of them after
// a match of two, six after a longer one.
Code MatchSymbol(std::size_t length, std::size_t distance) {
  const std::size_t d = distance - 1;
  const unsigned low_bits = length == 2 ? 2 : 6;
  return kLengthSymbols[length] + kDistanceCodes[d >> low_bits] +
         Code{static_cast<std::uint32_t>(d & ((1U << low_bits) - 1)), low_bits};
}

// Writes bits into memory sized beforehand, eight bytes at a time: each
// store writes every bit held, and the next one starts at the first byte
// not yet whole. Seven bytes past the last must be writable.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : start_(out), out_(out) {}

  // At most 56 bits at a time.
  void Put(std::uint64_t bits, unsigned length) {
    pending_ |= bits << held_;
    held_ += length;
    for (unsigned i = 0; i < 8; ++i) out_[i] = static_cast<std::uint8_t>(pending_ >> (8 * i));
    out_ += held_ / 8;
    pending_ >>= held_ & ~7U;
    held_ &= 7;
  }
  void Put(Code code) { Put(code.bits, code.length); }
  // Uncoded literals, each a 0 bit and the byte: six at a time.
  void PutLiterals(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 6) {
      const std::size_t n = std::min<std::size_t>(6, bytes.size() - i);
      std::uint64_t bits = 0;
      for (std::size_t k = 0; k < n; ++k) bits |= std::uint64_t{bytes[i + k]} << (9 * k + 1);
      Put(bits, static_cast<unsigned>(9 * n));
    }
  }
  // The bytes written, the last one partly.
  std::size_t Size() const { return static_cast<std::size_t>(out_ - start_) + (held_ > 0); }

 private:
  std::uint8_t* start_;
  std::uint8_t* out_;
  std::uint64_t pending_ = 0;  // bits not yet whole bytes, the first lowest
  unsigned held_ = 0;
};

// How many bytes from `a` on equal those from `b` on, at most `most`:
// eight bytes compared at a time.
std::size_t Common(const std::uint8_t* a, const std::uint8_t* b, std::size_t most) {
  std::size_t n = 0;
  for (; n + 8 <= most; n += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) {
      const std::uint64_t differ = x ^ y;
      if constexpr (std::endian::native == std::endian::little)
        return n + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
      else
        return n + static_cast<std::size_t>(std::countl_zero(differ)) / 8;
    }
  }
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

// A match found: its length (1 when there is none) and distance.
struct Match {
  std::size_t length = 1, distance = 0;
};

// Earlier places by their first two bytes, latest first. Every place is
// entered but those inside a match past its first eight, which a later match
// seldom needs. Places are kept as their low 16 bits, which tell the places
// of the dictionary apart: an entry that reads as a place outside it, or as
// the one looked up, ends the search. Past 64 KiB an older entry may read as
// a place inside it, and is then compared like any other.
class MatchFinder {
 public:
  // As large as the memory of a small stack (the web page's is 64 KiB): made
  // on the heap.
  explicit MatchFinder(std::span<const std::uint8_t> data) : data_(data) {
    // 0xFFFF reads as no place of the dictionary from any of the first 64 KiB.
    head_.fill(0xFFFF);
    previous_.fill(0xFFFF);
  }

  // The longest earlier match at `pos`, which is then entered. Only
  // places with two bytes left are looked up.
  Match Next(std::size_t pos) {
    Place& head = head_[Key(pos)];
    const Match match = Longest(pos, head);
    previous_[pos % kDictionarySize] = head;
    head = static_cast<Place>(pos);
    return match;
  }

  // Enters the places of a match found at `pos`, after `pos` itself.
  void Skip(std::size_t pos, std::size_t length) {
    const std::size_t end = std::min(pos + std::min(length, kEntered), data_.size() - 1);
    for (std::size_t at = pos + 1; at < end; ++at) {
      Place& head = head_[Key(at)];
      previous_[at % kDictionarySize] = head;
      head = static_cast<Place>(at);
    }
  }

 private:
  using Place = std::uint16_t;

  Match Longest(std::size_t pos, Place candidate) const {
    Match best;
    const std::size_t longest = std::min(kLongest, data_.size() - pos);
    const std::size_t farthest = std::min(pos, kDictionarySize);
    const std::uint8_t* here = data_.data() + pos;
    for (int chain = 0; chain < kChain && best.length < longest; ++chain) {
      const std::size_t distance = static_cast<Place>(pos - candidate);
      if (distance == 0 || distance > farthest) break;
      // The previous entry of a place within the dictionary is still there:
      // its slot of the ring is taken again only 4096 places later.
      const std::uint8_t* from = here - distance;
      candidate = previous_[(pos - distance) % kDictionarySize];
      // A match no longer than the best differs from it at the best's end.
      if (from[best.length] != here[best.length]) continue;
      const std::size_t length = Common(from, here, longest);
      if (length > best.length && (length > 2 || distance <= 256)) best = {length, distance};
    }
    return best;
  }

  // The two bytes at `at`, hashed: few other pairs share a key.
  unsigned Key(std::size_t at) const {
    const unsigned pair = data_[at] | unsigned{data_[at + 1]} << 8;
    return (pair * 0x9E3779B1U) >> (32 - kKeyBits);
  }

  static constexpr unsigned kKeyBits = 15;
  static constexpr std::size_t kEntered = 8;  // the places of a match entered
  std::span<const std::uint8_t> data_;
  std::array<Place, std::size_t{1} << kKeyBits> head_;  // the latest place of each key
  // The place before each one with its key, by place modulo the dictionary.
  std::array<Place, kDictionarySize> previous_;
};

}  // namespace

void Implode(std::span<const std::uint8_t> data, Bytes& bytes) {
  // Every byte a literal of nine bits, the end mark, and the writer's room.
  const std::size_t start = bytes.size();
  bytes.resize(start + 2 + (data.size() * 9 + 16 + 7) / 8 + 7);
  bytes[start] = 0;      // uncoded literals
  bytes[start + 1] = 6;  // a 4096-byte dictionary
  BitWriter out(bytes.data() + start + 2);
  const auto finder = std::make_unique<MatchFinder>(data);
  std::size_t pos = 0, literals = 0;  // where the literals not yet written start
  while (pos + 1 < data.size()) {
    const Match match = finder->Next(pos);
    if (match.length < 2) {
      ++pos;
      continue;
    }
    out.PutLiterals(data.subspan(literals, pos - literals));
    out.Put(MatchSymbol(match.length, match.distance));
    finder->Skip(pos, match.length);
    pos += match.length;
    literals = pos;
  }
  out.PutLiterals(data.subspan(literals));
  out.Put(kLengthSymbols[kEndOfStream]);
  bytes.resize(start + 2 + out.Size());
}

}  // namespace itemview::save
