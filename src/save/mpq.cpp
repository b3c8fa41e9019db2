/*
 * Reads and writes MPQ archives in the layout of the game's saves. Open decrypts and checks the
 * hash and block tables. Find locates a file's block by three hashes of its name, and ReadBlock
 * copies or explodes that block's data, sector by sector or whole. StoreFile implodes a file's
 * sectors ahead of time into a StoredFile. Rewrite builds a Plan from the open archive's tables,
 * drops removed files and points changed or new names at their stored data; Plan::Write then packs
 * all data after the tables and re-encrypts them. AssembleArchive runs Rewrite on an empty
 * archive, so new and rewritten archives share one path.
 */
#include "save/mpq.h"

#include <algorithm>
#include <array>
#include <string>

#include "io/bytes.h"
#include "save/explode.h"
#include "save/implode.h"

namespace itemview::save {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::uint32_t kSignature = 0x1A51504D;  // "MPQ\x1A"
// Only new archives get this shift; Open accepts any shift up to 15.
constexpr unsigned kSectorShift = 3;              // 512 << 3 = 4096
// Block flags. A block without kFileExists is free space and is never read.
constexpr std::uint32_t kFileExists = 0x80000000;
constexpr std::uint32_t kFileImplode = 0x00000100;
constexpr std::uint32_t kFileCompress = 0x00000200;
constexpr std::uint32_t kFileEncrypted = 0x00010000;
constexpr std::uint32_t kFileSingleUnit = 0x01000000;
constexpr std::uint32_t kFileSectorCrc = 0x04000000;
// Values of a hash entry's block field. An empty entry ends a search in Find. A deleted entry is
// skipped but lets the search go on. Add may reuse either kind.
constexpr std::uint32_t kHashEmpty = 0xFFFFFFFF;
constexpr std::uint32_t kHashDeleted = 0xFFFFFFFE;
// The compression mask of a sector of a "compressed" file: PKWARE DCL.
constexpr std::uint8_t kMaskPkware = 0x08;
// No inner file of a save comes near this; larger sizes are damage.
constexpr std::uint32_t kMaxFileSize = 16U << 20;
// Imploding never shrinks data by more than this factor.
constexpr std::uint64_t kMaxRatio = 256;

// Five 256-word parts, part i starting at i * 0x100. Each word joins two steps of one seed
// generator, the first step giving the high half. HashName uses parts 0 to 3 by its `type`, and
// the word ciphers use the part at 0x400. Being constexpr, the table is built at compile time.
constexpr std::array<std::uint32_t, 0x500> MakeCryptTable() {
  std::array<std::uint32_t, 0x500> table{};
  std::uint32_t seed = 0x00100001;
  for (std::size_t index = 0; index < 0x100; ++index) {
    for (std::size_t i = 0; i < 5; ++i) {
      seed = (seed * 125 + 3) % 0x2AAAAB;
      const std::uint32_t high = (seed & 0xFFFF) << 16;
      seed = (seed * 125 + 3) % 0x2AAAAB;
      table[index + i * 0x100] = high | (seed & 0xFFFF);
    }
  }
  return table;
}
constexpr std::array<std::uint32_t, 0x500> kCryptTable = MakeCryptTable();

// Every failure of the format is reported as InvalidFormat, naming the file or table it concerns.
Error Fail(std::string_view file, std::string reason) {
  return Error{ErrorCode::InvalidFormat, std::string(file), std::move(reason)};
}

// Reads `count` 16-byte entries at `offset` and decrypts them with the key
// of `key_name`.
Result<std::vector<std::uint32_t>> ReadTable(std::span<const std::uint8_t> bytes,
                                             std::uint32_t offset, std::uint32_t count,
                                             std::string_view what, std::string_view key_name) {
  // Computed in 64 bits so that a huge count cannot wrap. For example, a count of 0x10000000 times
  // 16 would overflow 32 bits and pass the check.
  const std::uint64_t end = std::uint64_t{offset} + std::uint64_t{count} * 16;
  if (end > bytes.size())
    return Fail(what, "lies outside the file (" + std::to_string(count) + " entries at offset " +
                          std::to_string(offset) + " in " + std::to_string(bytes.size()) +
                          " bytes)");
  std::vector<std::uint32_t> words(std::size_t{count} * 4);
  // The table's words are read little-endian and then decrypted in one pass. The cipher chains its
  // state through every word, so the whole table must be decrypted from its first word.
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = Le32(bytes.data() + offset + i * 4);
  // The key is the type-3 hash of the table's fixed name.
  DecryptWords(words, HashName(key_name, 3));
  return words;
}

}  // namespace

