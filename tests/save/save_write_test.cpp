// Writing saves: archives rewritten in the game's layout with the files not
// changed carried over as stored, the sizes and places the game gives items
// in a grid, and the change of a save file that keeps the save as it was
// whatever fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/check.h"
#include "game/recreate.h"
#include "game/tables.h"
#include "item/describe.h"
#include "save/codec.h"
#include "save/inventory.h"
#include "save/mpq.h"
#include "save/put_items.h"
#include "save/save_change.h"
#include "save/save_items.h"
#include "save/save_writer.h"
#include "save/stash.h"
#include "support/cases.h"
#include "support/real_save.h"
#include "support/temp_folder.h"

namespace itemview::save {
namespace {

using namespace testing;
using namespace itemview::testing;
namespace fs = std::filesystem;

// Same seed gives the same bytes, so tests can rebuild the expected data later. In each 600-byte
// stretch the first 200 bytes take only the values 0 to 2 and the rest are full random bytes. For
// example, i = 650 gives 650 % 600 = 50, so that byte is random() % 3.
Bytes Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i % 600 < 200 ? random() % 3 : random());
  return bytes;
}

// Gives "f" followed by the decimal number, so 12 becomes "f12"; each number yields a distinct
// archive name.
std::string Numbered(int i) {
  std::string name = "f";
  name += std::to_string(i);
  return name;
}

// True when needle occurs as one contiguous run inside haystack. The tests use this to show that a
// file's stored sectors were copied byte for byte rather than re-encoded.
bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// Opens the archive and reads one file by name. Either failure is recorded as a non-fatal
// expectation and gives empty bytes, so the calling test goes on to compare and report the
// difference.
Bytes Read(const Bytes& archive, std::string_view name) {
  auto opened = MpqArchive::Open(archive);
  EXPECT_TRUE(opened) << opened.error().Message();
  auto read = opened.value().Read(name);
  EXPECT_TRUE(read) << read.error().Message();
  return read ? read.value() : Bytes{};
}

TEST(MpqRewrite, CarriesOverWhatIsNotChangedAsItWasStored) {
  // Raw sectors where the writer would implode them: a file re-encoded
  // instead of copied would not be found below.
  std::vector<StoredFile> stored = {
      StoreFile("hero", Noise(1266, 1), true), StoreFile("game", Noise(12293, 2)),
      StoreFile("perml01", Noise(9000, 3), true), StoreFile("hotkeys", Bytes(66, 1), true)};
  // The archive as first built, with hero, game, perml01 and hotkeys stored in that order.
  const Bytes original = AssembleArchive(stored);
  const StoredFile new_game = StoreFile("game", Noise(8192, 4));
  const StoredFile added = StoreFile("heroitems", Noise(20241, 5));
  // One call replaces game with new data, adds heroitems and drops perml01; the untouched hero and
  // hotkeys must survive as they were stored.
  const auto rewritten = MpqArchive::Open(original).value().Rewrite(
      std::vector{new_game, added}, std::vector<std::string>{"perml01"});
  ASSERT_TRUE(rewritten) << rewritten.error().Message();
  const Bytes& archive = rewritten.value();

  // The rewritten archive must still pass the header checks that the GameLayout cases below
  // exercise one field at a time.
  EXPECT_TRUE(CheckGameLayout(archive)) << CheckGameLayout(archive).error().Message();
  EXPECT_TRUE(Contains(archive, stored[0].data));
  EXPECT_TRUE(Contains(archive, stored[3].data));
  EXPECT_FALSE(Contains(archive, stored[2].data)) << "the removed file's data stays";
  // The length is the data offset plus the stored bytes of exactly the four remaining files.
  // Neither the dropped perml01 nor the old, longer game leaves a gap or padding behind.
  EXPECT_EQ(archive.size(), std::size_t{kDataOffset} + stored[0].data.size() +
                                new_game.data.size() + stored[3].data.size() + added.data.size())
      << "the data lies one file after the other";
  // Reading back decodes to the same noise that was stored, so a copied file still decodes, and so
  // do the new ones.
  EXPECT_EQ(Read(archive, "hero"), Noise(1266, 1));
  EXPECT_EQ(Read(archive, "game"), Noise(8192, 4));
  EXPECT_EQ(Read(archive, "heroitems"), Noise(20241, 5));
  EXPECT_FALSE(MpqArchive::Open(archive).value().Has("perml01"));

  // The removed name's entry is marked deleted, not emptied: a name placed
  // past it by probing is still found.
  std::vector<StoredFile> many;
  // 1500 names in one table make hash collisions certain, so some names sit at positions reached
  // only by probing past others.
  for (int i = 0; i < 1500; ++i) many.push_back(StoreFile(Numbered(i), Bytes{1}));
  const Bytes crowded = AssembleArchive(many);
  std::vector<std::string> removed;
  // Every even-numbered name is removed, leaving deleted entries scattered along the probe chains.
  for (int i = 0; i < 1500; i += 2) removed.push_back(Numbered(i));
  const auto thinned = MpqArchive::Open(crowded).value().Rewrite({}, removed);
  ASSERT_TRUE(thinned);
  const auto thin = MpqArchive::Open(thinned.value()).value();
  // Odd names must still be found past the deleted entries, and even names must be reported
  // absent.
  for (int i = 0; i < 1500; ++i) EXPECT_EQ(thin.Has(Numbered(i)), i % 2 == 1) << i;
}

