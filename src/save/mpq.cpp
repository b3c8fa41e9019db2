#include "save/mpq.h"

#include <algorithm>
#include <array>
#include <string>

#include "io/bytes.h"
#include "save/explode.h"

namespace itemview::save {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::uint32_t kFileExists = 0x80000000;
constexpr std::uint32_t kFileImplode = 0x00000100;
constexpr std::uint32_t kFileCompress = 0x00000200;
constexpr std::uint32_t kFileEncrypted = 0x00010000;
constexpr std::uint32_t kFileSingleUnit = 0x01000000;
constexpr std::uint32_t kFileSectorCrc = 0x04000000;
constexpr std::uint32_t kHashEmpty = 0xFFFFFFFF;
constexpr std::uint32_t kHashDeleted = 0xFFFFFFFE;
// The compression mask of a sector of a "compressed" file: PKWARE DCL.
constexpr std::uint8_t kMaskPkware = 0x08;
// No inner file of a save comes near this; larger sizes are damage.
constexpr std::uint32_t kMaxFileSize = 16U << 20;
// Imploding never shrinks data by more than this factor.
constexpr std::uint64_t kMaxRatio = 256;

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

Error Fail(std::string_view file, std::string reason) {
  return Error{ErrorCode::InvalidFormat, std::string(file), std::move(reason)};
}

// Reads `count` 16-byte entries at `offset` and decrypts them with the key
// of `key_name`.
Result<std::vector<std::uint32_t>> ReadTable(std::span<const std::uint8_t> bytes,
                                             std::uint32_t offset, std::uint32_t count,
                                             std::string_view what, std::string_view key_name) {
  const std::uint64_t end = std::uint64_t{offset} + std::uint64_t{count} * 16;
  if (end > bytes.size())
    return Fail(what, "lies outside the file (" + std::to_string(count) + " entries at offset " +
                          std::to_string(offset) + " in " + std::to_string(bytes.size()) +
                          " bytes)");
  std::vector<std::uint32_t> words(std::size_t{count} * 4);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = Le32(bytes.data() + offset + i * 4);
  DecryptWords(words, HashName(key_name, 3));
  return words;
}

}  // namespace

std::uint32_t HashName(std::string_view name, unsigned type) {
  std::uint32_t seed1 = 0x7FED7FED;
  std::uint32_t seed2 = 0xEEEEEEEE;
  for (const char c : name) {
    auto ch = static_cast<std::uint8_t>(c);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
    if (ch == '/') ch = '\\';
    seed1 = kCryptTable[type * 0x100 + ch] ^ (seed1 + seed2);
    seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
  }
  return seed1;
}

void DecryptWords(std::span<std::uint32_t> words, std::uint32_t key) {
  std::uint32_t seed = 0xEEEEEEEE;
  for (std::uint32_t& word : words) {
    seed += kCryptTable[0x400 + (key & 0xFF)];
    const std::uint32_t plain = word ^ (key + seed);
    key = ((~key << 21) + 0x11111111) | (key >> 11);
    seed = plain + seed + (seed << 5) + 3;
    word = plain;
  }
}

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

Result<MpqArchive> MpqArchive::Open(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize)
    return Fail("header", "the file is shorter than an MPQ header (" +
                              std::to_string(bytes.size()) + " bytes)");
  if (Le32(bytes.data()) != 0x1A51504D) return Fail("header", "not an MPQ archive");
  const std::uint32_t header_size = Le32(bytes.data() + 4);
  const std::uint32_t archive_size = Le32(bytes.data() + 8);
  const unsigned sector_shift = bytes[14] | unsigned{bytes[15]} << 8;
  if (header_size < kHeaderSize) return Fail("header", "its size is too small");
  if (archive_size > bytes.size())
    return Fail("header", "the archive is truncated: " + std::to_string(bytes.size()) + " of " +
                              std::to_string(archive_size) + " bytes");
  if (sector_shift > 15) return Fail("header", "its sector size is too large");
  const std::uint32_t hash_count = Le32(bytes.data() + 24);
  const std::uint32_t block_count = Le32(bytes.data() + 28);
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
  return nullptr;
}

namespace {

// One sector (or a single-unit file): stored raw when it is as long as its
// bytes, otherwise compressed.
std::string ReadUnit(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                     std::uint32_t flags) {
  if (in.size() == out.size()) {
    std::copy(in.begin(), in.end(), out.begin());
    return "";
  }
  if (in.size() > out.size()) return "is longer stored than its size";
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
  const std::uint32_t flags = block->flags;
  const std::uint64_t data_end = std::uint64_t{block->offset} + block->packed_size;
  if (data_end > bytes_.size()) return Fail(name, "its data lies outside the file");
  if (block->size > kMaxFileSize)
    return Fail(name,
                "declares " + std::to_string(block->size) + " bytes, more than any save holds");
  if ((flags & kFileEncrypted) != 0) return Fail(name, "is encrypted, which saves are not");
  const bool compressed = (flags & (kFileImplode | kFileCompress)) != 0;
  if (compressed ? block->size > block->packed_size * kMaxRatio : block->size > block->packed_size)
    return Fail(name, "declares more bytes than its stored data can hold");

  const auto data = bytes_.subspan(block->offset, block->packed_size);
  out.resize(block->size);
  if (block->size == 0) return Done{};
  if (!compressed) {
    std::copy_n(data.begin(), out.size(), out.begin());
    return Done{};
  }
  if ((flags & kFileSingleUnit) != 0) {
    if (std::string error = ReadUnit(data, out, flags); !error.empty()) return Fail(name, error);
    return Done{};
  }

  const std::size_t sectors = (out.size() + sector_size_ - 1) / sector_size_;
  const std::size_t entries = sectors + 1 + ((flags & kFileSectorCrc) != 0 ? 1 : 0);
  if (entries * 4 > data.size()) return Fail(name, "its sector offset table lies outside its data");
  std::vector<std::uint32_t> offsets(sectors + 1);
  for (std::size_t i = 0; i <= sectors; ++i) offsets[i] = Le32(data.data() + i * 4);
  if (offsets[0] < entries * 4 || offsets[sectors] > data.size())
    return Fail(name, "its sector offsets point outside its data");
  for (std::size_t i = 0; i < sectors; ++i) {
    if (offsets[i + 1] < offsets[i]) return Fail(name, "its sector offsets are out of order");
    const std::size_t begin = i * sector_size_;
    const std::size_t length = std::min<std::size_t>(sector_size_, out.size() - begin);
    const std::string error = ReadUnit(data.subspan(offsets[i], offsets[i + 1] - offsets[i]),
                                       std::span(out).subspan(begin, length), flags);
    if (!error.empty()) return Fail(name, "sector " + std::to_string(i) + ": " + error);
  }
  return Done{};
}

}  // namespace itemview::save
