// Every item of synthetic saves, each in its place; the real save's items;
// and damaged saves, each with its reason.
#include "save/save_game.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/tables.h"
#include "item/describe.h"
#include "save/codec.h"
#include "save/mpq.h"
#include "save/save_items.h"
#include "save/save_writer.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/real_save.h"

namespace itemview::save {
namespace {

using namespace testing;
using itemview::testing::CaseName;
using itemview::testing::PrintTo;

// Collects the ids in the order the save lists them, so a test can check the whole listing, order
// included, with one comparison.
std::vector<std::string> Ids(const SaveGame& save) {
  std::vector<std::string> ids;
  for (const SaveItem& item : save.items) ids.push_back(item.id);
  return ids;
}

// Returns the first item with the id. Throwing when none matches makes a missing item fail the
// test instead of handing back a reference to nothing.
const SaveItem& ById(const SaveGame& save, std::string_view id) {
  for (const SaveItem& item : save.items)
    if (item.id == id) return item;
  throw std::runtime_error("no item " + std::string(id));
}

// A retail single-player save with an item in every kind of place: body,
// inventory, belt, cursor, the saved level 3's ground, the town's, level
// 5's, quest level 2's, and Griswold's.
struct FullSave {
  // Kept so that tests can compare each listed record with the one that was put into the game
  // file.
  GameContents game;
  std::vector<InnerFile> files;

