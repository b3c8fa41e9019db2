/*
 * Rebuilds the full record the game holds for an item from its packed form. Recreate maps the base
 * index to a row of the base table. An ear's hero name is read straight out of the packed members.
 * Any other item goes through a Generator, whose Make picks gold, starting item, vendor stock,
 * potion or scroll, or dungeon drop from the creation info, reseeds the one Random with the item's
 * seed and replays the game's draws in the game's order. Because every draw comes from that one
 * Random, adding, dropping or reordering a draw changes every later value. The packed durability,
 * charges, identification and flags then override the generated ones, and ToRecord lays the
 * members out at the game's byte offsets.
 */
#include "game/recreate.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/random.h"
#include "game/tables.h"

namespace itemview::game {
namespace {

// AddBookSpell picks one of the three book graphics by the spell's school: 0 red, 1 blue, any
// other grey.
constexpr std::uint8_t kGraphicBookGrey = 86;
constexpr std::uint8_t kGraphicBookRed = 87;
constexpr std::uint8_t kGraphicBookBlue = 88;
// Make chooses gold's graphic from its amount.
constexpr std::uint8_t kGraphicGoldSmall = 4;
constexpr std::uint8_t kGraphicGoldMedium = 5;
constexpr std::uint8_t kGraphicGoldLarge = 6;
// An ear's graphic is this number plus the two bits at 6 and 7 of the packed value, so it ranges
// from 19 to 22.
constexpr std::uint8_t kGraphicEarSorcerer = 19;

// Both names are 64 bytes; ToRecord copies them whole to offsets 61 and 125.
constexpr int kNameSize = 64;

// The item as generation builds it: the game's members with the game's
// widths, so that sums wrap as they do in the game.
struct Item {
  std::uint32_t seed = 0;
  std::uint16_t create_info = 0;
  // Stays -1 only if no base is applied.
  std::int8_t type = -1;
  bool identified = false;
  std::int8_t quality = 0;
  std::array<char, kNameSize> name{};
  std::array<char, kNameSize> iname{};
  std::int8_t location = 0;
  std::uint8_t item_class = 0;
  std::uint8_t graphic = 0;
  std::int32_t value = 0;
  std::int32_t ivalue = 0;
  std::uint8_t min_damage = 0;
  std::uint8_t max_damage = 0;
  std::int16_t armor = 0;
  std::uint32_t special = 0;
  std::int8_t misc = 0;
  std::int8_t spell = 0;
  std::int32_t charges = 0;
  std::int32_t max_charges = 0;
  std::int32_t durability = 0;
  std::int32_t max_durability = 0;
  std::int16_t damage_percent = 0;
  std::int16_t to_hit = 0;
  std::int16_t armor_percent = 0;
  std::int16_t strength = 0;
  std::int16_t magic = 0;
  std::int16_t dexterity = 0;
  std::int16_t vitality = 0;
  std::int16_t fire_resist = 0;
  std::int16_t lightning_resist = 0;
  std::int16_t magic_resist = 0;
  std::int16_t mana = 0;
  std::int16_t life = 0;
  std::int16_t damage_points = 0;
  std::int16_t get_hit = 0;
  std::int16_t light = 0;
  std::int8_t spell_levels = 0;
  std::int32_t unique = 0;
  std::int16_t fire_min = 0;
  std::int16_t fire_max = 0;
  std::int16_t lightning_min = 0;
  std::int16_t lightning_max = 0;
  std::int16_t target_armor = 0;
  // Both effects stay kNoEffect unless AddMagic, AddStaffSpell or the ear path sets them.
  std::int8_t prefix_effect = kNoEffect;
  std::int8_t suffix_effect = kNoEffect;
  std::int32_t value_add1 = 0;
  std::int32_t value_mult1 = 0;
  std::int32_t value_add2 = 0;
  std::int32_t value_mult2 = 0;
  std::int8_t min_strength = 0;
  std::uint8_t min_magic = 0;
  std::int8_t min_dexterity = 0;
  // The base table row, which AddMagic and AddStaffSpell read for the short name; -1 until a base
  // is applied.
  int row = -1;
  // Copied from the packed item before generation and again afterwards in Recreate; its
  // unique-offset bits steer DrawUnique.
  std::uint32_t flags = 0;
};

// Writes `text` as the game copies a name: the characters, then one NUL;
// the bytes after it keep what an earlier, longer name left there.
void CopyName(std::array<char, kNameSize>& to, std::string_view text) {
  // At most 63 characters are kept, so that the terminating NUL always fits: a 70-character text
  // keeps its first 63. ToRecord copies all 64 bytes, leftovers included.
  const std::size_t size = std::min(text.size(), to.size() - 1);
  std::copy_n(text.begin(), size, to.begin());
  to[size] = '\0';
}

// The text up to the first NUL, or all 64 bytes if there is none.
std::string_view NameOf(const std::array<char, kNameSize>& name) {
  return {name.data(),
          static_cast<std::size_t>(std::find(name.begin(), name.end(), '\0') - name.begin())};
}

// Widths in pixels of the characters ' ' to '~' in the game's 12-pixel font.
constexpr std::array<std::uint8_t, 95> kPanelFontWidths = {
    5, 4,  6, 7, 7,  11, 10, 3,  4,  4,  6, 6, 4, 5,  4,  8,  10, 4, 8, 7, 8, 7,  7, 7,
    7, 7,  4, 4, 7,  6,  7,  7,  10, 11, 7, 9, 9, 7,  7,  9,  8,  4, 4, 8, 7, 11, 9, 10,
    7, 10, 9, 7, 10, 12, 12, 15, 11, 11, 8, 5, 8, 4,  4,  8,  4,  9, 6, 7, 8, 6,  6, 8,
    7, 3,  3, 7, 6,  9,  8,  9,  6,  9,  8, 6, 9, 10, 10, 13, 9,  9, 7, 6, 2, 6,  5};

// Whether a name fits the item panel: its width, two pixels between
// characters, is under 254 pixels.
bool FitsPanel(std::string_view text) {
  // Adds each character's width plus 2; characters outside ' ' to '~' count 2 only. The last
  // character's spacing is taken off, so three characters of widths a, b and c measure a + b + c +
  // 4. An empty text measures 0 and fits.
  int width = 0;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    width += (code >= 32 && code < 127 ? kPanelFontWidths[code - 32] : 0) + 2;
  }
  return (width == 0 ? 0 : width - 2) < 254;
}

void InitFromBase(Item& item, int row);

// The vendor a town item's creation info names.
enum class Vendor : std::uint8_t { Griswold, Premium, Wirt, Adria, Pepin };

// Holds the rules and the one Random that every draw uses; Make is its only entry point. It is
// built fresh for each Recreate, so no state carries from one item to the next.
class Generator {
 public:
  // Seeded with 0 until Reseed. A path that draws without reseeding, such as an always-in-stock
  // vendor item, draws from this state.
  explicit Generator(Rules rules) : rules_(rules), random_(0) {}

  Result<Item> Make(const PackedItem& packed, int row);

 private:
  bool Shareware() const { return rules_.edition == Edition::Shareware; }

  int SpellBookLevel(int spell) const;
  int SpellStaffLevel(int spell) const;
  void Reseed(std::uint32_t seed) { random_ = Random(seed); }