TEST(MpqRewrite, RefusesWhatItCannotDo) {
  // An archive holding only hero, used for both refusals.
  const Bytes archive = AssembleArchive(std::vector{StoreFile("hero", Bytes(10, 1))});
  // Naming a file for removal that the archive does not hold fails with a message naming it,
  // instead of being ignored.
  const auto missing =
      MpqArchive::Open(archive).value().Rewrite({}, std::vector<std::string>{"game"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Message(), "game: is not in the archive");

  Bytes longer = archive;
  longer.push_back(0);  // the header's size no longer the file's
  // Open accepts the longer bytes, but Rewrite checks the layout first. The message quotes the
  // size field from the header and, as what the game writes, the real byte length.
  const auto laid_out = MpqArchive::Open(longer).value().Rewrite({}, {});
  ASSERT_FALSE(laid_out);
  EXPECT_EQ(laid_out.error().Message(),
            "header: its archive size is " + std::to_string(archive.size()) +
                " where the game writes " + std::to_string(longer.size()));
}

// One bad header field. The case name comes from what, at is the byte offset of a 4-byte field,
// value is written there, and message is the expected text after "header: ".
struct BadLayout {
  const char* what;
  std::size_t at;
  std::uint32_t value;
  const char* message;
};
class GameLayout : public ::testing::TestWithParam<BadLayout> {};

TEST_P(GameLayout, NamesWhatDiffers) {
  // A layout that passes is built first, so the single field written below is the only difference.
  Bytes archive = AssembleArchive(std::vector{StoreFile("hero", Bytes(10, 1))});
  ASSERT_TRUE(CheckGameLayout(archive));
  // Stores value little-endian across four bytes. For example, 44 at offset 4 writes the bytes 44,
  // 0, 0, 0.
  for (std::size_t i = 0; i < 4; ++i)
    archive[GetParam().at + i] = static_cast<std::uint8_t>(GetParam().value >> (8 * i));
  const Status checked = CheckGameLayout(archive);
  ASSERT_FALSE(checked);
  // The message names the field, its new value and the one the game writes, both in decimal.
  EXPECT_EQ(checked.error().Message(), std::string("header: ") + GetParam().message);
}

// Offset 12 is read as one 32-bit value covering format version and sector size, so both cases
// there report the same field. 4 << 16 = 262144 and (3 << 16) | 1 = 196609, against 3 << 16 =
// 196608.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameLayout,
    ::testing::Values(
        BadLayout{"Signature", 0, 0x1B51504D,
                  "its signature is 458313805 where the game writes 441536589"},
        BadLayout{"HeaderSize", 4, 44, "its header size is 44 where the game writes 32"},
        BadLayout{"SectorSize", 12, 4U << 16,
                  "its format version and sector size is 262144 where the game writes 196608"},
        BadLayout{"Version", 12, (3U << 16) | 1,
                  "its format version and sector size is 196609 where the game writes 196608"},
        BadLayout{"HashTableAt", 16, 104,
                  "its hash table offset is 104 where the game writes 32872"},
        BadLayout{"BlockTableAt", 20, 32, "its block table offset is 32 where the game writes 104"},
        BadLayout{"HashEntries", 24, 1024,
                  "its hash table size is 1024 where the game writes 2048"},
        BadLayout{"BlockEntries", 28, 4096,
                  "its block table size is 4096 where the game writes 2048"}),
    CaseName);

TEST(MpqRewrite, KeepsEveryFileOfTheRealSave) {
  const auto real = RealSave();
  // The test needs a save from disk and is skipped when none is found, rather than failing.
  if (!real) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const Bytes original = itemview::testing::ReadBytes(*real);
  const auto archive = MpqArchive::Open(original);
  ASSERT_TRUE(archive);
  // A rewrite with nothing added or removed must still produce an archive laid out as the game
  // writes it.
  const auto rewritten = archive.value().Rewrite({}, {});
  ASSERT_TRUE(rewritten) << rewritten.error().Message();
  EXPECT_TRUE(CheckGameLayout(rewritten.value()));
  for (const char* name : {"hero", "game", "heroitems", "hotkeys", "perml00", "perml01"}) {
    // Only files this save actually holds are compared; a name it lacks is skipped.
    if (!archive.value().Has(name)) continue;
    EXPECT_EQ(Read(rewritten.value(), name), archive.value().Read(name).value()) << name;
  }
  // Rewriting what was rewritten changes no byte.
  EXPECT_EQ(MpqArchive::Open(rewritten.value()).value().Rewrite({}, {}).value(), rewritten.value());
}

TEST(InventorySize, FollowsTheGamesCursorFrames) {
  struct Size {
    std::int32_t graphic;
    bool hellfire;
    std::optional<CellSize> size;
  };
  // Each pair of neighbouring rows pins a boundary: 49/50, 55/56, 74/75, 99/100. Graphic 168 and
  // above has a size only when hellfire is set, up to 226; 227 and negative graphics have none.
  for (const Size& c : std::vector<Size>{{0, false, CellSize{1, 1}},
                                         {49, false, CellSize{1, 1}},
                                         {50, false, CellSize{1, 2}},
                                         {55, false, CellSize{1, 2}},
                                         {56, false, CellSize{1, 3}},
                                         {74, false, CellSize{1, 3}},
                                         {75, false, CellSize{2, 2}},
                                         {99, false, CellSize{2, 2}},
                                         {100, false, CellSize{2, 3}},
                                         {167, false, CellSize{2, 3}},
                                         {168, false, std::nullopt},
                                         {168, true, CellSize{1, 1}},
                                         {198, true, CellSize{2, 2}},
                                         {200, true, CellSize{1, 3}},
                                         {226, true, CellSize{2, 3}},
                                         {227, true, std::nullopt},
                                         {-1, true, std::nullopt}})
    EXPECT_EQ(InventorySize(c.graphic, c.hellfire), c.size) << c.graphic << " " << c.hellfire;
}