// Case and slash are ignored: "a/b" and "A\\B" hash alike. `type` picks the part of the crypt
// table used: 0 gives the hash-table slot, 1 and 2 the two name checks, and 3 table keys.
std::uint32_t HashName(std::string_view name, unsigned type) {
  std::uint32_t seed1 = 0x7FED7FED;
  std::uint32_t seed2 = 0xEEEEEEEE;
  for (const char c : name) {
    auto ch = static_cast<std::uint8_t>(c);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
    if (ch == '/') ch = '\\';
    // Each character mixes into both seeds, so the result depends on the order of the characters
    // as well as on which ones appear.
    seed1 = kCryptTable[type * 0x100 + ch] ^ (seed1 + seed2);
    seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
  }
  return seed1;
}

// Each word's key and seed depend on the plaintext of the word before it. Words can therefore only
// be decrypted in order, from the first word the key was used on.
void DecryptWords(std::span<std::uint32_t> words, std::uint32_t key) {
  std::uint32_t seed = 0xEEEEEEEE;
  for (std::uint32_t& word : words) {
    seed += kCryptTable[0x400 + (key & 0xFF)];
    const std::uint32_t plain = word ^ (key + seed);
    key = ((~key << 21) + 0x11111111) | (key >> 11);
    // The seed follows the plaintext. Encrypting has the plaintext before the step and decrypting
    // has it after, so both sides run the same key and seed sequence.
    seed = plain + seed + (seed << 5) + 3;
    word = plain;
  }
}

// Mirrors DecryptWords, keeping the plaintext as `plain` so the seed evolves identically and
// DecryptWords with the same key undoes it.
void EncryptWords(std::span<std::uint32_t> words, std::uint32_t key) {
  std::uint32_t seed = 0xEEEEEEEE;
  for (std::uint32_t& word : words) {
    seed += kCryptTable[0x400 + (key & 0xFF)];
    const std::uint32_t plain = word;
    word = plain ^ (key + seed);
    key = ((~key << 21) + 0x11111111) | (key >> 11);
    seed = plain + seed + (seed << 5) + 3;
  }
}

// The archive keeps `bytes` as a span and copies nothing, so the bytes must outlive the archive
// and anything read from it.
Result<MpqArchive> MpqArchive::Open(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize)
    return Fail("header", "the file is shorter than an MPQ header (" +
                              std::to_string(bytes.size()) + " bytes)");
  if (Le32(bytes.data()) != kSignature) return Fail("header", "not an MPQ archive");
  const std::uint32_t header_size = Le32(bytes.data() + 4);
  const std::uint32_t archive_size = Le32(bytes.data() + 8);
  // The sector shift is a 16-bit little-endian field at byte 14.
  const unsigned sector_shift = bytes[14] | unsigned{bytes[15]} << 8;
  if (header_size < kHeaderSize) return Fail("header", "its size is too small");
  if (archive_size > bytes.size())
    return Fail("header", "the archive is truncated: " + std::to_string(bytes.size()) + " of " +
                              std::to_string(archive_size) + " bytes");
  // A shift of 15 gives 512 << 15, which is 16 MiB, the largest sector allowed.
  if (sector_shift > 15) return Fail("header", "its sector size is too large");
  const std::uint32_t hash_count = Le32(bytes.data() + 24);
  const std::uint32_t block_count = Le32(bytes.data() + 28);
  // Find and Add take hashes modulo this count, so zero entries would divide by zero.
  if (hash_count == 0) return Fail("hash table", "has no entries");

  auto hashes = ReadTable(bytes, Le32(bytes.data() + 16), hash_count, "hash table", "(hash table)");
  if (!hashes) return hashes.error();
  auto blocks =
      ReadTable(bytes, Le32(bytes.data() + 20), block_count, "block table", "(block table)");
  if (!blocks) return blocks.error();

  MpqArchive archive;
  archive.bytes_ = bytes;
  archive.sector_size_ = 512U << sector_shift;
  const auto& h = hashes.value();
  // Both tables have four words per entry: name_a, name_b, locale_platform and block for a hash
  // entry; offset, packed_size, size and flags for a block.
  for (std::size_t i = 0; i < h.size(); i += 4)
    archive.hashes_.push_back({h[i], h[i + 1], h[i + 2], h[i + 3]});
  const auto& b = blocks.value();
  for (std::size_t i = 0; i < b.size(); i += 4)
    archive.blocks_.push_back({b[i], b[i + 1], b[i + 2], b[i + 3]});
  // Every entry in use names a file of the block table: any other is
  // damage in the tables, not a file missing.
  for (std::size_t i = 0; i < archive.hashes_.size(); ++i) {
    const std::uint32_t block = archive.hashes_[i].block;
    if (block == kHashEmpty || block == kHashDeleted) continue;
    // Find indexes blocks_ by this value without checking it again.
    if (block >= archive.blocks_.size())
      return Fail("hash table", "its entry " + std::to_string(i) + " names block " +
                                    std::to_string(block) + " of " +
                                    std::to_string(archive.blocks_.size()));
    if ((archive.blocks_[block].flags & kFileExists) == 0)
      return Fail("hash table", "its entry " + std::to_string(i) + " names block " +
                                    std::to_string(block) + ", which holds no file");
  }
  return archive;
}

