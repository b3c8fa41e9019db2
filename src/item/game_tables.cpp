/*
 * Holds the constant tables that turn raw numbers from an item record into text. These are the
 * unique items with their ordered power lists, spell names, and names for quality, equip location,
 * class, type and misc codes, special-effect bits and creation-code origin bits. Every table is a
 * constexpr array in an anonymous namespace, so it is reached only through the exported functions
 * below. The plain code-to-name lookups share NameOf, which turns a negative or too-large code
 * into an empty view. SpellName replaces that empty result with a numbered fallback, and the two
 * bit decoders walk their bits lowest first and join the names they find.
 */
#include "item/game_tables.h"

namespace itemview::game {

namespace {

// clang-format off
constexpr auto kUniques = std::to_array<UniqueItem>({
    {"The Butcher's Cleaver", 3, {kStrength, kSetDamage, kSetDurability}},
    {"The Undead Crown", 3, {kRandomStealLife, kSetArmor, kInventoryGraphic}},
    {"Empyrean Band", 4, {kAttributes, kLight, kFastRecovery, kHalfTrapDamage}},
    {"Optic Amulet", 5, {kLight, kLightningResist, kGetHit, kMagic, kInventoryGraphic}},
    {"Ring of Truth", 4, {kLife, kGetHit, kAllResist, kInventoryGraphic}},
    {"Harlequin Crest", 6, {kArmorCurse, kGetHit, kAttributes, kLife, kMana, kInventoryGraphic}},
    {"Veil of Steel", 6, {kAllResist, kLightCurse, kArmorPercent, kManaCurse, kStrength, kVitality}},
    {"Arkaine's Valor", 4, {kSetArmor, kVitality, kGetHit, kFastRecovery}},
    {"Griswold's Edge", 6, {kFireDamage, kToHit, kFastAttack, kKnockback, kMana, kLifeCurse}},
    {"Lightforge", 6, {kLight, kDamagePercent, kToHit, kFireDamage, kIndestructible, kAttributes}},
    {"The Rift Bow", 3, {kRandomArrowSpeed, kDamagePoints, kDexterityCurse}},
    {"The Needler", 4, {kToHit, kSetDamage, kFastAttack, kInventoryGraphic}},
    {"The Celestial Bow", 4, {kNoStrengthNeeded, kDamagePoints, kSetArmor, kInventoryGraphic}},
    {"Deadly Hunter", 4, {kTripleDamageDemons, kToHit, kMagicCurse, kInventoryGraphic}},
    {"Bow of the Dead", 6, {kToHit, kDexterity, kVitalityCurse, kLightCurse, kSetDurability, kInventoryGraphic}},
    {"The Blackoak Bow", 4, {kDexterity, kVitalityCurse, kDamagePercent, kLightCurse}},
    {"Flamedart", 4, {kFireArrows, kFireDamage, kToHit, kFireResist}},
    {"Fleshstinger", 4, {kDexterity, kToHit, kDamagePercent, kDurability}},
    {"Windforce", 4, {kStrength, kDamagePercent, kKnockback, kInventoryGraphic}},
    {"Eaglehorn", 5, {kDexterity, kToHit, kDamagePercent, kIndestructible, kInventoryGraphic}},
    {"Gonnagal's Dirk", 5, {kDexterityCurse, kDamagePoints, kFastAttack, kFireResist, kInventoryGraphic}},
    {"The Defender", 3, {kSetArmor, kVitality, kToHitCurse}},
    {"Gryphons Claw", 4, {kDamagePercent, kMagicCurse, kDexterityCurse, kInventoryGraphic}},
    {"Black Razor", 4, {kDamagePercent, kVitality, kSetDurability, kInventoryGraphic}},
    {"Gibbous Moon", 4, {kAttributes, kDamagePercent, kMana, kLightCurse}},
    {"Ice Shank", 3, {kFireResist, kSetDurability, kStrength}},
    {"The Executioner's Blade", 5, {kDamagePercent, kLifeCurse, kLightCurse, kDurability, kInventoryGraphic}},
    {"The Bonesaw", 6, {kDamagePoints, kStrength, kMagicCurse, kDexterityCurse, kLife, kManaCurse}},
    {"Shadowhawk", 4, {kLightCurse, kStealLife, kToHit, kAllResist}},
    {"Wizardspike", 5, {kMagic, kMana, kToHit, kAllResist, kInventoryGraphic}},
    {"Lightsabre", 4, {kLight, kLightningDamage, kToHit, kLightningResist}},
    {"The Falcon's Talon", 5, {kFastAttack, kToHit, kDamagePercentCurse, kDexterity, kInventoryGraphic}},
    {"Inferno", 4, {kFireDamage, kLight, kMana, kFireResist}},
    {"Doombringer", 5, {kToHit, kDamagePercent, kAttributesCurse, kLifeCurse, kLightCurse}},
    {"The Grizzly", 6, {kStrength, kVitalityCurse, kDamagePercent, kKnockback, kDurability, kInventoryGraphic}},
    {"The Grandfather", 6, {kOneHanded, kAttributes, kToHit, kDamagePercent, kLife, kInventoryGraphic}},
    {"The Mangler", 5, {kDamagePercent, kDexterityCurse, kMagicCurse, kManaCurse, kInventoryGraphic}},
    {"Sharp Beak", 4, {kLife, kMagicCurse, kManaCurse, kInventoryGraphic}},
    {"BloodSlayer", 5, {kDamagePercent, kTripleDamageDemons, kAttributesCurse, kSpellLevels, kInventoryGraphic}},
    {"The Celestial Axe", 4, {kNoStrengthNeeded, kToHit, kLife, kStrengthCurse}},
    {"Wicked Axe", 6, {kToHit, kDexterity, kVitalityCurse, kGetHit, kIndestructible, kInventoryGraphic}},
    {"Stonecleaver", 5, {kLife, kToHit, kDamagePercent, kLightningResist, kInventoryGraphic}},
    {"Aguinara's Hatchet", 3, {kSpellLevels, kMagic, kMagicResist}},
    {"Hellslayer", 5, {kStrength, kVitality, kDamagePercent, kLife, kManaCurse}},
    {"Messerschmidt's Reaver", 6, {kDamagePercent, kDamagePoints, kAttributes, kLifeCurse, kFireDamage, kInventoryGraphic}},
    {"Crackrust", 5, {kAttributes, kIndestructible, kAllResist, kDamagePercent, kSpellLevels}},
    {"Hammer of Jholm", 4, {kDamagePercent, kIndestructible, kStrength, kToHit}},
    {"Civerb's Cudgel", 3, {kTripleDamageDemons, kDexterityCurse, kMagicCurse}},
    {"The Celestial Star", 5, {kNoStrengthNeeded, kLight, kDamagePoints, kArmorCurse, kInventoryGraphic}},
    {"Baranar's Star", 6, {kToHit, kDamagePercent, kFastAttack, kVitality, kDexterityCurse, kSetDurability}},
    {"Gnarled Root", 6, {kToHit, kDamagePercent, kDexterity, kMagic, kAllResist, kArmorCurse}},
    {"The Cranium Basher", 6, {kDamagePoints, kStrength, kIndestructible, kManaCurse, kAllResist, kInventoryGraphic}},
    {"Schaefer's Hammer", 6, {kDamagePercentCurse, kLightningDamage, kLife, kToHit, kLightningResist, kLight}},
    {"Dreamflange", 5, {kMagic, kMana, kMagicResist, kLight, kSpellLevels}},
    {"Staff of Shadows", 5, {kMagicCurse, kToHit, kDamagePercent, kLightCurse, kFastAttack}},
    {"Immolator", 4, {kFireResist, kFireDamage, kMana, kVitalityCurse}},
    {"Storm Spire", 4, {kLightningResist, kLightningDamage, kStrength, kMagicCurse}},
    {"Gleamsong", 4, {kMana, kStrengthCurse, kVitalityCurse, kSpellCharges}},
    {"Thundercall", 5, {kToHit, kLightningDamage, kSpellCharges, kLightningResist, kLight}},
    {"The Protector", 6, {kVitality, kGetHit, kSetArmor, kSpellCharges, kThorns, kInventoryGraphic}},
    {"Naj's Puzzler", 5, {kMagic, kDexterity, kAllResist, kSpellCharges, kLifeCurse}},
    {"Mindcry", 4, {kMagic, kSpellCharges, kAllResist, kSpellLevels}},
    {"Rod of Onan", 3, {kSpellCharges, kDamagePercent, kAttributes}},
    {"Helm of Sprits", 2, {kStealLife, kInventoryGraphic}},
    {"Thinking Cap", 5, {kMana, kSpellLevels, kAllResist, kSetDurability, kInventoryGraphic}},
    {"OverLord's Helm", 6, {kStrength, kDexterity, kVitality, kMagicCurse, kSetDurability, kInventoryGraphic}},
    {"Fool's Crest", 5, {kAttributesCurse, kLife, kGetHitCurse, kThorns, kInventoryGraphic}},
    {"Gotterdamerung", 6, {kAttributes, kSetArmor, kGetHit, kAllResistZero, kLightCurse, kInventoryGraphic}},
    {"Royal Circlet", 5, {kAttributes, kMana, kSetArmor, kLight, kInventoryGraphic}},
    {"Torn Flesh of Souls", 5, {kSetArmor, kVitality, kGetHit, kIndestructible, kInventoryGraphic}},
    {"The Gladiator's Bane", 4, {kSetArmor, kGetHit, kDurability, kAttributesCurse}},
    {"The Rainbow Cloak", 6, {kSetArmor, kAttributes, kAllResist, kLife, kDurability, kInventoryGraphic}},
    {"Leather of Aut", 5, {kSetArmor, kStrength, kMagicCurse, kDexterity, kIndestructible}},
    {"Wisdom's Wrap", 6, {kMagic, kMana, kLightningResist, kSetArmor, kGetHit, kInventoryGraphic}},
    {"Sparking Mail", 2, {kSetArmor, kLightningDamage}},
    {"Scavenger Carapace", 4, {kGetHit, kArmorCurse, kDexterity, kLightningResist}},
    {"Nightscape", 6, {kFastRecovery, kLightCurse, kSetArmor, kDexterity, kAllResist, kInventoryGraphic}},
    {"Naj's Light Plate", 6, {kNoStrengthNeeded, kMagic, kMana, kAllResist, kSpellLevels, kInventoryGraphic}},
    {"Demonspike Coat", 5, {kSetArmor, kGetHit, kStrength, kIndestructible, kFireResist}},
    {"The Deflector", 5, {kSetArmor, kAllResist, kDamagePercentCurse, kToHitCurse, kInventoryGraphic}},
    {"Split Skull Shield", 6, {kSetArmor, kLife, kStrength, kLightCurse, kSetDurability, kInventoryGraphic}},
    {"Dragon's Breach", 6, {kFireResist, kStrength, kSetArmor, kMagicCurse, kIndestructible, kInventoryGraphic}},
    {"Blackoak Shield", 6, {kDexterity, kVitalityCurse, kSetArmor, kLightCurse, kDurability, kInventoryGraphic}},
    {"Holy Defender", 6, {kSetArmor, kGetHit, kFireResist, kDurability, kFastBlock, kInventoryGraphic}},
    {"Stormshield", 6, {kSetArmor, kGetHitCurse, kStrength, kIndestructible, kFastBlock, kInventoryGraphic}},
    {"Bramble", 4, {kAttributesCurse, kDamagePoints, kMana, kInventoryGraphic}},
    {"Ring of Regha", 6, {kMagic, kMagicResist, kLight, kStrengthCurse, kDexterityCurse, kInventoryGraphic}},
    {"The Bleeder", 4, {kMagicResist, kMana, kLifeCurse, kInventoryGraphic}},
    {"Constricting Ring", 3, {kAllResist, kDrainLife, kInventoryGraphic}},
    {"Ring of Engagement", 5, {kGetHit, kThorns, kSetArmor, kTargetArmor, kInventoryGraphic}},
});
// The row count is fixed at compile time, so adding or dropping a row without updating the count
// fails to build; UniqueByIndex takes its bound from kUniques.size() and follows the table by
// itself.
static_assert(kUniques.size() == 90, "the unique item table has 90 rows");
// clang-format on

// Spell 1 to 36; spell 0 is "no spell" and has no name.
constexpr std::array<std::string_view, 37> kSpellNames = {
    "",
    "Firebolt",
    "Healing",
    "Lightning",
    "Flash",
    "Identify",
    "Fire Wall",
    "Town Portal",
    "Stone Curse",
    "Infravision",
    "Phasing",
    "Mana Shield",
    "Fireball",
    "Guardian",
    "Chain Lightning",
    "Flame Wave",
    "Doom Serpents",
    "Blood Ritual",
    "Nova",
    "Invisibility",
    "Inferno",
    "Golem",
    "Blood Boil",
    "Teleport",
    "Apocalypse",
    "Etherealize",
    "Item Repair",
    "Staff Recharge",
    "Trap Disarm",
    "Elemental",
    "Charged Bolt",
    "Holy Bolt",
    "Resurrect",
    "Telekinesis",
    "Heal Other",
    "Blood Star",
    "Bone Spirit",
};

// Shared bounds check for every name table: the signed code is tested for negativity first and
// only then compared as unsigned with N, so the comparison never mixes signed and unsigned values.
template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, std::int64_t code) {
  // The returned view points into static table storage and stays valid for the program's life; a
  // table entry that is itself empty, such as spell 0, cannot be told apart from an out-of-range
  // code.
  return code >= 0 && static_cast<std::uint64_t>(code) < N ? names[static_cast<std::size_t>(code)]
                                                           : std::string_view{};
}

// The index is the quality code: positions 1 and 2 are the values the header calls kQualityMagic
// and kQualityUnique.
constexpr std::array<std::string_view, 3> kQualities = {"normal", "magic", "unique"};
// Indexed by equip-location code, 0 through 8.
constexpr std::array<std::string_view, 9> kLocations = {
    "none", "one hand", "two hands", "body", "head", "ring", "amulet", "not equipped", "belt"};
// Indexed by class code; positions 1 and 2 line up with kClassWeapon and kClassArmor.
constexpr std::array<std::string_view, 6> kClasses = {"none", "weapon", "armor",
                                                      "misc", "gold",   "quest"};
// Indexed by type code; positions 11, 12 and 13 (gold, ring, amulet) match kTypeGold, kTypeRing
// and kTypeAmulet, so a change in order here must be mirrored there.
constexpr std::array<std::string_view, 15> kTypes = {
    "misc",         "sword",       "axe",   "bow",  "mace", "shield", "light armor", "helm",
    "medium armor", "heavy armor", "staff", "gold", "ring", "amulet", "meat"};
// Indexed by misc id. Position 0x01 and position 0x14 are the "(unused)" markers that
// kMiscUseFirst and kMiscUseLast name, bracketing the potions and elixirs. Positions 0x15 to 0x18
// are the scroll, targeted scroll, staff and book codes. Position 0x2A, "map of the stars", is the
// code the header calls kMiscMapOfDoom, and 0x2B is the ear.
constexpr std::array<std::string_view, 45> kMiscIds = {
    "none",
    "first usable (unused)",
    "potion of full healing",
    "potion of healing",
    "old healing potion",
    "deadly healing potion",
    "potion of mana",
    "potion of full mana",
    "experience potion",
    "forgetfulness potion",
    "elixir of strength",
    "elixir of magic",
    "elixir of dexterity",
    "elixir of vitality",
    "elixir of weakness",
    "elixir of disease",
    "elixir of clumsiness",
    "elixir of sickness",
    "potion of rejuvenation",
    "potion of full rejuvenation",
    "last usable (unused)",
    "scroll",
    "scroll with a target",
    "staff",
    "book",
    "ring",
    "amulet",
    "unique",
    "meat",
    "first oil (unused)",
    "oil",
    "oil of accuracy",
    "oil of mastery",
    "oil of sharpness",
    "oil of death",
    "oil of skill",
    "blacksmith oil",
    "oil of fortitude",
    "oil of permanence",
    "oil of hardening",
    "oil of imperviousness",
    "last oil (unused)",
    "map of the stars",
    "ear",
    "spectral elixir",
};

// Entry i names bit i of the 32-bit flags word, so bit 13 (0x2000, kStealMana3) reads "steals 3%
// mana" and bit 16 (0x10000, kStealLife5) reads "steals 5% life". Bits without a known meaning are
// named by their number so that any set bit still prints.
constexpr std::array<std::string_view, 32> kFlagNames = {
    "infravision",
    "random life stealing",
    "random arrow speed",
    "fire arrows",
    "fire damage",
    "lightning damage",
    "constant life drain",
    "bit 7",
    "no healing",
    "bit 9",
    "bit 10",
    "knockback",
    "no monster healing",
    "steals 3% mana",
    "steals 5% mana",
    "steals 3% life",
    "steals 5% life",
    "quick attack",
    "fast attack",
    "faster attack",
    "fastest attack",
    "fast hit recovery",
    "faster hit recovery",
    "fastest hit recovery",
    "fast block",
    "lightning arrows",
    "thorns",
    "no mana",
    "half trap damage",
    "bit 29",
    "triple damage against demons",
    "all resistances zero",
};

// Origin bits of the creation code, from bit 6 up.
constexpr std::array<std::string_view, 10> kOrigins = {
    "only good affixes",  "15% unique chance", "1% unique chance", "unique",     "from Griswold",
    "Griswold's premium", "from Wirt",         "from Adria",       "from Pepin", "pregenerated"};

}  // namespace