// One placement case. The grid is width columns by height rows, taken lists the rectangles already
// filled by their top-left cell and size, and place is the cell expected from FirstFree, or none
// when nothing fits.
struct Placing {
  const char* what;
  SearchOrder order;
  int width, height;  // of the grid
  std::vector<std::pair<Cell, CellSize>> taken;
  CellSize size;
  std::optional<Cell> place;
};
class FirstFree : public ::testing::TestWithParam<Placing> {};

TEST_P(FirstFree, IsWhereTheGamePutsIt) {
  const Placing& c = GetParam();
  Grid grid(c.width, c.height);
  // Fills every rectangle before searching, so the result shows how the search order steps around
  // them.
  for (const auto& [at, size] : c.taken) grid.Take(at, size);
  EXPECT_EQ(grid.FirstFree(c.size, c.order), c.place);
}

constexpr auto kInv = SearchOrder::Inventory;
constexpr auto kStash = SearchOrder::Stash;
// Cells are {column, row} with row 0 at the top. The inventory puts a 1 x 1 bottom row first from
// the left, then up the right column. In ArmourAroundOthers, columns 0, 1 and 2 are each blocked
// by (0,0) or (2,2) within a 2 x 3 span, so column 3 is the first fit. StashRowByRow leaves only
// column 9 free on row 0, too narrow for 2 x 1, so the item drops to row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstFree,
    ::testing::Values(
        Placing{"PotionBottomLeft", kInv, 10, 4, {}, {1, 1}, Cell{0, 3}},
        Placing{"PotionThenRightColumnUp", kInv, 10, 4, {{{0, 3}, {10, 1}}}, {1, 1}, Cell{9, 2}},
        Placing{"PotionNextColumnLeft",
                kInv,
                10,
                4,
                {{{0, 3}, {10, 1}}, {{9, 0}, {1, 3}}},
                {1, 1},
                Cell{8, 2}},
        Placing{"TallOneFromTheRight", kInv, 10, 4, {}, {1, 2}, Cell{9, 0}},
        Placing{"SquareFromTheRightTopDown", kInv, 10, 4, {{{8, 0}, {2, 1}}}, {2, 2}, Cell{8, 1}},
        Placing{"StaffTopLeft", kInv, 10, 4, {}, {1, 3}, Cell{0, 0}},
        Placing{"ArmourSecondRow", kInv, 10, 4, {{{0, 0}, {10, 1}}}, {2, 3}, Cell{0, 1}},
        Placing{"ArmourNoRoom", kInv, 10, 4, {{{0, 1}, {10, 1}}}, {2, 3}, std::nullopt},
        Placing{"ArmourAroundOthers",
                kInv,
                10,
                4,
                {{{0, 0}, {1, 1}}, {{2, 2}, {1, 1}}},
                {2, 3},
                Cell{3, 0}},
        Placing{"StashTopLeft", kStash, 10, 10, {}, {2, 3}, Cell{0, 0}},
        Placing{"StashRowByRow", kStash, 10, 10, {{{0, 0}, {9, 1}}}, {2, 1}, Cell{0, 1}},
        Placing{"StashFull", kStash, 10, 10, {{{0, 0}, {10, 10}}}, {1, 1}, std::nullopt}),
    CaseName);

class ReplaceSaveTest : public itemview::testing::TempFolder {
 protected:
  // Each test starts with single_0.sv on disk holding hero, game and hotkeys; original_ keeps
  // those bytes for comparing afterwards.
  void SetUp() override {
    itemview::testing::TempFolder::SetUp();
    original_ = WriteArchive({Encoded("hero", MakeHero("Aidan", 0, 2, {})),
                              Encoded("game", MakeGame({})), Encoded("hotkeys", Bytes(66, 1))});
    WriteBytes(Path("single_0.sv"), original_);
  }
  // The save with its hotkeys file changed to `fill`.
  Bytes Changed(const Bytes& from, std::uint8_t fill) const {
    // Only hotkeys is replaced, so different fills give saves that differ only in that one stored
    // file.
    return MpqArchive::Open(from)
        .value()
        .Rewrite(std::vector{StoreFile("hotkeys", Encode(Bytes(66, fill), "xrgyrkj1"))}, {})
        .value();
  }
  // A check that passes any save, used where the test looks at the file handling rather than the
  // check.
  static Status Accept(const SaveGame&) { return Done{}; }

  Bytes original_;
};