  // Hero slot keys run through the body first, then the inventory from 7, then the belt from 47.
  // The test below expects 5 as body:right-hand, 9 as inventory:2 and 54 as belt:7.
  FullSave() {
    // With level 3 as the saved level, the game file's ground list is level 3's, and perml03 must
    // be ignored.
    game.level = 3;
    game.hero = {{0, MakeRecord(50, "Helm", 100)},
                 {5, MakeRecord(71, "Buckler", 101)},
                 {7, MakeRecord(135, "Club", 102)},
                 {9, MakeRecord(0, "Gold", 103, 11)},
                 {47, MakeRecord(77, "Potion of Healing", 104)},
                 {54, MakeRecord(79, "Potion of Mana", 105)}};
    game.cursor = MakeRecord(138, "Short Bow", 106);
    // The middle entry, with index -1 and no name, is an empty ground slot. The listing therefore
    // has ground:3:0 and ground:3:2 but no ground:3:1.
    game.ground = {MakeRecord(113, "Dagger", 107), MakeRecord(-1, "", 0, -1),
                   MakeRecord(151, "Ring", 108, 12)};
    game.premium = {{2, MakeRecord(54, "Cape", 109)}};
    // perml00 gives ground:0:0, perml05 gives ground:5:0 and ground:5:1, and perms02 gives
    // ground:quest2:0. perml03, templ05 and hotkeys must give no item at all.
    files = {Encoded("hero", MakeHero("Aidan", 0, 12, {})), Encoded("game", MakeGame(game)),
             Encoded("perml00", MakeLevel(0, false, {MakeRecord(89, "Scroll of Identify", 110)})),
             // The saved level's own file is older than the game: not read.
             Encoded("perml03", MakeLevel(3, false, {MakeRecord(1, "Stale Sword", 111)})),
             Encoded("perml05",
                     MakeLevel(5, false,
                               {MakeRecord(52, "Crown", 112), MakeRecord(53, "Great Helm", 113)})),
             Encoded("perms02", MakeLevel(2, true, {MakeRecord(154, "Amulet", 114, 13)})),
             // Play since the last save, which loading the save discards.
             Encoded("templ05", MakeLevel(5, false, {MakeRecord(1, "Unsaved Sword", 115)})),
             Encoded("hotkeys", Bytes(66, 1))};
  }
};

TEST(ReadSave, ListsEveryItemOnceInItsPlace) {
  // The archive is written both ways, as selected by WriteArchive's second argument, and both must
  // give the same listing.
  for (const bool raw : {false, true}) {
    FullSave full;
    const auto save = ReadSave(WriteArchive(full.files, raw));
    ASSERT_TRUE(save) << save.error().Message();
    EXPECT_EQ(save.value().kind, GameKind::Retail);
    EXPECT_EQ(save.value().players, Players::Single);
    EXPECT_EQ(save.value().hero.name, "Aidan");
    EXPECT_EQ(ClassName(save.value().hero.class_code), "Warrior");
    EXPECT_EQ(save.value().hero.level, 12);
    // Level 3's items come from the game file, yet they sit between level 0 and level 5 in the
    // listing. Ground items are ordered by level, with the quest level after the plain levels, and
    // the premium item comes last.
    EXPECT_EQ(Ids(save.value()),
              (std::vector<std::string>{"body:head", "body:right-hand", "inventory:0",
                                        "inventory:2", "belt:0", "belt:7", "cursor", "ground:0:0",
                                        "ground:3:0", "ground:3:2", "ground:5:0", "ground:5:1",
                                        "ground:quest2:0", "premium:2"}));
    for (const SaveItem& item : save.value().items) {
      EXPECT_TRUE(item.extractable) << item.id;
      EXPECT_EQ(item.reason, "") << item.id;
    }
    // Records are compared whole, so every field must come through unchanged. hero[0] is the map
    // entry for slot 0.
    EXPECT_EQ(ById(save.value(), "body:head").record, full.game.hero[0]);
    EXPECT_EQ(ById(save.value(), "belt:7").record, full.game.hero[54]);
    EXPECT_EQ(ById(save.value(), "cursor").record, *full.game.cursor);
    EXPECT_EQ(ById(save.value(), "ground:3:2").record, full.game.ground[2]);
    // premium is a map: [2] is the entry for key 2, which the save lists as premium:2.
    EXPECT_EQ(ById(save.value(), "premium:2").record, full.game.premium[2]);
    EXPECT_EQ(Describe(ById(save.value(), "ground:5:1").record).title, "Great Helm");
    EXPECT_EQ(Describe(ById(save.value(), "ground:quest2:0").record).title, "Amulet");
    // Each record lies where the item says, in the decoded inner file.
    const std::map<std::string, Bytes> plain = {
        {"game", MakeGame(full.game)},
        {"perml05",
         MakeLevel(5, false, {MakeRecord(52, "Crown", 112), MakeRecord(53, "Great Helm", 113)})}};
    // The game file and perml05 are rebuilt from the same inputs, and each item's record image
    // must lie in them at item.offset. Items from any other file are skipped.
    for (const SaveItem& item : save.value().items) {
      const auto file = plain.find(item.file);
      if (file == plain.end()) continue;
      const RecordImage image = ToImage(item.record);
      // The bounds check comes before std::equal so that a wrong offset fails here instead of
      // reading past the rebuilt file.
      ASSERT_LE(item.offset + kRecordSize, file->second.size()) << item.id;
      EXPECT_TRUE(std::equal(image.begin(), image.end(),
                             file->second.begin() + static_cast<std::ptrdiff_t>(item.offset)))
          << item.id;
    }
    EXPECT_EQ(ById(save.value(), "ground:5:1").file, "perml05");
    EXPECT_EQ(ById(save.value(), "premium:2").file, "game");
    // Worked out: 124 + 47 * 19 + 41 + 7 * 19 = 124 + 893 + 41 + 133 = 1191 bytes into the hero
    // file.
    EXPECT_EQ(ById(save.value(), "belt:7").packed_offset, 124U + 47 * 19 + 41 + 7 * 19);
    // An id such as ground:3:2 also comes split into its group, level and slot.
    const SaveItem& ring = ById(save.value(), "ground:3:2");
    EXPECT_EQ(ring.group, Group::Ground);
    EXPECT_EQ(ring.level, 3);
    EXPECT_EQ(ring.slot, 2);
  }
}

// A quest level saved as the game's level, and the town as the saved level.
TEST(ReadSave, SavedLevelIsAQuestLevelOrTheTown) {
  // The id depends only on game.level and game.quest. Level 2 with the quest flag lists as
  // ground:quest2:0, and level 0 without it lists as ground:0:0.
  for (const auto& [level, quest, id] :
       {std::tuple{2, true, "ground:quest2:0"}, std::tuple{0, false, "ground:0:0"}}) {
    GameContents game;
    game.level = level;
    game.quest = quest;
    game.ground = {MakeRecord(113, "Dagger", 1)};
    // No level files are stored, so the game's own ground item is the only item.
    const auto save = ReadSave(
        WriteArchive({Encoded("hero", MakeHero("A", 1, 1, {})), Encoded("game", MakeGame(game))}));
    ASSERT_TRUE(save) << save.error().Message();
    EXPECT_EQ(Ids(save.value()), std::vector<std::string>{id});
  }
}

// The password that opens the save tells the game and the players; a
// shareware save's base item indices come out in the retail numbering.
TEST(ReadSave, PasswordTellsKindAndPlayers) {
  for (const SaveKind& kind : kDiabloKinds) {
    GameContents game;
    // The game's magic matches the password's kind, so the password and the magic point to the
    // same game.
    game.magic = kind.magic;
    game.hero = {{7, MakeRecord(123, "Short Bow", 1)}};
    // The packed form names base 123 in the save's own numbering, like the record, so the
    // shareware case has to map both.
    const std::map<int, Packed> packed = {{7, {.seed = 1, .base_index = 123}}};
    const auto save =
        ReadSave(WriteArchive({Encoded("hero", MakeHero("A", 2, 3, packed), kind.password),
                               Encoded("game", MakeGame(game), kind.password)}));
    ASSERT_TRUE(save) << kind.password << ": " << save.error().Message();
    const bool shareware = kind.edition == Edition::Shareware;
    EXPECT_EQ(save.value().kind, shareware ? GameKind::Shareware : GameKind::Retail);
    EXPECT_EQ(save.value().players, kind.players);
    ASSERT_EQ(save.value().items.size(), 1U);
    const SaveItem& bow = save.value().items[0];
    // Shareware 123 is retail 138, "Short Bow"; retail 123 is "Two-Handed Sword".
    const std::int32_t index = shareware ? 138 : 123;
    // Element 360 of the record image is the value this test compares with the base index. It must
    // already be in the retail numbering.
    EXPECT_EQ(ToImage(bow.record)[360], index);
    ASSERT_TRUE(bow.packed);
    EXPECT_EQ(bow.packed->base_index, index);
    EXPECT_EQ(bow.packed->base_name, shareware ? "Short Bow" : "Two-Handed Sword");
    // A multiplayer save keeps no game: its items are recreated from their
    // packed form, with the base index in the retail numbering.
    EXPECT_TRUE(bow.extractable);
    // A single-player item comes from the game file and is not recreated. Only the multiplayer
    // kinds rebuild it.
    EXPECT_EQ(bow.recreated, kind.players == Players::Multi);
  }
}

// Every kind of save, Hellfire's on retail and shareware too, is found by
// the password that opens it and the saved game's magic word; a
// multiplayer save's game is not the hero's, and the hero's own flag tells
// Hellfire.
TEST(ReadSave, EachKindIsFoundByItsPasswordAndMagic) {
  for (const SaveKind& kind : kSaveKinds) {
    GameContents game;
    game.magic = kind.magic;
    // Only a Hellfire multiplayer hero gets the flag. The game file of a multiplayer save is not
    // the hero's, so nothing else in such a save can tell Hellfire.
    const bool flagged = kind.kind == GameKind::Hellfire && kind.players == Players::Multi;
    const auto save =
        ReadSave(WriteArchive({Encoded("hero", MakeHero("A", 2, 3, {}, flagged), kind.password),
                               Encoded("game", MakeGame(game), kind.password)}));
    // Both words go into each failure message, so a failing kind can be told apart from the
    // others.
    const std::string what = std::string(kind.password) + " " + std::string(kind.magic);
    ASSERT_TRUE(save) << what << ": " << save.error().Message();
    EXPECT_EQ(save.value().kind, kind.kind) << what;
    EXPECT_EQ(save.value().players, kind.players) << what;
  }
}

// Items that exist only packed are recreated; one the game cannot make is
// listed with what the packed record tells, and why.
TEST(ReadSave, PackedOnlyItemsSayWhatIsKnown) {
  // Slot 4 gives each packed field its own value, so a field read from the wrong bytes shows up.
  // Slot 50 is belt slot 3 (50 - 47).
  const std::map<int, Packed> packed = {{4,
                                         {.seed = 77,
                                          .base_index = 1,
                                          .identified = true,
                                          .quality = 1,
                                          .durability = 5,
                                          .max_durability = 20,
                                          .charges = 3,
                                          .max_charges = 9,
                                          .value = 0x1234,
                                          .flags = 0x89ABCDEF}},
                                        {50, {.seed = 78, .base_index = 24}}};
  // The archive holds only a hero: with no game and no heroitems, every item must come from its
  // packed form.
  const auto save = ReadSave(WriteArchive({Encoded("hero", MakeHero("Solo", 1, 7, packed))}));
  ASSERT_TRUE(save) << save.error().Message();
  EXPECT_EQ(Ids(save.value()), (std::vector<std::string>{"body:left-hand", "belt:3"}));
  const SaveItem& sword = save.value().items[0];
  // Its flag word says the port made it in Hellfire.
  EXPECT_FALSE(sword.extractable);
  // The flag word written in slot 4 decides this reason. The base index alone names a plain Short
  // Sword.
  EXPECT_EQ(sword.reason, "the game cannot make it: a Hellfire item");
  ASSERT_TRUE(sword.packed);
  EXPECT_EQ(sword.packed->base_name, "Short Sword");
  EXPECT_EQ(sword.packed->seed, 77);
  EXPECT_TRUE(sword.packed->identified);
  EXPECT_EQ(sword.packed->quality, 1);
  EXPECT_EQ(sword.packed->durability, 5);
  EXPECT_EQ(sword.packed->max_durability, 20);
  EXPECT_EQ(sword.packed->charges, 3);
  EXPECT_EQ(sword.packed->max_charges, 9);
  EXPECT_EQ(sword.packed->value, 0x1234);
  EXPECT_EQ(sword.packed->flags, 0x89ABCDEFU);
  // Body slot 4's packed record: after the hero's 124 bytes and four records.
  EXPECT_EQ(sword.file, "hero");
  // Worked out: 124 + 4 * 19 = 200.
  EXPECT_EQ(sword.offset, 124U + 4 * 19);
  // No full record exists for this item, so the packed record is its only place and both offsets
  // agree.
  EXPECT_EQ(sword.packed_offset, sword.offset);
  // Belt slot 3: after the 47 slots of body and inventory and 41 bytes.
  EXPECT_EQ(save.value().items[1].packed_offset, 124U + 47 * 19 + 41 + 3 * 19);
  EXPECT_EQ(save.value().items[1].packed->base_name, "Potion of Healing");
  EXPECT_TRUE(save.value().items[1].recreated);
  EXPECT_EQ(save.value().items[1].reason, "recreated from the hero's packed form");
  EXPECT_EQ(Describe(save.value().items[1].record).title, "Potion of Healing");
}

// Reads the first 38 hex digits, two to a byte, into the 19 bytes of a packed record.
std::array<std::uint8_t, 19> FromHexBytes(std::string_view hex) {
  std::array<std::uint8_t, 19> b{};
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  return b;
}

// Splits the 19 bytes by the packed layout. The seed is at 0 (4 bytes), create_info at 4,
// base_index at 6, and a flag byte at 8 whose bit 0 is identified and whose upper bits are the
// quality. Durability, charges and their maxima follow at 9 to 12, the value at 13 (2 bytes) and
// the flags at 15 (4 bytes).
Packed FromHex(std::string_view hex) {
  const std::array<std::uint8_t, 19> b = FromHexBytes(hex);
  const auto le = [&b](std::size_t at, std::size_t size) {
    std::uint32_t v = 0;
    // Little-endian: counting i down puts the last byte highest. For example, bytes {0x34, 0x12}
    // at a place with size 2 give 0x1234.
    for (std::size_t i = size; i-- > 0;) v = v << 8 | b[at + i];
    return v;
  };
  return {.seed = le(0, 4),
          .create_info = static_cast<std::uint16_t>(le(4, 2)),
          .base_index = static_cast<std::uint16_t>(le(6, 2)),
          .identified = (b[8] & 1) != 0,
          .quality = static_cast<std::uint8_t>(b[8] >> 1),
          .durability = b[9],
          .max_durability = b[10],
          .charges = b[11],
          .max_charges = b[12],
          .value = static_cast<std::uint16_t>(le(13, 2)),
          .flags = le(15, 4)};
}

// A hero with no saved game (single player) or a multiplayer hero: every
// packed item is the one the game makes from it under the save's rules
// (items the game made, ../shared/items), its packed bytes kept as read.
// Inventory slots past the hero's item count hold zeros: they are empty,
// not gold.
TEST(ReadSave, PackedItemsAreRecreatedUnderTheSavesRules) {
  struct Case {
    // A reference is enough here because every case binds to an element of kSaveKinds, which
    // outlives the loop.
    const SaveKind& kind;
    std::string_view packed;
    std::string_view title;
  };
  // The same packed bytes can give different titles, because the item is recreated under the rules
  // of the kind whose password encodes the hero.
  const Case cases[] = {
      {kSaveKinds[0], "0f120d290b015d000000000000000000000000", "Scroll of Town Portal"},
      {kSaveKinds[1], "0f120d290b018a0000101e0000000000000000", "Short Bow"},
      // Base 80 is a Potion of Full Mana in the retail numbering.
      {kSaveKinds[2], "0f120d290b0150000000000000000000000000", "Scroll of Identify"},
      {kSaveKinds[3], "0f120d290b0150000000000000000000000000", "Scroll of Identify"}};
  for (const Case& c : cases) {
    // The same packed record goes into slot 0 and slot 8, so both the body path and the inventory
    // path are checked. Slot 8 lists as inventory:1.
    const std::map<int, Packed> packed = {{0, FromHex(c.packed)}, {8, FromHex(c.packed)}};
    const auto save =
        ReadSave(WriteArchive({Encoded("hero", MakeHero("P", 0, 1, packed), c.kind.password)}));
    ASSERT_TRUE(save) << c.kind.password << ": " << save.error().Message();
    EXPECT_EQ(Ids(save.value()), (std::vector<std::string>{"body:head", "inventory:1"}))
        << c.kind.password;
    for (const SaveItem& item : save.value().items) {
      EXPECT_TRUE(item.extractable && item.recreated) << item.id << ": " << item.reason;
      EXPECT_EQ(Describe(item.record).title, c.title) << c.kind.password << " " << item.id;
      ASSERT_TRUE(item.packed);
      // The packed bytes must come out as read, not rebuilt from the recreated item.
      EXPECT_EQ(item.packed->bytes, FromHexBytes(c.packed));
    }
  }
}

// The port's "heroitems" holds full records where no game is saved.
TEST(ReadSave, HeroItemsGiveFullRecordsWithoutAGame) {
  // Slot 6 lists as body:chest, and slot 46 lists as inventory:39 (46 - 7).
  const std::map<int, ItemRecord> hero = {{6, MakeRecord(58, "Quilted Armor", 5)},
                                          {46, MakeRecord(24, "Potion of Healing", 6)}};
  // The packed seeds equal the full records' seeds, 5 and 6, which is what lets a single-player
  // save use the full record.
  const std::map<int, Packed> packed = {{6, {.seed = 5, .base_index = 58}},
                                        {46, {.seed = 6, .base_index = 24}}};
  for (const SaveKind& kind : {kSaveKinds[0], kSaveKinds[1]}) {
    const auto save =
        ReadSave(WriteArchive({Encoded("hero", MakeHero("B", 0, 1, packed), kind.password),
                               Encoded("heroitems", MakeHeroItems(hero), kind.password)}));
    ASSERT_TRUE(save) << save.error().Message();
    EXPECT_EQ(Ids(save.value()), (std::vector<std::string>{"body:chest", "inventory:39"}));
    EXPECT_TRUE(save.value().items[0].extractable);
    // For the multiplayer kind only extractable is checked, since its item is recreated from the
    // packed form.
    if (kind.players == Players::Single) {
      EXPECT_EQ(save.value().items[0].record, hero.at(6));
      EXPECT_FALSE(save.value().items[0].recreated);
    }
  }
}

// Where the save also holds a full record of a hero's item, the item shown
// is the one the game uses when it loads the hero: single player the full
// record when the seeds match, else the packed item recreated; multiplayer
// the packed item recreated with the full record's identified flag,
// durability and charges. The reason says where the full record differs.
TEST(ReadSave, AFullRecordGivesWayToWhatTheGameLoads) {
  ItemRecord stored = MakeRecord(58, "Quilted Armor", 5);
  // Raw56, CurDur and MaxDur are moved away from the defaults, so a recreated item that takes them
  // over from the full record can be seen doing so.
  stored.Raw56 = 1;
  stored.CurDur = 3;
  stored.MaxDur = 9;
  const std::map<int, ItemRecord> hero = {{6, stored}};
  struct Case {
    const SaveKind& kind;
    std::uint32_t packed_seed;
    bool recreated;
  };
  // Single player with the matching seed 5 keeps the full record. Single player with seed 6 no
  // longer matches and is recreated. Multiplayer is recreated even though its seed matches.
  for (const Case& c : {Case{kSaveKinds[0], 5, false}, Case{kSaveKinds[0], 6, true},
                        Case{kSaveKinds[1], 5, true}}) {
    const Packed packed{.seed = c.packed_seed, .base_index = 58};
    const auto save =
        ReadSave(WriteArchive({Encoded("hero", MakeHero("B", 0, 1, {{6, packed}}), c.kind.password),
                               Encoded("heroitems", MakeHeroItems(hero), c.kind.password)}));
    ASSERT_TRUE(save) << save.error().Message();
    const SaveItem& item = save.value().items.at(0);
    const std::string what =
        std::string(c.kind.password) + " seed " + std::to_string(c.packed_seed);
    EXPECT_EQ(item.recreated, c.recreated) << what;
    if (!c.recreated) {
      EXPECT_EQ(item.record, stored) << what;
      continue;
    }
    EXPECT_EQ(Describe(item.record).title, "Quilted Armor") << what;
    // The first four bytes of the recreated record's image are the packed seed, not the full
    // record's seed.
    EXPECT_EQ(Int32FromBytes(ToImage(item.record).data()), static_cast<int>(c.packed_seed));
    const bool multi = c.kind.players == Players::Multi;
    // Only the multiplayer recreation takes CurDur and Raw56 over from the full record. Single
    // player keeps the recreated values.
    EXPECT_EQ(item.record.CurDur == 3 && item.record.Raw56 == 1, multi) << what;
    EXPECT_TRUE(
        item.reason.starts_with("recreated from the hero's packed form; the full record "
                                "in \"heroitems\" differs from it: "))
        << what << ": " << item.reason;
  }
}

// Hellfire saves are recognised, their items listed as not 1.09 items.
TEST(ReadSave, HellfireSavesAreRecognised) {
  const std::map<int, Packed> packed = {{0, {.seed = 9, .base_index = 50}}};
  GameContents game;
  game.magic = "HELF";
  // Hellfire is told three ways here: by the game's magic, by the hero's own flag (the last
  // argument, true), and by a flag in heroitems.
  const std::vector<std::vector<InnerFile>> saves = {
      {Encoded("hero", MakeHero("H", 3, 9, packed)), Encoded("game", MakeGame(game))},
      {Encoded("hero", MakeHero("H", 3, 9, packed, true))},
      {Encoded("hero", MakeHero("H", 3, 9, packed)),
       Encoded("heroitems", MakeHeroItems({}, true))}};
  for (const auto& files : saves) {
    const auto save = ReadSave(WriteArchive(files));
    ASSERT_TRUE(save) << save.error().Message();
    EXPECT_EQ(save.value().kind, GameKind::Hellfire);
    EXPECT_EQ(ClassName(save.value().hero.class_code), "Monk");
    ASSERT_EQ(save.value().items.size(), 1U);
    EXPECT_FALSE(save.value().items[0].extractable);
    EXPECT_NE(save.value().items[0].reason.find("Hellfire"), std::string::npos);
  }
}

// make builds the damaged bytes fresh on each call, so the two parameterised tests never share a
// buffer. what names the test instance.
struct BadSave {
  std::string_view what;
  std::string message;  // the error's whole message
  std::function<Bytes()> make;
};

// Each inner file is stored on its own, so a case can damage one file's stored form before
// Assemble puts the archive together.
std::vector<StoredFile> StoredFullSave() {
  std::vector<StoredFile> stored;
  for (const InnerFile& file : FullSave().files) stored.push_back(Store(file));
  return stored;
}

// Called with a lambda that does nothing, this gives the undamaged full save, which several cases
// start from.
Bytes Damaged(const std::function<void(std::vector<StoredFile>&)>& damage) {
  auto stored = StoredFullSave();
  damage(stored);
  return Assemble(stored);
}

// Throwing on a missing name makes a mistyped file name fail loudly instead of damaging nothing.
StoredFile& Named(std::vector<StoredFile>& files, std::string_view name) {
  for (StoredFile& file : files)
    if (file.name == name) return file;
  throw std::runtime_error("no file");
}

void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The damage is applied to the plain game bytes before encoding, so the codec check still passes
// and only the game's content checks can refuse the file.
Bytes GameWith(const std::function<void(GameContents&)>& change,
               const std::function<void(Bytes&)>& damage = {}) {
  GameContents game;
  change(game);
  Bytes plain = MakeGame(game);
  if (damage) damage(plain);
  return WriteArchive({Encoded("hero", MakeHero("A", 0, 1, {})), Encoded("game", plain)});
}

// The full save with hash table entry `entry` naming `block`.
Bytes WithHashEntry(std::size_t entry, std::uint32_t block) {
  Bytes b = Damaged([](auto&) {});
  // The hash table is read from this offset as 2048 entries of four 32-bit words each.
  constexpr std::size_t kHashTable = 32872;
  std::vector<std::uint32_t> words(std::size_t{2048} * 4);
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<std::uint32_t>(b[kHashTable + i * 4] | b[kHashTable + i * 4 + 1] << 8 |
                                          b[kHashTable + i * 4 + 2] << 16 |
                                          b[kHashTable + i * 4 + 3] << 24);
  // The table is decrypted with the key from HashName, one word is changed, and the table is
  // encrypted again, so only the entry's block field differs from the sound archive.
  DecryptWords(words, HashName("(hash table)", 3));
  // Word 3 of each entry holds the block index it names.
  words[entry * 4 + 3] = block;
  EncryptWords(words, HashName("(hash table)", 3));
  for (std::size_t i = 0; i < words.size(); ++i) PutLe32(b, kHashTable + i * 4, words[i]);
  return b;
}

class ReadBadSave : public ::testing::TestWithParam<BadSave> {};

TEST_P(ReadBadSave, SaysWhichFileAndWhy) {
  const auto save = ReadSave(GetParam().make());
  ASSERT_FALSE(save);
  // The message is compared whole: both the file named and the reason must match.
  EXPECT_EQ(save.error().Message(), GetParam().message);
}

// Visited, the save hands over no item of the damaged file: a file's items
// come once it is read whole and found sound.
TEST_P(ReadBadSave, HandsOverNoItemOfTheDamagedFile) {
  std::vector<std::string> handed;
  const auto save =
      VisitSave(GetParam().make(), {.take = [&](SaveItem&& item) { handed.push_back(item.file); }});
  ASSERT_FALSE(save);
  EXPECT_EQ(save.error().Message(), GetParam().message);
  // Items from other files may be handed over first, but not one from the file the error names.
  EXPECT_EQ(std::count(handed.begin(), handed.end(), save.error().path), 0);
}

const BadSave kBadSaves[] = {
    BadSave{"Empty", "header: the file is shorter than an MPQ header (0 bytes)",
            [] { return Bytes{}; }},
    BadSave{"NotMpq", "header: not an MPQ archive",
            [] {
              Bytes b = WriteArchive({});
              // Byte 3 of the signature is changed, so the header is no longer recognised.
              b[3] = 0x1B;
              return b;
            }},
    BadSave{"Truncated", "header: the archive is truncated: 70000 of 80000 bytes",
            [] {
              Bytes b = Damaged([](auto&) {});
              b.resize(70000);
              // Byte 8 holds the archive's declared size: 80000 is written while only 70000 bytes
              // remain.
              PutLe32(b, 8, 80000);
              return b;
            }},
    BadSave{"HashTableOutside",
            "hash table: lies outside the file (2048 entries at offset 4294967280 in 70000 bytes)",
            [] {
              Bytes b = Damaged([](auto&) {});
              b.resize(70000);
              // The declared size now matches the cut, so the table's place is what gets checked.
              // 0xFFFFFFF0 at byte 16 is 4294967280, the offset the message quotes.
              PutLe32(b, 8, 70000);
              PutLe32(b, 16, 0xFFFFFFF0);
              return b;
            }},
    BadSave{"BlockTableOutside",
            "block table: lies outside the file (65536 entries at offset 104 in 70000 bytes)",
            [] {
              Bytes b = Damaged([](auto&) {});
              b.resize(70000);
              PutLe32(b, 8, 70000);
              // The block table's entry count at byte 28 is set to 65536.
              PutLe32(b, 28, 65536);
              return b;
            }},
    BadSave{"HashEntryOutsideBlocks", "hash table: its entry 7 names block 4096 of 2048",
            [] { return WithHashEntry(7, 4096); }},
    BadSave{"HashEntryToNoFile", "hash table: its entry 9 names block 2000, which holds no file",
            [] { return WithHashEntry(9, 2000); }},
    BadSave{"NoHero", "hero: is not in the archive",
            [] { return Damaged([](auto& f) { Named(f, "hero").name = "heroes"; }); }},
    BadSave{"DataOutside", "game: its data lies outside the file",
            [] {
              // The game's data last, and the archive cut short in it.
              Bytes b = Damaged([](auto& f) {
                // Rotating around the element after "game" moves every later file to the front, so
                // the game's data is stored last.
                std::rotate(f.begin(),
                            std::find_if(f.begin(), f.end(),
                                         [](const auto& file) { return file.name == "game"; }) +
                                1,
                            f.end());
              });
              b.resize(b.size() - 10);
              // The declared size is updated to match the cut, so only the game's data falls
              // outside the file.
              PutLe32(b, 8, static_cast<std::uint32_t>(b.size()));
              return b;
            }},
    BadSave{"HugeSize", "game: declares 2147483648 bytes, more than any save holds",
            [] { return Damaged([](auto& f) { Named(f, "game").size = 0x80000000; }); }},
    BadSave{"Encrypted", "game: is encrypted, which saves are not",
            [] { return Damaged([](auto& f) { Named(f, "game").flags |= 0x10000; }); }},
    BadSave{"OffsetsOutOfOrder", "game: its sector offsets are out of order",
            [] { return Damaged([](auto& f) { PutLe32(Named(f, "game").data, 8, 200); }); }},
    BadSave{"OffsetsOutside", "hero: its sector offsets point outside its data",
            [] { return Damaged([](auto& f) { PutLe32(Named(f, "hero").data, 4, 0xFFFFFF); }); }},
    BadSave{"SectorPastSize", "game: sector 47: the compressed data decompresses past its size",
            [] {
              return Damaged([](auto& f) {
                auto& g = Named(f, "game");
                // Declaring 2 bytes fewer than the data decodes to makes its last sector run past
                // its size.
                g.size -= 2;
              });
            }},
    BadSave{"SectorBroken", "hero: sector 0: the compressed data ends before its end mark",
            [] {
              return Damaged([](auto& f) {
                auto& d = Named(f, "hero").data;
                d.resize(d.size() - 3);
                // The sector's end offset at byte 4 is moved to the new end, so the offsets stay
                // inside the data and the error comes from the broken sector itself.
                PutLe32(d, 4, static_cast<std::uint32_t>(d.size()));
              });
            }},
    BadSave{"EveryPasswordFails", "hero: fails the game's codec check with every password",
            [] { return WriteArchive({Encoded("hero", MakeHero("A", 0, 1, {}), "wrong")}); }},
    BadSave{"OtherFileFailsCheck", "perml05: fails the game's codec check",
            [] {
              return Damaged([](auto& f) {
                Named(f, "perml05") =
                    Store(Encoded("perml05", MakeLevel(5, false, {}), "adslhfb1"));
              });
            }},
    BadSave{"ShortHero", "hero: the file is too short for a packed hero",
            [] { return WriteArchive({Encoded("hero", Bytes(600, 0))}); }},
    BadSave{"UnknownMagic", "game: unknown magic: not a saved game",
            [] { return GameWith([](GameContents& g) { g.magic = "XXXX"; }); }},
    BadSave{"CountAbove127", "game: its item count 128 is above 127",
            [] { return GameWith([](GameContents& g) { g.count = 128; }); }},
    BadSave{"CountDisagreesWithLength",
            "game: its length does not fit what it holds: 194086 bytes where the game's data "
            "takes 194454",
            [] {
              return GameWith([](GameContents& g) {
                g.ground = {MakeRecord(1, "A", 1)};
                // The count claims two items where one is written, so the expected length exceeds
                // the real one.
                g.count = 2;
              });
            }},
    BadSave{"ItemListsDamaged", "game: its lists of item numbers are damaged",
            [] {
              return GameWith(
                  [](GameContents& g) {
                    g.hero = {{0, MakeRecord(50, "Helm", 2)}};
                    g.cursor = MakeRecord(138, "Short Bow", 3);
                    g.ground = {MakeRecord(1, "A", 1)};
                  },
                  [](Bytes& g) {
                    // The last number of the second list, before the record.
                    g[g.size() - 5 - 6 * kRecordSize - 8 - 128 - std::size_t{13} * 112 * 112 -
                      1600 - kRecordSize - 1] = 127;
                  });
            }},
    BadSave{"MonsterCountAbove200", "game: its monster count 201 is above 200",
            [] { return GameWith([](GameContents& g) { g.monsters = 201; }); }},
    BadSave{"LightCountAbove32", "game: its light count 33 is above 32",
            [] { return GameWith([](GameContents& g) { g.lights = 33; }); }},
    BadSave{"LevelOutOfRange", "game: its level 305419777 is not one of the game's",
            [] {
              return GameWith([](GameContents&) {},
                              [](Bytes& g) {
                                // The level is read as a little-endian word: with byte 8 still 1
                                // and bytes 9 to 11 set, it becomes 0x12345601 = 305419777.
                                g[9] = 0x12;
                                g[10] = 0x34;
                                g[11] = 0x56;
                              });
            }},
    BadSave{"TownFlagOnALevel", "game: its level type 0 does not fit level 1",
            [] { return GameWith([](GameContents&) {}, [](Bytes& g) { g[16] = 0; }); }},
    BadSave{
        "LevelFlagInTown", "game: its level type 1 does not fit level 0",
        [] { return GameWith([](GameContents& g) { g.level = 0; }, [](Bytes& g) { g[16] = 1; }); }},
    BadSave{"LevelFileLengthLies",
            "perml05: its length does not fit what it holds: 129033 bytes where the game's "
            "data takes 129032",
            [] {
              return Damaged([](auto& f) {
                Bytes level = MakeLevel(5, false, {});
                // One extra zero byte makes the length 129033 where 129032 is expected.
                level.push_back(0);
                Named(f, "perml05") = Store(Encoded("perml05", level));
              });
            }},
    BadSave{"LevelFileMonstersAbove200", "perml05: its monster count 201 is above 200",
            [] {
              return Damaged([](auto& f) {
                // The fourth argument sets the level's monster count.
                Named(f, "perml05") = Store(Encoded("perml05", MakeLevel(5, false, {}, 201)));
              });
            }},
    BadSave{"ShortGame", "game: the file is too short for a saved game",
            [] { return GameWith([](GameContents&) {}, [](Bytes& g) { g.resize(100); }); }},
    BadSave{"ShortLevel", "perml05: the file is too short for a level",
            [] {
              return Damaged(
                  [](auto& f) { Named(f, "perml05") = Store(Encoded("perml05", Bytes(100, 0))); });
            }},
};

// CaseName names each instance after the case's what.
INSTANTIATE_TEST_SUITE_P(Cases, ReadBadSave, ::testing::ValuesIn(kBadSaves), CaseName);

// A saved game of another length than its contents take is damaged,
// whatever the shift, the town's and a dungeon level's: nothing is listed
// from it. So is one whose codec trailer tells another length for its last
// block (the check does not cover that byte).
TEST(ReadSave, RefusesASavedGameOfAnotherLength) {
  // Both the town and a dungeon level are tried, since their saved games differ in length.
  for (const int level : {0, 1}) {
    const auto with_length = [level](long change) {
      return GameWith(
          [level](GameContents& g) {
            g.level = level;
            g.ground = {MakeRecord(113, "Dagger", 1), MakeRecord(24, "Potion of Healing", 2)};
          },
          [change](Bytes& g) {
            // A negative change cuts bytes off the end, and a positive one appends zeros.
            if (change < 0)
              g.resize(g.size() - static_cast<std::size_t>(-change));
            else
              g.insert(g.end(), static_cast<std::size_t>(change), 0);
          });
    };
    // The unchanged length must read, so any failure below comes from the length alone.
    ASSERT_TRUE(ReadSave(with_length(0)));
    for (long change = -40; change <= 1; ++change) {
      if (change == 0) continue;
      const auto save = ReadSave(with_length(change));
      ASSERT_FALSE(save) << level << " " << change;
      EXPECT_EQ(save.error().path, "game") << save.error().Message();
    }
  }
  GameContents game;
  game.ground = {MakeRecord(113, "Dagger", 1)};
  for (const int shorter : {1, 7}) {
    Bytes encoded = Encode(MakeGame(game), "xrgyrkj1");
    // The byte 3 from the end is the trailer's length of the last block. Lowering it by 1 or 7
    // keeps the codec check passing while the decoded length changes.
    encoded[encoded.size() - 3] = static_cast<std::uint8_t>(encoded[encoded.size() - 3] - shorter);
    const auto save =
        ReadSave(WriteArchive({Encoded("hero", MakeHero("A", 0, 1, {})), {"game", encoded}}));
    ASSERT_FALSE(save) << shorter;
    EXPECT_EQ(save.error().path, "game") << save.error().Message();
  }
}

// A save's errors say first, in a player's words, whether the file is no
// save at all or which part of the save is damaged; the inner file and the
// reason follow.
TEST(ReadNamedSave, SaysWhatIsWrongInAPlayersWordsFirst) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"NotMpq", "not a Diablo save game (header: not an MPQ archive)"},
      {"EveryPasswordFails", "not a Diablo save game (hero: fails the game's codec check"},
      {"NoHero", "not a Diablo save game (hero: is not in the archive)"},
      {"HashEntryToNoFile", "the save is damaged: its archive cannot be read (hash table: "},
      {"SectorPastSize", "the save is damaged: its saved game cannot be read (game: sector 47"},
      {"CountAbove127", "the save is damaged: its saved game cannot be read (game: its item"},
      {"OtherFileFailsCheck", "the save is damaged: its level 5 cannot be read (perml05: "},
  };
  for (const auto& [what, words] : cases) {
    const std::string_view name = what;
    // Cases are looked up by name in kBadSaves, so the two tables share their damaged saves. The
    // assert catches a name that is missing.
    const auto* bad = std::find_if(std::begin(kBadSaves), std::end(kBadSaves),
                                   [name](const BadSave& b) { return b.what == name; });
    ASSERT_NE(bad, std::end(kBadSaves)) << name;
    const auto save = ReadNamedSave(bad->make(), "x.sv");
    ASSERT_FALSE(save) << name;
    // starts_with is used because the inner message follows the player's words, and for some cases
    // it is cut off here.
    EXPECT_TRUE(save.error().Message().starts_with("x.sv: " + std::string(words)))
        << save.error().Message();
  }
}