// Rows are 0-based table positions. A row fills powers only up to count, and the remaining slots
// are value-initialized to 0, which is kToHit, so callers must read just the first count entries.
// For example, row 63 ("Helm of Sprits", count 2) holds kToHit in slots 2 to 5.
const UniqueItem* UniqueByIndex(std::int64_t index) {
  // Negative indexes are rejected before the unsigned cast, and 90 or more falls outside the
  // table, so 89 is the last valid row.
  if (index < 0 || static_cast<std::uint64_t>(index) >= kUniques.size()) return nullptr;
  // The pointer refers to static storage, so it never needs freeing and never dangles.
  return &kUniques[static_cast<std::size_t>(index)];
}

// Spell codes 1 to 36 give their name, for example 12 gives "Fireball"; 0, negatives and 37 or
// more give a number text, for example 40 gives "spell 40".
std::string SpellName(std::int64_t spell) {
  const std::string_view name = NameOf(kSpellNames, spell);
  // The empty entry for spell 0 takes the same fallback as out-of-range codes, so 0 reads "spell
  // 0". A std::string is returned because that text is built at run time.
  return name.empty() ? "spell " + std::to_string(spell) : std::string(name);
}

// These five return "" rather than a fallback for codes outside their tables, leaving the
// substitute to the caller: QualityName(2) is "unique" and QualityName(3) is "".
std::string_view QualityName(std::int64_t code) { return NameOf(kQualities, code); }
std::string_view EquipLocationName(std::int64_t code) { return NameOf(kLocations, code); }
std::string_view ClassName(std::int64_t code) { return NameOf(kClasses, code); }
std::string_view TypeName(std::int64_t code) { return NameOf(kTypes, code); }
std::string_view MiscName(std::int64_t code) { return NameOf(kMiscIds, code); }

// Names come out in ascending bit order, with ", " only between names. Flags 0x00048000 give
// "steals 3% life, fast attack", and 0 gives an empty string.
std::string SpecialFlagNames(std::uint32_t flags) {
  std::string names;
  for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit) {
    // Shifting right by bit and masking with 1 tests one bit per pass; the loop bound is the table
    // size, 32, so every bit of the word is examined.
    if ((flags >> bit & 1u) == 0) continue;
    if (!names.empty()) names += ", ";
    names += kFlagNames[bit];
  }
  return names;
}

// The low six bits (mask 0x3F) hold the level, 0 to 63, and bits 6 to 15 each add one origin after
// it. For example, 0x10C gives "level 12, 1% unique chance": 0xC is level 12, and 0x100 is bit 8,
// which is kOrigins[2]. Bits 16 and up are never examined.
std::string CreateInfoText(std::uint32_t code) {
  std::string text = "level " + std::to_string(code & 0x3Fu);
  for (std::size_t bit = 0; bit < kOrigins.size(); ++bit)
    if ((code >> (bit + 6) & 1u) != 0) text.append(", ").append(kOrigins[bit]);
  return text;
}

}  // namespace itemview::game