TEST_F(ReplaceSaveTest, KeepsEachSaveAsItWasUnderTheNextFreeName) {
  // Each change starts from the bytes the save held when it was read, which is what ReplaceSave is
  // given as its second argument.
  const Bytes first = Changed(original_, 2);
  const auto backup = ReplaceSave(Path("single_0.sv"), original_, first, Accept);
  ASSERT_TRUE(backup) << backup.error().Message();
  // The first backup takes the plain .bak name.
  EXPECT_EQ(backup.value(), Path("single_0.sv.bak"));
  EXPECT_EQ(itemview::testing::ReadBytes(Path("single_0.sv")), first);
  EXPECT_EQ(itemview::testing::ReadBytes(Path("single_0.sv.bak")), original_);

  const Bytes second = Changed(first, 3);
  const auto again = ReplaceSave(Path("single_0.sv"), first, second, Accept);
  ASSERT_TRUE(again) << again.error().Message();
  // With .bak already taken, the next backup takes .1.bak, and the earlier backup keeps its bytes.
  EXPECT_EQ(again.value(), Path("single_0.sv.1.bak"));
  EXPECT_EQ(itemview::testing::ReadBytes(Path("single_0.sv")), second);
  EXPECT_EQ(itemview::testing::ReadBytes(Path("single_0.sv.bak")), original_);
  EXPECT_EQ(itemview::testing::ReadBytes(Path("single_0.sv.1.bak")), first);
  // Only the save and its two backups exist, so no temporary file is left behind.
  EXPECT_EQ(Listing(),
            (std::vector<std::string>{"single_0.sv", "single_0.sv.1.bak", "single_0.sv.bak"}));
}

// The backup is the replaced file itself under a second name, not a copy;
// for a save that is a link, the file the link leads to, which the link
// still leads to, now with the new bytes.
TEST_F(ReplaceSaveTest, KeepsTheReplacedFileItselfAsTheBackup) {
  const Bytes changed = Changed(original_, 2);
  // The save moves into a subfolder so that, when the link exists, the link and its target sit in
  // different folders.
  fs::create_directory(Path("real"));
  fs::rename(Path("single_0.sv"), Path("real/single_0.sv"));
  std::vector<std::string> saves = {"real/single_0.sv"};
#ifndef _WIN32
  // The symlink case runs only off Windows; there the loop covers both the plain path and the
  // link.
  fs::create_symlink(Path("real/single_0.sv"), Path("linked.sv"));
  saves.emplace_back("linked.sv");
#endif
  for (const std::string& save : saves) {
    // Each pass restores the original bytes, because the pass before wrote the changed ones.
    WriteBytes(Path("real/single_0.sv"), original_);
    // Removes the hard link left by the pass before; on the first pass it does not yet exist and
    // nothing is removed.
    fs::remove(Path("real/was"));
    // A second name for the file as it is now. If the backup is equivalent to it, the backup is
    // that same file, not a new copy.
    fs::create_hard_link(Path("real/single_0.sv"), Path("real/was"));
    const auto backup = ReplaceSave(Path(save), original_, changed, Accept);
    ASSERT_TRUE(backup) << backup.error().Message();
    EXPECT_TRUE(fs::equivalent(backup.value(), Path("real/was"))) << save;
    EXPECT_EQ(itemview::testing::ReadBytes(backup.value()), original_) << save;
    // The path the save or link resolved to now holds the new bytes.
    EXPECT_EQ(itemview::testing::ReadBytes(Path("real/single_0.sv")), changed) << save;
  }
#ifndef _WIN32
  // The link stays a link, and its backup is named after the link beside it.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("linked.sv"))));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"linked.sv", "linked.sv.bak", "real"}));
#endif
}

TEST_F(ReplaceSaveTest, ChangesNothingWhenItShouldNot) {
  const fs::path save = Path("single_0.sv");
  const Bytes changed = Changed(original_, 2);
  // Each refusal must leave the save's bytes as they were and add no file; the lambda returns the
  // message so each case can check its wording.
  const auto refused = [&](const Bytes& as_read, const Bytes& new_bytes, const CheckChange& check) {
    const auto result = ReplaceSave(save, as_read, new_bytes, check);
    EXPECT_FALSE(result);
    EXPECT_EQ(itemview::testing::ReadBytes(save), original_);
    EXPECT_EQ(Listing(), std::vector<std::string>{"single_0.sv"});
    return result ? std::string() : result.error().Message();
  };
  // Read before the game saved again.
  EXPECT_EQ(refused(Changed(original_, 9), changed, Accept),
            save.string() +
                ": changed on disk since it was read (is the game running?); the "
                "save was not changed");
  // A check that refuses any save, standing in for a save that reads back wrong.
  const CheckChange unlisted = [](const SaveGame&) -> Status {
    return Error{ErrorCode::InvalidValue, "inventory:3", "is not listed"};
  };
  const std::string not_listed = save.string() +
                                 ": the changed save did not read back as it should "
                                 "(inventory:3: is not listed); the save was not changed";
  EXPECT_EQ(refused(original_, changed, unlisted), not_listed);
  // The check's refusal is what is told, whatever else failed beside it.
  EXPECT_EQ(refused(Changed(original_, 9), changed, unlisted), not_listed);
  // One byte past the end makes the written archive fail the layout check before anything is
  // replaced.
  Bytes shifted = changed;
  shifted.push_back(0);
  EXPECT_NE(refused(original_, shifted, Accept).find("not be laid out as the game writes it"),
            std::string::npos);
  // Cutting 20 bytes and lowering the size field's low byte by 20 keeps header and length in
  // agreement. The layout check passes, so the refusal must come from reading the result back.
  Bytes damaged = changed;
  damaged.resize(damaged.size() - 20);
  damaged[8] = static_cast<std::uint8_t>(damaged[8] - 20);  // the archive size the file's
  EXPECT_NE(refused(original_, damaged, Accept).find("did not read back"), std::string::npos);
  // A file written that fails the codec's check, one the reader reads and
  // one it does not.
  for (const std::string name : {"game", "hotkeys"}) {
    // One bit flipped in encoded data. It is stored under each name in turn, and both must be
    // refused.
    Bytes garbled = Encode(Bytes(66, 3), "xrgyrkj1");
    garbled[10] ^= 1;
    const Bytes bad = MpqArchive::Open(original_)
                          .value()
                          .Rewrite(std::vector{StoreFile(name, garbled)}, {})
                          .value();
    EXPECT_NE(refused(original_, bad, Accept).find("did not read back"), std::string::npos) << name;
  }
}