  void ApplyBase(Item& item, int row, int level);
  void AddBookSpell(Item& item, int level);
  int ApplyPower(Item& item, Power power);
  void ApplyAffix(Item& item, const Affix& affix);
  void AddStaffSpell(Item& item, int level, bool only_good);
  const Affix* DrawAffix(Item& item, std::span<const Affix> table,
                         const std::vector<std::size_t>& pool);
  void AddMagic(Item& item, int min_level, int max_level, std::uint8_t kinds, bool only_good);
  int DrawStaffSpell(int level);
  void AddBonus(Item& item, int min_level, int max_level, bool only_good, bool allow_spells);
  void MakeUnique(Item& item, int unique);
  int PickDroppable(bool weighted, const std::function<bool(const BaseItem&)>& fits);
  std::vector<int> UniquesFor(int level, int unique_base) const;
  int DrawUnique(int row, int bonus_level, int uper, int unique_offset, bool never_unique);
  void AddVendorMagic(Item& item, Vendor vendor, int level);
  bool SetupDrop(Item& item, int row, std::uint32_t seed, int level, int uper, bool only_good,
                 int unique_offset, bool never_unique);
  void MakeUseful(Item& item, std::uint32_t seed, int level);
  bool MakeTownItem(Item& item, int row, std::uint16_t create_info, std::uint32_t seed);
  static void CalcValue(Item& item);

