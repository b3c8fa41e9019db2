#include "save/codec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "io/bytes.h"

namespace itemview::save {

namespace {

using Block = std::array<std::uint32_t, 16>;
constexpr std::size_t kBlockBytes = 64;
constexpr std::size_t kTrailerBytes = 8;

// Four words side by side, one per inner file decoded at once.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using SignedLanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;

// The game's rotate left: its right shift is arithmetic, so for a word
// with its top bit set every bit above the rotated-in ones is set.
template <unsigned kBits>
std::uint32_t Rotate(std::uint32_t word) {
  return (word << kBits) |
         static_cast<std::uint32_t>(static_cast<std::int32_t>(word) >> (32 - kBits));
}
// The same bits as another type of the same size (std::bit_cast, which not
// every C++ library of the builds has).
template <class To, class From>
To SameBits(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
template <unsigned kBits>
Lanes Rotate(Lanes word) {
  return (word << kBits) | SameBits<Lanes>(SameBits<SignedLanes>(word) >> (32 - kBits));
}

// One round: `e` takes the new value and `b` its rotation, so that five
// calls with the roles moved along leave every word in its place.
template <class T, class F>
inline void Round(T a, T& b, T c, T d, T& e, T w, std::uint32_t k, F f) {
  e += Rotate<5>(a) + f(b, c, d) + w + k;
  b = Rotate<30>(b);
}

// Twenty rounds of one kind.
template <std::size_t kFirst, class T, class F>
void Rounds(std::array<T, 5>& v, const std::array<T, 80>& w, std::uint32_t k, F f) {
  auto& [a, b, c, d, e] = v;
  for (std::size_t i = kFirst; i < kFirst + 20; i += 5) {
    Round(a, b, c, d, e, w[i], k, f);
    Round(e, a, b, c, d, w[i + 1], k, f);
    Round(d, e, a, b, c, w[i + 2], k, f);
    Round(c, d, e, a, b, w[i + 3], k, f);
    Round(b, c, d, e, a, w[i + 4], k, f);
  }
}

// The game's SHA-1 variant on one block (words 0-15 of `w`), of one file
// or of several side by side.
template <class T>
void Compress(std::array<T, 5>& state, std::array<T, 80>& w) {
  // The schedule leaves out the standard's rotate by one.
  for (std::size_t i = 16; i < 80; ++i) w[i] = w[i - 16] ^ w[i - 14] ^ w[i - 8] ^ w[i - 3];
  std::array<T, 5> v = state;
  Rounds<0>(v, w, 0x5A827999, [](T b, T c, T d) { return (b & c) | (~b & d); });
  Rounds<20>(v, w, 0x6ED9EBA1, [](T b, T c, T d) { return b ^ c ^ d; });
  Rounds<40>(v, w, 0x8F1BBCDC, [](T b, T c, T d) { return (b & c) | (b & d) | (c & d); });
  Rounds<60>(v, w, 0xCA62C1D6, [](T b, T c, T d) { return b ^ c ^ d; });
  for (std::size_t i = 0; i < v.size(); ++i) state[i] += v[i];
}

void PutLe32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Block LoadBlock(const std::uint8_t* p) {
  Block block;
  for (std::size_t i = 0; i < 16; ++i) block[i] = Le32(p + i * 4);
  return block;
}

// The state the codec starts from: the password repeated over one block,
// hashed, mixed into a fixed key, hashed again.
ShaState InitialState(std::string_view password) {
  std::array<std::uint8_t, kBlockBytes + 4> repeated{};
  for (std::size_t i = 0; i < repeated.size(); ++i)
    repeated[i] = static_cast<std::uint8_t>(password[i % password.size()]);
  const ShaState digest = ShaBlock(kShaStart, LoadBlock(repeated.data()));
  Block key = {2908958655, 4146550480, 658981742,  1113311088, 3927878744, 679301322,
               1760465731, 3305370375, 2269115995, 3928541685, 580724401,  2607446661,
               2233092279, 2416822349, 4106933702, 3046442503};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] ^= digest[(i + 3) % digest.size()];
  return ShaBlock(kShaStart, key);
}

}  // namespace

ShaState ShaBlock(const ShaState& state, const Block& block) {
  ShaState result = state;
  std::array<std::uint32_t, 80> w;
  std::copy(block.begin(), block.end(), w.begin());
  Compress(result, w);
  return result;
}

namespace {

bool HasEncodedLength(const std::vector<std::uint8_t>& file) {
  return file.size() >= kTrailerBytes + kBlockBytes &&
         (file.size() - kTrailerBytes) % kBlockBytes == 0;
}

std::size_t BlockCount(const std::vector<std::uint8_t>& file) {
  return (file.size() - kTrailerBytes) / kBlockBytes;
}

// Decodes the blocks of one file in place from block `first` on, which
// starts from `state`; returns the final state.
ShaState DecodeAlone(std::vector<std::uint8_t>& file, std::size_t first, ShaState state) {
  std::array<std::uint32_t, 80> w;
  for (std::size_t b = first; b < BlockCount(file); ++b) {
    std::uint8_t* p = file.data() + b * kBlockBytes;
    for (std::size_t i = 0; i < 16; ++i) {
      w[i] = Le32(p + i * 4) ^ state[i % 5];
      PutLe32(p + i * 4, w[i]);
    }
    Compress(state, w);
  }
  return state;
}

// Decodes up to four files in place, one per lane, while two or more have
// blocks left; the rest of the longest alone, as one lane costs more than a
// single file. Returns each file's final state.
std::array<ShaState, kLanes> DecodeLanes(std::span<std::vector<std::uint8_t>* const> files,
                                         const ShaState& start) {
  std::array<Lanes, 5> state;
  for (std::size_t j = 0; j < state.size(); ++j) state[j] = Lanes{} + start[j];
  std::array<std::size_t, kLanes> blocks{};
  for (std::size_t l = 0; l < files.size(); ++l) blocks[l] = BlockCount(*files[l]);
  // The blocks of the second longest file: as far as lanes share the work.
  std::array<std::size_t, kLanes> sorted = blocks;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const std::size_t shared = sorted[1];
  std::array<ShaState, kLanes> final{};
  std::array<Lanes, 80> w;
  for (std::size_t b = 0; b < shared; ++b) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      if (l >= files.size() || b >= blocks[l]) {
        for (std::size_t i = 0; i < 16; ++i) w[i][l] = 0;
        continue;
      }
      std::uint8_t* p = files[l]->data() + b * kBlockBytes;
      for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t plain = Le32(p + i * 4) ^ state[i % 5][l];
        w[i][l] = plain;
        PutLe32(p + i * 4, plain);
      }
    }
    Compress(state, w);
    for (std::size_t l = 0; l < files.size(); ++l)
      if (b + 1 == blocks[l])
        final[l] = {state[0][l], state[1][l], state[2][l], state[3][l], state[4][l]};
  }
  for (std::size_t l = 0; l < files.size(); ++l)
    if (blocks[l] > shared)
      final[l] = DecodeAlone(*files[l], shared,
                             {state[0][l], state[1][l], state[2][l], state[3][l], state[4][l]});
  return final;
}