// An item as the game makes it from a seed, level 1: what its seed makes.
ItemRecord Made(std::string_view base, std::uint32_t seed, bool multiplayer = false) {
  // Looks up the base item by name; its position in the table becomes base_index, and create_info
  // 1 asks for level 1. When recreation fails, the failure is recorded and an empty record is
  // returned.
  const auto row = std::find_if(game::kBaseItems.begin(), game::kBaseItems.end(),
                                [&](const game::BaseItem& b) { return b.name == base; });
  EXPECT_NE(row, game::kBaseItems.end()) << base;
  const game::PackedItem packed{
      .seed = seed,
      .create_info = 1,
      .base_index = static_cast<std::uint16_t>(row - game::kBaseItems.begin())};
  auto made = game::Recreate(packed, {.multiplayer = multiplayer});
  EXPECT_TRUE(made) << base;
  return made ? made.value() : ItemRecord{};
}

// A retail single-player save with a saved game and the port's heroitems.
Bytes SingleSave(const std::map<int, ItemRecord>& hero_items) {
  // The same records go three ways: into the saved game's contents, packed into the hero file by
  // slot, and in full into heroitems.
  GameContents game;
  game.hero = hero_items;
  std::map<int, Packed> packed;
  for (const auto& [slot, record] : hero_items) packed[slot] = PackedOf(record);
  return WriteArchive(
      {Encoded("hero", MakeHero("Aidan", 0, 2, packed)), Encoded("game", MakeGame(game)),
       Encoded("heroitems", MakeHeroItems(hero_items)), Encoded("hotkeys", Bytes(66, 1))});
}

// A retail multiplayer hero: only packed items.
Bytes MultiSave(const std::map<int, Packed>& packed) {
  // Only a hero file, under a different password, with no game or heroitems, so packed items are
  // all the save holds.
  return WriteArchive({Encoded("hero", MakeHero("Mara", 1, 9, packed), "szqnlsk1")});
}

SaveGame ReadOrFail(const Bytes& bytes) {
  // On a read failure the message is recorded and an empty save is returned, so later comparisons
  // report the problem.
  auto save = ReadSave(bytes);
  EXPECT_TRUE(save) << save.error().Message();
  return save ? save.value() : SaveGame{};
}

TEST(PlanPut, PutsEachItemWhereTheGameWouldAndInEveryFileThatKeepsIt) {
  // The club in slot 7 is listed as inventory:0, so the three new items are numbered from 1.
  const Bytes original = SingleSave({{7, Made("Club", 5)}});
  const std::vector<ItemRecord> records = {Made("Short Bow", 6), Made("Potion of Healing", 7),
                                           Made("Cap", 8)};
  const auto edit = PlanPut(original, ReadOrFail(original), records);
  ASSERT_TRUE(edit) << edit.error().Message();
  EXPECT_EQ(edit.value().ids,
            (std::vector<std::string>{"inventory:1", "inventory:2", "inventory:3"}));
  const SaveGame after = ReadOrFail(edit.value().bytes);
  // The plan's own check must accept the save as it reads back.
  EXPECT_TRUE(edit.value().check(after));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const SaveItem* item = FindItem(after, edit.value().ids[i]);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->file, "game");
    EXPECT_TRUE(item->record == records[i]) << i;
    ASSERT_TRUE(item->packed) << i;
    // Packed seeds are 6, 7 and 8, in the order the records were given.
    EXPECT_EQ(item->packed->seed, static_cast<std::int32_t>(6 + i));
  }
  // The grid as the game fills it: the club of the fixture in the bottom
  // right cell, the bow (2 x 3) top left, the potion on the bottom row from
  // the left, the cap (2 x 2) from the right; each item's bottom left cell
  // holds its number, its other cells the number negated. The hero file
  // holds the same grid and count.
  const auto archive = MpqArchive::Open(edit.value().bytes).value();
  const Bytes game = Decode(archive.Read("game").value(), "xrgyrkj1").value();
  const Bytes hero = Decode(archive.Read("hero").value(), "xrgyrkj1").value();
  const std::size_t count = 179 + 892 + 47 * kRecordSize;
  // Four inventory items: the fixture's club plus the three put.
  EXPECT_EQ(game[count], 4);
  // The 40 grid bytes start four bytes after the count, one per cell, 10 columns by 4 rows.
  const std::vector<std::int8_t> grid(game.begin() + count + 4, game.begin() + count + 44);
  // Club is 1, bow 2, potion 3, cap 4. The bow at columns 0-1, rows 0-2 has its bottom-left at
  // (0,2), so that cell holds 2. The cap at columns 8-9, rows 0-1 holds 4 at (8,1). The potion
  // sits at (0,3) and the club at (9,3).
  EXPECT_EQ(grid, (std::vector<std::int8_t>{-2, -2, 0, 0, 0, 0, 0, 0, -4, -4,  //
                                            -2, -2, 0, 0, 0, 0, 0, 0, 4,  -4,  //
                                            2,  -2, 0, 0, 0, 0, 0, 0, 0,  0,   //
                                            3,  0,  0, 0, 0, 0, 0, 0, 0,  1}));
  const std::ptrdiff_t hero_grid = 124 + 47 * 19;  // after the body's and inventory's records
  EXPECT_EQ(std::vector<std::int8_t>(hero.begin() + hero_grid, hero.begin() + hero_grid + 40),
            grid);
  // The item count follows right after the hero file's grid.
  EXPECT_EQ(hero[hero_grid + 40], 4);
  // heroitems holds the full records too.
  const Bytes items = Decode(archive.Read("heroitems").value(), "xrgyrkj1").value();
  const RecordImage bow = ToImage(records[0]);
  // The bow's full image is expected one byte plus eight records into the decoded heroitems.
  EXPECT_TRUE(std::equal(bow.begin(), bow.end(), items.begin() + 1 + 8 * kRecordSize));
  // The files not touched are carried over.
  EXPECT_EQ(archive.Read("hotkeys").value(),
            MpqArchive::Open(original).value().Read("hotkeys").value());
}

