// The codes the game's item structure holds, as the game numbers them: the
// effects of prefixes, suffixes and unique items, the special-effect bits of
// the item's flags, item classes, types, equip locations, misc ids, spells
// and the bits of the creation info.
#pragma once

#include <cstdint>

namespace itemview::game {

// The effect of a power of a prefix, suffix or unique item.
enum Effect : std::int8_t {
  // Stored as prefix_effect or suffix_effect when no affix was drawn; ToRecord writes it as the
  // byte 0xFF at 332 or 333.
  kNoEffect = -1,
  // The codes skip values such as 0x0C, 0x0D and 0x12. A code with no enumerator still gets its
  // number drawn by ApplyPower but changes nothing else.
  kToHit = 0x00,
  kToHitCurse = 0x01,
  // Curses pair with the code just below them: ApplyPower adds the same draw with the opposite
  // sign.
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
  // Sets spell_levels to the drawn number instead of adding to it.
  kSpellLevels = 0x0E,
  // Multiplies a staff's charges by the power's low bound. PrefixPool leaves it out unless charges
  // are allowed.
  kExtraCharges = 0x0F,
  // Sets its own bit and clears the lightning bit, then zeroes the lightning range;
  // kLightningDamage does the reverse.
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
  // Both change get_hit, the damage taken: the curse adds and the blessing subtracts.
  kGetHitCurse = 0x1D,
  kGetHit = 0x1E,
  // Life and mana are kept in 64ths, so a draw of 5 adds 5 << 6 = 320.
  kLife = 0x1F,
  kLifeCurse = 0x20,
  kMana = 0x21,
  kManaCurse = 0x22,
  kDurability = 0x23,
  kDurabilityCurse = 0x24,
  kIndestructible = 0x25,
  kLight = 0x26,
  kLightCurse = 0x27,
  kMultipleArrows = 0x29,  // Hellfire
  kFireArrows = 0x2A,
  kLightningArrows = 0x2B,
  kInventoryGraphic = 0x2C,  // retail's tables; the port keeps the graphic in a column
  kThorns = 0x2D,
  kNoMana = 0x2E,
  kNoHealPlayer = 0x2F,
  // Sets both arrow bits and a fire range.
  kFireball = 0x32,  // Hellfire
  kHalfTrapDamage = 0x34,
  kKnockback = 0x35,
  kNoHealMonster = 0x36,
  kStealMana = 0x37,
  kStealLife = 0x38,
  // Its bounds are shift counts: low 2 and high 2 draw from 1 << 2 = 4 to 3 << 2 = 12.
  kTargetArmor = 0x39,
  kFastAttack = 0x3A,
  kFastRecovery = 0x3B,
  kFastBlock = 0x3C,
  kDamagePoints = 0x3D,
  kRandomArrowSpeed = 0x3E,
  // Unlike the added powers, these set a member to the power's bounds, ignoring the drawn number.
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
  // Both set a pair of element bits and a fire range; lightning_min is set to 1 for kArmorToLife
  // and to 2 for kManaToArmor.
  kArmorToLife = 0x4C,
  kManaToArmor = 0x4D,
  kFireResistByLevel = 0x4E,
  kArmorCurse = 0x4F,
};

// Bits of the item's special-effect flags.
namespace special {
// Bits 0, 7, 8, 10, 12 and 29 have no name here.
inline constexpr std::uint32_t kRandomStealLife = 1U << 1;
inline constexpr std::uint32_t kRandomArrowSpeed = 1U << 2;
inline constexpr std::uint32_t kFireArrows = 1U << 3;
inline constexpr std::uint32_t kFireDamage = 1U << 4;
inline constexpr std::uint32_t kLightningDamage = 1U << 5;
inline constexpr std::uint32_t kDrainLife = 1U << 6;
inline constexpr std::uint32_t kMultipleArrows = 1U << 9;
inline constexpr std::uint32_t kKnockback = 1U << 11;
// kStealMana sets the first of these for a low bound of 3 and the second for 5; kStealLife does
// the same with its pair.
inline constexpr std::uint32_t kStealMana3 = 1U << 13;
inline constexpr std::uint32_t kStealMana5 = 1U << 14;
inline constexpr std::uint32_t kStealLife3 = 1U << 15;
inline constexpr std::uint32_t kStealLife5 = 1U << 16;
// kFastAttack's low bound, 1 to 4, picks one of these four bits in order; any other value sets
// none.
inline constexpr std::uint32_t kQuickAttack = 1U << 17;
inline constexpr std::uint32_t kFastAttack = 1U << 18;
inline constexpr std::uint32_t kFasterAttack = 1U << 19;
inline constexpr std::uint32_t kFastestAttack = 1U << 20;
// kFastRecovery's low bound, 1 to 3, picks one of these three bits.
inline constexpr std::uint32_t kFastRecovery = 1U << 21;
inline constexpr std::uint32_t kFasterRecovery = 1U << 22;
inline constexpr std::uint32_t kFastestRecovery = 1U << 23;
inline constexpr std::uint32_t kFastBlock = 1U << 24;
inline constexpr std::uint32_t kLightningArrows = 1U << 25;
inline constexpr std::uint32_t kThorns = 1U << 26;
inline constexpr std::uint32_t kNoMana = 1U << 27;
inline constexpr std::uint32_t kHalfTrapDamage = 1U << 28;
inline constexpr std::uint32_t kTripleDemonDamage = 1U << 30;
inline constexpr std::uint32_t kZeroResistance = 1U << 31;
}  // namespace special

// The durability of an indestructible item.
inline constexpr int kIndestructibleDurability = 255;

// Written as the byte at 60; PackOf packs it above the identified bit.
enum Quality : std::int8_t { kQualityNormal = 0, kQualityMagic = 1, kQualityUnique = 2 };

// Written as the byte at 190.
enum ItemClass : std::uint8_t {
  kClassNone = 0,
  kClassWeapon = 1,
  kClassArmor = 2,
  kClassMisc = 3,
  kClassGold = 4,
  kClassQuest = 5,
};

// kOneHanded sets kLocationOneHand. A kMiscUnique item that is unequippable leaves SetupDrop
// before any unique is applied.
enum Location : std::int8_t { kLocationOneHand = 1, kLocationUnequippable = 7 };

// AddBonus chooses the affix kind by type. Weaponry excludes misc, gold and staff, which leaves
// rings and amulets in.
enum ItemType : std::int8_t {
  kTypeMisc = 0,
  kTypeSword = 1,
  kTypeAxe = 2,
  kTypeBow = 3,
  kTypeMace = 4,
  kTypeShield = 5,
  kTypeLightArmor = 6,
  kTypeHelm = 7,
  kTypeMediumArmor = 8,
  kTypeHeavyArmor = 9,
  kTypeStaff = 10,
  kTypeGold = 11,
  kTypeRing = 12,
  kTypeAmulet = 13,
};

// AdriaSells excludes oils strictly between kMiscOilFirst and kMiscOilLast. PepinSells takes the
// range from kMiscElixirStrength to kMiscElixirVitality in single player.
enum MiscId : std::int8_t {
  kMiscUseFirst = 1,
  kMiscFullHeal = 2,
  kMiscHeal = 3,
  kMiscMana = 6,
  kMiscFullMana = 7,
  kMiscElixirStrength = 10,
  kMiscElixirVitality = 13,
  kMiscRejuvenation = 18,
  kMiscFullRejuvenation = 19,
  kMiscUseLast = 20,
  kMiscScroll = 21,
  kMiscTargetScroll = 22,
  kMiscStaff = 23,
  kMiscBook = 24,
  kMiscRing = 25,
  kMiscAmulet = 26,
  kMiscUnique = 27,
  kMiscOilFirst = 29,
  kMiscOilLast = 41,
  kMiscMapOfDoom = 42,
  kMiscEar = 43,
};

// Indexes kSpells; both level lookups return -1 above kSpellBoneSpirit.
enum SpellId : std::int8_t {
  kSpellFirebolt = 1,
  kSpellHealing = 2,
  kSpellTownPortal = 7,
  kSpellStoneCurse = 8,
  kSpellGuardian = 13,
  kSpellNova = 18,
  kSpellGolem = 21,
  kSpellApocalypse = 24,
  kSpellElemental = 29,
  kSpellResurrect = 32,
  kSpellTelekinesis = 33,
  kSpellHealOther = 34,
  kSpellBloodStar = 35,
  kSpellBoneSpirit = 36,  // the last spell of Diablo
};

// Bits of the creation info.
inline constexpr std::uint16_t kCreateLevel = 0x3F;
inline constexpr std::uint16_t kCreateOnlyGood = 1U << 6;
// SetupDrop sets at most one of the two for a drop; having both set is kCreateUseful, the mark of
// a potion or scroll.
inline constexpr std::uint16_t kCreateUper15 = 1U << 7;
inline constexpr std::uint16_t kCreateUper1 = 1U << 8;
// MakeUnique sets it. Make sends an item with this bit to SetupDrop even when vendor bits are set
// too.
inline constexpr std::uint16_t kCreateUnique = 1U << 9;
// VendorOf tests the vendor bits in this order, from Griswold to Pepin, and the first one set
// wins.
inline constexpr std::uint16_t kCreateGriswold = 1U << 10;
inline constexpr std::uint16_t kCreatePremium = 1U << 11;
inline constexpr std::uint16_t kCreateWirt = 1U << 12;
inline constexpr std::uint16_t kCreateAdria = 1U << 13;
inline constexpr std::uint16_t kCreatePepin = 1U << 14;
// SetupDrop rebuilds the creation info without this bit, and Make copies it back from the packed
// item.
inline constexpr std::uint16_t kCreatePregen = 1U << 15;
inline constexpr std::uint16_t kCreateUseful = kCreateUper15 | kCreateUper1;
inline constexpr std::uint16_t kCreateTown =
    kCreateGriswold | kCreatePremium | kCreateWirt | kCreateAdria | kCreatePepin;

}  // namespace itemview::game
