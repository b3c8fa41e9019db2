// The port's shared stash: every item once with its page and place, the
// gold of both stashes, and damaged stashes named as damaged with nothing
// listed.
#include "save/stash.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/codes.h"
#include "game/recreate.h"
#include "game/tables.h"
#include "save/put_items.h"
#include "save/save_items.h"
#include "save/save_writer.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace itemview::save {
namespace {

using namespace testing;
using itemview::testing::CaseName;

// Both stashes: the single-player one with items on pages 3 and 1 (page 3
// stored first, as the port keeps pages in the order they were first
// used), a 2 x 3 item among them; the multiplayer one with one item.
StashContents Contents(std::uint32_t gold, std::vector<StashEntry> items, bool hellfire = false) {
  return {gold, std::move(items), 2, hellfire};
}

StashContents SinglePlayerStash() {
  return Contents(1200, {{MakeRecord(3, "Long Sword", 201), 3, 2, 5, 1, 3},
                         {MakeRecord(77, "Potion of Healing", 202), 1, 10, 10, 1, 1},
                         {MakeRecord(60, "Plate Mail", 203), 3, 1, 1, 2, 3},
                         {MakeRecord(79, "Potion of Mana", 204), 1, 1, 4, 1, 1}});
}

StashContents MultiplayerStash() {
  return Contents(50, {{MakeRecord(135, "Club", 301), 1, 4, 3, 1, 3}});
}

std::vector<std::string> Ids(const SaveGame& save) {
  std::vector<std::string> ids;
  for (const SaveItem& item : save.items) ids.push_back(item.id);
  return ids;
}

struct EditionCase {
  const char* name;
  const char* single;
  const char* multi;
  GameKind kind;
};

TEST(ReadStash, ListsEveryItemOncePageByPageWithItsPlace) {
  for (const EditionCase& edition :
       {EditionCase{"retail", "xrgyrkj1", "szqnlsk1", GameKind::Retail},
        EditionCase{"shareware", "adslhfb1", "lshbkfg1", GameKind::Shareware}}) {
    SCOPED_TRACE(edition.name);
    const auto read = ReadSave(
        WriteArchive({Encoded("spstashitems", MakeStash(SinglePlayerStash()), edition.single),
                      Encoded("mpstashitems", MakeStash(MultiplayerStash()), edition.multi)}));
    ASSERT_TRUE(read) << read.error().Message();
    const SaveGame& stash = read.value();
    EXPECT_TRUE(stash.IsStash());
    EXPECT_EQ(stash.kind, edition.kind);
    EXPECT_EQ(StashLine(stash), "Shared stash, 1200 gold single player, 50 gold multiplayer");
    EXPECT_EQ(GameLine(stash), std::string(KindName(edition.kind)) + ", single and multi player");

    struct Expected {
      std::string id, place, caption;
      std::int32_t seed;
      std::size_t index;
      int width, height;
    };
    const std::vector<Expected> expected = {
        {"stash:sp:1:0", "stash page 1, row 1 column 4", "Stash, page 1", 204, 3, 1, 1},
        {"stash:sp:1:1", "stash page 1, row 10 column 10", "Stash, page 1", 202, 1, 1, 1},
        {"stash:sp:3:0", "stash page 3, row 1 column 1", "Stash, page 3", 203, 2, 2, 3},
        {"stash:sp:3:1", "stash page 3, row 2 column 5", "Stash, page 3", 201, 0, 1, 3},
        {"stash:mp:1:0", "multiplayer stash page 1, row 4 column 3", "Multiplayer stash, page 1",
         301, 0, 1, 3}};
    ASSERT_EQ(stash.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const SaveItem& item = stash.items[i];
      SCOPED_TRACE(expected[i].id);
      EXPECT_EQ(item.id, expected[i].id);
      EXPECT_EQ(Place(item), expected[i].place);
      EXPECT_EQ(GroupCaption(item), expected[i].caption);
      EXPECT_EQ(Int32FromBytes(ToImage(item.record).data()), expected[i].seed);
      EXPECT_TRUE(item.extractable);
      ASSERT_TRUE(item.stash);
      EXPECT_EQ(item.stash->index, expected[i].index);
      EXPECT_EQ(item.stash->width, expected[i].width);
      EXPECT_EQ(item.stash->height, expected[i].height);
      EXPECT_EQ(RulesOf(stash, item).multiplayer, item.id.starts_with("stash:mp"));
    }
    // The base index in the retail numbering: shareware's 60 is retail's.
    EXPECT_EQ(Int32FromBytes(ToImage(stash.items[2].record).data() + 360),
              edition.kind == GameKind::Shareware ? game::RetailFromShareware(60) : 60);
    // Where the record lies in the decoded file: the version, the gold,
    // the page count, two pages, the item count, then the list.
    EXPECT_EQ(stash.items[2].file, "spstashitems");
    EXPECT_EQ(stash.items[2].offset, 9 + 2 * 204 + 4 + 2 * kRecordSize);
  }
}

TEST(ReadStash, OneStashOrAnEmptyOneSaysItsGold) {
  const auto empty =
      ReadSave(WriteArchive({Encoded("mpstashitems", MakeStash(Contents(7, {})), "szqnlsk1")}));
  ASSERT_TRUE(empty) << empty.error().Message();
  EXPECT_TRUE(empty.value().IsStash());
  EXPECT_TRUE(empty.value().items.empty());
  EXPECT_EQ(StashLine(empty.value()), "Shared stash, 7 gold");
  EXPECT_EQ(GameLine(empty.value()), "retail, multi player");
  // Hellfire's stash is told by its records, an empty one by its name.
  const auto hellfire = ReadNamedSave(
      WriteArchive({Encoded("mpstashitems", MakeStash(Contents(7, {})), "szqnlsk1")}), "stash.HSV");
  ASSERT_TRUE(hellfire) << hellfire.error().Message();
  EXPECT_EQ(hellfire.value().kind, GameKind::Hellfire);
}

TEST(ReadStash, HellfireRecordsAreListedGrey) {
  const StashContents contents = Contents(0, SinglePlayerStash().items, true);
  const auto read = ReadSave(WriteArchive({Encoded("spstashitems", MakeStash(contents))}));
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read.value().kind, GameKind::Hellfire);
  ASSERT_EQ(read.value().items.size(), 4U);
  for (const SaveItem& item : read.value().items) {
    EXPECT_FALSE(item.extractable) << item.id;
    EXPECT_EQ(item.reason, kHellfireReason);
  }
}