  Rules rules_;
  Random random_;
};

// Whether the edition has this row of the base table at all.
bool Available(int row, Rules rules) {
  // A row outside the table is rejected first, before any table access. Shareware also drops some
  // armors and scrolls; every edition drops the Hellfire-only rows, several fixed rows and ranges,
  // and every row from 167 on.
  if (row < 0 || row >= static_cast<int>(kBaseItems.size())) return false;
  if (rules.edition == Edition::Shareware) {
    if (row >= 62 && row <= 70) return false;  // medium and heavy armors
    for (const int scroll : {105, 107, 108, 110, 111, 113}) {
      if (row == scroll) return false;
    }
  }
  return row != kMapOfDoomRow && row != kBovinePlateRow &&
         (row < kFirstHellfireOnlyRow || row > kLastHellfireOnlyRow) && (row < 83 || row > 86) &&
         row != 92 && (row < 161 || row > 165) && row != kShortStaffOfManaRow && row < 167;
}

// Staves lack one spell more than books do: Apocalypse.
bool SharewareLacks(int spell, bool staff) {
  return spell == kSpellStoneCurse || spell == kSpellGuardian || spell == kSpellGolem ||
         spell == kSpellElemental || spell == kSpellBloodStar || spell == kSpellBoneSpirit ||
         (staff && spell == kSpellApocalypse);
}

// -1 means no book holds the spell: missing from shareware, Nova, Apocalypse, or past
// kSpellBoneSpirit.
int Generator::SpellBookLevel(int spell) const {
  if (Shareware() && SharewareLacks(spell, false)) return -1;
  if (spell == kSpellNova || spell == kSpellApocalypse || spell > kSpellBoneSpirit) return -1;
  return kSpells[static_cast<std::size_t>(spell)].book_level;
}

// -1 means no staff holds the spell; unlike books, Nova is allowed.
int Generator::SpellStaffLevel(int spell) const {
  if (Shareware() && SharewareLacks(spell, true)) return -1;
  if (spell > kSpellBoneSpirit) return -1;
  return kSpells[static_cast<std::size_t>(spell)].staff_level;
}

// A starting item's and an ear's base: no random draw, a staff fully charged.
void InitFromBase(Item& item, int row) {
  const BaseItem& base = kBaseItems[static_cast<std::size_t>(row)];
  item.type = base.type;
  item.graphic = base.graphic;
  CopyName(item.name, base.name);
  CopyName(item.iname, base.name);
  item.location = base.location;
  item.item_class = base.item_class;
  item.min_damage = base.min_damage;
  item.max_damage = base.max_damage;
  item.armor = base.min_armor;
  item.misc = base.misc;
  item.spell = base.spell;
  if (base.misc == kMiscStaff) item.charges = 40;
  item.max_charges = item.charges;
  item.durability = base.durability;
  item.max_durability = base.durability;
  item.min_strength = static_cast<std::int8_t>(base.min_strength);
  item.min_magic = base.min_magic;
  item.min_dexterity = static_cast<std::int8_t>(base.min_dexterity);
  item.value = base.value;
  item.ivalue = base.value;
  item.row = row;
}

// Always makes exactly one draw for armor, even when the minimum equals the maximum, since
// Below(1) still steps. A book then draws its spell. Enhancement members are not reset, so this
// relies on a fresh Item.
void Generator::ApplyBase(Item& item, int row, int level) {
  const BaseItem& base = kBaseItems[static_cast<std::size_t>(row)];
  item.type = base.type;
  item.graphic = base.graphic;
  CopyName(item.name, base.name);
  CopyName(item.iname, base.name);
  item.location = base.location;
  item.item_class = base.item_class;
  item.min_damage = base.min_damage;
  item.max_damage = base.max_damage;
  item.armor = static_cast<std::int16_t>(base.min_armor +
                                         random_.Below(base.max_armor - base.min_armor + 1));
  item.special = base.special_flags;
  item.misc = base.misc;
  item.spell = base.spell;
  item.quality = kQualityNormal;
  item.value = base.value;
  item.ivalue = base.value;
  item.durability = base.durability;
  item.max_durability = base.durability;
  item.min_strength = static_cast<std::int8_t>(base.min_strength);
  item.min_magic = base.min_magic;
  item.min_dexterity = static_cast<std::int8_t>(base.min_dexterity);
  item.row = row;
  item.prefix_effect = kNoEffect;
  item.suffix_effect = kNoEffect;
  // `level` reaches only the book spell; SetupDrop passes half the drop level.
  if (item.misc == kMiscBook) AddBookSpell(item, level);
  // Gold's amount is never drawn here for a packed item: it is kept in the packed form.
}

// Appends the spell's name to both names, the way the game appends it.
void AppendName(std::array<char, kNameSize>& name, std::string_view text) {
  // Appends at the first NUL, truncating so the whole stays 63 characters plus its NUL.
  const std::size_t used = NameOf(name).size();
  const std::size_t size = std::min(text.size(), name.size() - 1 - used);
  std::copy_n(text.begin(), size, name.begin() + static_cast<std::ptrdiff_t>(used));
  name[used + size] = '\0';
}

// Level 0 is treated as 1. The count is drawn from 1 to kDiabloSpellCount before the shareware cap
// to level 5 is applied, so the cap never changes the number of draws.
void Generator::AddBookSpell(Item& item, int level) {
  if (level == 0) level = 1;
  int left = random_.Below(kDiabloSpellCount) + 1;
  if (Shareware() && level > 5) level = 5;
  int spell = kSpellFirebolt;
  int chosen = kSpellFirebolt;
  // Walks the spells from Firebolt round and round, counting each one whose book level the item
  // reaches; the spell that brings the count to zero is chosen. With a count of 3, the third
  // qualifying spell met is taken.
  while (left > 0) {
    const int book_level = SpellBookLevel(spell);
    if (book_level != -1 && level >= book_level) {
      --left;
      chosen = spell;
    }
    ++spell;
    // In single player the walk steps over Resurrect (32 to 33) and Heal Other (34 to 35).
    if (!rules_.multiplayer && spell == kSpellResurrect) spell = kSpellTelekinesis;
    if (!rules_.multiplayer && spell == kSpellHealOther) spell = kSpellBloodStar;
    if (spell == kDiabloSpellCount) spell = 1;
  }
  // The spell's name is appended to both names, and its price to both values.
  const Spell& data = kSpells[static_cast<std::size_t>(chosen)];
  AppendName(item.name, data.name);
  AppendName(item.iname, data.name);
  item.spell = static_cast<std::int8_t>(chosen);
  item.min_magic = data.min_magic;
  item.value += data.book_price;
  item.ivalue += data.book_price;
  item.graphic =
      data.school == 0 ? kGraphicBookRed : (data.school == 1 ? kGraphicBookBlue : kGraphicBookGrey);
}

// Keyed on the power's low bound, this makes one more draw for the to-hit part. A low bound of 36
// gives 6 to 10; -25 gives -(1 to 5); an unlisted bound makes no draw and returns 0.
int BonusToHit(Random& random, int damage) {
  switch (damage) {
    case -50:
      return -random.Between(6, 10);
    case -25:
      return -random.Between(1, 5);
    case 20:
      return random.Between(1, 5);
    case 36:
      return random.Between(6, 10);
    case 51:
      return random.Between(11, 15);
    case 66:
      return random.Between(16, 20);
    case 81:
      return random.Between(21, 30);
    case 96:
      return random.Between(31, 40);
    case 111:
      return random.Between(41, 50);
    case 126:
      return random.Between(51, 75);
    case 151:
      return random.Between(76, 100);
    default:
      return 0;
  }
}

// Converts the sum back to the member's type, so it wraps at the member's width.
template <class T>
void Add(T& member, int amount) {
  member = static_cast<T>(member + amount);
}

// Powers that add the number drawn to one member: which, with which sign,
// and how far shifted (life and mana are kept in 64ths of a point).
struct AddedPower {
  Effect effect;
  // The member the power adds to.
  std::int16_t Item::*member;
  int sign;
  int shift;
};
// Looked up by effect before kBitPowers and the switch, so an effect listed here never reaches the
// switch.
constexpr auto kAddedPowers = std::to_array<AddedPower>({
    {kToHit, &Item::to_hit, 1, 0},
    {kToHitCurse, &Item::to_hit, -1, 0},
    {kDamagePercent, &Item::damage_percent, 1, 0},
    {kDamagePercentCurse, &Item::damage_percent, -1, 0},
    {kArmorPercent, &Item::armor_percent, 1, 0},
    {kArmorPercentCurse, &Item::armor_percent, -1, 0},
    {kArmorCurse, &Item::armor, -1, 0},
    {kFireResist, &Item::fire_resist, 1, 0},
    {kLightningResist, &Item::lightning_resist, 1, 0},
    {kMagicResist, &Item::magic_resist, 1, 0},
    {kStrength, &Item::strength, 1, 0},
    {kStrengthCurse, &Item::strength, -1, 0},
    {kMagic, &Item::magic, 1, 0},
    {kMagicCurse, &Item::magic, -1, 0},
    {kDexterity, &Item::dexterity, 1, 0},
    {kDexterityCurse, &Item::dexterity, -1, 0},
    {kVitality, &Item::vitality, 1, 0},
    {kVitalityCurse, &Item::vitality, -1, 0},
    {kGetHitCurse, &Item::get_hit, 1, 0},  // damage taken: the curse adds
    {kGetHit, &Item::get_hit, -1, 0},
    {kLife, &Item::life, 1, 6},
    {kLifeCurse, &Item::life, -1, 6},
    {kMana, &Item::mana, 1, 6},
    {kManaCurse, &Item::mana, -1, 6},
    {kTargetArmor, &Item::target_armor, 1, 0},
    {kDamagePoints, &Item::damage_points, 1, 0},
});

// Powers that only set a special-effect bit.
constexpr auto kBitPowers = std::to_array<std::pair<Effect, std::uint32_t>>({
    {kMultipleArrows, special::kMultipleArrows},
    {kThorns, special::kThorns},
    {kNoMana, special::kNoMana},
    {kHalfTrapDamage, special::kHalfTrapDamage},
    {kKnockback, special::kKnockback},
    {kTripleDamageDemons, special::kTripleDemonDamage},
    {kAllResistZero, special::kZeroResistance},
    {kFastBlock, special::kFastBlock},
    {kRandomArrowSpeed, special::kRandomArrowSpeed},
    {kDrainLife, special::kDrainLife},
    {kRandomStealLife, special::kRandomStealLife},
});

// One number is drawn for every power, even for those that ignore it, such as kSetDamage or
// kIndestructible, so that the draw count matches the game. The power is taken by value, so the
// target-armor shift stays local.
int Generator::ApplyPower(Item& item, Power power) {
  if (power.effect == kTargetArmor) {
    // Bounds of 2 and 2 become 1 << 2 = 4 and 3 << 2 = 12.
    power.low = 1 << power.low;
    power.high = 3 << power.high;
  }
  int r = random_.Between(power.low, power.high);
  const auto added = std::find_if(kAddedPowers.begin(), kAddedPowers.end(),
                                  [&](const AddedPower& a) { return a.effect == power.effect; });
  if (added != kAddedPowers.end()) {
    Add(item.*added->member, added->sign * (r << added->shift));
    // The drawn number goes back to ApplyAffix for pricing.
    return r;
  }
  const auto bit = std::find_if(kBitPowers.begin(), kBitPowers.end(),
                                [&](const auto& b) { return b.first == power.effect; });
  if (bit != kBitPowers.end()) {
    item.special |= bit->second;
    return r;
  }
  switch (power.effect) {
    // Draws a second number that replaces the first, then a third inside BonusToHit; the returned
    // r is the second.
    case kToHitDamage:
      r = random_.Between(power.low, power.high);
      Add(item.damage_percent, r);
      Add(item.to_hit, BonusToHit(random_, power.low));
      break;
    // Keeps the first draw; negating the low bound selects the matching curse case, so 25 becomes
    // -25 and gives -(1 to 5).
    case kToHitDamageCurse:
      Add(item.damage_percent, -r);
      Add(item.to_hit, BonusToHit(random_, -power.low));
      break;
    case kSetArmor:
      item.armor = static_cast<std::int16_t>(r);
      break;
    case kAllResist:
      // Each resistance is kept at 0 or above, so a negative draw cannot push it below 0.
      item.fire_resist = static_cast<std::int16_t>(std::max(item.fire_resist + r, 0));
      item.lightning_resist = static_cast<std::int16_t>(std::max(item.lightning_resist + r, 0));
      item.magic_resist = static_cast<std::int16_t>(std::max(item.magic_resist + r, 0));
      break;
    case kSpellLevels:
      item.spell_levels = static_cast<std::int8_t>(r);
      break;
    case kExtraCharges:
      // Multiplies by the low bound, not by the draw: 40 charges times 2 gives 80.
      item.charges *= power.low;
      item.max_charges = item.charges;
      break;
    case kSpellCharges:
      item.spell = static_cast<std::int8_t>(power.low);
      item.charges = power.high;
      item.max_charges = power.high;
      break;
    case kFireDamage:
      item.special = (item.special | special::kFireDamage) & ~special::kLightningDamage;
      item.fire_min = static_cast<std::int16_t>(power.low);
      item.fire_max = static_cast<std::int16_t>(power.high);
      item.lightning_min = 0;
      item.lightning_max = 0;
      break;
    case kLightningDamage:
      item.special = (item.special | special::kLightningDamage) & ~special::kFireDamage;
      item.lightning_min = static_cast<std::int16_t>(power.low);
      item.lightning_max = static_cast<std::int16_t>(power.high);
      item.fire_min = 0;
      item.fire_max = 0;
      break;
    case kAttributes:
    case kAttributesCurse: {
      const int signed_r = power.effect == kAttributes ? r : -r;
      Add(item.strength, signed_r);
      Add(item.magic, signed_r);
      Add(item.dexterity, signed_r);
      Add(item.vitality, signed_r);
      break;
    }
    case kDurability: {
      // Integer percent of the current maximum: maximum 40 with r 50 adds 20 to both members,
      // giving 60.
      const int bonus = r * item.max_durability / 100;
      item.max_durability += bonus;
      item.durability += bonus;
      break;
    }
    case kDurabilityCurse:
      // Maximum 40 with r 30 loses 12, leaving 28. The byte conversion maps 300 to 44, and the
      // floor is 1.
      item.max_durability -= r * item.max_durability / 100;
      // The game compares the two as bytes.
      item.max_durability =
          std::max<std::uint8_t>(static_cast<std::uint8_t>(item.max_durability), 1);
      item.durability = item.max_durability;
      break;
    case kIndestructible:
      item.durability = kIndestructibleDurability;
      item.max_durability = kIndestructibleDurability;
      break;
    case kLight:
      Add(item.light, power.low);
      break;
    case kLightCurse:
      Add(item.light, -power.low);
      break;
    case kFireArrows:
      item.special =
          (item.special | special::kFireArrows | special::kFireDamage) & ~special::kLightningArrows;
      item.fire_min = static_cast<std::int16_t>(power.low);
      item.fire_max = static_cast<std::int16_t>(power.high);
      item.lightning_min = 0;
      item.lightning_max = 0;
      break;
    case kLightningArrows:
      item.special = (item.special | special::kLightningArrows | special::kLightningDamage) &
                     ~special::kFireArrows;
      item.lightning_min = static_cast<std::int16_t>(power.low);
      item.lightning_max = static_cast<std::int16_t>(power.high);
      item.fire_min = 0;
      item.fire_max = 0;
      break;
    case kFireball:
      item.special |= special::kLightningArrows | special::kFireArrows;
      item.fire_min = static_cast<std::int16_t>(power.low);
      item.fire_max = static_cast<std::int16_t>(power.high);
      item.lightning_min = 0;
      item.lightning_max = 0;
      break;
    case kStealMana:
      // Only low bounds of 3 and 5 set a bit; any other sets nothing.
      if (power.low == 3) item.special |= special::kStealMana3;
      if (power.low == 5) item.special |= special::kStealMana5;
      break;
    case kStealLife:
      if (power.low == 3) item.special |= special::kStealLife3;
      if (power.low == 5) item.special |= special::kStealLife5;
      break;
    case kFastAttack: {
      constexpr std::array<std::uint32_t, 4> kBits = {special::kQuickAttack, special::kFastAttack,
                                                      special::kFasterAttack,
                                                      special::kFastestAttack};
      // Low bounds 1 to 4 index the four attack bits; others set none.
      if (power.low >= 1 && power.low <= 4)
        item.special |= kBits[static_cast<std::size_t>(power.low - 1)];
      break;
    }
    case kFastRecovery: {
      constexpr std::array<std::uint32_t, 3> kBits = {
          special::kFastRecovery, special::kFasterRecovery, special::kFastestRecovery};
      if (power.low >= 1 && power.low <= 3)
        item.special |= kBits[static_cast<std::size_t>(power.low - 1)];
      break;
    }
    case kSetDamage:
      item.min_damage = static_cast<std::uint8_t>(power.low);
      item.max_damage = static_cast<std::uint8_t>(power.high);
      break;
    case kSetDurability:
      item.durability = power.low;
      item.max_durability = power.low;
      break;
    case kNoStrengthNeeded:
      item.min_strength = 0;
      break;
    case kOneHanded:
      item.location = kLocationOneHand;
      break;
    case kArmorToLife:
    case kManaToArmor:
      // Shares the element bits and the fire range with the arrow powers; lightning_min alone
      // tells the two effects apart.
      item.special |= power.effect == kArmorToLife
                          ? (special::kLightningArrows | special::kFireArrows)
                          : (special::kLightningDamage | special::kFireDamage);
      item.fire_min = static_cast<std::int16_t>(power.low);
      item.fire_max = static_cast<std::int16_t>(power.high);
      item.lightning_min = power.effect == kArmorToLife ? 1 : 2;
      item.lightning_max = 0;
      break;
    default:
      break;
  }
  return r;
}

// An affix's share of the price: its value at the drawn strength.
int ScaledValue(int drawn, int low, int high, int min_value, int max_value) {
  // Equal bounds or equal values return the minimum, which also avoids dividing by zero. Drawn 15
  // on 10 to 20 with values 100 to 200: 100 * 5 / 10 = 50, then 100 + 100 * 50 / 100 = 150.
  if (low == high || min_value == max_value) return min_value;
  return min_value + (max_value - min_value) * (100 * (drawn - low) / (high - low)) / 100;
}

// ApplyPower shifted only its own copy of a target-armor power, so the shift is repeated here to
// price the draw against the same range it came from.
void Generator::ApplyAffix(Item& item, const Affix& affix) {
  Power power = affix.power;
  const int drawn = ApplyPower(item, power);
  if (power.effect == kTargetArmor) {
    power.low = 1 << power.low;
    power.high = 3 << power.high;
  }
  const int value = ScaledValue(drawn, power.low, power.high, affix.min_value, affix.max_value);
  // The first affix fills slot 1 and the second slot 2. Slot 1 counts as used when either its
  // addend or its factor is nonzero.
  if (item.value_add1 != 0 || item.value_mult1 != 0) {
    item.value_add2 = value;
    item.value_mult2 = affix.value_factor;
  } else {
    item.value_add1 = value;
    item.value_mult1 = affix.value_factor;
  }
}

// Summed factors over 0 multiply the base value and under 0 divide it. Value 100 with factors 2
// and 1 gives 300, plus addends 50 and 20 gives 370; factor -2 gives 100 / -2 = -50 before the
// addends. The result is at least 1.
void Generator::CalcValue(Item& item) {
  int v = item.value_mult1 + item.value_mult2;
  if (v > 0) v *= item.value;
  if (v < 0) v = item.value / v;
  v = item.value_add1 + item.value_add2 + v;
  item.ivalue = std::max(v, 1);
}

// Prefixes past the Diablo count never fit. Indices 12 to 20 lose the staff kind.
bool PrefixFits(std::size_t i, std::uint8_t kinds) {
  std::uint8_t allowed = kPrefixes[i].item_kinds;
  if (i >= kDiabloPrefixCount) return false;
  if (i >= 12 && i <= 20) allowed &= static_cast<std::uint8_t>(~kAffixStaff);
  return (allowed & kinds) != 0;
}

// Some fixed suffix ranges lose the staff kind, and suffixes past the Diablo count never fit.
bool SuffixFits(std::size_t i, std::uint8_t kinds) {
  std::uint8_t allowed = kSuffixes[i].item_kinds;
  if (i >= kDiabloSuffixCount) return false;
  if (i <= 1 || (i >= 14 && i <= 15) || (i >= 21 && i <= 22) || (i >= 34 && i <= 36) ||
      (i >= 41 && i <= 44) || (i >= 60 && i <= 63)) {
    allowed &= static_cast<std::uint8_t>(~kAffixStaff);
  }
  return (allowed & kinds) != 0;
}

// "<prefix> <base> of <suffix>", each part only when present.
std::string MagicName(std::string_view base, const Affix* prefix, const Affix* suffix) {
  std::string name;
  if (prefix != nullptr) name.append(prefix->name).append(" ");
  name.append(base);
  if (suffix != nullptr) name.append(" of ").append(suffix->name);
  return name;
}

// The prefixes an item of these kinds may draw between the two levels, each
// as often as it is likely (staves' own prefixes may add charges).
std::vector<std::size_t> PrefixPool(std::uint8_t kinds, int min_level, int max_level,
                                    bool only_good, bool allow_charges) {
  std::vector<std::size_t> pool;
  for (std::size_t j = 0; j < kPrefixes.size(); ++j) {
    const Affix& a = kPrefixes[j];
    const bool fits = PrefixFits(j, kinds) && a.min_level >= min_level &&
                      a.min_level <= max_level && (!only_good || a.useful) &&
                      (allow_charges || a.power.effect != kExtraCharges);
    if (!fits) continue;
    pool.push_back(j);
    if (a.twice_as_likely) pool.push_back(j);
  }
  return pool;
}

// The suffixes that may go with a prefix of this alignment (0: none).
std::vector<std::size_t> SuffixPool(std::uint8_t kinds, int min_level, int max_level,
                                    bool only_good, std::uint8_t alignment) {
  std::vector<std::size_t> pool;
  for (std::size_t j = 0; j < kSuffixes.size(); ++j) {
    const Affix& a = kSuffixes[j];
    const bool clashes =
        (alignment == 2 && a.alignment == 1) || (alignment == 1 && a.alignment == 2);
    if (SuffixFits(j, kinds) && a.min_level >= min_level && a.min_level <= max_level && !clashes &&
        (!only_good || a.useful)) {
      pool.push_back(j);
    }
  }
  return pool;
}

// One affix of the pool drawn and applied to the item; nullptr for an empty pool.
const Affix* Generator::DrawAffix(Item& item, std::span<const Affix> table,
                                  const std::vector<std::size_t>& pool) {
  // An empty pool makes no draw and leaves the quality as it is.
  if (pool.empty()) return nullptr;
  const Affix& affix =
      table[pool[static_cast<std::size_t>(random_.Below(static_cast<int>(pool.size())))]];
  item.quality = kQualityMagic;
  ApplyAffix(item, affix);
  return &affix;
}

void Generator::AddMagic(Item& item, int min_level, int max_level, std::uint8_t kinds,
                         bool only_good) {
  // Up to four draws in fixed order: prefix 1 in 4, suffix 2 in 3, a coin when neither won, and
  // then the good-only chance, which is drawn only when only_good is false.
  bool want_prefix = random_.OneIn(4);
  bool want_suffix = !random_.OneIn(3);
  if (!want_prefix && !want_suffix) {  // one of the two at least
    want_prefix = random_.OneIn(2);
    want_suffix = !want_prefix;
  }
  if (!only_good && !random_.OneIn(3)) only_good = true;
  const Affix* prefix = nullptr;
  if (want_prefix) {
    prefix =
        DrawAffix(item, kPrefixes,
                  PrefixPool(kinds, min_level, max_level, only_good, (kinds & kAffixStaff) == 0));
  }
  if (prefix != nullptr) item.prefix_effect = prefix->power.effect;
  const Affix* suffix = nullptr;
  if (want_suffix) {
    suffix = DrawAffix(item, kSuffixes,
                       SuffixPool(kinds, min_level, max_level, only_good,
                                  prefix != nullptr ? prefix->alignment : 0));
  }
  if (suffix != nullptr) item.suffix_effect = suffix->power.effect;
  // The magic name is built from the base name in `name`; if it is too wide for the panel, it is
  // rebuilt from the row's short name.
  CopyName(item.iname, MagicName(NameOf(item.name), prefix, suffix));
  if (!FitsPanel(NameOf(item.iname))) {
    CopyName(item.iname,
             MagicName(kBaseItems[static_cast<std::size_t>(item.row)].short_name, prefix, suffix));
  }
  // Without an affix the identified value stays the base value.
  if (prefix != nullptr || suffix != nullptr) CalcValue(item);
}

// The spell of a staff of this level: the count drawn, then the spells a
// staff of this level may hold walked in order, round and round.
int Generator::DrawStaffSpell(int level) {
  // The staff level is half the item level, at least 1. The count is drawn and the walk matches
  // AddBookSpell's, with staff levels.
  const int staff_level = std::max(level / 2, 1);
  int left = random_.Below(kDiabloSpellCount) + 1;
  int spell = kSpellFirebolt;
  int chosen = 0;
  while (left > 0) {
    const int needed = SpellStaffLevel(spell);
    if (needed != -1 && staff_level >= needed) {
      --left;
      chosen = spell;
    }
    ++spell;
    if (!rules_.multiplayer && spell == kSpellResurrect) spell = kSpellTelekinesis;
    if (!rules_.multiplayer && spell == kSpellHealOther) spell = kSpellBloodStar;
    if (spell == kDiabloSpellCount) spell = kSpellFirebolt;
  }
  return chosen;
}

// "<base> of <spell>", with the base's short name where the long one is too wide.
std::string StaffName(std::string_view prefix, const BaseItem& base, const Spell& spell) {
  const std::string lead = prefix.empty() ? "" : std::string(prefix) + " ";
  std::string name = lead + std::string(base.name) + " of " + std::string(spell.name);
  if (!FitsPanel(name))
    name = lead + std::string(base.short_name) + " of " + std::string(spell.name);
  return name;
}

void Generator::AddStaffSpell(Item& item, int level, bool only_good) {
  // One staff in four gets ordinary affixes and keeps its base spell and charges.
  if (random_.OneIn(4)) {
    AddMagic(item, level / 2, level, kAffixStaff, only_good);
    return;
  }
  const int chosen = DrawStaffSpell(level);
  // The shareware cap to level 10 comes after the spell draw, so it limits only the prefix pool.
  if (Shareware() && level > 10) level = 10;
  const Spell& data = kSpells[static_cast<std::size_t>(chosen)];
  item.spell = static_cast<std::int8_t>(chosen);
  item.charges =
      data.staff_min_charges + random_.Below(data.staff_max_charges - data.staff_min_charges + 1);
  item.max_charges = item.charges;
  item.min_magic = data.min_magic;
  // 20 charges at a staff price of 100 add 20 * 100 / 5 = 400 to both values.
  const int price = item.charges * data.staff_price / 5;
  item.value += price;
  item.ivalue += price;

  // A prefix, one time in ten or always where only good ones are drawn.
  const Affix* prefix = nullptr;
  // The one-in-ten draw is made even when only_good is true, because it is evaluated first.
  if (random_.OneIn(10) || only_good) {
    // INT_MIN as the lower bound admits every prefix up to `level`.
    prefix = DrawAffix(item, kPrefixes, PrefixPool(kAffixStaff, INT_MIN, level, only_good, true));
  }
  const BaseItem& base = kBaseItems[static_cast<std::size_t>(item.row)];
  // `name` carries the spell without the prefix; `iname` adds the prefix when one was drawn.
  CopyName(item.name, StaffName("", base, data));
  if (prefix != nullptr) {
    item.prefix_effect = prefix->power.effect;
    CopyName(item.iname, StaffName(prefix->name, base, data));
  } else {
    CopyName(item.iname, NameOf(item.name));
  }
  // Run whether or not a prefix was drawn, after the spell price has raised the values.
  CalcValue(item);
}

void Generator::AddBonus(Item& item, int min_level, int max_level, bool only_good,
                         bool allow_spells) {
  // The lower bound is capped at 25; the upper bound is not.
  min_level = std::min(min_level, 25);
  switch (item.type) {
    case kTypeSword:
    case kTypeAxe:
    case kTypeMace:
      AddMagic(item, min_level, max_level, kAffixWeapon, only_good);
      break;
    case kTypeBow:
      AddMagic(item, min_level, max_level, kAffixBow, only_good);
      break;
    case kTypeShield:
      AddMagic(item, min_level, max_level, kAffixShield, only_good);
      break;
    case kTypeLightArmor:
    case kTypeHelm:
    case kTypeMediumArmor:
    case kTypeHeavyArmor:
      AddMagic(item, min_level, max_level, kAffixArmor, only_good);
      break;
    case kTypeStaff:
      // Only staves branch on allow_spells. AddStaffSpell gets the upper level.
      if (allow_spells) {
        AddStaffSpell(item, max_level, only_good);
      } else {
        AddMagic(item, min_level, max_level, kAffixStaff, only_good);
      }
      break;
    case kTypeRing:
    case kTypeAmulet:
      AddMagic(item, min_level, max_level, kAffixMisc, only_good);
      break;
    default:
      break;
  }
}

// The port's unique rows, for every item. Retail 1.09 unpacks five of them
// otherwise (the names "Gryphons Claw" and "Helm of Sprits", Hammer of
// Jholm's 4-10% more damage for the port's damage 4-10, Stormshield without
// its 50% lightning resistance, Ring of Engagement's 4-12 of the target's
// armor for 2), but the flag word cannot tell its items from the port's: it
// is 0 in every item the original game made and in every port-made unique
// of the last row drawn, the usual one.
void Generator::MakeUnique(Item& item, int unique) {
  // Powers apply in table order, each with its own draw. The identified value comes from the
  // table, and a kMiscUnique item's seed becomes the unique index.
  const UniqueItem& data = kUniqueItems[static_cast<std::size_t>(unique)];
  for (std::size_t i = 0; i < data.power_count; ++i) ApplyPower(item, data.powers[i]);
  CopyName(item.iname, data.name);
  if (data.graphic != kBaseGraphic) item.graphic = data.graphic;
  item.ivalue = data.value;
  if (item.misc == kMiscUnique) item.seed = static_cast<std::uint32_t>(unique);
  item.unique = unique;
  item.quality = kQualityUnique;
  item.create_info |= kCreateUnique;
}

// Running totals make a weighted pick: weights 2, 1 and 3 give totals 2, 3 and 6, so target 2
// picks the second row and target 5 the third. Unweighted, every row counts 1.
int Generator::PickDroppable(bool weighted, const std::function<bool(const BaseItem&)>& fits) {
  std::vector<std::pair<int, unsigned>> pool;
  unsigned total = 0;
  for (int row = 0; row < static_cast<int>(kBaseItems.size()); ++row) {
    if (!Available(row, rules_)) continue;
    const BaseItem& base = kBaseItems[static_cast<std::size_t>(row)];
    if (base.drop_weight == 0) continue;
    if ((base.spell == kSpellResurrect || base.spell == kSpellHealOther) && !rules_.multiplayer)
      continue;
    if (!fits(base)) continue;
    total += weighted ? base.drop_weight : 1;
    pool.emplace_back(row, total);
  }
  // An empty pool has a total of 0, so Below makes no draw, the search finds nothing and the
  // result is -1.
  const auto target = static_cast<unsigned>(std::max(random_.Below(static_cast<int>(total)), 0));
  const auto it = std::upper_bound(
      pool.begin(), pool.end(), target,
      [](unsigned t, const std::pair<int, unsigned>& entry) { return t < entry.second; });
  return it == pool.end() ? -1 : it->first;
}

// Uniques of the base kind that the level reaches, in table order.
std::vector<int> Generator::UniquesFor(int level, int unique_base) const {
  std::vector<int> found;
  for (int j = 0; j < kDiabloUniqueCount; ++j) {
    const UniqueItem& u = kUniqueItems[static_cast<std::size_t>(j)];
    if (u.unique_base == unique_base && level >= u.min_level) found.push_back(j);
  }
  return found;
}

// The unique a drop becomes, or -1: drawn with the chance `uper` among the
// uniques of its base kind up to its level. The original game always takes
// the last of them; the modern port, to let every unique drop, makes some
// with another and writes how many from the end in its flag word, which is
// 0 in every item the original game made: the port's rule covers both.
int Generator::DrawUnique(int row, int bonus_level, int uper, int unique_offset,
                          bool never_unique) {
  // Skips the single step that the chance draw would have taken.
  if (never_unique) {
    random_.Skip(1);
    return -1;
  }
  // Passes for draws up to uper: 16 in 100 for uper 15, and 1 in 100 for uper 0, where only a draw
  // of 0 passes.
  if (random_.Below(100) > uper) return -1;
  const std::vector<int> found =
      UniquesFor(bonus_level, kBaseItems[static_cast<std::size_t>(row)].unique_base);
  if (found.empty()) return -1;
  // The game takes one more step once it has a candidate list.
  random_.Skip(1);
  if (static_cast<std::size_t>(unique_offset) >= found.size()) return -1;
  // An offset of 0 takes the last candidate; an offset past the list gives -1.
  return found[found.size() - 1 - static_cast<std::size_t>(unique_offset)];
}

// A dungeon drop: the item at `level` with a chance of magic or unique.
// False where the seed of a quest unique names no unique of its base.
bool Generator::SetupDrop(Item& item, int row, std::uint32_t seed, int level, int uper,
                          bool only_good, int unique_offset, bool never_unique) {
  // A drop stores its seed, reseeds, and applies its base at half the level. Its creation info is
  // rebuilt from the level and the flags.
  item.seed = seed;
  Reseed(seed);
  ApplyBase(item, row, level / 2);
  item.create_info = static_cast<std::uint16_t>(level);
  if (only_good) item.create_info |= kCreateOnlyGood;
  if (uper == 15) {
    item.create_info |= kCreateUper15;
  } else if (uper == 1) {
    item.create_info |= kCreateUper1;
  }
  if (item.misc == kMiscUnique) {
    // An unequippable quest item returns with its base draws only.
    if (item.location == kLocationUnequippable) return true;
    // A quest unique keeps its row in its seed.
    if (seed > 109 ||
        kBaseItems[static_cast<std::size_t>(row)].unique_base != kUniqueItems[seed].unique_base) {
      return false;
    }
    MakeUnique(item, static_cast<int>(seed));
    return true;
  }
  int bonus_level = -1;
  // The draws come first and short-circuit: a first draw of 7 gives magic with one draw. Otherwise
  // a second draw is compared with the level, so 50 and then 15 at level 20 passes. The item kinds
  // are tested only after both draws fail.
  if (random_.Below(100) <= 10 || random_.Below(100) <= level || only_good ||
      item.misc == kMiscStaff || item.misc == kMiscRing || item.misc == kMiscAmulet) {
    bonus_level = level;
  }
  // An uper of 15 always sets the bonus level to level + 4: 20 becomes 24.
  if (uper == 15) bonus_level = level + 4;
  if (bonus_level != -1) {
    const int unique = DrawUnique(row, bonus_level, uper, unique_offset, never_unique);
    if (unique == -1) {
      AddBonus(item, bonus_level / 2, bonus_level, only_good, true);
    } else {
      MakeUnique(item, unique);
    }
  }
  // Maximum 40 draws Below(20) + 10 + 1, giving 11 to 30. Recreate later replaces the durability
  // with the packed one, but the draw still counts.
  if (item.quality != kQualityUnique && item.durability > 0 &&
      item.durability != kIndestructibleDurability) {
    item.durability = random_.Below(item.max_durability / 2) + item.max_durability / 4 + 1;
  }
  return true;
}

// Below(2) picks mana or healing. The one-in-three town portal draw is made only above level 1.
void Generator::MakeUseful(Item& item, std::uint32_t seed, int level) {
  item.seed = seed;
  Reseed(seed);
  int row = random_.Below(2) == 0 ? kManaRow : kHealingRow;
  if (level > 1 && random_.OneIn(3)) row = kTownPortalRow;
  ApplyBase(item, row, level);
  item.create_info = static_cast<std::uint16_t>(level | kCreateUseful);
}

// Make calls this only when a vendor bit is set; Pepin is the fallback.
Vendor VendorOf(std::uint16_t create_info) {
  if ((create_info & kCreateGriswold) != 0) return Vendor::Griswold;
  if ((create_info & kCreatePremium) != 0) return Vendor::Premium;
  if ((create_info & kCreateWirt) != 0) return Vendor::Wirt;
  if ((create_info & kCreateAdria) != 0) return Vendor::Adria;
  return Vendor::Pepin;
}

// Rings and amulets pass here, which is why Jewelry is tested after it.
bool Weaponry(const BaseItem& b) {
  return b.type != kTypeMisc && b.type != kTypeGold && b.type != kTypeStaff;
}
bool Jewelry(const BaseItem& b) { return b.type == kTypeRing || b.type == kTypeAmulet; }

// Mana potions, healing, town portal and oils strictly between the bounds are excluded; in single
// player, so are spells only multiplayer has.
bool AdriaSells(const BaseItem& b, bool mp) {
  if (b.type != kTypeMisc && b.type != kTypeStaff) return false;
  if (b.misc == kMiscMana || b.misc == kMiscFullMana || b.spell == kSpellTownPortal ||
      b.misc == kMiscFullHeal || b.misc == kMiscHeal ||
      (b.misc > kMiscOilFirst && b.misc < kMiscOilLast)) {
    return false;
  }
  return mp || (b.spell != kSpellResurrect && b.spell != kSpellHealOther);
}

bool PepinSells(const BaseItem& b, bool mp) {
  if (b.type != kTypeMisc) return false;
  if (b.misc == kMiscScroll) return b.spell == kSpellHealing;
  if (b.misc == kMiscTargetScroll) return b.spell == kSpellHealOther && mp;
  if (!mp && b.misc >= kMiscElixirStrength && b.misc <= kMiscElixirVitality) return true;
  return b.misc == kMiscRejuvenation || b.misc == kMiscFullRejuvenation;
}

// Whether the vendor draws this base item for stock of this level.
bool Sells(Vendor vendor, const BaseItem& b, int level, bool mp) {
  // Premium stock needs a minimum monster level from level / 4 to level: 5 to 20 at level 20.
  switch (vendor) {
    case Vendor::Griswold:
      return Weaponry(b) && !Jewelry(b) && b.min_monster_level <= level;
    case Vendor::Premium:
      return Weaponry(b) && !(mp && Jewelry(b)) && b.min_monster_level >= level / 4 &&
             b.min_monster_level <= level;
    case Vendor::Wirt:
      return Weaponry(b) && !(mp && Jewelry(b)) && b.min_monster_level <= level;
    case Vendor::Adria:
      return AdriaSells(b, mp) && b.min_monster_level <= level;
    case Vendor::Pepin:
      return PepinSells(b, mp) && b.min_monster_level <= level;
  }
  return false;
}

// Adria's and Pepin's potions and scrolls always in stock: no draw.
bool AlwaysInStock(Vendor vendor, int row) {
  if (vendor == Vendor::Adria)
    return row == kManaRow || row == kFullManaRow || row == kTownPortalRow;
  if (vendor == Vendor::Pepin)
    return row == kHealingRow || row == kFullHealingRow || row == kResurrectRow;
  return false;
}

// Every vendor's bonus draws good affixes only; Griswold and Pepin add none.
void Generator::AddVendorMagic(Item& item, Vendor vendor, int level) {
  switch (vendor) {
    case Vendor::Premium:
      AddBonus(item, level / 2, level, true, true);
      break;
    case Vendor::Wirt:
      AddBonus(item, level, 2 * level, true, true);
      break;
    case Vendor::Adria:
      // One item in twenty is magic, and every staff.
      if (random_.Below(100) <= 5 || item.misc == kMiscStaff)
        AddBonus(item, level, 2 * level, true, true);
      break;
    default:
      break;
  }
}

// False where the vendor has nothing of so low a level to draw from.
bool Generator::MakeTownItem(Item& item, int row, std::uint16_t create_info, std::uint32_t seed) {
  // Only Griswold's pick is weighted by drop weight; the other vendors pick each row equally.
  const int level = create_info & kCreateLevel;
  const Vendor vendor = VendorOf(create_info);
  if (AlwaysInStock(vendor, row)) {
    ApplyBase(item, row, level);
  } else {
    Reseed(seed);
    const bool mp = rules_.multiplayer;
    const int picked = PickDroppable(
        vendor == Vendor::Griswold, [&](const BaseItem& b) { return Sells(vendor, b, level, mp); });
    if (picked < 0) return false;
    ApplyBase(item, picked, level);
    AddVendorMagic(item, vendor, level);
  }
  // Seed and creation info are set after generation, so a town item keeps the packed values;
  // identification is overridden later by Recreate.
  item.seed = seed;
  item.create_info = create_info;
  item.identified = true;
  return true;
}

// Routes by the creation info: gold, starting item (info 0), town item and potion or scroll when
// the unique bit is clear, and otherwise a dungeon drop.
Result<Item> Generator::Make(const PackedItem& packed, int row) {
  Item item;
  item.flags = packed.flags;
  const std::uint16_t info = packed.create_info;
  if (row == kGoldRow) {
    InitFromBase(item, row);
    item.seed = packed.seed;
    item.create_info = info;
    item.value = packed.value;
    // 2500 or more is large, 1000 or less small, and anything between medium: 1500 is medium.
    item.graphic = item.value >= 2500
                       ? kGraphicGoldLarge
                       : (item.value <= 1000 ? kGraphicGoldSmall : kGraphicGoldMedium);
    return item;
  }
  if (info == 0) {  // a starting item
    InitFromBase(item, row);
    item.seed = packed.seed;
    return item;
  }
  if ((info & kCreateUnique) == 0) {
    if ((info & kCreateTown) != 0) {
      if (!MakeTownItem(item, row, info, packed.seed)) {
        return Error{ErrorCode::InvalidValue, "",
                     "the game cannot make it: its vendor sells nothing of level " +
                         std::to_string(info & kCreateLevel)};
      }
      return item;
    }
    if ((info & kCreateUseful) == kCreateUseful) {
      MakeUseful(item, packed.seed, info & kCreateLevel);
      return item;
    }
  }
  int uper = 0;
  if ((info & kCreateUper1) != 0) uper = 1;
  if ((info & kCreateUper15) != 0) uper = 15;
  // The bits under kFlagUniqueOffset, shifted down one, count uniques back from the end of
  // DrawUnique's list.
  const auto offset = static_cast<int>((packed.flags & kFlagUniqueOffset) >> 1);
  // A clear unique bit makes the drop skip its unique chance, costing one step.
  if (!SetupDrop(item, row, packed.seed, info & kCreateLevel, uper, (info & kCreateOnlyGood) != 0,
                 offset, (info & kCreateUnique) == 0)) {
    return Error{ErrorCode::InvalidValue, "",
                 "the game cannot make it: a quest item's seed names no unique item of its kind"};
  }
  // SetupDrop rebuilt the creation info without the pregen bit, so it is restored here.
  item.create_info |= info & kCreatePregen;
  item.identified = false;
  return item;
}

// Writes the four bytes Int32ToBytes gives for `value` at `offset`.
void Put32(RecordImage& image, std::size_t offset, std::int32_t value) {
  const auto bytes = Int32ToBytes(value);
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The record the game writes for the item, member for member.
ItemRecord ToRecord(const Item& item, int retail_index) {
  // The image starts zeroed, so every byte not written below stays 0.
  RecordImage image{};
  Put32(image, 0, static_cast<std::int32_t>(item.seed));
  image[4] = static_cast<std::uint8_t>(item.create_info & 0xFF);
  image[5] = static_cast<std::uint8_t>(item.create_info >> 8);
  Put32(image, 8, item.type);
  // Not fixed by the packed form; an item in a hero's inventory: at map
  // position 0, 0 (12-19), no drop animation (20-23, its length 28-31),
  // showing frame 1 (32-35) and not selectable (48).
  Put32(image, 32, 1);
  Put32(image, 36, 96);  // every item animation is 96 pixels wide
  Put32(image, 40, 16);  // and drawn 16 pixels left of its tile
  Put32(image, 56, item.identified ? 1 : 0);
  image[60] = static_cast<std::uint8_t>(item.quality);
  // The whole 64-byte arrays are copied, including bytes left after each NUL.
  std::copy(item.name.begin(), item.name.end(), image.begin() + 61);
  std::copy(item.iname.begin(), item.iname.end(), image.begin() + 125);
  image[189] = static_cast<std::uint8_t>(item.location);
  image[190] = item.item_class;
  Put32(image, 192, item.graphic);
  Put32(image, 196, item.value);
  Put32(image, 200, item.ivalue);
  Put32(image, 204, item.min_damage);
  Put32(image, 208, item.max_damage);
  Put32(image, 212, item.armor);
  Put32(image, 216, static_cast<std::int32_t>(item.special));
  Put32(image, 220, item.misc);
  Put32(image, 224, item.spell);
  Put32(image, 228, item.charges);
  Put32(image, 232, item.max_charges);
  Put32(image, 236, item.durability);
  Put32(image, 240, item.max_durability);
  // Fifteen bonuses in this order at 244, 248 and so on up to 300.
  const std::array<std::int16_t, 15> bonuses = {
      item.damage_percent, item.to_hit,      item.armor_percent,
      item.strength,       item.magic,       item.dexterity,
      item.vitality,       item.fire_resist, item.lightning_resist,
      item.magic_resist,   item.mana,        item.life,
      item.damage_points,  item.get_hit,     item.light};
  for (std::size_t i = 0; i < bonuses.size(); ++i) Put32(image, 244 + 4 * i, bonuses[i]);
  image[304] = static_cast<std::uint8_t>(item.spell_levels);
  Put32(image, 308, item.unique);
  Put32(image, 312, item.fire_min);
  Put32(image, 316, item.fire_max);
  Put32(image, 320, item.lightning_min);
  Put32(image, 324, item.lightning_max);
  Put32(image, 328, item.target_armor);
  image[332] = static_cast<std::uint8_t>(item.prefix_effect);
  image[333] = static_cast<std::uint8_t>(item.suffix_effect);
  Put32(image, 336, item.value_add1);
  Put32(image, 340, item.value_mult1);
  Put32(image, 344, item.value_add2);
  Put32(image, 348, item.value_mult2);
  image[352] = static_cast<std::uint8_t>(item.min_strength);
  image[353] = item.min_magic;
  image[354] = static_cast<std::uint8_t>(item.min_dexterity);
  // 356-359: whether the hero meets its requirements, set when a hero is checked.
  Put32(image, 360, retail_index);
  Put32(image, 364, static_cast<std::int32_t>(item.flags));
  // The image's 368 bytes become the record through FromImage.
  return FromImage(image);
}

// Recreate's reasons begin with this prefix, which Check strips.
Error CannotMake(const std::string& reason) {
  return Error{ErrorCode::InvalidValue, "", "the game cannot make it: " + reason};
}

}  // namespace

// Reads lowest byte first: seed at 0, creation info at 4, base index at 6, five one-byte members
// at 8 to 12, value at 13 and flags at 15 to 18.
PackedItem PackedItem::FromBytes(std::span<const std::uint8_t, kPackedSize> b) {
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
  };
  return PackedItem{.seed = u32(0),
                    .create_info = u16(4),
                    .base_index = u16(6),
                    .identified = b[8],
                    .durability = b[9],
                    .max_durability = b[10],
                    .charges = b[11],
                    .max_charges = b[12],
                    .value = u16(13),
                    .flags = u32(15)};
}

