// The game's own codec over each inner file of a save: a key from a password
// through the game's variant of SHA-1, 64-byte blocks XOR-ed with the
// running state, and an 8-byte trailer holding a check of the decoded data,
// an error byte and the length of the last block. Each kind of save has
// its password (game_kinds.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace itemview::save {

// The 20-byte state of the game's SHA-1 variant after one 64-byte block.
using ShaState = std::array<std::uint32_t, 5>;
ShaState ShaBlock(const ShaState& state, const std::array<std::uint32_t, 16>& block);
inline constexpr ShaState kShaStart = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

// The decoded bytes, or nothing when the data is not encoded with this
// password (its check fails) or is not of an encoded length.
std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> encoded,
                                                std::string_view password);

// Decodes several files in place at once (faster than one by one), each
// as Decode would: whether each passed the check, and then holds its
// decoded bytes.
std::vector<bool> DecodeInPlace(std::span<std::vector<std::uint8_t>> files,
                                std::string_view password);

// Encodes as the game does (for tests and tools that write saves).
std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> plain, std::string_view password);

// The same encoding made a piece at a time, into memory the caller reuses:
// the encoded file has Size() bytes, and each Next fills the bytes that
// follow. `plain` must outlive it.
class Encoder {
 public:
  Encoder(std::span<const std::uint8_t> plain, std::string_view password);
  std::size_t Size() const;
  // `out`: a multiple of 64 bytes, or all that are left.
  void Next(std::span<std::uint8_t> out);

 private:
  std::span<const std::uint8_t> plain_;
  ShaState state_;
  std::size_t blocks_, done_ = 0;  // blocks in all, blocks encoded
};

}  // namespace itemview::save
