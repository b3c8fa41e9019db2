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
    {0, 4, true, "_iSeed", "seed the item's random attributes were drawn from", Reading::Number},
    {4, 2, false, "_iCreateInfo", "how the item was made", Reading::CreateInfo},
    {6, 2, false, kPaddingName, "padding", Reading::Padding},
    {8, 4, true, "_itype", "item type", Reading::ItemType},
    {12, 4, true, "_ix", "map column of the item on the ground", Reading::Number},
    {16, 4, true, "_iy", "map row of the item on the ground", Reading::Number},
    {20, 4, true, "_iAnimFlag", "the drop animation is playing", Reading::Flag},
    {24, 4, false, "_iAnimData", "the drop animation's frames", Reading::Address},
    {28, 4, true, "_iAnimLen", "frames in the drop animation", Reading::Number},
    {32, 4, true, "_iAnimFrame", "frame of the drop animation shown", Reading::Number},
    {36, 4, true, "_iAnimWidth", "width of the drop animation in pixels", Reading::Number},
    {40, 4, true, "_iAnimWidth2", "horizontal offset of the drop animation", Reading::Number},
    {44, 4, true, "_isin", "marked for deletion (unused since 1.02)", Reading::Flag},
    {48, 1, true, "_iSelFlag", "how the item on the ground can be selected", Reading::Number},
    {49, 3, false, kPaddingName, "padding", Reading::Padding},
    {52, 4, true, "_iPostDraw", "drawn after the objects around it", Reading::Flag},
    {56, 4, true, "_iIdentified", "identified", Reading::Flag},
    {60, 1, true, "_iMagical", "quality", Reading::Quality},
    {61, 64, false, "_iName", "name before identification", Reading::Text},
    {125, 64, false, "_iIName", "name once identified", Reading::Text},
    {189, 1, true, "_iLoc", "where it is equipped", Reading::EquipLocation},
    {190, 1, true, "_iClass", "item class", Reading::ItemClass},
    {191, 1, false, kPaddingName, "padding", Reading::Padding},
    {192, 4, true, "_iCurs", "inventory graphic (cursor frame)", Reading::Number},
    {196, 4, true, "_ivalue", "price before identification (gold: the amount)", Reading::Number},
    {200, 4, true, "_iIvalue", "price once identified", Reading::Number},
    {204, 4, true, "_iMinDam", "minimum damage", Reading::Number},
    {208, 4, true, "_iMaxDam", "maximum damage", Reading::Number},
    {212, 4, true, "_iAC", "armor class", Reading::Number},
    {216, 4, false, "_iFlags", "special effects", Reading::SpecialFlags},
    {220, 4, true, "_iMiscId", "what using it does", Reading::MiscId},
    {224, 4, true, "_iSpell", "spell of a staff, scroll or book", Reading::Spell},
    {228, 4, true, "_iCharges", "staff charges left", Reading::Number},
    {232, 4, true, "_iMaxCharges", "staff charges when full", Reading::Number},
    {236, 4, true, "_iDurability", "durability left", Reading::Number},
    {240, 4, true, "_iMaxDur", "full durability (255: indestructible)", Reading::Number},
    {244, 4, true, "_iPLDam", "damage bonus in percent", Reading::Number},
    {248, 4, true, "_iPLToHit", "chance to hit bonus in percent", Reading::Number},
    {252, 4, true, "_iPLAC", "armor bonus in percent", Reading::Number},
    {256, 4, true, "_iPLStr", "strength bonus", Reading::Number},
    {260, 4, true, "_iPLMag", "magic bonus", Reading::Number},
    {264, 4, true, "_iPLDex", "dexterity bonus", Reading::Number},
    {268, 4, true, "_iPLVit", "vitality bonus", Reading::Number},
    {272, 4, true, "_iPLFR", "fire resistance in percent", Reading::Number},
    {276, 4, true, "_iPLLR", "lightning resistance in percent", Reading::Number},
    {280, 4, true, "_iPLMR", "magic resistance in percent", Reading::Number},
    {284, 4, true, "_iPLMana", "mana bonus in 64ths of a point", Reading::SixtyFourths},
    {288, 4, true, "_iPLHP", "hit point bonus in 64ths of a point", Reading::SixtyFourths},
    {292, 4, true, "_iPLDamMod", "damage points added to each hit", Reading::Number},
    {296, 4, true, "_iPLGetHit", "damage points added to each hit taken", Reading::Number},
    {300, 4, true, "_iPLLight", "light radius change in steps of 10%", Reading::Number},
    {304, 1, true, "_iSplLvlAdd", "spell levels added", Reading::Number},
    {305, 1, true, "_iRequest", "a pick-up request is pending", Reading::Flag},
    {306, 2, false, kPaddingName, "padding", Reading::Padding},
    {308, 4, true, "_iUid", "row of the unique item table", Reading::UniqueIndex},
    {312, 4, true, "_iFMinDam", "minimum fire damage", Reading::Number},
    {316, 4, true, "_iFMaxDam", "maximum fire damage", Reading::Number},
    {320, 4, true, "_iLMinDam", "minimum lightning damage", Reading::Number},
    {324, 4, true, "_iLMaxDam", "maximum lightning damage", Reading::Number},
    {328, 4, true, "_iPLEnAc", "armor taken from the target per hit", Reading::Number},
    {332, 1, true, "_iPrePower", "effect code of the prefix", Reading::Effect},
    {333, 1, true, "_iSufPower", "effect code of the suffix", Reading::Effect},
    {334, 2, false, kPaddingName, "padding", Reading::Padding},
    {336, 4, true, "_iVAdd1", "price added by the prefix", Reading::Number},
    {340, 4, true, "_iVMult1", "price multiplier of the prefix", Reading::Number},
    {344, 4, true, "_iVAdd2", "price added by the suffix", Reading::Number},
    {348, 4, true, "_iVMult2", "price multiplier of the suffix", Reading::Number},
    {352, 1, true, "_iMinStr", "strength required", Reading::Number},
    {353, 1, false, "_iMinMag", "magic required", Reading::Number},
    {354, 1, true, "_iMinDex", "dexterity required", Reading::Number},
    {355, 1, false, kPaddingName, "padding", Reading::Padding},
    {356, 4, true, "_iStatFlag", "the owner meets the requirements", Reading::Flag},
    {360, 4, true, "IDidx", "row of the base item table", Reading::Number},
    {364, 4, true, "offs016C", "not read by the game's item code", Reading::Number},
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
