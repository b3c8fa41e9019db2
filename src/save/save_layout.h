// Where a save keeps the hero's items, for the reader and the writer: the
// packed hero ("hero"), the player in the saved game ("game") and the port's
// full copy ("heroitems").
#pragma once

#include <cstddef>
#include <cstdint>

#include "item/item_record.h"

namespace itemview::save {

inline constexpr std::size_t kBodySlots = 7, kInventorySlots = 40, kBeltSlots = 8;
inline constexpr std::size_t kHeroSlots = kBodySlots + kInventorySlots + kBeltSlots;
inline constexpr int kInventoryWidth = 10, kInventoryHeight = 4;

// The packed hero: 19-byte item records among the hero's fields.
inline constexpr std::size_t kPackedItemSize = 19;
inline constexpr std::size_t kPackedName = 16, kPackedClass = 48, kPackedLevel = 53;
inline constexpr std::size_t kPackedNameSize = 32;
inline constexpr std::size_t kPackedBody = 124;
inline constexpr std::size_t kPackedInventory = kPackedBody + kBodySlots * kPackedItemSize;
// Between the inventory and the belt: the grid (a byte a cell), then the
// inventory's item count (a byte).
inline constexpr std::size_t kPackedGrid = kPackedInventory + kInventorySlots * kPackedItemSize;
inline constexpr std::size_t kPackedCount = kPackedGrid + kInventorySlots;
inline constexpr std::size_t kPackedInventoryGrid = kPackedCount + 1 - kPackedGrid;
inline constexpr std::size_t kPackedBelt = kPackedCount + 1;
inline constexpr std::size_t kPackedMinSize = kPackedBelt + kBeltSlots * kPackedItemSize;
inline constexpr std::size_t kPackedHellfire = kPackedMinSize + 6;
inline constexpr std::uint16_t kPackedEmpty = 0xFFFF;  // the base index of an empty slot

// The saved game's header: its fields (counts are big-endian words), then
// each level's seed and type.
inline constexpr int kLevels = 17;  // dungeon levels 0 (town) to 16, quest levels 0 to 16
inline constexpr std::size_t kGameMagic = 0, kGameQuest = 4, kGameQuestLevel = 5, kGameLevel = 9,
                             kGameLevelType = 13, kGameMonsters = 27, kGameItems = 31,
                             kGameMissiles = 35, kGameObjects = 39;
inline constexpr std::size_t kGameFields = kGameObjects + 4;
inline constexpr std::size_t kLevelSeedAndType = 8;
inline constexpr std::size_t kGameHeader = kGameFields + kLevels * kLevelSeedAndType;
// The player follows the header; its items lie at these offsets from its
// start, full records with the inventory's count (a little-endian word) and
// grid (a byte a cell) between the inventory and the belt.
inline constexpr std::size_t kGamePlayer = kGameHeader;
inline constexpr std::size_t kPlayerBody = 892;
inline constexpr std::size_t kPlayerInventory = kPlayerBody + kBodySlots * kRecordSize;
inline constexpr std::size_t kPlayerCount = kPlayerInventory + kInventorySlots * kRecordSize;
inline constexpr std::size_t kPlayerGrid = kPlayerCount + 4;
inline constexpr std::size_t kPlayerInventoryGrid = kPlayerGrid + kInventorySlots - kPlayerCount;
inline constexpr std::size_t kPlayerBelt = kPlayerGrid + kInventorySlots;
inline constexpr std::size_t kPlayerCursor = kPlayerBelt + kBeltSlots * kRecordSize;
inline constexpr std::size_t kPlayerAfterCursor = 136;  // the hero's item bonuses and flags
inline constexpr std::size_t kPlayerSize = kPlayerCursor + kRecordSize + kPlayerAfterCursor;

// The port's "heroitems": a byte (Hellfire or not), then the hero's 55
// full records, body, inventory and belt.
inline constexpr std::size_t kHeroItemsRecords = 1;

}  // namespace itemview::save
