// StormLib, the reference reader and writer of MPQ archives, against ours:
// archives StormLib writes read the same through ours; archives our writer
// makes, and the real save as we rewrite it, read the same through StormLib;
// every inner file of the real save reads the same through both.
#include <StormLib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <random>

#include "game/recreate.h"
#include "save/mpq.h"
#include "save/put_items.h"
#include "save/save_writer.h"
#include "support/files.h"
#include "support/real_save.h"

namespace itemview::save {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Puts the process id in the name so two runs of the test binary at once do not write over each
// other's archives in the shared temp folder.
fs::path TempPath(std::string_view name) {
  return fs::temp_directory_path() /
         ("itemview-storm-" + std::to_string(getpid()) + "-" + std::string(name));
}

// Builds bytes that compress only in part: of each 700 bytes the first 300 are the letters a to c
// and the other 400 are random. So for i = 710 the place 710 % 700 = 10 takes a letter, and i =
// 350 takes a random byte. The seed makes every run give the same bytes.
Bytes Mixed(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i % 700 < 300 ? 'a' + random() % 3 : random());
  return bytes;
}

// The file's bytes as StormLib reads them, or nothing if it has no such file.
std::optional<Bytes> StormRead(HANDLE archive, const std::string& name) {
  HANDLE file = nullptr;
  if (!SFileOpenFileEx(archive, name.c_str(), 0, &file)) return std::nullopt;
  // The buffer takes the size StormLib reports; the count it then reads is checked against that
  // size below.
  Bytes bytes(SFileGetFileSize(file, nullptr));
  DWORD read = 0;
  // An empty file skips the read call, so ok stays true and read stays 0, which equals the size 0.
  const bool ok = bytes.empty() || SFileReadFile(file, bytes.data(),
                                                 static_cast<DWORD>(bytes.size()), &read, nullptr);
  SFileCloseFile(file);
  // A failed read is reported but the bytes are still returned, so the caller's comparison also
  // names the file.
  EXPECT_TRUE(ok) << name;
  EXPECT_EQ(read, bytes.size()) << name;
  return bytes;
}

// flags go to SFileCreateFile and compression to SFileWriteFile; compression stays 0 where the
// flags alone choose how the file is packed, as with imploding.
struct StormFile {
  std::string name;
  Bytes bytes;
  DWORD flags;
  DWORD compression = 0;
};