TEST(PlanPut, APotionGoesToTheBeltWhenTheInventoryIsFull) {
  std::map<int, Packed> packed;
  // Slots 7 to 46 are forty potions, enough for every cell of the 10 x 4 grid. Slot 47 adds one
  // more, which the save lists as belt:0.
  for (int slot = 7; slot < 47; ++slot)
    packed[slot] = PackedOf(Made("Potion of Mana", static_cast<std::uint32_t>(100 + slot), true));
  packed[47] = PackedOf(Made("Potion of Mana", 99, true));
  const Bytes original = MultiSave(packed);
  const auto edit =
      PlanPut(original, ReadOrFail(original), std::vector{Made("Potion of Healing", 7, true)});
  ASSERT_TRUE(edit) << edit.error().Message();
  // A potion that finds no inventory cell goes to the next belt place, belt:1.
  EXPECT_EQ(edit.value().ids, std::vector<std::string>{"belt:1"});
  EXPECT_TRUE(edit.value().check(ReadOrFail(edit.value().bytes)));

  // The same full inventory refuses a cap, which has no belt to fall back on; the refusal names
  // the item.
  const auto full = PlanPut(original, ReadOrFail(original), std::vector{Made("Cap", 7, true)});
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().reason, "no room for \"Cap\" in the hero's inventory");
}

// An item file keeps members the packed form does not fix (where it lay on
// the ground, the bytes after its name's NUL): a hero that keeps only the
// packed copy takes it, and lists it as the game rebuilds it.
TEST(PlanPut, APackedOnlyHeroTakesAnItemAsItsSeedRebuildsIt) {
  const Bytes original = MultiSave({});
  const ItemRecord made = Made("Short Bow", 6, true);
  ItemRecord dropped = made;
  // Both changes touch members the seed does not fix, so the rebuilt record no longer equals the
  // one given.
  dropped.Raw9[3] = 40;  // its map position
  dropped.IName.back() = 'x';
  const auto edit = PlanPut(original, ReadOrFail(original), std::vector{dropped});
  ASSERT_TRUE(edit) << edit.error().Message();
  const SaveGame changed = ReadOrFail(edit.value().bytes);
  const Status checked = edit.value().check(changed);
  EXPECT_TRUE(checked) << checked.error().Message();
  const SaveItem* put = FindItem(changed, "inventory:0");
  ASSERT_NE(put, nullptr);
  // The item read back equals the record rebuilt from the seed, not the altered one put in.
  EXPECT_TRUE(put->record == made);
}

