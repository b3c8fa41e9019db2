// The game's own layout of the record: the members of Diablo 1.09's item
// structure over the same 368 bytes, padding included, each with its size,
// signedness, its role in words and how its value reads. The main window's
// field table (field_table.h) cuts the same bytes more coarsely; the checks
// at the end tie the two together at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "item/field_table.h"
#include "item/item_record.h"

namespace itemview {

// How a member's value reads.
enum class Reading : std::uint8_t {
  Padding,        // bytes between members that the game never reads
  Number,         // a plain amount, count or coordinate
  Flag,           // 0 is no, anything else yes
  Address,        // a pointer into the game's memory when the item was saved
  Text,           // a name, up to its first NUL byte
  CreateInfo,     // dungeon level (low 6 bits) and origin bits
  Quality,        // normal, magic, unique
  EquipLocation,  // where the item is worn
  ItemClass,      // weapon, armor, misc, gold, quest
  ItemType,       // sword, axe, bow, ...
  MiscId,         // what using the item does
  Spell,          // a spell number
  Effect,         // the effect code of a prefix or suffix; -1 none
  SpecialFlags,   // one bit per special effect
  SixtyFourths,   // 1/64 of a point
  UniqueIndex,    // a row of the unique item table
};

struct GameField {
  std::size_t offset;
  std::size_t size;  // 1, 2, 4 or 64 bytes
  bool is_signed;
  std::string_view name;  // the member's name in the game's source; padding: "(padding)"
  std::string_view role;  // what it holds, in words
  Reading reading;
};

inline constexpr std::string_view kPaddingName = "(padding)";

// clang-format off
inline constexpr auto kGameLayout = std::to_array<GameField>({
    {.offset = 0, .size = 4, .is_signed = true, .name = "_iSeed",
     .role = "seed the item's random attributes were drawn from", .reading = Reading::Number},
    {.offset = 4, .size = 2, .is_signed = false, .name = "_iCreateInfo",
     .role = "how the item was made", .reading = Reading::CreateInfo},
    {.offset = 6, .size = 2, .is_signed = false, .name = kPaddingName,
     .role = "padding", .reading = Reading::Padding},
    {.offset = 8, .size = 4, .is_signed = true, .name = "_itype",
     .role = "item type", .reading = Reading::ItemType},
    {.offset = 12, .size = 4, .is_signed = true, .name = "_ix",
     .role = "map column of the item on the ground", .reading = Reading::Number},
    {.offset = 16, .size = 4, .is_signed = true, .name = "_iy",
     .role = "map row of the item on the ground", .reading = Reading::Number},
    {.offset = 20, .size = 4, .is_signed = true, .name = "_iAnimFlag",
     .role = "the drop animation is playing", .reading = Reading::Flag},
    {.offset = 24, .size = 4, .is_signed = false, .name = "_iAnimData",
     .role = "the drop animation's frames", .reading = Reading::Address},
    {.offset = 28, .size = 4, .is_signed = true, .name = "_iAnimLen",
     .role = "frames in the drop animation", .reading = Reading::Number},
    {.offset = 32, .size = 4, .is_signed = true, .name = "_iAnimFrame",
     .role = "frame of the drop animation shown", .reading = Reading::Number},
    {.offset = 36, .size = 4, .is_signed = true, .name = "_iAnimWidth",
     .role = "width of the drop animation in pixels", .reading = Reading::Number},
    {.offset = 40, .size = 4, .is_signed = true, .name = "_iAnimWidth2",
     .role = "horizontal offset of the drop animation", .reading = Reading::Number},
    {.offset = 44, .size = 4, .is_signed = true, .name = "_isin",
     .role = "marked for deletion (unused since 1.02)", .reading = Reading::Flag},
    {.offset = 48, .size = 1, .is_signed = true, .name = "_iSelFlag",
     .role = "how the item on the ground can be selected", .reading = Reading::Number},
    {.offset = 49, .size = 3, .is_signed = false, .name = kPaddingName,
     .role = "padding", .reading = Reading::Padding},
    {.offset = 52, .size = 4, .is_signed = true, .name = "_iPostDraw",
     .role = "drawn after the objects around it", .reading = Reading::Flag},
    {.offset = 56, .size = 4, .is_signed = true, .name = "_iIdentified",
     .role = "identified", .reading = Reading::Flag},
    {.offset = 60, .size = 1, .is_signed = true, .name = "_iMagical",
     .role = "quality", .reading = Reading::Quality},
    {.offset = 61, .size = 64, .is_signed = false, .name = "_iName",
     .role = "name before identification", .reading = Reading::Text},
    {.offset = 125, .size = 64, .is_signed = false, .name = "_iIName",
     .role = "name once identified", .reading = Reading::Text},
    {.offset = 189, .size = 1, .is_signed = true, .name = "_iLoc",
     .role = "where it is equipped", .reading = Reading::EquipLocation},
    {.offset = 190, .size = 1, .is_signed = true, .name = "_iClass",
     .role = "item class", .reading = Reading::ItemClass},
    {.offset = 191, .size = 1, .is_signed = false, .name = kPaddingName,
     .role = "padding", .reading = Reading::Padding},
    {.offset = 192, .size = 4, .is_signed = true, .name = "_iCurs",
     .role = "inventory graphic (cursor frame)", .reading = Reading::Number},
    {.offset = 196, .size = 4, .is_signed = true, .name = "_ivalue",
     .role = "price before identification (gold: the amount)", .reading = Reading::Number},
    {.offset = 200, .size = 4, .is_signed = true, .name = "_iIvalue",
     .role = "price once identified", .reading = Reading::Number},
    {.offset = 204, .size = 4, .is_signed = true, .name = "_iMinDam",
     .role = "minimum damage", .reading = Reading::Number},
    {.offset = 208, .size = 4, .is_signed = true, .name = "_iMaxDam",
     .role = "maximum damage", .reading = Reading::Number},
    {.offset = 212, .size = 4, .is_signed = true, .name = "_iAC",
     .role = "armor class", .reading = Reading::Number},
    {.offset = 216, .size = 4, .is_signed = false, .name = "_iFlags",
     .role = "special effects", .reading = Reading::SpecialFlags},
    {.offset = 220, .size = 4, .is_signed = true, .name = "_iMiscId",
     .role = "what using it does", .reading = Reading::MiscId},
    {.offset = 224, .size = 4, .is_signed = true, .name = "_iSpell",
     .role = "spell of a staff, scroll or book", .reading = Reading::Spell},
    {.offset = 228, .size = 4, .is_signed = true, .name = "_iCharges",
     .role = "staff charges left", .reading = Reading::Number},
    {.offset = 232, .size = 4, .is_signed = true, .name = "_iMaxCharges",
     .role = "staff charges when full", .reading = Reading::Number},
    {.offset = 236, .size = 4, .is_signed = true, .name = "_iDurability",
     .role = "durability left", .reading = Reading::Number},
    {.offset = 240, .size = 4, .is_signed = true, .name = "_iMaxDur",
     .role = "full durability (255: indestructible)", .reading = Reading::Number},
    {.offset = 244, .size = 4, .is_signed = true, .name = "_iPLDam",
     .role = "damage bonus in percent", .reading = Reading::Number},
    {.offset = 248, .size = 4, .is_signed = true, .name = "_iPLToHit",
     .role = "chance to hit bonus in percent", .reading = Reading::Number},
    {.offset = 252, .size = 4, .is_signed = true, .name = "_iPLAC",
     .role = "armor bonus in percent", .reading = Reading::Number},
    {.offset = 256, .size = 4, .is_signed = true, .name = "_iPLStr",
     .role = "strength bonus", .reading = Reading::Number},
    {.offset = 260, .size = 4, .is_signed = true, .name = "_iPLMag",
     .role = "magic bonus", .reading = Reading::Number},
    {.offset = 264, .size = 4, .is_signed = true, .name = "_iPLDex",
     .role = "dexterity bonus", .reading = Reading::Number},
    {.offset = 268, .size = 4, .is_signed = true, .name = "_iPLVit",
     .role = "vitality bonus", .reading = Reading::Number},
    {.offset = 272, .size = 4, .is_signed = true, .name = "_iPLFR",
     .role = "fire resistance in percent", .reading = Reading::Number},
    {.offset = 276, .size = 4, .is_signed = true, .name = "_iPLLR",
     .role = "lightning resistance in percent", .reading = Reading::Number},
    {.offset = 280, .size = 4, .is_signed = true, .name = "_iPLMR",
     .role = "magic resistance in percent", .reading = Reading::Number},
    {.offset = 284, .size = 4, .is_signed = true, .name = "_iPLMana",
     .role = "mana bonus in 64ths of a point", .reading = Reading::SixtyFourths},
    {.offset = 288, .size = 4, .is_signed = true, .name = "_iPLHP",
     .role = "hit point bonus in 64ths of a point", .reading = Reading::SixtyFourths},
    {.offset = 292, .size = 4, .is_signed = true, .name = "_iPLDamMod",
     .role = "damage points added to each hit", .reading = Reading::Number},
    {.offset = 296, .size = 4, .is_signed = true, .name = "_iPLGetHit",
     .role = "damage points added to each hit taken", .reading = Reading::Number},
    {.offset = 300, .size = 4, .is_signed = true, .name = "_iPLLight",
     .role = "light radius change in steps of 10%", .reading = Reading::Number},
    {.offset = 304, .size = 1, .is_signed = true, .name = "_iSplLvlAdd",
     .role = "spell levels added", .reading = Reading::Number},
    {.offset = 305, .size = 1, .is_signed = true, .name = "_iRequest",
     .role = "a pick-up request is pending", .reading = Reading::Flag},
    {.offset = 306, .size = 2, .is_signed = false, .name = kPaddingName,
     .role = "padding", .reading = Reading::Padding},
    {.offset = 308, .size = 4, .is_signed = true, .name = "_iUid",
     .role = "row of the unique item table", .reading = Reading::UniqueIndex},
    {.offset = 312, .size = 4, .is_signed = true, .name = "_iFMinDam",
     .role = "minimum fire damage", .reading = Reading::Number},
    {.offset = 316, .size = 4, .is_signed = true, .name = "_iFMaxDam",
     .role = "maximum fire damage", .reading = Reading::Number},
    {.offset = 320, .size = 4, .is_signed = true, .name = "_iLMinDam",
     .role = "minimum lightning damage", .reading = Reading::Number},
    {.offset = 324, .size = 4, .is_signed = true, .name = "_iLMaxDam",
     .role = "maximum lightning damage", .reading = Reading::Number},
    {.offset = 328, .size = 4, .is_signed = true, .name = "_iPLEnAc",
     .role = "armor taken from the target per hit", .reading = Reading::Number},
    {.offset = 332, .size = 1, .is_signed = true, .name = "_iPrePower",
     .role = "effect code of the prefix", .reading = Reading::Effect},
    {.offset = 333, .size = 1, .is_signed = true, .name = "_iSufPower",
     .role = "effect code of the suffix", .reading = Reading::Effect},
    {.offset = 334, .size = 2, .is_signed = false, .name = kPaddingName,
     .role = "padding", .reading = Reading::Padding},
    {.offset = 336, .size = 4, .is_signed = true, .name = "_iVAdd1",
     .role = "price added by the prefix", .reading = Reading::Number},
    {.offset = 340, .size = 4, .is_signed = true, .name = "_iVMult1",
     .role = "price multiplier of the prefix", .reading = Reading::Number},
    {.offset = 344, .size = 4, .is_signed = true, .name = "_iVAdd2",
     .role = "price added by the suffix", .reading = Reading::Number},
    {.offset = 348, .size = 4, .is_signed = true, .name = "_iVMult2",
     .role = "price multiplier of the suffix", .reading = Reading::Number},
    {.offset = 352, .size = 1, .is_signed = true, .name = "_iMinStr",
     .role = "strength required", .reading = Reading::Number},
    {.offset = 353, .size = 1, .is_signed = false, .name = "_iMinMag",
     .role = "magic required", .reading = Reading::Number},
    {.offset = 354, .size = 1, .is_signed = true, .name = "_iMinDex",
     .role = "dexterity required", .reading = Reading::Number},
    {.offset = 355, .size = 1, .is_signed = false, .name = kPaddingName,
     .role = "padding", .reading = Reading::Padding},
    {.offset = 356, .size = 4, .is_signed = true, .name = "_iStatFlag",
     .role = "the owner meets the requirements", .reading = Reading::Flag},
    {.offset = 360, .size = 4, .is_signed = true, .name = "IDidx",
     .role = "row of the base item table", .reading = Reading::Number},
    {.offset = 364, .size = 4, .is_signed = true, .name = "offs016C",
     .role = "not read by the game's item code", .reading = Reading::Number},
});
// clang-format on

// The member with this name; a name that is not in the table does not compile.
consteval const GameField& GameMember(std::string_view name) {
  for (const GameField& field : kGameLayout)
    if (field.name == name) return field;
  throw "no such member of the game's item structure";
}

// The value of a number member of a stored record: sign-extended when the
// member is signed; padding reads as an unsigned number.
std::int64_t ReadNumber(const RecordImage& image, const GameField& field);

// The main window's box that shows (part of) this member's bytes, or empty.
std::string_view BoxOf(const GameField& field);

namespace detail {

struct GameLayoutCheck {
  bool contiguous = true, sizes_fit = true, boxes_fit = true;
  std::size_t size = 0;
};

constexpr GameLayoutCheck CheckGameLayout() {
  GameLayoutCheck c;
  for (const GameField& g : kGameLayout) {
    c.contiguous = c.contiguous && g.offset == c.size;
    c.size += g.size;
    const bool text = g.reading == Reading::Text;
    c.sizes_fit = c.sizes_fit && (text ? g.size == 64
                                       : g.reading == Reading::Padding || g.size == 1 ||
                                             g.size == 2 || g.size == 4);
  }
  // Every box of the main window shows bytes of exactly one member: a byte
  // or text box lies inside one, an int32 box is a whole 4-byte member.
  for (const FieldDesc& f : kFields) {
    if (!f.shown()) continue;
    std::size_t holders = 0;
    for (const GameField& g : kGameLayout) {
      const bool inside = f.offset >= g.offset && f.offset + f.width <= g.offset + g.size;
      const bool fits = f.kind != FieldKind::Int32 || (g.offset == f.offset && g.size == 4);
      holders += inside && fits && g.reading != Reading::Padding;
    }
    c.boxes_fit = c.boxes_fit && holders == 1;
  }
  return c;
}

inline constexpr GameLayoutCheck kGameLayoutCheck = CheckGameLayout();
static_assert(kGameLayoutCheck.contiguous, "the game's members are back to back, in offset order");
static_assert(kGameLayoutCheck.size == kRecordSize, "the game's members cover 368 bytes");
static_assert(kGameLayoutCheck.sizes_fit, "names are 64 bytes, other members 1, 2 or 4");
static_assert(kGameLayoutCheck.boxes_fit, "each box of the main window shows one member");

}  // namespace detail

}  // namespace itemview
