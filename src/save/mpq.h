// MPQ archives as the game writes its saves: a 32-byte header, a hash table
// and a block table encrypted with the format's keys, and each inner file
// in sectors behind a table of sector offsets, every sector PKWARE DCL
// imploded or stored raw. Inner files are found by the hash of their name.
// Read, and written in the game's own layout.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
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

// The layout of every archive the game writes: a header that says it is 32
// bytes long, in 104 bytes (the rest zeros), the block table, the hash table,
// 2048 entries each, then the files' data in 4096-byte sectors.
inline constexpr std::uint32_t kSectorSize = 4096;
inline constexpr std::uint32_t kTableEntries = 2048;
inline constexpr std::uint32_t kBlockTableOffset = 104;
inline constexpr std::uint32_t kHashTableOffset = kBlockTableOffset + kTableEntries * 16;
inline constexpr std::uint32_t kDataOffset = kHashTableOffset + kTableEntries * 16;
// The flags the game gives every file it writes: it exists, its sectors
// are imploded (or stored raw where imploding does not shrink them).
inline constexpr std::uint32_t kStoredFileFlags = 0x80000100;

// An inner file as an archive stores it: the table of sector offsets, then
// the sectors.
struct StoredFile {
  std::string name;
  std::uint32_t size = 0;  // of the file's bytes
  std::uint32_t flags = kStoredFileFlags;
  std::vector<std::uint8_t> data;
};

// `bytes` stored as the game stores a file: each 4096-byte sector imploded
// unless that does not make it smaller; `raw` stores every sector raw.
StoredFile StoreFile(std::string name, std::span<const std::uint8_t> bytes, bool raw = false);
// The same for a file of `size` bytes that `fill` gives a sector at a time,
// in order, each into the memory of the one before (no copy of the whole
// file is made).
StoredFile StoreFile(std::string name, std::size_t size,
                     const std::function<void(std::span<std::uint8_t> sector)>& fill,
                     bool raw = false);

// An archive of the game's layout holding `files`, their data one after the
// other in their order, each name in the first free entry of the hash table
// from its hash on, as the game places it.
std::vector<std::uint8_t> AssembleArchive(std::span<const StoredFile> files);

// Whether `bytes` are laid out as the game requires of an archive it writes
// to (else it starts the archive over, losing what it held): the header's
// signature, size, sector size and table places and sizes, and an archive
// size that is the file's size. The error names "header" and what differs.
Status CheckGameLayout(std::span<const std::uint8_t> bytes);

class MpqArchive {
 public:
  // Reads the header and both tables of the archive held in `bytes`, which
  // must outlive it. Errors name "header", "hash table" or "block table" as
  // their file.
  static Result<MpqArchive> Open(std::span<const std::uint8_t> bytes);

  // Whether an inner file of that name exists.
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The size the block table gives the inner file, 0 when there is none;
  // not checked against its data (Read checks it).
  std::uint32_t StatedSize(std::string_view name) const {
    const Block* block = Find(name);
    return block == nullptr ? 0 : block->size;
  }

  // The inner file's bytes. Errors name the inner file: "game", "hero", ...
  Result<std::vector<std::uint8_t>> Read(std::string_view name) const;
  // The same into `out`, whose memory is reused.
  Status Read(std::string_view name, std::vector<std::uint8_t>& out) const;

  // The bytes of every file the block table holds, in its order, whatever
  // their names; with `before`, only of those not stored in it byte for byte
  // as here (carried over unchanged), and never of the files named in
  // `skipped`. Errors name the file "block N".
  Result<std::vector<std::vector<std::uint8_t>>> ReadEvery(
      const MpqArchive* before = nullptr, std::span<const std::string_view> skipped = {}) const;

  // This archive in the game's layout with the files of `changed` stored
  // instead of (or beside) those of their names and the files named in
  // `removed` gone; every other file keeps its hash entry, its block entry
  // and its stored bytes, copied byte for byte in the order they lie in.
  // Refused for an archive not laid out as the game writes (CheckGameLayout)
  // and for a name to remove that it lacks.
  Result<std::vector<std::uint8_t>> Rewrite(std::span<const StoredFile> changed,
                                            std::span<const std::string> removed) const;

 private:
  struct Block {
    std::uint32_t offset, packed_size, size, flags;
  };
  struct HashEntry {
    std::uint32_t name_a, name_b, locale_platform, block;
  };

  struct Plan;

  const Block* Find(std::string_view name) const;
  Status ReadBlock(const Block& block, std::string_view name, std::vector<std::uint8_t>& out) const;

  std::span<const std::uint8_t> bytes_;
  std::uint32_t sector_size_ = 0;
  std::vector<HashEntry> hashes_;
  std::vector<Block> blocks_;
};

}  // namespace itemview::save
