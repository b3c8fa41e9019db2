// The game's item and spell tables as data, with the numbers generation
// needs, and the three numberings of the base item table: the modern
// port's (the Hellfire table, which the rows here follow), retail Diablo's
// (item files and retail heroes) and the shareware version's. Where retail
// Diablo's own tables differ from the port's (names Hellfire changed, the
// powers of some unique items), the Retail functions give retail's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/codes.h"

namespace itemview::game {

// One effect of a prefix, suffix or unique item: its code and two numbers.
struct Power {
  std::int8_t effect;
  std::int32_t low;
  std::int32_t high;
};

struct BaseItem {
  std::string_view name;
  std::string_view short_name;  // "" when the name never needs shortening
  std::uint8_t drop_weight;     // 0: never dropped at random
  std::uint8_t item_class;
  std::int8_t location;
  std::uint8_t graphic;
  std::int8_t type;
  std::int8_t unique_base;  // the unique items' base kind
  std::uint8_t min_monster_level;
  std::uint8_t durability;
  std::uint8_t min_damage;
  std::uint8_t max_damage;
  std::uint8_t min_armor;
  std::uint8_t max_armor;
  std::uint8_t min_strength;
  std::uint8_t min_magic;
  std::uint8_t min_dexterity;
  std::uint32_t special_flags;
  std::int8_t misc;
  std::int8_t spell;
  std::int32_t value;
};

// A magic prefix or suffix.
struct Affix {
  std::string_view name;
  Power power;
  std::int8_t min_level;
  std::uint8_t item_kinds;  // AffixKind bits
  std::uint8_t alignment;   // 0 any, 1 evil, 2 good
  bool twice_as_likely;
  bool useful;  // allowed where only good affixes may be drawn
  std::int32_t min_value;
  std::int32_t max_value;
  std::int32_t value_factor;
};

// A unique item's graphic that keeps its base item's.
inline constexpr std::uint8_t kBaseGraphic = 255;

struct UniqueItem {
  std::string_view name;
  std::uint8_t graphic;  // kBaseGraphic: the base item's
  std::int8_t unique_base;
  std::int8_t min_level;
  std::int32_t value;
  std::uint8_t power_count;
  std::array<Power, 6> powers;
};

struct Spell {
  std::string_view name;
  std::int32_t book_price;
  std::int32_t staff_price;  // per charge, times 5
  std::uint8_t school;       // 0 fire, 1 lightning, 2 magic
  std::int8_t book_level;    // -1: no book
  std::int8_t staff_level;   // -1: no staff
  std::uint8_t min_magic;
  std::int32_t staff_min_charges;
  std::int32_t staff_max_charges;
};

extern const std::array<BaseItem, 168> kBaseItems;
extern const std::array<Affix, 86> kPrefixes;
extern const std::array<Affix, 98> kSuffixes;
extern const std::array<UniqueItem, 110> kUniqueItems;
extern const std::array<Spell, 52> kSpells;

// How many rows of the tables Diablo has; the rows after them are Hellfire's.
inline constexpr int kDiabloSpellCount = 37;
inline constexpr int kDiabloUniqueCount = 90;
inline constexpr int kDiabloPrefixCount = 83;
inline constexpr int kDiabloSuffixCount = 95;

// Which kinds of item an affix may go on.
enum AffixKind : std::uint8_t {
  kAffixMisc = 1,
  kAffixBow = 2,
  kAffixStaff = 4,
  kAffixWeapon = 8,
  kAffixShield = 16,
  kAffixArmor = 32,
};

// Rows of the base table (port numbering) that generation names.
enum BaseRow : std::int16_t {
  kGoldRow = 0,
  kShortStaffOfManaRow = 5,
  kMapOfDoomRow = 22,
  kEarRow = 23,
  kHealingRow = 24,
  kManaRow = 25,
  kTownPortalRow = 27,
  kFullHealingRow = 29,
  kFullManaRow = 30,
  kBovinePlateRow = 32,
  kResurrectRow = 34,
  kFirstHellfireOnlyRow = 35,  // oil .. grey suit
  kLastHellfireOnlyRow = 47,
  kShortStaffOfChargedBoltRow = 166,
};

// The port's row of a retail base index, or nothing outside the retail table.
std::optional<int> RowFromRetail(int retail_index);
// The retail index of a port row; nothing for a row retail Diablo lacks.
std::optional<int> RetailFromRow(int row);
// A shareware base index in the retail numbering, and back (nothing for a
// retail item the shareware version lacks).
int RetailFromShareware(int shareware_index);
std::optional<int> SharewareFromRetail(int retail_index);

// Retail Diablo's name of a base index; "" for its unused rows and outside
// its table.
std::string_view RetailBaseName(int retail_index);
// Retail Diablo's name of a spell; "" for no spell and outside Diablo's.
std::string_view RetailSpellName(std::int64_t spell);

// A unique item's name and powers as retail Diablo's table lists them.
struct RetailUniqueItem {
  std::string_view name;
  std::uint8_t power_count;
  std::array<Power, 6> powers;
};
// Retail Diablo's unique item of this row; nothing outside its 90 rows.
std::optional<RetailUniqueItem> RetailUnique(std::int64_t index);

}  // namespace itemview::game