// A stash file changed after it was written: `at` from its start, or from
// its end when negative.
struct BadStash {
  const char* what;
  Bytes file;
  std::string reason;
};

Bytes With(Bytes file, std::ptrdiff_t at, std::vector<std::uint8_t> bytes) {
  const auto from = at < 0 ? file.end() + at : file.begin() + at;
  std::copy(bytes.begin(), bytes.end(), from);
  return file;
}

// One item on page 1 at row 1 column 1, 1 x 2: cells 0 and 1.
Bytes OneItem() { return MakeStash(Contents(0, {{MakeRecord(3, "Sword", 1), 1, 1, 1, 1, 2}})); }
constexpr std::ptrdiff_t kCells = 9 + 4;  // the first page's first cell
constexpr std::ptrdiff_t kCount = 9 + 204;

const std::vector<BadStash> kBadStashes = {
    {"Short", Bytes(5, 0), "the file is too short for a stash"},
    {"TooShortForItsPages", With(MakeStash(Contents(0, {})), 5, {2}),
     "the file is too short for its 2 pages"},
    {"NewerVersion", With(OneItem(), 0, {1}), "its version 1 is newer than the stashes"},
    {"WrongCount", With(OneItem(), kCount, {2}), "its length does not fit its 2 items"},
    {"TooManyPages", With(MakeStash(Contents(0, {})), 5, {101}), "its page count 101 is above 100"},
    {"PagePastTheLast", With(OneItem(), 9, {100}), "it holds a page 101 past the last page"},
    {"CellPastTheList", With(OneItem(), kCells + 40, {2}),
     "its page 1 points to item 2 of a list of 1"},
    {"ItemOnNoPage", With(OneItem(), kCells, {0, 0, 0, 0}), "its item 1 lies on no page"},
    {"NotARectangle", With(OneItem(), kCells + 22, {1}), "its item 1 does not fill a rectangle"},
    {"EmptyRecord", With(OneItem(), kCount + 4 + 8, {0xFF, 0xFF, 0xFF, 0xFF}),
     "its item 1 is an empty record"},
};