// Open addressing. The search starts at the name's type-0 hash modulo the table size and walks
// forward, wrapping around. An entry matches on both the type-1 and type-2 hashes; its locale is
// ignored. An empty entry ends the search, and a deleted one keeps the chain going.
const MpqArchive::Block* MpqArchive::Find(std::string_view name) const {
  const std::uint32_t a = HashName(name, 1);
  const std::uint32_t b = HashName(name, 2);
  const std::size_t count = hashes_.size();
  const std::size_t start = HashName(name, 0) % count;
  for (std::size_t i = 0; i < count; ++i) {
    const HashEntry& entry = hashes_[(start + i) % count];
    if (entry.block == kHashEmpty) return nullptr;
    if (entry.block == kHashDeleted || entry.name_a != a || entry.name_b != b) continue;
    return &blocks_[entry.block];  // checked when the archive was opened
  }
  // The table is full and holds no match.
  return nullptr;
}

namespace {

// One sector (or a single-unit file): stored raw when it is as long as its
// bytes, otherwise compressed.
std::string ReadUnit(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                     std::uint32_t flags) {
  // Returns an empty string on success, or otherwise the reason for failure. Equal length means
  // the unit is stored raw, which matches StoreFile: it keeps only imploded sectors that are
  // shorter.
  if (in.size() == out.size()) {
    std::copy(in.begin(), in.end(), out.begin());
    return "";
  }
  if (in.size() > out.size()) return "is longer stored than its size";
  // Units of a "compressed" file start with a one-byte method mask. Imploded files have no mask
  // and go straight to Explode.
  if ((flags & kFileCompress) != 0) {
    if (in.empty() || in[0] != kMaskPkware)
      return "is compressed with a method other than PKWARE DCL";
    in = in.subspan(1);
  }
  return Explode(in, out);
}

}  // namespace

Result<std::vector<std::uint8_t>> MpqArchive::Read(std::string_view name) const {
  std::vector<std::uint8_t> out;
  if (Status read = Read(name, out); !read) return read.error();
  return out;
}

Status MpqArchive::Read(std::string_view name, std::vector<std::uint8_t>& out) const {
  const Block* block = Find(name);
  if (block == nullptr) return Fail(name, "is not in the archive");
  return ReadBlock(*block, name, out);
}