#ifndef _WIN32
// A file larger than any save is refused before its bytes are touched: a
// sparse 2 GiB file, mapped.
TEST(ReadSave, RefusesAFileLargerThanAnySave) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("itemview-huge-" + std::to_string(getpid()) + ".sv");
  // 2 << 30 = 2147483648 bytes, the number the message quotes.
  const std::size_t size = std::size_t{2} << 30;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate extends the file without writing to it, so it takes almost no disk space.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  const auto save =
      ReadNamedSave(std::span(static_cast<const std::uint8_t*>(map), size), "huge.sv");
  // Cleanup comes before the asserts, so a failure leaves neither the mapping nor the file behind.
  munmap(map, size);
  close(fd);
  std::filesystem::remove(path);
  ASSERT_FALSE(save);
  EXPECT_EQ(save.error().Message(), "huge.sv: larger than any save game (2147483648 bytes)");
}
#endif

// The real save, when it is there: a shareware warrior with 6 items, 11 on
// the ground of level 1 and 6 at Griswold's.
TEST(ReadSave, RealSave) {
  const auto path = itemview::testing::RealSave();
  // The test is skipped, not failed, when no real save is present.
  if (!path) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const auto save = ReadSave(itemview::testing::ReadBytes(*path));
  ASSERT_TRUE(save) << save.error().Message();
  EXPECT_EQ(save.value().kind, GameKind::Shareware);
  EXPECT_EQ(save.value().players, Players::Single);
  EXPECT_EQ(save.value().hero.name, "timedemo");
  EXPECT_EQ(ClassName(save.value().hero.class_code), "Warrior");
  EXPECT_EQ(save.value().hero.level, 1);
  std::vector<std::string> listed;
  for (const SaveItem& item : save.value().items) {
    ASSERT_TRUE(item.extractable) << item.id;
    const Description description = Describe(item.record);
    listed.push_back(item.id + " " + description.title);
    // The mapped base index names the item's base: every title holds it.
    const auto base = game::RetailBaseName(ToImage(item.record)[360]);
    // Gold titles read as a count of gold pieces without the base name, so they are left out of
    // the check.
    if (base != "Gold") {
      EXPECT_NE(description.title.find(base), std::string::npos) << item.id;
    }
  }
  // 23 entries: 6 held by the hero, 11 on level 1's ground and 6 premium items.
  EXPECT_EQ(listed, (std::vector<std::string>{"body:left-hand Short Sword",
                                              "body:right-hand Buckler",
                                              "inventory:0 Club",
                                              "inventory:1 100 gold pieces",
                                              "belt:0 Potion of Healing",
                                              "belt:1 Potion of Healing",
                                              "ground:1:0 Potion of Healing",
                                              "ground:1:1 Potion of Healing",
                                              "ground:1:2 Potion of Mana",
                                              "ground:1:3 Potion of Mana",
                                              "ground:1:4 10 gold pieces",
                                              "ground:1:5 12 gold pieces",
                                              "ground:1:6 Short Bow",
                                              "ground:1:7 8 gold pieces",
                                              "ground:1:8 13 gold pieces",
                                              "ground:1:9 6 gold pieces",
                                              "ground:1:10 8 gold pieces",
                                              "premium:0 Fine Cape of strength",
                                              "premium:1 Short Bow of dexterity",
                                              "premium:2 Bronze Dagger",
                                              "premium:3 Cap of the fox",
                                              "premium:4 Short Bow of magic",
                                              "premium:5 Bronze Sabre"}));
}