class ReadBadStash : public ::testing::TestWithParam<BadStash> {};

TEST_P(ReadBadStash, IsNamedDamagedAndListsNothing) {
  const auto read =
      ReadNamedSave(WriteArchive({Encoded("spstashitems", GetParam().file)}), "stash.sv");
  ASSERT_FALSE(read) << "listed " << read.value().items.size() << " items";
  const std::string message = read.error().Message();
  EXPECT_TRUE(message.starts_with(
      "stash.sv: the save is damaged: its single-player stash cannot be read (spstashitems: "))
      << message;
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBadStash, ::testing::ValuesIn(kBadStashes), CaseName);

TEST(ReadStash, ItemsOnTwoPagesOrAPageTwiceAreDamaged) {
  // Two pages both holding the item's cells.
  const Bytes twice = MakeStash(Contents(
      0, {{MakeRecord(3, "Sword", 1), 1, 1, 1, 1, 1}, {MakeRecord(3, "Sword", 2), 2, 1, 1, 1, 1}}));
  EXPECT_EQ(ParseStash(With(twice, 9 + 204, {0}), "spstashitems").error().reason,
            "it holds its page 1 twice");
  const Bytes both = With(twice, 9 + 204 + 4, {1});
  const auto parsed = ParseStash(both, "spstashitems");
  ASSERT_TRUE(parsed);  // well formed: the damage is in where items lie
  const auto read = ReadSave(WriteArchive({Encoded("spstashitems", both)}));
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().reason, "its item 1 lies on pages 1 and 2");
}

TEST(ReadStash, AStashEncodedWithAnotherPasswordIsDamaged) {
  // The single-player stash under a multiplayer password.
  const auto read =
      ReadNamedSave(WriteArchive({Encoded("spstashitems", OneItem(), "szqnlsk1")}), "stash.sv");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Message(),
            "stash.sv: the save is damaged: its single-player stash cannot be read (spstashitems: "
            "fails the game's codec check with every password)");
}

TEST(SerializeStash, GivesBackTheBytesThePortWrote) {
  for (const StashContents& contents : {Contents(0, {}), SinglePlayerStash(), MultiplayerStash(),
                                        Contents(9, SinglePlayerStash().items, true)}) {
    const Bytes file = MakeStash(contents);
    const auto parsed = ParseStash(file, "spstashitems");
    ASSERT_TRUE(parsed) << parsed.error().Message();
    EXPECT_EQ(SerializeStash(parsed.value()), file);
  }
}

// The stash as ReadSave lists it, written as the single-player stash.
SaveGame Listed(const Stash& stash) {
  auto read = ReadSave(WriteArchive({Encoded("spstashitems", SerializeStash(stash))}));
  if (!read) throw std::runtime_error(read.error().Message());
  return std::move(read.value());
}

Stash Parsed(const Bytes& file) {
  auto parsed = ParseStash(file, "spstashitems");
  if (!parsed) throw std::runtime_error(parsed.error().Message());
  return std::move(parsed.value());
}

std::string PlaceOfSeed(const SaveGame& stash, std::int32_t seed) {
  for (const SaveItem& item : stash.items)
    if (Int32FromBytes(ToImage(item.record).data()) == seed) return item.id + " " + Place(item);
  return "";
}