// One refused item. record is a function, so the item is built when the case runs, and reason is
// the full expected refusal.
struct Refusal {
  const char* what;
  bool multiplayer;
  std::function<ItemRecord()> record;
  std::string reason;
};
class PlanPutRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(PlanPutRefuses, AnItemTheGameWouldNotKeep) {
  // Each case picks a hero with or without a saved game.
  const Bytes save = GetParam().multiplayer ? MultiSave({}) : SingleSave({});
  const auto edit = PlanPut(save, ReadOrFail(save), std::vector{GetParam().record()});
  ASSERT_FALSE(edit);
  EXPECT_EQ(edit.error().reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanPutRefuses,
    ::testing::Values(
        Refusal{"NotFromItsSeed", true,
                [] {
                  ItemRecord cap = Made("Cap", 8, true);
                  // An armour value its seed cannot make; the refusal quotes it next to what the
                  // seed gives.
                  cap.Armor = 99;
                  return cap;
                },
                "\"Cap\" cannot go into this hero: the game rebuilds it from its seed, which "
                "makes another item (Armor: 99 here, " +
                    std::to_string(Made("Cap", 8, true).Armor) + " from its seed)"},
        Refusal{"HellfireItem", false,
                [] {
                  ItemRecord cap = Made("Cap", 8);
                  RecordImage image = ToImage(cap);
                  // Setting byte 364 of the image is what makes the planner call it a Hellfire
                  // item, per the expected reason.
                  image[364] = 1;
                  return FromImage(image);
                },
                "\"Cap\" cannot go into this hero: it is a Hellfire item, which Diablo removes "
                "when it loads the hero"},
        Refusal{"UnknownGraphic", false,
                [] {
                  ItemRecord cap = Made("Cap", 8);
                  // 180 has no size without Hellfire, as InventorySize above shows for graphics
                  // from 168 up, so no place can be found for it.
                  cap.InvGfx = 180;
                  return cap;
                },
                "\"Cap\" has the inventory graphic 180, which is not one of the game's"}),
    CaseName);

GameContents SharewareGame() {
  GameContents game;
  // Only the magic differs from a default game; per the expected refusal, that makes the save read
  // as shareware.
  game.magic = "SHAR";
  return game;
}

TEST(PlanPut, RefusesWhatTheSavesGameLacksAndHellfireSaves) {
  const Bytes shareware = WriteArchive({Encoded("hero", MakeHero("S", 0, 1, {}), "adslhfb1"),
                                        Encoded("game", MakeGame(SharewareGame()), "adslhfb1")});
  // The item exists in the base table but, per the refusal, not in the shareware game.
  const auto plate =
      PlanPut(shareware, ReadOrFail(shareware), std::vector{Made("Full Plate Mail", 3)});
  ASSERT_FALSE(plate);
  EXPECT_EQ(plate.error().reason,
            "\"Full Plate Mail\" cannot go into this hero: the shareware game has no such item, "
            "and removes it when it loads the hero");

  // The trailing true makes this hero a Hellfire one, refused before any item is looked at.
  const Bytes hellfire = WriteArchive({Encoded("hero", MakeHero("H", 0, 1, {}, true))});
  const auto put = PlanPut(hellfire, ReadOrFail(hellfire), std::vector{Made("Cap", 8)});
  ASSERT_FALSE(put);
  EXPECT_EQ(put.error().reason, "a Hellfire save is only read: nothing is put into it");
}

// A Hellfire save or stash, of any edition and players, is only read:
// nothing is put in or taken out.
TEST(PlanPut, NothingGoesIntoOrOutOfAHellfireSave) {
  // Only Hellfire kinds are checked, one per password in the table.
  for (const SaveKind& kind : kSaveKinds) {
    if (kind.kind != GameKind::Hellfire) continue;
    const std::string what(kind.password);
    const Bytes hero = WriteArchive({Encoded(
        "hero", MakeHero("H", 0, 1, {{0, {.seed = 9, .base_index = 50}}}, true), kind.password)});
    const auto put = PlanPut(hero, ReadOrFail(hero), std::vector{Made("Cap", 8)});
    ASSERT_FALSE(put) << what;
    EXPECT_EQ(put.error().reason, "a Hellfire save is only read: nothing is put into it");
    const auto removed = PlanRemove(hero, ReadOrFail(hero), std::vector<std::string>{"body:head"});
    ASSERT_FALSE(removed) << what;
    EXPECT_EQ(removed.error().reason, "a Hellfire save is only read: nothing is taken out of it");

    // Players pick both the stash file's name and the id prefix, mp or sp.
    const bool multi = kind.players == Players::Multi;
    // The stash holds one item and is marked Hellfire, so both put and take-out meet that refusal.
    const StashContents contents{.items = {{Made("Cap", 8)}}, .hellfire = true};
    const Bytes stash = WriteArchive(
        {Encoded(std::string(StashFileName(kind.players)), MakeStash(contents), kind.password)});
    const auto stashed = PlanStashPut(stash, ReadOrFail(stash), std::vector{Made("Cap", 9)},
                                      {.page = std::nullopt, .multiplayer = multi});
    ASSERT_FALSE(stashed) << what;
    EXPECT_EQ(stashed.error().reason, "a Hellfire stash is only read: nothing is put into it");
    const auto taken =
        PlanStashRemove(stash, ReadOrFail(stash),
                        std::vector<std::string>{multi ? "stash:mp:1:0" : "stash:sp:1:0"});
    ASSERT_FALSE(taken) << what;
    EXPECT_EQ(taken.error().reason, "a Hellfire stash is only read: nothing is taken out of it");
  }
}

TEST(PlanRemove, TakesItemsOutAsTheGameDoes) {
  const ItemRecord club = Made("Club", 5), bow = Made("Short Bow", 6), cap = Made("Cap", 8),
                   potion = Made("Potion of Healing", 9);
  // Slot 0 is listed as body:head, slot 7 as inventory:0 and slot 47 as belt:0.
  const Bytes original = SingleSave({{0, cap}, {7, club}, {47, potion}});
  // The bow and the second cap become inventory:1 and inventory:2.
  const auto put = PlanPut(original, ReadOrFail(original), std::vector{bow, Made("Cap", 10)});
  ASSERT_TRUE(put);
  const SaveGame with = ReadOrFail(put.value().bytes);
  // The first of three inventory items: the last one takes its place.
  const auto removed = PlanRemove(put.value().bytes, with,
                                  std::vector<std::string>{"inventory:0", "body:head", "belt:0"});
  ASSERT_TRUE(removed) << removed.error().Message();
  const SaveGame after = ReadOrFail(removed.value().bytes);
  EXPECT_TRUE(removed.value().check(after));
  std::vector<std::string> left;
  for (const SaveItem& item : after.items)
    left.push_back(item.id + " " + Describe(item.record).title);
  // Of the bow, the club and the later cap, removing the club moves the cap, last in the
  // inventory, into inventory:0, so the bow keeps inventory:1.
  EXPECT_EQ(left, (std::vector<std::string>{"inventory:0 Cap", "inventory:1 Short Bow"}));

  // Taking out what was put gives back the inner files as they were.
  const auto back =
      PlanRemove(put.value().bytes, with, std::vector<std::string>{"inventory:2", "inventory:1"});
  ASSERT_TRUE(back) << back.error().Message();
  const auto a = MpqArchive::Open(original).value(),
             b = MpqArchive::Open(back.value().bytes).value();
  for (const char* name : {"hero", "game", "heroitems", "hotkeys"}) {
    const Bytes before = Decode(a.Read(name).value(), "xrgyrkj1").value();
    const Bytes now = Decode(b.Read(name).value(), "xrgyrkj1").value();
    // Compares the decoded contents, not the encoded bytes, and points to the first byte that
    // differs.
    const auto differs = std::mismatch(before.begin(), before.end(), now.begin(), now.end());
    EXPECT_EQ(differs.first, before.end())
        << name << " differs first at byte " << differs.first - before.begin();
  }

  // An id not in the save, or one named twice, is refused with a message naming it.
  for (const auto& [ids, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"inventory:7"}, "inventory:7: no such item"},
           {{"inventory:0", "inventory:0"}, "inventory:0: is named twice"}}) {
    const auto refused = PlanRemove(put.value().bytes, with, ids);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Message(), message);
  }
}

