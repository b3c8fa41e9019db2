/*
 * Builds byte images of save files for tests: hero files, saved games, level files, hero item
 * lists and stashes, plus archives that hold them. Items enter as ItemRecord values and are
 * written as fixed-size images through ToImage, or as 19-byte packed records in hero files.
 * Regions that only need the right length are filled with a distinctive byte, and the counts that
 * readers depend on are written into them. WriteArchive stores each inner file and then assembles
 * the archive, and Encoded wraps a plain file with Encode before it is stored.
 */
#include "save/save_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/check.h"
#include "save/codec.h"
#include "save/mpq.h"

namespace itemview::save::testing {
namespace {

// Writes the least significant byte first, so 0x01020304 at offset 0 becomes 04 03 02 01; bytes
// must already hold at+4 bytes.
void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
// Writes the most significant byte first, so 0x01020304 becomes 01 02 03 04; the same size
// precondition as PutLe32 applies.
void PutBe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[at + 3 - i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Append(Bytes& bytes, const ItemRecord& record) {
  const RecordImage image = ToImage(record);
  bytes.insert(bytes.end(), image.begin(), image.end());
}

// An empty slot as the port writes it: item type -1, the animation's frame
// and widths of an empty item, no prefix or suffix power.
ItemRecord EmptyRecord() {
  RecordImage image{};
  std::fill_n(image.begin() + 8, 4, 0xFF);
  image[32] = 1;
  image[36] = 96;
  image[40] = 16;
  image[332] = image[333] = 0xFF;
  return FromImage(image);
}

// The map regions in game and level files are sized in multiples of this 12544-cell grid.
constexpr std::size_t kCells = std::size_t{112} * 112;

}  // namespace

StoredFile Store(const InnerFile& file, bool raw) { return StoreFile(file.name, file.bytes, raw); }

Bytes Assemble(const std::vector<StoredFile>& files) { return AssembleArchive(files); }

// Every file gets the same raw flag, and the stored files keep the input order.
Bytes WriteArchive(const std::vector<InnerFile>& files, bool raw) {
  std::vector<StoredFile> stored;
  for (const InnerFile& file : files) stored.push_back(Store(file, raw));
  return Assemble(stored);
}

InnerFile Encoded(std::string name, std::span<const std::uint8_t> plain,
                  std::string_view password) {
  return {std::move(name), Encode(plain, password)};
}

// The image starts all zero, so every field not written here stays zero, including the bytes after
// each copy of the name.
ItemRecord MakeRecord(std::int32_t base_index, std::string_view name, std::int32_t seed,
                      std::int32_t item_type) {
  RecordImage image{};
  const auto put = [&](std::size_t at, std::int32_t value) {
    const auto bytes = Int32ToBytes(value);
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  };
  put(0, seed);
  put(8, item_type);
  std::copy(name.begin(), name.end(), image.begin() + 61);
  std::copy(name.begin(), name.end(), image.begin() + 125);
  put(360, base_index);
  return FromImage(image);
}

Packed PackedOf(const ItemRecord& record) {
  // The packed identified byte holds the identified flag in bit 0 and the quality above it; byte
  // 5, for example, gives identified true and quality 2.
  const auto p = game::PackOf(record, game::Edition::Retail).value();
  return {.seed = p.seed,
          .create_info = p.create_info,
          .base_index = p.base_index,
          .identified = (p.identified & 1) != 0,
          .quality = static_cast<std::uint8_t>(p.identified >> 1),
          .durability = p.durability,
          .max_durability = p.max_durability,
          .charges = p.charges,
          .max_charges = p.max_charges,
          .value = p.value,
          .flags = p.flags};
}

// Lays out a 1266-byte hero file. Slots 0 to 46 are 19-byte records from offset 124, and later
// slots start at 1058.
Bytes MakeHero(std::string_view name, std::uint8_t class_code, std::uint8_t level,
               const std::map<int, Packed>& items, bool hellfire) {
  Bytes hero(1266, 0);
  std::copy(name.begin(), name.end(), hero.begin() + 16);
  hero[48] = class_code;
  hero[53] = level;
  hero[1216] = hellfire ? 1 : 0;
  int count = 0;  // of the inventory
  // Slots 7 to 46 form the inventory. The map iterates in ascending order, so count ends as the
  // highest inventory slot minus 6: items at 7 and 10 give 4.
  for (const auto& [slot, item] : items)
    if (slot >= 7 && slot < 47) count = slot - 6;
  // The grid (each item in one cell, the first at the bottom right), then
  // the count.
  for (int n = 0; n < count; ++n)
    hero[124 + 47 * 19 + 39 - static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(n + 1);
  // The 40-byte grid fills offsets 1017 to 1056, and the count sits at 1057, just before slot 47.
  // Cell n from the end holds n + 1.
  hero[124 + 47 * 19 + 40] = static_cast<std::uint8_t>(count);
  for (int slot = 0; slot < kHeroSlots; ++slot) {
    const std::size_t at = slot < 47 ? 124 + static_cast<std::size_t>(slot) * 19
                                     : 1058 + static_cast<std::size_t>(slot - 47) * 19;
    // A base index of 0xFFFF is set on slots below 7 + count and on all slots from 47 on. With
    // count 4, slots 0 to 10 get it, while slots 11 to 46 keep zero unless an item fills them.
    if (slot < 7 + count || slot >= 47) hero[at + 6] = hero[at + 7] = 0xFF;
    const auto found = items.find(slot);
    if (found == items.end()) continue;
    const Packed& item = found->second;
    // Record layout: seed at 0, create info at 4, base index at 6, identified and quality at 8,
    // durabilities at 9 and 10, charges at 11 and 12, value at 13, and flags at 15 to 18, with
    // multi-byte fields little-endian.
    PutLe32(hero, at, item.seed);
    hero[at + 4] = static_cast<std::uint8_t>(item.create_info);
    hero[at + 5] = static_cast<std::uint8_t>(item.create_info >> 8);
    hero[at + 6] = static_cast<std::uint8_t>(item.base_index);
    hero[at + 7] = static_cast<std::uint8_t>(item.base_index >> 8);
    hero[at + 8] = static_cast<std::uint8_t>((item.quality << 1) | (item.identified ? 1 : 0));
    hero[at + 9] = item.durability;
    hero[at + 10] = item.max_durability;
    hero[at + 11] = item.charges;
    hero[at + 12] = item.max_charges;
    hero[at + 13] = static_cast<std::uint8_t>(item.value);
    hero[at + 14] = static_cast<std::uint8_t>(item.value >> 8);
    PutLe32(hero, at + 15, item.flags);
  }
  return hero;
}

namespace {

// The two lists of item numbers and the records of a level's ground.
void AppendGround(Bytes& bytes, const std::vector<ItemRecord>& ground) {
  // The first list is 0 to 126. The second is rotated by the ground size, so three items give 3,
  // 4, ..., 126, 0, 1, 2.
  for (std::uint8_t i = 0; i < 127; ++i) bytes.push_back(i);
  for (std::uint8_t i = 0; i < 127; ++i)
    bytes.push_back(static_cast<std::uint8_t>((i + ground.size()) % 127));
  for (const ItemRecord& record : ground) Append(bytes, record);
}

// Sizes the game writes: a level's map, the player (items apart), a quest,
// a portal, a monster, a missile, an object, a light.
constexpr std::size_t kPlayerFront = 892, kPlayerBack = 136, kQuest = 44, kPortal = 24;
constexpr std::size_t kMonster = 216, kMissile = 176, kObject = 120, kLight = 52;
// The lists of numbers before the monsters, the missiles and the objects.
constexpr std::size_t kMonsterIds = std::size_t{200} * 4, kMissileLists = std::size_t{2} * 125,
                      kObjectLists = std::size_t{2} * 127;

// Monsters and objects behind the lists of their numbers, missiles too in
// a saved game.
void AppendMonstersAndObjects(Bytes& bytes, std::uint32_t monsters, std::uint32_t objects,
                              std::optional<std::uint32_t> missiles) {
  // Only the lengths matter here. Three monsters, for example, give 800 + 3 * 216 = 1448 bytes,
  // and the missile region exists only when a count is given.
  bytes.insert(bytes.end(), kMonsterIds + monsters * kMonster, 0x55);
  if (missiles) bytes.insert(bytes.end(), kMissileLists + *missiles * kMissile, 0x56);
  bytes.insert(bytes.end(), kObjectLists + objects * kObject, 0x57);
}

}  // namespace

// Starts from a 1071-byte block of 0x11 and overwrites the header fields in it with big-endian
// counts. The level goes at 5 for a quest level and at 9 otherwise.
Bytes MakeGame(const GameContents& contents) {
  // A town game has no monster, missile, object or light regions, and its map region is smaller.
  const bool town = !contents.quest && contents.level == 0;
  Bytes game(43 + 17 * 8 + kPlayerFront, 0x11);
  std::copy(contents.magic.begin(), contents.magic.end(), game.begin());
  game[4] = contents.quest ? 1 : 0;
  PutBe32(game, 5, contents.quest ? static_cast<std::uint32_t>(contents.level) : 0);
  PutBe32(game, 9, contents.quest ? 0 : static_cast<std::uint32_t>(contents.level));
  PutBe32(game, 13, town ? 0 : 1);
  PutBe32(game, 27, contents.monsters);
  // A given count overrides the ground size, so the header can disagree with the records that are
  // appended.
  PutBe32(game, 31, contents.count.value_or(static_cast<std::uint32_t>(contents.ground.size())));
  PutBe32(game, 35, contents.missiles);
  PutBe32(game, 39, contents.objects);
  int count = 0;  // of the inventory
  for (const auto& [slot, item] : contents.hero)
    if (slot >= 7 && slot < 47) count = slot - 6;
  for (int slot = 0; slot < kHeroSlots; ++slot) {
    // The 44-byte block holds the little-endian inventory count, and its last bytes hold the grid
    // cells, counted from the end as in the hero file.
    if (slot == 47) {
      // The item count, then the grid as the hero file's.
      game.insert(game.end(), 44, 0);
      PutLe32(game, game.size() - 44, static_cast<std::uint32_t>(count));
      for (int n = 0; n < count; ++n)
        game[game.size() - 1 - static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(n + 1);
    }
    const auto found = contents.hero.find(slot);
    // Unlike the hero file, every slot here is a full record, and missing slots get EmptyRecord.
    Append(game, found != contents.hero.end() ? found->second : EmptyRecord());
  }
  Append(game, contents.cursor.value_or(EmptyRecord()));
  // This fills 136 + 16 * 44 + 4 * 24 + 800 = 1736 bytes.
  game.insert(game.end(), kPlayerBack + 16 * kQuest + 4 * kPortal + kMonsterIds, 0x22);
  if (!town) {
    AppendMonstersAndObjects(game, contents.monsters, contents.objects, contents.missiles);
    game.resize(game.size() + 4);
    // The light count comes first, then the filler that those lights occupy, then a count of 1 and
    // one light.
    PutBe32(game, game.size() - 4, contents.lights);
    game.insert(game.end(), 32 + contents.lights * kLight + 4, 0x58);
    game.resize(game.size() + 4);
    PutBe32(game, game.size() - 4, 1);  // the hero's vision
    game.insert(game.end(), kLight, 0x59);
  }
  AppendGround(game, contents.ground);
  // A town gets 128 + 4 * 12544 = 50304 bytes here, and any other level gets 9 * 12544 + 1600
  // more.
  game.insert(game.end(), 128 + 4 * kCells + (town ? 0 : 9 * kCells + 1600), 0x33);
  game.insert(game.end(), 8, 0);
  // Only premium keys 0 to 5 are written, and any other key is ignored.
  for (int i = 0; i < 6; ++i) {
    const auto found = contents.premium.find(i);
    Append(game, found != contents.premium.end() ? found->second : EmptyRecord());
  }
  game.insert(game.end(), 5, 0);
  return game;
}

// In a town the level file starts directly with the 12-byte count block, and its monster counts
// are zero. Elsewhere, 12544 bytes of map come first, and objects reuse the monster count, with no
// missiles.
Bytes MakeLevel(int level, bool quest, const std::vector<ItemRecord>& ground,
                std::uint32_t monsters) {
  const bool town = !quest && level == 0;
  Bytes file((town ? 0 : kCells) + 12, 0x44);
  const std::size_t counts = file.size() - 12;
  std::fill(file.begin() + static_cast<std::ptrdiff_t>(counts), file.end(), 0);
  PutBe32(file, counts, town ? 0 : monsters);
  PutBe32(file, counts + 4, static_cast<std::uint32_t>(ground.size()));
  PutBe32(file, counts + 8, town ? 0 : monsters);
  if (!town) AppendMonstersAndObjects(file, monsters, monsters, std::nullopt);
  AppendGround(file, ground);
  file.insert(file.end(), 2 * kCells + (town ? 0 : 7 * kCells + 1600), 0x66);
  return file;
}

// One edition byte comes first, then every slot in order. Keys outside the slot range are ignored.
Bytes MakeHeroItems(const std::map<int, ItemRecord>& hero, bool hellfire) {
  Bytes file{static_cast<std::uint8_t>(hellfire ? 1 : 0)};
  for (int slot = 0; slot < kHeroSlots; ++slot) {
    const auto found = hero.find(slot);
    Append(file, found != hero.end() ? found->second : EmptyRecord());
  }
  return file;
}

Bytes MakeStash(const StashContents& contents) {
  // Pages keep the order in which they first appear. Each page has 100 cells indexed by (column -
  // 1) * 10 + row - 1, so column 2, row 3 gives index 13, and each cell holds its item's index
  // plus one.
  std::vector<std::pair<int, std::array<std::uint16_t, 100>>> pages;
  for (std::size_t i = 0; i < contents.items.size(); ++i) {
    const StashEntry& item = contents.items[i];
    auto page = std::find_if(pages.begin(), pages.end(),
                             [&](const auto& seen) { return seen.first == item.page; });
    if (page == pages.end()) page = pages.insert(pages.end(), {item.page, {}});
    for (int column = item.column; column < item.column + item.width; ++column)
      for (int row = item.row; row < item.row + item.height; ++row)
        page->second[static_cast<std::size_t>((column - 1) * 10 + row - 1)] =
            static_cast<std::uint16_t>(i + 1);
  }
  // Byte 0 stays zero, the gold goes at 1 and the page count at 5.
  Bytes file(9, 0);
  PutLe32(file, 1, contents.gold);
  PutLe32(file, 5, static_cast<std::uint32_t>(pages.size()));
  for (const auto& [number, cells] : pages) {
    file.resize(file.size() + 4);
    // Page numbers are stored minus one, while current_page is written as given.
    PutLe32(file, file.size() - 4, static_cast<std::uint32_t>(number - 1));
    for (const std::uint16_t cell : cells) {
      file.push_back(static_cast<std::uint8_t>(cell));
      file.push_back(static_cast<std::uint8_t>(cell >> 8));
    }
  }
  file.resize(file.size() + 4);
  PutLe32(file, file.size() - 4, static_cast<std::uint32_t>(contents.items.size()));
  for (const StashEntry& item : contents.items) {
    Append(file, item.record);
    // In a Hellfire stash each record is followed by four zero bytes.
    if (contents.hellfire) file.insert(file.end(), 4, 0);
  }
  file.resize(file.size() + 4);
  PutLe32(file, file.size() - 4, contents.current_page);
  return file;
}

// Gives two stash files: a single-player one from Encoded without a password argument, and a
// multiplayer one encoded with the password string shown.
std::vector<InnerFile> ExampleStash() {
  const StashContents single{.gold = 1200,
                             .items = {{MakeRecord(3, "Long Sword", 201), 3, 2, 5, 1, 3},
                                       {MakeRecord(24, "Potion of Healing", 202), 1, 1, 1, 1, 1}},
                             .current_page = 0,
                             .hellfire = false};
  const StashContents multi{.gold = 50,
                            .items = {{MakeRecord(135, "Club", 301), 1, 4, 3, 1, 3}},
                            .current_page = 0,
                            .hellfire = false};
  return {Encoded("spstashitems", MakeStash(single)),
          Encoded("mpstashitems", MakeStash(multi), "szqnlsk1")};
}

}  // namespace itemview::save::testing