// Page 1 holds one item 9 cells wide and 10 tall: only its last column is
// free.
Bytes NineColumnsTaken() {
  return MakeStash(Contents(0, {{MakeRecord(60, "Wall", 1), 1, 1, 1, 9, 10}}));
}

struct PutCase {
  const char* what;
  Bytes before;
  int width, height;
  std::optional<std::uint32_t> page;  // from 0
  std::string place;                  // of the item put, as listed
};

TEST(PutIntoStash, TakesTheFirstFreePlaceAsTheGameDoesAndRemovingGivesTheStashBack) {
  const std::vector<PutCase> cases = {
      {"EmptyStash", MakeStash(Contents(0, {})), 1, 1, std::nullopt,
       "stash:sp:1:0 stash page 1, row 1 column 1"},
      {"BesideAnItem", OneItem(), 2, 3, std::nullopt, "stash:sp:1:1 stash page 1, row 1 column 2"},
      {"TheLastColumn", NineColumnsTaken(), 1, 3, std::nullopt,
       "stash:sp:1:1 stash page 1, row 1 column 10"},
      {"TheNextPage", NineColumnsTaken(), 2, 3, std::nullopt,
       "stash:sp:2:0 stash page 2, row 1 column 1"},
      {"ThePageAsked", MakeStash(SinglePlayerStash()), 2, 2, 6,
       "stash:sp:7:0 stash page 7, row 1 column 1"},
      {"BesideOnThePageAsked", MakeStash(SinglePlayerStash()), 2, 3, 2,
       "stash:sp:3:1 stash page 3, row 1 column 3"},
  };
  for (const PutCase& c : cases) {
    SCOPED_TRACE(c.what);
    Stash stash = Parsed(c.before);
    const auto spot =
        PutIntoStash(stash, ToImage(MakeRecord(7, "Put", 999)), {c.width, c.height}, c.page);
    ASSERT_TRUE(spot);
    const SaveGame listed = Listed(stash);
    EXPECT_EQ(PlaceOfSeed(listed, 999), c.place);
    // The record keeps its bottom left cell, as the game keeps it.
    const auto& put = stash.records[spot->index];
    EXPECT_EQ(Int32FromBytes(put.data() + 12), spot->column);
    EXPECT_EQ(Int32FromBytes(put.data() + 16), spot->row + c.height - 1);
    // Every other item stays where it was.
    EXPECT_EQ(listed.items.size(), Listed(Parsed(c.before)).items.size() + 1);

    RemoveFromStash(stash, spot->index);
    EXPECT_EQ(SerializeStash(stash), c.before);
  }
}

TEST(PutIntoStash, FindsNoRoomOnAFullPageOrAFullStash) {
  Stash stash = Parsed(NineColumnsTaken());
  EXPECT_FALSE(PutIntoStash(stash, ToImage(MakeRecord(7, "Put", 1)), {2, 1}, 0));
  for (std::uint32_t page = 1; page < kStashPages; ++page)
    ASSERT_TRUE(PutIntoStash(stash, ToImage(MakeRecord(7, "Big", 1)), {10, 10}, std::nullopt));
  EXPECT_FALSE(PutIntoStash(stash, ToImage(MakeRecord(7, "Put", 1)), {2, 1}, std::nullopt));
  EXPECT_EQ(stash.records.size(), 100U);
}