// The real save with its saved game shifted (1 to 40 bytes short, one byte
// long) is refused: every inner file is carried over, the game re-encoded.
TEST(ReadSave, RealSaveShiftedIsRefused) {
  const auto path = itemview::testing::RealSave();
  if (!path) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const Bytes real = itemview::testing::ReadBytes(*path);
  const auto archive = MpqArchive::Open(real);
  ASSERT_TRUE(archive) << archive.error().Message();
  std::vector<std::string> names = {"hero", "game", "hotkeys", "additionalMissiles", "levelseeds"};
  for (const char* kind : {"perml", "perms"})
    for (int level = 0; level < 17; ++level)
      names.push_back(kind + std::string(level < 10 ? "0" : "") + std::to_string(level));
  const std::string_view password = "adslhfb1";
  Bytes game;
  std::vector<InnerFile> files;
  for (const std::string& name : names) {
    // Names the archive lacks are skipped; only a present file that fails to read fails the test.
    if (!archive.value().Has(name)) continue;
    auto stored = archive.value().Read(name);
    ASSERT_TRUE(stored) << stored.error().Message();
    // Only the game is decoded, so that it can be resized and encoded again. Every other file is
    // carried over as stored.
    if (name == "game") {
      const auto plain = Decode(stored.value(), password);
      ASSERT_TRUE(plain);
      game = *plain;
    } else {
      files.push_back({name, std::move(stored.value())});
    }
  }
  // Each call copies the carried files and adds the game encoded fresh, so every shift starts from
  // the same archive.
  const auto with_game = [&](const Bytes& plain) {
    std::vector<InnerFile> all = files;
    all.push_back(Encoded("game", plain, password));
    return ReadSave(WriteArchive(all));
  };
  const auto whole = with_game(game);
  // The unshifted rebuild must read with all 23 items, so failures below come from the shift
  // alone.
  ASSERT_TRUE(whole) << whole.error().Message();
  EXPECT_EQ(whole.value().items.size(), 23U);
  for (int change = -40; change <= 1; ++change) {
    if (change == 0) continue;
    Bytes shifted = game;
    // Resizing cuts bytes off the end, or for a change of 1 appends one zero byte.
    shifted.resize(static_cast<std::size_t>(static_cast<long>(game.size()) + change));
    const auto save = with_game(shifted);
    ASSERT_FALSE(save) << change;
    EXPECT_EQ(save.error().path, "game") << save.error().Message();
  }
}

}  // namespace
}  // namespace itemview::save
