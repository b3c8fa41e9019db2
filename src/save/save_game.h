// Every item of a player's save game, each once, with where it is: the
// hero's body, inventory, belt and cursor, the ground of every level saved,
// and Griswold's premium items. Reads the save's bytes in memory and never
// changes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/result.h"
#include "item/item_record.h"
#include "save/game_kinds.h"

namespace itemview::save {

// Larger files are not saves; reading stops before allocating for them.
inline constexpr std::size_t kMaxSaveSize = 64U << 20;

// "retail", "shareware", "hellfire"; "single", "multi".
std::string_view KindName(GameKind kind);
std::string_view PlayersName(Players players);

struct Hero {
  std::string name;  // 8-bit text as stored, up to its first NUL
  std::uint8_t class_code = 0;
  int level = 0;
};

// "Warrior", "Rogue", "Sorcerer" (Hellfire: "Monk", "Bard", "Barbarian");
// "class N" for another code.
std::string ClassName(std::uint8_t class_code);

enum class Group : std::uint8_t { Body, Inventory, Belt, Cursor, Ground, Premium, Stash };

// What a packed 19-byte record tells about an item.
struct PackedItem {
  std::int32_t seed = 0;
  std::uint16_t create_info = 0;
  std::int32_t base_index = 0;  // in the retail 1.09 numbering
  std::string base_name;        // "" when the row is unknown
  bool identified = false;
  std::uint8_t quality = 0;  // 0 normal, 1 magic, 2 unique
  std::uint8_t durability = 0;
  std::uint8_t max_durability = 0;
  std::uint8_t charges = 0;
  std::uint8_t max_charges = 0;
  std::uint16_t value = 0;               // gold pieces of gold, the price of an ear
  std::uint32_t flags = 0;               // the game's flag word: Hellfire-made, ...
  std::array<std::uint8_t, 19> bytes{};  // the 19 bytes as the hero file holds them
};

// Where an item of the port's shared stash is: which stash, the page as the
// game numbers it to the player (from 1), the row and column of the item's
// top left cell (from 1), its size in cells, and its index in the stash's
// list of items.
struct StashPlace {
  Players players = Players::Single;
  int page = 1, row = 1, column = 1, width = 1, height = 1;
  std::size_t index = 0;
};

// Why an item of a Hellfire save cannot be taken out.
inline constexpr std::string_view kHellfireReason =
    "a Hellfire item: its record is not a Diablo 1.09 item";

struct SaveItem {
  // Where it is, also its stable id: "body:head", "inventory:3", "belt:0",
  // "cursor", "ground:1:7" (dungeon level 1), "ground:quest2:0" (quest
  // level 2), "premium:2", "stash:sp:3:0" (the single-player stash's page
  // 3; "mp" for the multiplayer stash).
  std::string id;
  Group group = Group::Body;
  int level = 0;       // ground items: the level's number
  bool quest = false;  // ground items: a quest level
  int slot = 0;        // index within its group, level or stash page
  // Whether a full record is stored or recreated; otherwise `reason` says
  // why not and `packed` tells what is known.
  bool extractable = false;
  // The record is the one the game's item generator makes from the hero's
  // packed form, as the game does when it loads the hero; `reason` says so,
  // and whether a full record the save also holds differs from it.
  bool recreated = false;
  std::string reason;
  ItemRecord record;  // extractable items: base index in retail numbering
  // The hero's items (body, inventory, belt): their packed record.
  std::optional<PackedItem> packed;
  // Where it lives: the inner file ("game", "perml05", "heroitems", "hero")
  // and the byte offset of its record in the decoded file; for the hero's
  // body, inventory and belt also the offset of the slot's packed record in
  // "hero".
  std::string file;
  std::size_t offset = 0;
  std::optional<std::size_t> packed_offset;
  std::optional<StashPlace> stash;  // stash items
};

// The gold a stash of the port's shared stash holds.
struct StashGold {
  Players players = Players::Single;
  std::uint32_t gold = 0;
};

struct SaveGame {
  GameKind kind = GameKind::Retail;
  Players players = Players::Single;  // of the shared stash: its first stash's
  Hero hero;                          // none in the shared stash
  std::vector<SaveItem> items;  // body, inventory, belt, cursor, ground by level, premium; stash
  // The port's shared stash (stash.sv) holds no hero: the gold of each of
  // its stashes, single player first.
  std::vector<StashGold> stash;
  bool IsStash() const { return !stash.empty(); }
};

// The item of a full record as a save stores it (kRecordSize bytes), its
// base index in the retail numbering.
ItemRecord RecordAt(std::span<const std::uint8_t> stored, Edition edition);

// Inner files of a hero's save decoded, by name, and the password of the
// hero's files: what one read decoded, for the next look at the same files.
struct DecodedFiles {
  std::string_view password;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
};

// The save held in `bytes`. Errors name the inner file and the reason
// ("game: its item count 128 is above 127"); the caller adds the save's
// path and refuses more bytes than kMaxSaveSize (ReadNamedSave). With
// `decoded`, a file it holds is taken as it is there instead of being
// decoded from `bytes`, and each file decoded is added to it.
Result<SaveGame> ReadSave(std::span<const std::uint8_t> bytes, DecodedFiles* decoded = nullptr);

// Takes each item of a save as it is read, in the order ReadSave lists
// them; told first, where the reader knows, how many more items at most are
// to come, so that room for them can be made at once.
struct ItemSink {
  std::function<void(SaveItem&& item)> take;
  std::function<void(std::size_t most)> expect = [](std::size_t) {};
};

// The save held in `bytes` as ReadSave reads it, its items handed to `sink`
// one by one instead of kept: the SaveGame returned holds none. An inner
// file's items are handed over once the whole file is read and found sound,
// so after an error `sink` may have had the items of the files before the
// damaged one. `decoded` as for ReadSave.
Result<SaveGame> VisitSave(std::span<const std::uint8_t> bytes, const ItemSink& sink,
                           DecodedFiles* decoded = nullptr);

// What `visit` reads (a save read through an ItemSink it is given), with the
// items it handed over kept in it.
template <class Visit>
Result<SaveGame> KeepingItems(const Visit& visit) {
  std::vector<SaveItem> items;
  auto save =
      visit(ItemSink{.take = [&items](SaveItem&& item) { items.push_back(std::move(item)); },
                     .expect = [&items](std::size_t most) { items.reserve(items.size() + most); }});
  if (save) save.value().items = std::move(items);
  return save;
}

}  // namespace itemview::save