// The last item of the list takes the index of the one removed, its cells
// renumbered; every other item keeps its place.
TEST(RemoveFromStash, TheLastItemTakesTheIndexOfTheOneRemoved) {
  Stash stash = Parsed(MakeStash(SinglePlayerStash()));
  const std::vector<std::uint8_t> last = stash.records.back();
  RemoveFromStash(stash, 0);  // the Long Sword on page 3
  ASSERT_EQ(stash.records.size(), 3U);
  EXPECT_EQ(stash.records[0], last);
  const SaveGame listed = Listed(stash);
  EXPECT_EQ(PlaceOfSeed(listed, 201), "");
  EXPECT_EQ(PlaceOfSeed(listed, 204), "stash:sp:1:0 stash page 1, row 1 column 4");
  EXPECT_EQ(PlaceOfSeed(listed, 203), "stash:sp:3:0 stash page 3, row 1 column 1");
  ASSERT_TRUE(listed.items[0].stash);
  EXPECT_EQ(listed.items[0].stash->index, 0U);

  // The last item of its page gone, the page is no longer written.
  RemoveFromStash(stash, 2);  // the Plate Mail, now alone on page 3
  EXPECT_EQ(
      SerializeStash(stash),
      MakeStash(Contents(1200, {{MakeRecord(79, "Potion of Mana", 204), 1, 1, 4, 1, 1},
                                {MakeRecord(77, "Potion of Healing", 202), 1, 10, 10, 1, 1}})));
}

// An item the game makes: base item `base_index` (retail numbering) from
// `seed`, under retail single-player rules.
ItemRecord Made(std::uint16_t base_index, std::uint32_t seed) {
  game::PackedItem packed;
  packed.seed = seed;
  packed.base_index = base_index;
  auto made = game::Recreate(packed, {});
  if (!made) throw std::runtime_error(made.error().Message());
  return made.value();
}

// The record as the stash keeps it where it was put: its position the
// bottom left cell of its place.
ItemRecord At(ItemRecord record, int column, int bottom_row) {
  RecordImage image = ToImage(record);
  const auto x = Int32ToBytes(column), y = Int32ToBytes(bottom_row);
  std::copy(x.begin(), x.end(), image.begin() + 12);
  std::copy(y.begin(), y.end(), image.begin() + 16);
  return FromImage(image);
}

Bytes Inner(const Bytes& archive, std::string_view name, std::string_view password = "") {
  const auto read = MpqArchive::Open(archive).value().Read(name);
  if (!read) return {};
  return password.empty() ? read.value() : Decode(read.value(), password).value_or(Bytes{});
}

class StashChange : public itemview::testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    stash = Path("stash.sv");
    itemview::testing::WriteBytes(
        stash, WriteArchive({Encoded("spstashitems", MakeStash(SinglePlayerStash())),
                             Encoded("mpstashitems", MakeStash(MultiplayerStash()), "szqnlsk1")}));
    before = itemview::testing::ReadBytes(stash);
  }
  std::filesystem::path stash;
  Bytes before;
  const ItemRecord sword = Made(1, 77);  // a Short Sword, 1 x 3 cells
};

// Put, the item is where the game would place it and the save as it was is
// kept; the other stash is carried over as stored. Removed, the stash's
// inner file is the one before, byte for byte.
TEST_F(StashChange, PutThenRemoveGivesTheStashBack) {
  const std::array<ItemRecord, 1> items = {sword};
  const auto put = PutItems(stash, items, {});
  ASSERT_TRUE(put) << put.error().Message();
  EXPECT_EQ(put.value().ids, std::vector<std::string>{"stash:sp:1:0"});
  // Before the page's other items in reading order, it moves them on.
  EXPECT_EQ(put.value().moved, (std::vector<Moved>{{"stash:sp:1:0", "stash:sp:1:1"},
                                                   {"stash:sp:1:1", "stash:sp:1:2"}}));
  EXPECT_EQ(itemview::testing::ReadBytes(put.value().backup), before);
  const Bytes after = itemview::testing::ReadBytes(stash);
  const auto read = ReadSave(after);
  ASSERT_TRUE(read) << read.error().Message();
  const SaveItem* item = FindItem(read.value(), "stash:sp:1:0");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Place(*item), "stash page 1, row 1 column 1");
  EXPECT_EQ(item->record, At(sword, 0, 2));
  EXPECT_EQ(read.value().items.size(), 6U);
  EXPECT_EQ(Inner(after, "mpstashitems"), Inner(before, "mpstashitems"));

  const std::array<std::string, 1> ids = {"stash:sp:1:0"};
  const auto removed = RemoveItems(stash, ids);
  ASSERT_TRUE(removed) << removed.error().Message();
  EXPECT_EQ(removed.value().moved, (std::vector<Moved>{{"stash:sp:1:1", "stash:sp:1:0"},
                                                       {"stash:sp:1:2", "stash:sp:1:1"}}));
  const Bytes back = itemview::testing::ReadBytes(stash);
  EXPECT_EQ(Inner(back, "spstashitems", "xrgyrkj1"), Inner(before, "spstashitems", "xrgyrkj1"));
  EXPECT_EQ(Inner(back, "mpstashitems"), Inner(before, "mpstashitems"));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"stash.sv", "stash.sv.1.bak", "stash.sv.bak"}));
}