// The cases cover several sectors with a short last one (5 × 4096 + 17 = 20497 bytes, six sectors,
// the last of 17 bytes), exactly one sector, all zeros, bytes with no runs of letters, PKWARE
// compression, no compression, a single unit, sector checksums and two empty files.
TEST(StormLib, ArchivesItWritesReadTheSameThroughOurs) {
  const std::vector<StormFile> files = {
      {"imploded", Mixed(5 * 4096 + 17, 1), MPQ_FILE_IMPLODE},
      {"imploded-one-sector", Mixed(4096, 2), MPQ_FILE_IMPLODE},
      {"imploded-zeros", Bytes(20000, 0), MPQ_FILE_IMPLODE},
      {"incompressible",
       [] {
         // Every byte comes from the generator, with none of the letter runs that Mixed puts in.
         Bytes b(9000);
         std::mt19937 r(3);
         for (auto& x : b) x = static_cast<std::uint8_t>(r());
         return b;
       }(),
       MPQ_FILE_IMPLODE},
      {"pkware", Mixed(std::size_t{3} * 4096, 4), MPQ_FILE_COMPRESS, MPQ_COMPRESSION_PKWARE},
      {"raw", Mixed(10000, 5), 0},
      {"single-unit", Mixed(7000, 6), MPQ_FILE_IMPLODE | MPQ_FILE_SINGLE_UNIT},
      {"sector-crc", Mixed(9000, 7), MPQ_FILE_COMPRESS | MPQ_FILE_SECTOR_CRC,
       MPQ_COMPRESSION_PKWARE},
      {"empty", {}, MPQ_FILE_IMPLODE},
      {"empty-raw", {}, 0},
  };
  const fs::path path = TempPath("written.mpq");
  // A file left by an earlier run is removed so the archive starts empty.
  fs::remove(path);
  SFILE_CREATE_MPQ create{};
  create.cbSize = sizeof(create);
  create.dwMpqVersion = 0;
  // The file sizes above are counted in sectors of this size.
  create.dwSectorSize = 4096;
  // Room for 64 files, more than the ten written.
  create.dwMaxFileCount = 64;
  HANDLE archive = nullptr;
  ASSERT_TRUE(SFileCreateArchive2(path.c_str(), &create, &archive));
  for (const StormFile& file : files) {
    HANDLE handle = nullptr;
    ASSERT_TRUE(SFileCreateFile(archive, file.name.c_str(), 0,
                                static_cast<DWORD>(file.bytes.size()), 0,
                                file.flags | MPQ_FILE_REPLACEEXISTING, &handle))
        << file.name;
    // Empty files are created and finished without any write.
    if (!file.bytes.empty()) {
      ASSERT_TRUE(SFileWriteFile(handle, file.bytes.data(), static_cast<DWORD>(file.bytes.size()),
                                 file.compression))
          << file.name;
    }
    ASSERT_TRUE(SFileFinishFile(handle)) << file.name;
  }
  // The archive is closed before its bytes are read, so everything StormLib writes is in the file.
  ASSERT_TRUE(SFileCloseArchive(archive));

  const Bytes bytes = itemview::testing::ReadBytes(path);
  // The bytes are already in memory, so the file can go before our reader opens them.
  fs::remove(path);
  const auto ours = MpqArchive::Open(bytes);
  ASSERT_TRUE(ours) << ours.error().Message();
  for (const StormFile& file : files) {
    const auto read = ours.value().Read(file.name);
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(read.value(), file.bytes) << file.name;
  }
}

// Both forms of the test writer are checked, packed and raw; the 200000 bytes span many sectors.
TEST(StormLib, ReadsTheTestWritersArchives) {
  std::vector<InnerFile> files = {
      {"hero", Mixed(1266, 8)}, {"game", Mixed(200000, 9)}, {"empty", {}}};
  for (const bool raw : {false, true}) {
    const fs::path path = TempPath("ours.mpq");
    itemview::testing::WriteBytes(path, WriteArchive(files, raw));
    HANDLE archive = nullptr;
    ASSERT_TRUE(SFileOpenArchive(path.c_str(), 0, MPQ_OPEN_READ_ONLY, &archive));
    for (const InnerFile& file : files)
      EXPECT_EQ(StormRead(archive, file.name), file.bytes) << file.name;
    SFileCloseArchive(archive);
    fs::remove(path);
  }
}

