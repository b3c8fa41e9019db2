// Recreating an item from its packed form: the 19 bytes a hero file keeps
// for each item the hero wears and carries. The game rebuilds the full item
// from them with its own item generator each time it loads the hero; this
// does the same for Diablo retail (single player and multiplayer) and the
// shareware version.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/codes.h"
#include "io/result.h"
#include "item/item_record.h"

namespace itemview::game {

enum class Edition : std::uint8_t { Retail, Shareware };

// The rules an item was made under.
struct Rules {
  Edition edition = Edition::Retail;
  bool multiplayer = false;
  bool operator==(const Rules&) const = default;
};

inline constexpr std::size_t kPackedSize = 19;

// The packed item, member for member as a hero file holds it.
struct PackedItem {
  std::uint32_t seed = 0;
  std::uint16_t create_info = 0;
  std::uint16_t base_index = 0;  // in the hero file's numbering (shareware or retail)
  std::uint8_t identified = 0;
  std::uint8_t durability = 0;
  std::uint8_t max_durability = 0;
  std::uint8_t charges = 0;
  std::uint8_t max_charges = 0;
  std::uint16_t value = 0;  // gold: the amount; an ear: part of the name and the hero's class
  std::uint32_t flags = 0;  // the modern port's flag word

  static PackedItem FromBytes(std::span<const std::uint8_t, kPackedSize> bytes);
};

// Bits of the port's flag word (record offset 364).
inline constexpr std::uint32_t kFlagHellfire = 1U;
inline constexpr std::uint32_t kFlagUniqueOffset = 0xFU << 1;

// The full record the game builds from `packed`, with the base index in the
// retail numbering as item files hold it. The members the packed form does
// not fix are those of an item in a hero's inventory: not on the ground (map
// position 0, 0, no drop animation, frame 1, not selectable) and not yet
// checked against a hero's attributes. An error where no source of the game
// makes these values (a Hellfire item, a base index outside the table, a
// unique row that does not fit its base item).
Result<ItemRecord> Recreate(const PackedItem& packed, Rules rules);

}  // namespace itemview::game