// The multiplayer stash, a page asked for: made when the archive has none,
// with its password.
TEST_F(StashChange, TheMultiplayerStashAndThePageAsked) {
  itemview::testing::WriteBytes(
      stash, WriteArchive({Encoded("spstashitems", MakeStash(SinglePlayerStash()))}));
  const std::array<ItemRecord, 2> items = {sword, Made(1, 78)};
  const auto put = PutItems(stash, items, {.page = 5, .multiplayer = true});
  ASSERT_TRUE(put) << put.error().Message();
  EXPECT_EQ(put.value().ids, (std::vector<std::string>{"stash:mp:5:0", "stash:mp:5:1"}));
  const Bytes after = itemview::testing::ReadBytes(stash);
  const Bytes multi = Inner(after, "mpstashitems", "szqnlsk1");
  ASSERT_FALSE(multi.empty());
  const Stash parsed = Parsed(multi);
  ASSERT_EQ(parsed.pages.size(), 1U);
  EXPECT_EQ(parsed.pages[0].number, 4U);
  EXPECT_EQ(parsed.pages[0].Cell(0, 1), 2);  // the second sword beside the first
  EXPECT_EQ(Inner(after, "spstashitems"),
            Inner(itemview::testing::ReadBytes(put.value().backup), "spstashitems"));

  // Taken out of both stashes at once.
  const std::array<std::string, 3> ids = {"stash:mp:5:0", "stash:sp:3:1", "stash:mp:5:1"};
  const auto removed = RemoveItems(stash, ids);
  ASSERT_TRUE(removed) << removed.error().Message();
  const auto read = ReadSave(itemview::testing::ReadBytes(stash));
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(Ids(read.value()),
            (std::vector<std::string>{"stash:sp:1:0", "stash:sp:1:1", "stash:sp:3:0"}));
}

// A shareware stash keeps the shareware numbering of base items, and
// refuses a base item the shareware game lacks.
TEST_F(StashChange, ASharewareStashKeepsItsNumberingAndRefusesWhatItLacks) {
  itemview::testing::WriteBytes(
      stash, WriteArchive({Encoded("spstashitems", MakeStash(Contents(0, {})), "adslhfb1")}));
  const std::array<ItemRecord, 1> club = {Made(135, 5)};
  const auto put = PutItems(stash, club, {});
  ASSERT_TRUE(put) << put.error().Message();
  const Bytes plain = Inner(itemview::testing::ReadBytes(stash), "spstashitems", "adslhfb1");
  const Stash parsed = Parsed(plain);
  ASSERT_EQ(parsed.records.size(), 1U);
  const std::int32_t stored = Int32FromBytes(parsed.records[0].data() + 360);
  EXPECT_NE(stored, 135);
  EXPECT_EQ(game::RetailFromShareware(stored), 135);
  const auto read = ReadSave(itemview::testing::ReadBytes(stash));
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read.value().items.at(0).record, At(club[0], 0, 2));

  const Bytes before_armour = itemview::testing::ReadBytes(stash);
  const auto names = [&] {
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(stash.parent_path()))
      files.insert(entry.path());
    return files;
  };
  const auto files = names();
  const std::array<ItemRecord, 1> armour = {Made(65, 6)};
  const auto refused = PutItems(stash, armour, {});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().Message().find("the shareware game has no such item"),
            std::string::npos)
      << refused.error().Message();
  EXPECT_EQ(itemview::testing::ReadBytes(stash), before_armour);
  EXPECT_EQ(names(), files);  // no backup left of a change refused
}