Result<ItemRecord> Recreate(const PackedItem& packed, Rules rules) {
  // Any item with the Hellfire bit fails at once.
  if ((packed.flags & kFlagHellfire) != 0) return CannotMake("a Hellfire item");
  int retail = packed.base_index;
  // Shareware numbers are moved to retail numbering before the row is looked up.
  if (rules.edition == Edition::Shareware) retail = RetailFromShareware(retail);
  const std::optional<int> row = RowFromRetail(retail);
  if (!row)
    return CannotMake("base index " + std::to_string(packed.base_index) +
                      " is outside the game's table");
  // Sixteen packed bytes, in this order, each give one character from their low seven bits; the
  // first 0 ends the name, so a name is at most 16 characters.
  if (*row == kEarRow) {
    // The hero's name is spread over the packed members, seven bits a byte.
    const std::uint32_t info = packed.create_info;
    const std::uint32_t value = packed.value;
    const std::array<std::uint32_t, 16> parts = {info >> 8U,
                                                 info,
                                                 packed.seed >> 24U,
                                                 packed.seed >> 16U,
                                                 packed.seed >> 8U,
                                                 packed.seed,
                                                 packed.identified,
                                                 packed.durability,
                                                 packed.max_durability,
                                                 packed.charges,
                                                 packed.max_charges,
                                                 value >> 8U,
                                                 packed.flags >> 24U,
                                                 packed.flags >> 16U,
                                                 packed.flags >> 8U,
                                                 packed.flags};
    std::string hero;
    for (const std::uint32_t part : parts) {
      const char c = static_cast<char>(part & 0x7FU);
      if (c == '\0') break;
      hero.push_back(c);
    }
    Item item;
    InitFromBase(item, kEarRow);
    CopyName(item.name, "Ear of " + hero);
    CopyName(item.iname, hero);
    // Value bits 6 and 7 select the graphic; the low six bits are the value.
    item.graphic = static_cast<std::uint8_t>(((packed.value >> 6U) & 3U) + kGraphicEarSorcerer);
    item.value = packed.value & 0x3F;
    item.create_info = packed.create_info;
    item.seed = packed.seed;
    // The ear keeps the retail number it came with.
    return ToRecord(item, retail);
  }
  if (!Available(*row, rules)) {
    return CannotMake("base index " + std::to_string(packed.base_index) +
                      " is not an item of this edition");
  }
  // A fresh Generator per item; it applies the edition and multiplayer rules to every choice.
  Generator generator(rules);
  Result<Item> made = generator.Make(packed, *row);
  if (!made) return made.error();
  Item& item = made.value();
  // Only bit 0 counts; PackOf keeps the quality above it.
  item.identified = (packed.identified & 1U) != 0;
  item.max_durability = packed.max_durability;
  // A maximum of 0 gives 0. Otherwise packed durability 0 with maximum 40 becomes 1, and 50
  // becomes 40.
  item.durability =
      item.max_durability == 0 ? 0 : std::clamp<int>(packed.durability, 1, item.max_durability);
  // The generated maximum bounds the packed one: a generated 40 with a packed 50 gives 40, and the
  // charges are then limited to that.
  item.max_charges = std::clamp<int>(packed.max_charges, 0, item.max_charges);
  item.charges = std::clamp<int>(packed.charges, 0, item.max_charges);
  // The flags are restored whatever generation did with them.
  item.flags = packed.flags;
  // The record names the row by its retail number, as the game writes it
  // (retail 156, past the table's end, is read as the staff of charged bolt).
  return ToRecord(item, RetailFromRow(*row).value_or(retail));
}

}  // namespace itemview::game