// Returns the data of each existing block in block-table order, without names. Skipped are blocks
// named in `skipped` and blocks whose size, packed size, flags and stored bytes equal some block
// of `before`. With an archive from before a save, only new or changed files come back. If any
// block fails to read, the whole call fails.
Result<std::vector<std::vector<std::uint8_t>>> MpqArchive::ReadEvery(
    const MpqArchive* before, std::span<const std::string_view> skipped) const {
  const auto stored = [](const MpqArchive& archive, const Block& block) {
    // The length is clipped to the bytes present. The caller checks that the offset is no larger
    // than the archive, so the subtraction cannot wrap.
    return archive.bytes_.subspan(
        block.offset,
        std::min<std::size_t>(block.packed_size, archive.bytes_.size() - block.offset));
  };
  const auto carried_over = [&](const Block& block) {
    return before != nullptr &&
           std::any_of(before->blocks_.begin(), before->blocks_.end(), [&](const Block& was) {
             if (was.size != block.size || was.packed_size != block.packed_size ||
                 was.flags != block.flags || was.offset > before->bytes_.size() ||
                 block.offset > bytes_.size())
               return false;
             const auto a = stored(*before, was);
             const auto b = stored(*this, block);
             return std::equal(a.begin(), a.end(), b.begin(), b.end());
           });
  };
  const auto named_skipped = [&](const Block& block) {
    return std::any_of(skipped.begin(), skipped.end(),
                       [&](std::string_view name) { return Find(name) == &block; });
  };
  std::vector<std::vector<std::uint8_t>> files;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    if ((blocks_[i].flags & kFileExists) == 0 || named_skipped(blocks_[i]) ||
        carried_over(blocks_[i]))
      continue;
    files.emplace_back();
    // Blocks carry no names, so errors name a block by its index.
    if (Status read = ReadBlock(blocks_[i], "block " + std::to_string(i), files.back()); !read)
      return read.error();
  }
  return files;
}

// All sizes are checked before `out` is resized. The declared size may not exceed 16 MiB, and for
// compressed data it may not exceed 256 times the stored length. For example, 100 stored bytes may
// declare at most 25600.
Status MpqArchive::ReadBlock(const Block& entry, std::string_view name,
                             std::vector<std::uint8_t>& out) const {
  const Block* block = &entry;
  const std::uint32_t flags = block->flags;
  const std::uint64_t data_end = std::uint64_t{block->offset} + block->packed_size;
  if (data_end > bytes_.size()) return Fail(name, "its data lies outside the file");
  if (block->size > kMaxFileSize)
    return Fail(name,
                "declares " + std::to_string(block->size) + " bytes, more than any save holds");
  if ((flags & kFileEncrypted) != 0) return Fail(name, "is encrypted, which saves are not");
  const bool compressed = (flags & (kFileImplode | kFileCompress)) != 0;
  // Uncompressed data must fit in its stored bytes, since it is copied as it stands.
  if (compressed ? block->size > block->packed_size * kMaxRatio : block->size > block->packed_size)
    return Fail(name, "declares more bytes than its stored data can hold");

  const auto data = bytes_.subspan(block->offset, block->packed_size);
  out.resize(block->size);
  if (block->size == 0) return Done{};
  if (!compressed) {
    // Only `size` bytes are copied; the stored span may be longer.
    std::copy_n(data.begin(), out.size(), out.begin());
    return Done{};
  }
  if ((flags & kFileSingleUnit) != 0) {
    if (std::string error = ReadUnit(data, out, flags); !error.empty()) return Fail(name, error);
    return Done{};
  }

  // The number of sectors rounds up. With 4096-byte sectors, a 10000-byte file has 3 sectors, so
  // its offset table holds 4 words, or 5 with a CRC entry. The CRC entry only widens the table and
  // is never read.
  const std::size_t sectors = (out.size() + sector_size_ - 1) / sector_size_;
  const std::size_t entries = sectors + 1 + ((flags & kFileSectorCrc) != 0 ? 1 : 0);
  if (entries * 4 > data.size()) return Fail(name, "its sector offset table lies outside its data");
  std::vector<std::uint32_t> offsets(sectors + 1);
  for (std::size_t i = 0; i <= sectors; ++i) offsets[i] = Le32(data.data() + i * 4);
  // The first sector must start past the offset table, and the last must end inside the block's
  // data.
  if (offsets[0] < entries * 4 || offsets[sectors] > data.size())
    return Fail(name, "its sector offsets point outside its data");
  for (std::size_t i = 0; i < sectors; ++i) {
    // Each pair of offsets is checked before it is subtracted, so a sector's length cannot wrap.
    if (offsets[i + 1] < offsets[i]) return Fail(name, "its sector offsets are out of order");
    const std::size_t begin = i * sector_size_;
    // The last sector is short. For a 10000-byte file it holds 10000 - 8192 = 1808 bytes.
    const std::size_t length = std::min<std::size_t>(sector_size_, out.size() - begin);
    const std::string error = ReadUnit(data.subspan(offsets[i], offsets[i + 1] - offsets[i]),
                                       std::span(out).subspan(begin, length), flags);
    if (!error.empty()) return Fail(name, "sector " + std::to_string(i) + ": " + error);
  }
  return Done{};
}