// Every inner file a save may hold, by name.
std::vector<std::string> SaveFileNames() {
  std::vector<std::string> names = {"hero",    "game",       "heroitems",
                                    "hotkeys", "levelseeds", "additionalMissiles"};
  for (const char* prefix : {"perml", "perms", "templ", "temps"})
    for (int i = 0; i < 25; ++i)
      names.push_back(prefix + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return names;
}

TEST(StormLib, RealSaveReadsTheSameThroughBoth) {
  const auto path = itemview::testing::RealSave();
  if (!path) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const Bytes bytes = itemview::testing::ReadBytes(*path);
  const auto ours = MpqArchive::Open(bytes);
  ASSERT_TRUE(ours) << ours.error().Message();
  HANDLE archive = nullptr;
  ASSERT_TRUE(SFileOpenArchive(path->c_str(), 0, MPQ_OPEN_READ_ONLY, &archive));
  int found = 0;
  for (const std::string& name : SaveFileNames()) {
    const auto theirs = StormRead(archive, name);
    // Both readers must agree on which names exist before their contents are compared.
    EXPECT_EQ(ours.value().Has(name), theirs.has_value()) << name;
    if (!theirs) continue;
    ++found;
    const auto read = ours.value().Read(name);
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(read.value(), *theirs) << name;
  }
  SFileCloseArchive(archive);
  EXPECT_EQ(found,
            8);  // hero, game, heroitems, hotkeys, levelseeds, additionalMissiles, perml00, templ01
}

// The rewrite replaces hotkeys, adds perml05 and removes templ01, and StormLib must then read the
// new archive.
TEST(StormLib, ReadsTheRealSaveAsRewritten) {
  const auto real = itemview::testing::RealSave();
  if (!real) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const Bytes bytes = itemview::testing::ReadBytes(*real);
  const auto ours = MpqArchive::Open(bytes);
  ASSERT_TRUE(ours) << ours.error().Message();
  const Bytes hotkeys = Mixed(66, 10), added = Mixed(5000, 11);
  const auto rewritten =
      ours.value().Rewrite(std::vector{StoreFile("hotkeys", hotkeys), StoreFile("perml05", added)},
                           std::vector<std::string>{"templ01"});
  ASSERT_TRUE(rewritten) << rewritten.error().Message();
  const fs::path path = TempPath("rewritten.sv");
  itemview::testing::WriteBytes(path, rewritten.value());
  HANDLE archive = nullptr;
  ASSERT_TRUE(SFileOpenArchive(path.c_str(), 0, MPQ_OPEN_READ_ONLY, &archive));
  for (const std::string& name : SaveFileNames()) {
    const auto theirs = StormRead(archive, name);
    // The two files written must read back exactly as given.
    if (name == "hotkeys" || name == "perml05") {
      EXPECT_EQ(theirs, name == "hotkeys" ? hotkeys : added) << name;
    } else if (name == "templ01") {
      EXPECT_FALSE(theirs.has_value());
    } else {
      // Every other name must read as in the unchanged save, through our reader of the original
      // bytes.
      EXPECT_EQ(ours.value().Has(name), theirs.has_value()) << name;
      if (theirs) {
        EXPECT_EQ(ours.value().Read(name).value(), *theirs) << name;
      }
    }
  }
  SFileCloseArchive(archive);
  fs::remove(path);
}

// The shared stash with an item put in, as itemtool put writes it: StormLib
// reads both stashes as ours does.
TEST(StormLib, ReadsTheStashAsPutWritesIt) {
  // The single-player stash starts with one record and 10 gold, and the multiplayer stash starts
  // empty.
  StashContents single;
  single.gold = 10;
  single.items = {{MakeRecord(3, "Long Sword", 201), 3, 2, 5, 1, 3}};
  const fs::path path = TempPath("stash.sv");
  itemview::testing::WriteBytes(
      path, WriteArchive({Encoded("spstashitems", MakeStash(single)),
                          Encoded("mpstashitems", MakeStash(StashContents{}), "szqnlsk1")}));
  // The item to put is recreated from a packed item with seed 77 and base index 1.
  game::PackedItem sword;
  sword.seed = 77;
  sword.base_index = 1;
  const std::array<ItemRecord, 1> items = {game::Recreate(sword, {}).value()};
  // PutItems rewrites the file at path and reports a backup, which is removed at the end along
  // with the archive.
  const auto put = PutItems(path, items, {});
  ASSERT_TRUE(put) << put.error().Message();
  const Bytes written = itemview::testing::ReadBytes(path);
  const auto ours = MpqArchive::Open(written);
  ASSERT_TRUE(ours) << ours.error().Message();
  HANDLE archive = nullptr;
  ASSERT_TRUE(SFileOpenArchive(path.c_str(), 0, MPQ_OPEN_READ_ONLY, &archive));
  // Both stashes must exist for StormLib and read the same as through our reader.
  for (const std::string name : {"spstashitems", "mpstashitems"}) {
    const auto theirs = StormRead(archive, name);
    ASSERT_TRUE(theirs) << name;
    EXPECT_EQ(ours.value().Read(name).value(), *theirs) << name;
  }
  SFileCloseArchive(archive);
  fs::remove(path);
  fs::remove(put.value().backup);
}

}  // namespace
}  // namespace itemview::save