// A removal says which items it gave another id: every item left is found
// after it under its old id or the one it moved to, with its record, and
// the list holds nothing else. The hero's inventory moves its last item into
// the place freed; the stash keeps its items' places, but numbers a page's
// items in reading order.
TEST(PlanRemoveItems, ReportsTheIdsItMovedAsTheSaveListsThem) {
  const Bytes club = SingleSave({{0, Made("Cap", 4)}, {7, Made("Club", 5)}});
  const auto put = PlanPut(club, ReadOrFail(club),
                           std::vector{Made("Short Bow", 6), Made("Cap", 7), Made("Club", 8),
                                       Made("Potion of Healing", 9)});
  ASSERT_TRUE(put) << put.error().Message();
  // With the fixture's club at inventory:0 and four items put, ids run from inventory:0 to
  // inventory:4; the cap in slot 0 is body:head.
  const Bytes hero = put.value().bytes;  // inventory:0 to inventory:4
  const Bytes stash = WriteArchive({Encoded(
      "spstashitems", MakeStash({1200,
                                 {{MakeRecord(3, "Long Sword", 201), 3, 2, 5, 1, 3},
                                  {MakeRecord(77, "Potion of Healing", 202), 1, 10, 10, 1, 1},
                                  {MakeRecord(60, "Plate Mail", 203), 3, 1, 1, 2, 3},
                                  {MakeRecord(79, "Potion of Mana", 204), 1, 1, 4, 1, 1}},
                                 0,
                                 false}))});  // listed: page 1 the mana potion, the healing one;
                                              // page 3 the plate mail, the sword
  const struct {
    const Bytes& save;
    std::vector<std::string> ids;
    std::vector<Moved> moved;
  } cases[] = {
      {hero, {"inventory:0"}, {{"inventory:4", "inventory:0"}}},
      {hero, {"inventory:4"}, {}},
      {hero, {"inventory:1", "body:head", "inventory:3"}, {{"inventory:4", "inventory:1"}}},
      {hero, {"inventory:3", "inventory:0"}, {{"inventory:4", "inventory:0"}}},
      {stash, {"stash:sp:1:0"}, {{"stash:sp:1:1", "stash:sp:1:0"}}},
      {stash, {"stash:sp:3:0"}, {{"stash:sp:3:1", "stash:sp:3:0"}}},
      {stash, {"stash:sp:3:1", "stash:sp:1:1"}, {}},
  };
  for (const auto& c : cases) {
    // Labels failures with the first id, marking when more were named.
    const std::string name = c.ids.front() + (c.ids.size() > 1 ? ", ..." : "");
    const SaveGame before = ReadOrFail(c.save);
    const auto edit = PlanRemoveItems("x.sv", c.save, before, c.ids);
    ASSERT_TRUE(edit) << name << ": " << edit.error().Message();
    EXPECT_EQ(edit.value().moved, c.moved) << name;
    const SaveGame after = ReadOrFail(edit.value().bytes);
    std::size_t left = 0;
    // Each item not removed is looked up under its old id, or under the one a reported move gave
    // it, and must carry the same record.
    for (const SaveItem& item : before.items) {
      if (std::find(c.ids.begin(), c.ids.end(), item.id) != c.ids.end()) continue;
      std::string id = item.id;
      for (const Moved& move : edit.value().moved)
        if (move.from == item.id) id = move.to;
      const SaveItem* now = FindItem(after, id);
      ASSERT_NE(now, nullptr) << name << ": " << item.id << " -> " << id;
      EXPECT_TRUE(now->record == item.record) << name << ": " << item.id << " -> " << id;
      ++left;
    }
    // The count must match, so the save read back holds nothing beyond those items.
    EXPECT_EQ(after.items.size(), left) << name;
  }
}
}  // namespace
}  // namespace itemview::save