namespace {

// Overwrites bytes that must already exist; it never grows the vector.
void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The game's archive of these tables, whose data follows them.
void WriteHeaderAndTables(std::vector<std::uint8_t>& archive, std::vector<std::uint32_t> hashes,
                          std::vector<std::uint32_t> blocks) {
  // The tables are taken by value, so encrypting them here leaves the caller's words plain.
  EncryptWords(blocks, HashName("(block table)", 3));
  EncryptWords(hashes, HashName("(hash table)", 3));
  // Clears the header and whatever lies before the block table. Fields not written here, such as
  // byte 15 and bytes 12 and 13, stay zero.
  std::fill_n(archive.begin(), kBlockTableOffset, 0);
  PutLe32(archive, 0, kSignature);
  PutLe32(archive, 4, kHeaderSize);
  // The archive size is the vector's length, so all data must be in place before this call, as it
  // is in Plan::Write.
  PutLe32(archive, 8, static_cast<std::uint32_t>(archive.size()));
  // The low byte of the 16-bit sector shift. Together with the zeroed format version, it forms the
  // kSectorShift << 16 that CheckGameLayout expects at byte 12.
  archive[14] = kSectorShift;
  PutLe32(archive, 16, kHashTableOffset);
  PutLe32(archive, 20, kBlockTableOffset);
  PutLe32(archive, 24, kTableEntries);
  PutLe32(archive, 28, kTableEntries);
  for (std::size_t i = 0; i < blocks.size(); ++i)
    PutLe32(archive, kBlockTableOffset + i * 4, blocks[i]);
  for (std::size_t i = 0; i < hashes.size(); ++i)
    PutLe32(archive, kHashTableOffset + i * 4, hashes[i]);
}

// Every hash entry is empty and every block is all zeros. Add treats such blocks as free, and Open
// accepts them because no hash entry names one.
std::vector<std::uint8_t> EmptyArchive() {
  std::vector<std::uint8_t> archive(kDataOffset);
  WriteHeaderAndTables(archive,
                       std::vector<std::uint32_t>(std::size_t{kTableEntries} * 4, kHashEmpty),
                       std::vector<std::uint32_t>(std::size_t{kTableEntries} * 4, 0));
  return archive;
}

}  // namespace

// The lambda advances `at` by each sector it copies. It captures by reference, which holds because
// the other StoreFile calls `fill` only during the call.
StoredFile StoreFile(std::string name, std::span<const std::uint8_t> bytes, bool raw) {
  std::size_t at = 0;
  return StoreFile(
      std::move(name), bytes.size(),
      [&](std::span<std::uint8_t> sector) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), sector.size(), sector.begin());
        at += sector.size();
      },
      raw);
}