// Whether the trailer after the decoded blocks holds the check; if so,
// cuts the file to its decoded length.
bool CheckAndTrim(std::vector<std::uint8_t>& file, const ShaState& state) {
  const std::size_t body = file.size() - kTrailerBytes;
  const std::uint8_t* trailer = file.data() + body;
  const std::uint8_t error = trailer[4];
  const std::uint8_t last = trailer[5];
  if (Le32(trailer) != state[0] || error != 0 || last == 0 || last > kBlockBytes) return false;
  file.resize(body - kBlockBytes + last);
  return true;
}

}  // namespace

std::vector<bool> DecodeInPlace(std::span<std::vector<std::uint8_t>> files,
                                std::string_view password) {
  std::vector<bool> decoded(files.size(), false);
  std::vector<std::vector<std::uint8_t>*> order;
  for (auto& file : files)
    if (HasEncodedLength(file)) order.push_back(&file);
  // Files of like lengths share the lanes, so that few lanes idle.
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->size() > b->size(); });
  const ShaState start = InitialState(password);
  for (std::size_t first = 0; first < order.size(); first += kLanes) {
    const auto group = std::span(order).subspan(first, std::min(kLanes, order.size() - first));
    const auto final = DecodeLanes(group, start);
    for (std::size_t l = 0; l < group.size(); ++l)
      decoded[static_cast<std::size_t>(group[l] - files.data())] =
          CheckAndTrim(*group[l], final[l]);
  }
  return decoded;
}

std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> encoded,
                                                std::string_view password) {
  std::vector<std::uint8_t> file(encoded.begin(), encoded.end());
  if (!DecodeInPlace(std::span(&file, 1), password)[0]) return std::nullopt;
  return file;
}

Encoder::Encoder(std::span<const std::uint8_t> plain, std::string_view password)
    : plain_(plain),
      state_(InitialState(password)),
      blocks_(std::max<std::size_t>(1, (plain.size() + kBlockBytes - 1) / kBlockBytes)) {}

std::size_t Encoder::Size() const { return blocks_ * kBlockBytes + kTrailerBytes; }

void Encoder::Next(std::span<std::uint8_t> out) {
  std::size_t at = 0;
  for (; at + kBlockBytes <= out.size() && done_ < blocks_; at += kBlockBytes, ++done_) {
    // The last block is the plain bytes left, then zeros.
    std::array<std::uint8_t, kBlockBytes> bytes{};
    const std::size_t from = done_ * kBlockBytes;
    std::copy_n(plain_.begin() + static_cast<std::ptrdiff_t>(from),
                std::min(kBlockBytes, plain_.size() - std::min(from, plain_.size())),
                bytes.begin());
    const Block block = LoadBlock(bytes.data());
    const ShaState key = state_;
    state_ = ShaBlock(state_, block);
    for (std::size_t i = 0; i < block.size(); ++i)
      PutLe32(out.data() + at + i * 4, block[i] ^ key[i % key.size()]);
  }
  if (done_ < blocks_ || at + kTrailerBytes > out.size()) return;
  std::uint8_t* trailer = out.data() + at;
  std::fill_n(trailer, kTrailerBytes, 0);
  PutLe32(trailer, state_[0]);
  trailer[5] = static_cast<std::uint8_t>(plain_.size() - (blocks_ - 1) * kBlockBytes);
}

std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> plain, std::string_view password) {
  Encoder encoder(plain, password);
  std::vector<std::uint8_t> out(encoder.Size());
  encoder.Next(out);
  return out;
}

}  // namespace itemview::save
