// MPQ archives as the game writes its saves: a 32-byte header, a hash table
// and a block table encrypted with the format's keys, and each inner file
// in sectors behind a table of sector offsets, every sector PKWARE DCL
// imploded or stored raw. Inner files are found by the hash of their name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "io/result.h"

namespace itemview::save {

// The format's hash of a name: `type` 0 places it in the hash table, 1 and
// 2 identify it, 3 derives the key of a file or table.
std::uint32_t HashName(std::string_view name, unsigned type);

// Decrypts (and, for writers, encrypts) 32-bit words in place with the
// format's cipher.
void DecryptWords(std::span<std::uint32_t> words, std::uint32_t key);
void EncryptWords(std::span<std::uint32_t> words, std::uint32_t key);

class MpqArchive {
 public:
  // Reads the header and both tables of the archive held in `bytes`, which
  // must outlive it. Errors name "header", "hash table" or "block table" as
  // their file.
  static Result<MpqArchive> Open(std::span<const std::uint8_t> bytes);

  // Whether an inner file of that name exists.
  bool Has(std::string_view name) const { return Find(name) != nullptr; }

  // The inner file's bytes. Errors name the inner file: "game", "hero", ...
  Result<std::vector<std::uint8_t>> Read(std::string_view name) const;
  // The same into `out`, whose memory is reused.
  Status Read(std::string_view name, std::vector<std::uint8_t>& out) const;

 private:
  struct Block {
    std::uint32_t offset, packed_size, size, flags;
  };
  struct HashEntry {
    std::uint32_t name_a, name_b, locale_platform, block;
  };

  const Block* Find(std::string_view name) const;

  std::span<const std::uint8_t> bytes_;
  std::uint32_t sector_size_ = 0;
  std::vector<HashEntry> hashes_;
  std::vector<Block> blocks_;
};

}  // namespace itemview::save