// The data starts with sectors + 1 offsets, counted from the start of the data. Entry 0 is the
// table's length and entry i + 1 is where sector i ends. For 5000 bytes there are 2 sectors and
// the first offset is 12. No CRC entry is written.
StoredFile StoreFile(std::string name, std::size_t size,
                     const std::function<void(std::span<std::uint8_t> sector)>& fill, bool raw) {
  StoredFile stored;
  stored.name = std::move(name);
  stored.size = static_cast<std::uint32_t>(size);
  const std::size_t sectors = (size + kSectorSize - 1) / kSectorSize;
  // Room for every sector raw, and for the last imploded one growing past
  // its size before it is stored raw instead.
  stored.data.reserve((sectors + 1) * 4 + size + kSectorSize);
  stored.data.resize((sectors + 1) * 4);
  PutLe32(stored.data, 0, static_cast<std::uint32_t>(stored.data.size()));
  // One buffer is reused for every sector; `fill` must fill the whole span it is given.
  std::array<std::uint8_t, kSectorSize> bytes;
  for (std::size_t i = 0; i < sectors; ++i) {
    const auto sector =
        std::span(bytes).first(std::min<std::size_t>(kSectorSize, size - i * kSectorSize));
    fill(sector);
    const std::size_t start = stored.data.size();
    if (!raw) Implode(sector, stored.data);
    // The imploded form is kept only when it is strictly shorter. ReadUnit reads a unit of the
    // sector's own length as raw, so an imploded sector of equal length would be copied rather
    // than exploded.
    if (raw || stored.data.size() - start >= sector.size()) {
      stored.data.resize(start);
      stored.data.insert(stored.data.end(), sector.begin(), sector.end());
    }
    PutLe32(stored.data, (i + 1) * 4, static_cast<std::uint32_t>(stored.data.size()));
  }
  return stored;
}

std::vector<std::uint8_t> AssembleArchive(std::span<const StoredFile> files) {
  // `empty` stays alive until Rewrite returns its new vector, which holds no reference to it.
  const std::vector<std::uint8_t> empty = EmptyArchive();
  // An empty archive of the game's layout opens and takes any file.
  return MpqArchive::Open(empty).value().Rewrite(files, {}).value();
}

// Checks each header word against the exact value WriteHeaderAndTables writes. Rewrite therefore
// accepts only archives whose tables have the size and place it writes them back to.
Status CheckGameLayout(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kDataOffset)
    return Fail("header", "the archive is shorter than the game's tables (" +
                              std::to_string(bytes.size()) + " bytes)");
  struct Expected {
    std::size_t at;
    std::uint32_t value;
    const char* what;
  };
  const std::array<Expected, 8> expected = {{
      {0, kSignature, "signature"},
      {4, kHeaderSize, "header size"},
      {8, static_cast<std::uint32_t>(bytes.size()), "archive size"},
      {12, kSectorShift << 16, "format version and sector size"},
      {16, kHashTableOffset, "hash table offset"},
      {20, kBlockTableOffset, "block table offset"},
      {24, kTableEntries, "hash table size"},
      {28, kTableEntries, "block table size"},
  }};
  for (const Expected& e : expected)
    if (const std::uint32_t value = Le32(bytes.data() + e.at); value != e.value)
      return Fail("header", std::string("its ") + e.what + " is " + std::to_string(value) +
                                " where the game writes " + std::to_string(e.value));
  return Done{};
}

// The tables and the data of an archive being rewritten: each block's data
// is its stored bytes in the archive read, or a changed file's.
struct MpqArchive::Plan {
  // The tables are copied from the archive, and `data` runs parallel to `blocks`. Each span views
  // either the archive's bytes or a StoredFile's data, and all of them must outlive Write.
  std::vector<HashEntry> hashes;
  std::vector<Block> blocks;
  std::vector<std::span<const std::uint8_t>> data;
  std::vector<std::uint32_t> order;  // the blocks in use, in the order their data lies

  // The entry of the hash table that names `block`.
  std::optional<std::size_t> SlotOf(std::uint32_t block) const {
    // Returns the first hash entry that names `block`.
    for (std::size_t i = 0; i < hashes.size(); ++i)
      if (hashes[i].block == block) return i;
    return std::nullopt;
  }