// `record` as a monster of level 31 would drop it: no monster of the game
// is that deep, which the port's multiplayer rules refuse and single player
// allows.
ItemRecord OfLevel31(const ItemRecord& record) {
  RecordImage image = ToImage(record);
  const std::uint16_t create_info = 31 | game::kCreateUper1;
  image[4] = static_cast<std::uint8_t>(create_info);
  image[5] = static_cast<std::uint8_t>(create_info >> 8);
  return FromImage(image);
}

struct Refusal {
  const char* what;
  std::vector<ItemRecord> items;
  PutOptions options;
  std::string reason;
};

// A put the game would undo, or that finds no room, changes nothing.
TEST_F(StashChange, RefusalsChangeNothing) {
  ItemRecord hellfire = sword;
  hellfire.Raw361[3] = 1;  // the flag word: Hellfire made it
  const std::vector<Refusal> cases = {
      {"PagePastTheLast", {sword}, {.page = 101}, "page 101 is not one of the stash's 100 pages"},
      {"HellfireItem", {hellfire}, {}, "cannot go into the stash: it is a Hellfire item"},
      {"MultiplayerRules",
       {OfLevel31(sword)},
       {.page = std::nullopt, .multiplayer = true},
       "it breaks the port's multiplayer rules: item level: no monster or chest of the game drops "
       "items of level 31"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const auto put = PutItems(stash, c.items, c.options);
    ASSERT_FALSE(put);
    EXPECT_NE(put.error().Message().find(c.reason), std::string::npos) << put.error().Message();
    EXPECT_EQ(itemview::testing::ReadBytes(stash), before);
    EXPECT_EQ(Listing(), std::vector<std::string>{"stash.sv"});
  }
  // All or none: three swords fit in the page's last column, the fourth
  // finds no room.
  itemview::testing::WriteBytes(stash, WriteArchive({Encoded("spstashitems", NineColumnsTaken())}));
  const Bytes nine = itemview::testing::ReadBytes(stash);
  const std::array<ItemRecord, 4> four = {sword, Made(1, 78), Made(1, 79), Made(1, 80)};
  const auto full = PutItems(stash, four, {.page = 1, .multiplayer = false});
  ASSERT_FALSE(full);
  EXPECT_NE(full.error().Message().find("no room for \"Short Sword\" on page 1 of the stash"),
            std::string::npos)
      << full.error().Message();
  EXPECT_EQ(itemview::testing::ReadBytes(stash), nine);
  itemview::testing::WriteBytes(stash, before);

  // The single-player stash keeps what only the multiplayer rules refuse.
  const std::array<ItemRecord, 1> deep = {OfLevel31(sword)};
  const auto single = PutItems(stash, deep, {.page = 1, .multiplayer = false});
  ASSERT_TRUE(single) << single.error().Message();
  EXPECT_EQ(single.value().ids, std::vector<std::string>{"stash:sp:1:0"});
  itemview::testing::WriteBytes(stash, before);
  std::filesystem::remove(single.value().backup);

  const std::array<std::string, 2> ids = {"stash:sp:1:0", "stash:sp:9:0"};
  const auto removed = RemoveItems(stash, ids);
  ASSERT_FALSE(removed);
  EXPECT_NE(removed.error().Message().find("stash:sp:9:0: no such item"), std::string::npos)
      << removed.error().Message();
  EXPECT_EQ(itemview::testing::ReadBytes(stash), before);
}

}  // namespace
}  // namespace itemview::save
