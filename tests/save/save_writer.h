// A small writer of saves for the tests: MPQ archives of the game's fixed
// layout with PKWARE DCL imploded or raw sectors, inner files encoded with
// the game's codec, and the inner files' own layouts with items in every
// place a save keeps them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "item/item_record.h"
#include "save/mpq.h"
#include "save/put_items.h"

namespace itemview::save {

// A move in a test's failure: "inventory:4 -> inventory:0".
inline void PrintTo(const Moved& move, std::ostream* out) {
  *out << move.from << " -> " << move.to;
}

}  // namespace itemview::save

namespace itemview::save::testing {

using Bytes = std::vector<std::uint8_t>;

struct InnerFile {
  std::string name;
  Bytes bytes;
};

// One block and its stored data, before the archive is assembled: tests
// change them to make damaged archives.
StoredFile Store(const InnerFile& file, bool raw = false);

// The game's layout: header, block table at 104, hash table at 32872 (2048
// entries each), data from 65640.
Bytes Assemble(const std::vector<StoredFile>& files);
Bytes WriteArchive(const std::vector<InnerFile>& files, bool raw = false);

// An inner file encoded with the game's codec, with the password of a
// retail single-player game unless told another.
InnerFile Encoded(std::string name, std::span<const std::uint8_t> plain,
                  std::string_view password = "xrgyrkj1");

// A record with this base item index (in the numbering of the save's
// edition), item type and names; the seed tells records apart.
ItemRecord MakeRecord(std::int32_t base_index, std::string_view name, std::int32_t seed,
                      std::int32_t item_type = 0);

// A packed 19-byte item record.
struct Packed {
  std::uint32_t seed = 0;
  std::uint16_t create_info = 0;
  std::uint16_t base_index = 0;
  bool identified = false;
  std::uint8_t quality = 0;
  std::uint8_t durability = 0, max_durability = 0;
  std::uint8_t charges = 0, max_charges = 0;
  std::uint16_t value = 0;
  std::uint32_t flags = 0;
};

// The hero's slots: 0-6 body, 7-46 inventory, 47-54 belt.
inline constexpr int kHeroSlots = 55;

// The hero's packed form of `record` (one the retail game makes) in a
// retail save.
Packed PackedOf(const ItemRecord& record);

// The packed hero. As the game writes it, the inventory's item count is one
// more than its last item's slot, and the slots after it hold zeros; other
// empty slots hold the base index 0xFFFF.
Bytes MakeHero(std::string_view name, std::uint8_t class_code, std::uint8_t level,
               const std::map<int, Packed>& items, bool hellfire = false);

struct GameContents {
  std::string magic = "RETL";
  int level = 1;
  bool quest = false;
  std::map<int, ItemRecord> hero;  // by hero slot
  std::optional<ItemRecord> cursor;
  std::vector<ItemRecord> ground;  // null records (item type -1) for empty entries
  std::map<int, ItemRecord> premium;
  // Outside the town: monsters, missiles, objects and lights, each a record
  // the game writes.
  std::uint32_t monsters = 3, missiles = 2, objects = 4, lights = 2;
  std::optional<std::uint32_t> count;  // the stored item count, if not the ground's
};
// The saved game in the layout the game writes: every byte in its place.
Bytes MakeGame(const GameContents& contents);

// A level's file: permlNN (town when `level` is 0 and not a quest level),
// with `monsters` and as many objects outside the town.
Bytes MakeLevel(int level, bool quest, const std::vector<ItemRecord>& ground,
                std::uint32_t monsters = 2);

// The 55 full records of the port's "heroitems".
Bytes MakeHeroItems(const std::map<int, ItemRecord>& hero, bool hellfire = false);

// An item of the port's shared stash: its page (from 1), the row and column
// of its top left cell (from 1) and its size in cells.
struct StashEntry {
  ItemRecord record;
  int page = 1, row = 1, column = 1, width = 1, height = 1;
};

struct StashContents {
  std::uint32_t gold = 0;
  std::vector<StashEntry> items;  // the stash's list, in this order
  std::uint32_t current_page = 0;
  bool hellfire = false;  // Hellfire's records, 4 bytes longer
};

// A stash's inner file (spstashitems, mpstashitems) as the port writes it:
// the pages in the order their first item comes in the list, each cell of
// an item holding its index in the list plus 1.
Bytes MakeStash(const StashContents& contents);

// The stash the tests share, both of its parts: single player 1200 gold, a
// Long Sword (seed 201) at page 3 row 2 column 5 and a Potion of Healing
// (seed 202) at page 1; multiplayer 50 gold and a Club (seed 301) at page 1
// row 4 column 3.
std::vector<InnerFile> ExampleStash();

}  // namespace itemview::save::testing