  // A new entry for `name` as the game adds one: the first free block, and
  // the first free or deleted hash entry from the name's hash on.
  Result<std::uint32_t> Add(std::string_view name) {
    // A block is free when all four of its fields are zero. Rewrite clears free and removed blocks
    // to that state.
    const auto free_block = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) {
      return b.offset == 0 && b.packed_size == 0 && b.size == 0 && b.flags == 0;
    });
    if (free_block == blocks.end()) return Fail(name, "finds no free entry in the block table");
    const auto block = static_cast<std::uint32_t>(free_block - blocks.begin());
    std::size_t at = HashName(name, 0) % hashes.size();
    // Walks forward from the name's slot, wrapping around, and gives up after one full lap over
    // occupied entries.
    for (std::size_t tried = 0; hashes[at].block != kHashEmpty && hashes[at].block != kHashDeleted;
         at = (at + 1) % hashes.size())
      if (++tried == hashes.size()) return Fail(name, "finds no free entry in the hash table");
    hashes[at] = {HashName(name, 1), HashName(name, 2), 0, block};
    // New files go after every existing one in the data.
    order.push_back(block);
    return block;
  }

  // Gives every block in `order` a fresh offset and packed size, packing the data with no gaps
  // from kDataOffset. Blocks left out of `order` keep the zeroed fields Rewrite gave them.
  std::vector<std::uint8_t> Write() {
    std::size_t size = kDataOffset;
    // Sums the data lengths so the reserve is exact and the inserts below never reallocate.
    for (const std::uint32_t block : order) size += data[block].size();
    std::vector<std::uint8_t> archive;
    archive.reserve(size);
    archive.resize(kDataOffset);
    for (const std::uint32_t block : order) {
      blocks[block].offset = static_cast<std::uint32_t>(archive.size());
      blocks[block].packed_size = static_cast<std::uint32_t>(data[block].size());
      archive.insert(archive.end(), data[block].begin(), data[block].end());
    }
    std::vector<std::uint32_t> hash_words, block_words;
    for (const HashEntry& h : hashes)
      hash_words.insert(hash_words.end(), {h.name_a, h.name_b, h.locale_platform, h.block});
    for (const Block& b : blocks)
      block_words.insert(block_words.end(), {b.offset, b.packed_size, b.size, b.flags});
    WriteHeaderAndTables(archive, std::move(hash_words), std::move(block_words));
    return archive;
  }
};

// Returns a new archive with `removed` dropped and `changed` stored under their names. Every name
// is resolved with this archive's Find, and a name that is not present makes the call fail. A
// changed file keeps its block and hash entry if the name exists, and otherwise gets new ones.
Result<std::vector<std::uint8_t>> MpqArchive::Rewrite(std::span<const StoredFile> changed,
                                                      std::span<const std::string> removed) const {
  if (Status layout = CheckGameLayout(bytes_); !layout) return layout.error();
  Plan plan{hashes_, blocks_, std::vector<std::span<const std::uint8_t>>(blocks_.size()), {}};
  for (std::uint32_t i = 0; i < plan.blocks.size(); ++i) {
    if ((plan.blocks[i].flags & kFileExists) == 0) {
      plan.blocks[i] = {};  // free space the game keeps: the new archive has none
      continue;
    }
    // Views into this archive's bytes. They are used before this function returns, because Write
    // runs within it.
    plan.data[i] = bytes_.subspan(plan.blocks[i].offset, plan.blocks[i].packed_size);
    plan.order.push_back(i);
  }
  // Sorting by offset keeps the files' old relative order in the new archive.
  std::sort(plan.order.begin(), plan.order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return plan.blocks[a].offset < plan.blocks[b].offset;
  });

  const auto block_of = [&](std::string_view name) -> std::optional<std::uint32_t> {
    const Block* block = Find(name);
    if (block == nullptr) return std::nullopt;
    return static_cast<std::uint32_t>(block - blocks_.data());
  };
  for (const std::string& name : removed) {
    const auto block = block_of(name);
    const auto slot = block ? plan.SlotOf(*block) : std::nullopt;
    if (!slot) return Fail(name, "is not in the archive");
    plan.hashes[*slot].block = kHashDeleted;
    plan.blocks[*block] = {};
    // `order` still holds the block here, since the hash table checked in Open names only existing
    // blocks.
    plan.order.erase(std::find(plan.order.begin(), plan.order.end(), *block));
  }
  for (const StoredFile& file : changed) {
    auto block = block_of(file.name);
    if (!block) {
      auto added = plan.Add(file.name);
      if (!added) return added.error();
      block = added.value();
    }
    // Offset and packed size are left for Write to set; only the size and flags come from the
    // file.
    plan.blocks[*block].size = file.size;
    plan.blocks[*block].flags = file.flags;
    plan.data[*block] = file.data;
  }
  return plan.Write();
}

}  // namespace itemview::save
