#include "save/codec.h"

#include <algorithm>
#include <cstddef>

namespace itemview::save {

const std::array<Password, 4> kPasswords = {{
    {Edition::Retail, Players::Single, "xrgyrkj1"},
    {Edition::Retail, Players::Multi, "szqnlsk1"},
    {Edition::Shareware, Players::Single, "adslhfb1"},
    {Edition::Shareware, Players::Multi, "lshbkfg1"},
}};

namespace {

using Block = std::array<std::uint32_t, 16>;
constexpr std::size_t kBlockBytes = 64;
constexpr std::size_t kTrailerBytes = 8;

// The game's rotate left: for a word with its top bit set, every bit above
// the rotated-in ones is set (a sign-extending shift).
std::uint32_t Rotate(std::uint32_t word, unsigned bits) {
  const std::uint32_t high = (word & 0x80000000U) != 0 ? 0xFFFFFFFFU << bits : word << bits;
  return high | (word >> (32 - bits));
}

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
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
  std::array<std::uint32_t, 80> w{};
  std::copy(block.begin(), block.end(), w.begin());
  // The schedule leaves out the standard's rotate by one.
  for (std::size_t i = 16; i < 80; ++i) w[i] = w[i - 16] ^ w[i - 14] ^ w[i - 8] ^ w[i - 3];
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (std::size_t i = 0; i < 80; ++i) {
    std::uint32_t f = 0;
    std::uint32_t k = 0;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const std::uint32_t temp = Rotate(a, 5) + f + e + w[i] + k;
    e = d;
    d = c;
    c = Rotate(b, 30);
    b = a;
    a = temp;
  }
  return {state[0] + a, state[1] + b, state[2] + c, state[3] + d, state[4] + e};
}

std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> encoded,
                                                std::string_view password) {
  if (encoded.size() < kTrailerBytes + kBlockBytes ||
      (encoded.size() - kTrailerBytes) % kBlockBytes != 0)
    return std::nullopt;
  const std::size_t body = encoded.size() - kTrailerBytes;
  std::vector<std::uint8_t> plain(body);
  ShaState state = InitialState(password);
  for (std::size_t at = 0; at < body; at += kBlockBytes) {
    Block block = LoadBlock(encoded.data() + at);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] ^= state[i % state.size()];
    state = ShaBlock(state, block);
    for (std::size_t i = 0; i < block.size(); ++i) PutLe32(plain.data() + at + i * 4, block[i]);
  }
  const std::uint8_t* trailer = encoded.data() + body;
  const std::uint8_t error = trailer[4];
  const std::uint8_t last = trailer[5];
  if (Le32(trailer) != state[0] || error != 0 || last == 0 || last > kBlockBytes)
    return std::nullopt;
  plain.resize(body - kBlockBytes + last);
  return plain;
}

std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> plain, std::string_view password) {
  const std::size_t blocks =
      std::max<std::size_t>(1, (plain.size() + kBlockBytes - 1) / kBlockBytes);
  std::vector<std::uint8_t> out(blocks * kBlockBytes + kTrailerBytes);
  std::copy(plain.begin(), plain.end(), out.begin());
  ShaState state = InitialState(password);
  for (std::size_t at = 0; at < blocks * kBlockBytes; at += kBlockBytes) {
    Block block = LoadBlock(out.data() + at);
    const ShaState key = state;
    state = ShaBlock(state, block);
    for (std::size_t i = 0; i < block.size(); ++i)
      PutLe32(out.data() + at + i * 4, block[i] ^ key[i % key.size()]);
  }
  std::uint8_t* trailer = out.data() + blocks * kBlockBytes;
  PutLe32(trailer, state[0]);
  trailer[5] = static_cast<std::uint8_t>(plain.size() - (blocks - 1) * kBlockBytes);
  return out;
}

}  // namespace itemview::save
