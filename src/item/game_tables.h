// The game's codes and tables that a description needs: the effect codes of
// prefixes, suffixes and unique items, the unique item table, the spell names
// and the names of the codes the item structure holds. Plain Diablo 1.09.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace itemview::game {

// Effect codes (the prefix, suffix and unique item powers).
enum Effect : std::uint8_t {
  kToHit = 0x00,
  kToHitCurse = 0x01,
  kDamagePercent = 0x02,
  kDamagePercentCurse = 0x03,
  kToHitDamage = 0x04,
  kToHitDamageCurse = 0x05,
  kArmorPercent = 0x06,
  kArmorPercentCurse = 0x07,
  kFireResist = 0x08,
  kLightningResist = 0x09,
  kMagicResist = 0x0A,
  kAllResist = 0x0B,
  kSpellLevels = 0x0E,
  kExtraCharges = 0x0F,
  kFireDamage = 0x10,
  kLightningDamage = 0x11,
  kStrength = 0x13,
  kStrengthCurse = 0x14,
  kMagic = 0x15,
  kMagicCurse = 0x16,
  kDexterity = 0x17,
  kDexterityCurse = 0x18,
  kVitality = 0x19,
  kVitalityCurse = 0x1A,
  kAttributes = 0x1B,
  kAttributesCurse = 0x1C,
  kGetHitCurse = 0x1D,
  kGetHit = 0x1E,
  kLife = 0x1F,
  kLifeCurse = 0x20,
  kMana = 0x21,
  kManaCurse = 0x22,
  kDurability = 0x23,
  kDurabilityCurse = 0x24,
  kIndestructible = 0x25,
  kLight = 0x26,
  kLightCurse = 0x27,
  kFireArrows = 0x2A,
  kLightningArrows = 0x2B,
  kInventoryGraphic = 0x2C,
  kThorns = 0x2D,
  kNoMana = 0x2E,
  kNoHealPlayer = 0x2F,
  kHalfTrapDamage = 0x34,
  kKnockback = 0x35,
  kNoHealMonster = 0x36,
  kStealMana = 0x37,
  kStealLife = 0x38,
  kTargetArmor = 0x39,
  kFastAttack = 0x3A,
  kFastRecovery = 0x3B,
  kFastBlock = 0x3C,
  kDamagePoints = 0x3D,
  kRandomArrowSpeed = 0x3E,
  kSetDamage = 0x3F,
  kSetDurability = 0x40,
  kNoStrengthNeeded = 0x41,
  kSpellCharges = 0x42,
  kFastSwing = 0x43,
  kOneHanded = 0x44,
  kTripleDamageDemons = 0x45,
  kAllResistZero = 0x46,
  kDrainLife = 0x48,
  kRandomStealLife = 0x49,
  kInfravision = 0x4A,
  kSetArmor = 0x4B,
  kArmorToLife = 0x4C,
  kManaToArmor = 0x4D,
  kFireResistByLevel = 0x4E,
  kArmorCurse = 0x4F,
};

// Special-effect bits of the item's flags that the effect texts test.
inline constexpr std::uint32_t kStealMana3 = 0x00002000;
inline constexpr std::uint32_t kStealMana5 = 0x00004000;
inline constexpr std::uint32_t kStealLife3 = 0x00008000;
inline constexpr std::uint32_t kStealLife5 = 0x00010000;
inline constexpr std::uint32_t kQuickAttack = 0x00020000;
inline constexpr std::uint32_t kFastAttackBit = 0x00040000;
inline constexpr std::uint32_t kFasterAttack = 0x00080000;
inline constexpr std::uint32_t kFastestAttack = 0x00100000;
inline constexpr std::uint32_t kFastRecover = 0x00200000;
inline constexpr std::uint32_t kFasterRecover = 0x00400000;
inline constexpr std::uint32_t kFastestRecover = 0x00800000;

// Item classes, types and misc ids that change the description.
inline constexpr std::int64_t kClassWeapon = 1;
inline constexpr std::int64_t kClassArmor = 2;
inline constexpr std::int64_t kTypeGold = 11;
inline constexpr std::int64_t kTypeRing = 12;
inline constexpr std::int64_t kTypeAmulet = 13;
inline constexpr std::int64_t kQualityMagic = 1;
inline constexpr std::int64_t kQualityUnique = 2;
inline constexpr std::int64_t kMiscUseFirst = 0x01;
inline constexpr std::int64_t kMiscUseLast = 0x14;
inline constexpr std::int64_t kMiscScroll = 0x15;
inline constexpr std::int64_t kMiscTargetScroll = 0x16;
inline constexpr std::int64_t kMiscStaff = 0x17;
inline constexpr std::int64_t kMiscBook = 0x18;
inline constexpr std::int64_t kMiscMapOfDoom = 0x2A;
inline constexpr std::int64_t kMiscEar = 0x2B;

// One row of the unique item table: its name and its powers in order.
struct UniqueItem {
  std::string_view name;
  std::size_t count;  // how many of the six powers it has
  std::array<Effect, 6> powers;
};

// The unique item of this row of the table, or nullptr outside it.
const UniqueItem* UniqueByIndex(std::int64_t index);

// A spell's name as the game writes it ("Firebolt"); "spell N" for a number
// without a spell.
std::string SpellName(std::int64_t spell);

// Names of the codes, in words; "" for a code the game does not define.
std::string_view QualityName(std::int64_t code);
std::string_view EquipLocationName(std::int64_t code);
std::string_view ClassName(std::int64_t code);
std::string_view TypeName(std::int64_t code);
std::string_view MiscName(std::int64_t code);
// The names of the special-effect bits set in flags, ", "-separated.
std::string SpecialFlagNames(std::uint32_t flags);
// The level and origin of a creation code ("level 12, from Griswold").
std::string CreateInfoText(std::uint32_t code);

}  // namespace itemview::game
