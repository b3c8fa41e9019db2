// Every item of a player's save game, each once, with where it is: the
// hero's body, inventory, belt and cursor, the ground of every level saved,
// and Griswold's premium items. Reads the save's bytes in memory and never
// changes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/result.h"
#include "item/item_record.h"
#include "save/codec.h"

namespace itemview::save {

// Larger files are not saves; reading stops before allocating for them.
inline constexpr std::size_t kMaxSaveSize = 64U << 20;

enum class GameKind : std::uint8_t { Retail, Shareware, Hellfire };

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

enum class Group : std::uint8_t { Body, Inventory, Belt, Cursor, Ground, Premium };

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

struct SaveItem {
  // Where it is, also its stable id: "body:head", "inventory:3", "belt:0",
  // "cursor", "ground:1:7" (dungeon level 1), "ground:quest2:0" (quest
  // level 2), "premium:2".
  std::string id;
  Group group = Group::Body;
  int level = 0;       // ground items: the level's number
  bool quest = false;  // ground items: a quest level
  int slot = 0;        // index within its group or level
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
};

struct SaveGame {
  GameKind kind = GameKind::Retail;
  Players players = Players::Single;
  Hero hero;
  std::vector<SaveItem> items;  // body, inventory, belt, cursor, ground by level, premium
};

// The save held in `bytes`. Errors name the inner file and the reason
// ("game: its item count 128 is above 127"); the caller adds the save's
// path and refuses more bytes than kMaxSaveSize (ReadNamedSave).
Result<SaveGame> ReadSave(std::span<const std::uint8_t> bytes);

}  // namespace itemview::save
