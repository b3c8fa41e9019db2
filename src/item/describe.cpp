/*
 * Turns one item record into the text the game shows for it, and into one row for each field of
 * the game's layout. GameItem reads numbers and texts through the layout's fields. Describe picks
 * gold, identified or unidentified text and fills a Description with a colored title, lines and,
 * for a unique item, a box of the unique's effects. EffectLine gives each effect code its line. It
 * serves both the affix lines and the meanings that LayoutRows adds, through ValueMeaning, to each
 * field's number.
 */
#include "item/describe.h"

#include "game/tables.h"
#include "item/code_names.h"
#include "item/display.h"

namespace itemview {

namespace {

using namespace game;

// The record read through the game's layout.
class GameItem {
 public:
  // Converts the record into its layout image once, so every later read goes to the same bytes
  // without converting again.
  explicit GameItem(const ItemRecord& record) : image_(ToImage(record)) {}

  // Reads a field's number from the image; the numbers in this file come through this call.
  std::int64_t operator()(const GameField& field) const { return ReadNumber(image_, field); }
  // A field's text comes from its own bytes: `size` of them, starting at `offset` in the image.
  std::string Text(const GameField& field) const {
    return BoxText(image_.data() + field.offset, field.size);
  }

 private:
  RecordImage image_;
};

// References into the game's layout, looked up by member name when compiling, since a constexpr
// reference needs a constant initializer; each is read through GameItem.
constexpr const GameField& kType = GameMember("_itype");
constexpr const GameField& kIdentified = GameMember("_iIdentified");
constexpr const GameField& kQuality = GameMember("_iMagical");
constexpr const GameField& kName = GameMember("_iName");
constexpr const GameField& kIName = GameMember("_iIName");
constexpr const GameField& kClass = GameMember("_iClass");
constexpr const GameField& kValue = GameMember("_ivalue");
constexpr const GameField& kMinDam = GameMember("_iMinDam");
constexpr const GameField& kMaxDam = GameMember("_iMaxDam");
constexpr const GameField& kArmor = GameMember("_iAC");
constexpr const GameField& kFlags = GameMember("_iFlags");
constexpr const GameField& kMisc = GameMember("_iMiscId");
constexpr const GameField& kSpell = GameMember("_iSpell");
constexpr const GameField& kCharges = GameMember("_iCharges");
constexpr const GameField& kMaxCharges = GameMember("_iMaxCharges");
constexpr const GameField& kDur = GameMember("_iDurability");
constexpr const GameField& kMaxDur = GameMember("_iMaxDur");
constexpr const GameField& kDam = GameMember("_iPLDam");
constexpr const GameField& kToHitBonus = GameMember("_iPLToHit");
constexpr const GameField& kArmorBonus = GameMember("_iPLAC");
constexpr const GameField& kStr = GameMember("_iPLStr");
constexpr const GameField& kMag = GameMember("_iPLMag");
constexpr const GameField& kDex = GameMember("_iPLDex");
constexpr const GameField& kVit = GameMember("_iPLVit");
constexpr const GameField& kFire = GameMember("_iPLFR");
constexpr const GameField& kLightning = GameMember("_iPLLR");
constexpr const GameField& kMagicRes = GameMember("_iPLMR");
constexpr const GameField& kManaBonus = GameMember("_iPLMana");
constexpr const GameField& kLifeBonus = GameMember("_iPLHP");
constexpr const GameField& kDamMod = GameMember("_iPLDamMod");
constexpr const GameField& kGetHitBonus = GameMember("_iPLGetHit");
constexpr const GameField& kLightRadius = GameMember("_iPLLight");
constexpr const GameField& kSpellLevelsAdded = GameMember("_iSplLvlAdd");
constexpr const GameField& kUnique = GameMember("_iUid");
constexpr const GameField& kFireMin = GameMember("_iFMinDam");
constexpr const GameField& kFireMax = GameMember("_iFMaxDam");
constexpr const GameField& kLightningMin = GameMember("_iLMinDam");
constexpr const GameField& kLightningMax = GameMember("_iLMaxDam");
constexpr const GameField& kPrefix = GameMember("_iPrePower");
constexpr const GameField& kSuffix = GameMember("_iSufPower");
constexpr const GameField& kMinStr = GameMember("_iMinStr");
constexpr const GameField& kMinMag = GameMember("_iMinMag");
constexpr const GameField& kMinDex = GameMember("_iMinDex");

// A resistance at this percent or more is shown as the cap, not as its value.
constexpr std::int64_t kResistCap = 75;

// The parts one after the other.
template <class... Parts>
std::string Cat(const Parts&... parts) {
  // Each part is appended in turn, so any mix of std::string, string_view and C strings works:
  // Cat("a", N(2), "-", N(9)) gives "a2-9".
  std::string text;
  (text.append(parts), ...);
  return text;
}

std::string N(std::int64_t value) { return std::to_string(value); }
// A number with its sign always written: "+8", "-3", "+0".
std::string Signed(std::int64_t value) {
  std::string text = std::to_string(value);
  // std::to_string already writes "-" for a negative value, so only zero and positive values need
  // the sign added.
  if (value >= 0) text.insert(text.begin(), '+');
  return text;
}
// A product as the game's 32-bit arithmetic gives it: wrapped to 32 bits.
std::int64_t Wrap32(std::int64_t value) {
  // The cast to uint32 keeps the low 32 bits and the cast back reads them as signed: 10 *
  // 300000000 gives 3000000000, which reads back as -1294967296.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
std::string Range(std::int64_t low, std::int64_t high) { return Cat(N(low), "-", N(high)); }

// Below the cap the percent is signed, so 30 gives "Resist Fire : +30%" and -20 gives "Resist Fire
// : -20%"; 75 or 80 give "Resist Fire : 75% MAX".
std::string Resist(std::string_view what, std::int64_t percent) {
  return percent < kResistCap ? Cat("Resist ", what, " : ", Signed(percent), "%")
                              : Cat("Resist ", what, " : 75% MAX");
}

// The text of the last of `texts` whose flag the item has: where several
// are set, the game writes each in turn over the one before.
std::optional<std::string> LastFlagged(
    std::uint32_t flags, std::initializer_list<std::pair<std::uint32_t, const char*>> texts) {
  // Later pairs override earlier ones. Flags with both the 3% and the 5% mana bits give "hit
  // steals 5% mana"; with neither bit set the result is nothing, so no line is added.
  std::optional<std::string> line;
  for (const auto& [flag, text] : texts)
    if (flags & flag) line = text;
  return line;
}

// A spell's name as the game writes it ("Firebolt"); "spell N" for a
// number without a spell.
std::string SpellName(std::int64_t spell) {
  const std::string_view name = RetailSpellName(spell);
  return name.empty() ? "spell " + std::to_string(spell) : std::string(name);
}

// Levels 1 and 2 have their own wording, any value below 1 gives the decrease line, and any value
// above 2 gives no line at all.
std::optional<std::string> SpellLevelsLine(std::int64_t levels) {
  if (levels == 1) return "spells are increased 1 level";
  if (levels == 2) return "spells are increased 2 levels";
  if (levels < 1) return "spells are decreased 1 level";
  return std::nullopt;
}

// The line an effect writes for this item; nothing where the game writes
// none or only a blank.
std::optional<std::string> EffectLine(std::int64_t code, const GameItem& x) {
  // Read once, before the switch, for the cases that pick their text by special-effect bits.
  const auto flags = static_cast<std::uint32_t>(x(kFlags));
  switch (code) {
    // Paired cases give the same text: a curse reads the same field as its blessing, and the
    // stored value's sign, written by Signed, shows whether it adds or takes away.
    case kToHit:
    case kToHitCurse:
      return Cat("chance to hit : ", Signed(x(kToHitBonus)), "%");
    case kDamagePercent:
    case kDamagePercentCurse:
      return Cat(Signed(x(kDam)), "% damage");
    case kToHitDamage:
    case kToHitDamageCurse:
      return Cat("to hit: ", Signed(x(kToHitBonus)), "%, ", Signed(x(kDam)), "% damage");
    case kArmorPercent:
    case kArmorPercentCurse:
      return Cat(Signed(x(kArmorBonus)), "% armor");
    case kSetArmor:
    case kArmorCurse:
      return Cat("armor class: ", N(x(kArmor)));
    case kFireResist:
      return Resist("Fire", x(kFire));
    case kLightningResist:
      return Resist("Lightning", x(kLightning));
    case kMagicResist:
      return Resist("Magic", x(kMagicRes));
    case kAllResist:
      return Resist("All", x(kFire));
    case kSpellLevels:
      return SpellLevelsLine(x(kSpellLevelsAdded));
    case kExtraCharges:
      return "Extra charges";
    case kSpellCharges:
      return Cat(N(x(kMaxCharges)), " ", SpellName(x(kSpell)), " charges");
    case kFireDamage:
      return Cat("Fire hit damage: ", Range(x(kFireMin), x(kFireMax)));
    case kLightningDamage:
      return Cat("Lightning hit damage: ", Range(x(kLightningMin), x(kLightningMax)));
    case kStrength:
    case kStrengthCurse:
      return Cat(Signed(x(kStr)), " to strength");
    case kMagic:
    case kMagicCurse:
      return Cat(Signed(x(kMag)), " to magic");
    case kDexterity:
    case kDexterityCurse:
      return Cat(Signed(x(kDex)), " to dexterity");
    case kVitality:
    case kVitalityCurse:
      return Cat(Signed(x(kVit)), " to vitality");
    case kAttributes:
    case kAttributesCurse:
      return Cat(Signed(x(kStr)), " to all attributes");
    case kGetHit:
    case kGetHitCurse:
      return Cat(Signed(x(kGetHitBonus)), " damage from enemies");
    // The shift divides by 64 and floors, so 640 gives "+10" and -65 gives "-2".
    case kLife:
    case kLifeCurse:
      return Cat("Hit Points : ", Signed(x(kLifeBonus) >> 6));  // whole points, rounded down
    case kMana:
    case kManaCurse:
      return Cat("Mana : ", Signed(x(kManaBonus) >> 6));
    case kDurability:
      return "high durability";
    case kDurabilityCurse:
      return "decreased durability";
    case kIndestructible:
      return "indestructible";
    // The radius is shown as ten times its value, so 2 gives "+20% light radius". The curse
    // negates the value, so a stored -2 gives "-20% light radius" after its own "-".
    case kLight:
      return Cat("+", N(Wrap32(10 * x(kLightRadius))), "% light radius");
    case kLightCurse:
      return Cat("-", N(Wrap32(-10 * x(kLightRadius))), "% light radius");
    case kFireArrows:
      return Cat("fire arrows damage: ", Range(x(kFireMin), x(kFireMax)));
    case kLightningArrows:
      return Cat("lightning arrows damage ", Range(x(kLightningMin), x(kLightningMax)));
    case kInventoryGraphic:
      return std::nullopt;  // the game writes a single blank
    case kThorns:
      return "attacker takes 1-3 damage";
    case kNoMana:
      return "user loses all mana";
    case kNoHealPlayer:
      return "you can't heal";
    case kHalfTrapDamage:
      return "absorbs half of trap damage";
    case kKnockback:
      return "knocks target back";
    case kTripleDamageDemons:
      return "+200% damage vs. demons";
    case kAllResistZero:
      return "All Resistance equals 0";
    case kNoHealMonster:
      return "hit monster doesn't heal";
    case kStealMana:
      return LastFlagged(flags, {{special::kStealMana3, "hit steals 3% mana"},
                                 {special::kStealMana5, "hit steals 5% mana"}});
    case kStealLife:
      return LastFlagged(flags, {{special::kStealLife3, "hit steals 3% life"},
                                 {special::kStealLife5, "hit steals 5% life"}});
    case kTargetArmor:
      return "damages target's armor";
    case kFastAttack:
      return LastFlagged(flags, {{special::kQuickAttack, "quick attack"},
                                 {special::kFastAttack, "fast attack"},
                                 {special::kFasterAttack, "faster attack"},
                                 {special::kFastestAttack, "fastest attack"}});
    case kFastRecovery:
      return LastFlagged(flags, {{special::kFastRecovery, "fast hit recovery"},
                                 {special::kFasterRecovery, "faster hit recovery"},
                                 {special::kFastestRecovery, "fastest hit recovery"}});
    case kFastBlock:
      return "fast block";
    case kDamagePoints:
      return Cat("adds ", N(x(kDamMod)), " points to damage");
    case kRandomArrowSpeed:
      return "fires random speed arrows";
    case kSetDamage:
      return "unusual item damage";
    case kSetDurability:
      return "altered durability";
    case kFastSwing:
      return "Faster attack swing";
    case kOneHanded:
      return "one handed sword";
    case kDrainLife:
      return "constantly lose hit points";
    case kRandomStealLife:
      return "life stealing";
    case kNoStrengthNeeded:
      return "no strength requirement";
    case kInfravision:
      return "see with infravision";
    case kArmorToLife:
      return "Armor class added to life";
    case kManaToArmor:
      return "10% of mana added to armor";
    case kFireResistByLevel:
      // A zero or negative resistance gives no line. A positive one is signed, so 15 gives "Resist
      // Fire : +15%", with no cap as Resist applies.
      if (x(kFire) <= 0) return std::nullopt;  // the game writes a single blank
      return Cat("Resist Fire : ", Signed(x(kFire)), "%");
    default:
      // A code not named above still gets a line, so an affix with an unlisted effect is never
      // left out.
      return "Another ability (NW)";
  }
}

// Adds the line only when there is one, so callers can pass any optional result without checking
// it.
void Add(std::vector<std::string>& lines, std::optional<std::string> line) {
  if (line) lines.push_back(std::move(*line));
}

// "damage: 2-10  Dur: 31/40" or "armor: 25  Indestructible"; nothing for
// items that are neither weapons nor armor.
std::optional<std::string> ClassLine(const GameItem& x) {
  // Durability equal to the game's indestructible value replaces the current/maximum pair; the
  // same suffix follows both weapon damage and armor.
  const std::string durability = x(kMaxDur) == kIndestructibleDurability
                                     ? "  Indestructible"
                                     : Cat("  Dur: ", N(x(kDur)), "/", N(x(kMaxDur)));
  if (x(kClass) == kClassWeapon) return Cat("damage: ", Range(x(kMinDam), x(kMaxDam)), durability);
  if (x(kClass) == kClassArmor) return Cat("armor: ", N(x(kArmor)), durability);
  return std::nullopt;
}

std::optional<std::string> ChargesLine(const GameItem& x) {
  // Only a staff with a nonzero maximum shows charges. A staff with maximum 0, or any other misc
  // id, gives nothing.
  if (x(kMisc) != kMiscStaff || x(kMaxCharges) == 0) return std::nullopt;
  return Cat("Charges: ", N(x(kCharges)), "/", N(x(kMaxCharges)));
}

std::string_view PotionText(std::int64_t misc) {
  // A code without a case gives an empty view; the caller then adds no effect line but still adds
  // "Right click to use".
  switch (misc) {
    case 0x02:
      return "fully recover life";
    case 0x03:
      return "recover partial life";
    case 0x04:
      return "recover life";
    case 0x05:
      return "deadly heal";
    case 0x06:
      return "recover mana";
    case 0x07:
      return "fully recover mana";
    case 0x0A:
      return "increase strength";
    case 0x0B:
      return "increase magic";
    case 0x0C:
      return "increase dexterity";
    case 0x0D:
      return "increase vitality";
    case 0x0E:
    case 0x0F:
      return "decrease strength";
    case 0x10:
      return "decrease dexterity";
    case 0x11:
      return "decrease vitality";
    case 0x12:
      return "recover life and mana";
    case 0x13:
      return "fully recover life and mana";
    default:
      return {};
  }
}

// What using the item does, then what it requires.
void AddUseAndRequirements(const GameItem& x, std::vector<std::string>& lines) {
  const std::int64_t misc = x(kMisc);
  // Each misc id adds its own lines and the checks are not exclusive, so an id inside the usable
  // range gets both its potion text and the use prompt.
  if (misc == kMiscScroll) lines.emplace_back("Right-click to read");
  if (misc == kMiscTargetScroll) {
    lines.emplace_back("Right-click to read, then");
    lines.emplace_back("left-click to target");
  }
  if (misc >= kMiscUseFirst && misc <= kMiscUseLast) {
    if (const std::string_view text = PotionText(misc); !text.empty()) lines.emplace_back(text);
    lines.emplace_back("Right click to use");
  }
  if (misc == kMiscBook) lines.emplace_back("Right click to read");
  if (misc == kMiscMapOfDoom) lines.emplace_back("Right click to view");
  if (misc == kMiscEar) lines.push_back(Cat("Level : ", N(x(kValue))));

  const std::int64_t str = x(kMinStr), mag = x(kMinMag), dex = x(kMinDex);
  // Requirements are skipped when the three minimums sum to zero. Otherwise only the nonzero ones
  // are listed, so 25 Str and 30 Dex give "Required: 25 Str 30 Dex".
  if (str + mag + dex == 0) return;
  std::string required = "Required:";
  if (str != 0) required.append(Cat(" ", N(str), " Str"));
  if (mag != 0) required.append(Cat(" ", N(mag), " Mag"));
  if (dex != 0) required.append(Cat(" ", N(dex), " Dex"));
  lines.push_back(std::move(required));
}

std::optional<UniqueBox> UniqueBoxOf(const GameItem& x) {
  // Only an index the unique table knows gives a box. Its effects take their values from this
  // item's own fields, not from the table.
  const std::optional<RetailUniqueItem> unique = RetailUnique(x(kUnique));
  if (!unique) return std::nullopt;
  UniqueBox box{std::string(unique->name), {}, unique->power_count};
  // Effects that give no line are skipped, so the box can hold fewer lines than its power count.
  for (std::size_t i = 0; i < unique->power_count; ++i)
    Add(box.lines, EffectLine(unique->powers[i].effect, x));
  return box;
}

// An identified item: what it is, its effects, then its use.
void DescribeIdentified(const GameItem& x, Description& d) {
  // The order is fixed: class line, charges, prefix then suffix effect, the unique marker, then
  // use and requirements. DescriptionLines keeps that order.
  Add(d.lines, ClassLine(x));
  Add(d.lines, ChargesLine(x));
  for (const GameField* affix : {&kPrefix, &kSuffix})
    if (const std::int64_t code = x(*affix); code != kNoEffect) Add(d.lines, EffectLine(code, x));
  if (x(kQuality) == kQualityUnique) {
    d.lines.emplace_back("unique item");
    d.unique = UniqueBoxOf(x);
  }
  AddUseAndRequirements(x, d.lines);
}

// An item not identified: what it is and that it is not identified.
void DescribeUnidentified(const GameItem& x, Description& d) {
  // Any quality other than 0 counts as magical here, unique included.
  const bool magical = x(kQuality) != 0;
  // A weapon's charges line comes before "Not Identified" and armor's comes after it. Rings and
  // amulets get "Not Identified" whatever their quality; other items get only their use lines.
  if (x(kClass) == kClassWeapon) {
    Add(d.lines, ClassLine(x));
    Add(d.lines, ChargesLine(x));
    if (magical) d.lines.emplace_back("Not Identified");
  }
  if (x(kClass) == kClassArmor) {
    Add(d.lines, ClassLine(x));
    if (magical) d.lines.emplace_back("Not Identified");
    Add(d.lines, ChargesLine(x));
  }
  if (x(kType) == kTypeRing || x(kType) == kTypeAmulet) d.lines.emplace_back("Not Identified");
  AddUseAndRequirements(x, d.lines);
}

// A member's value in words, or "" where the number says it all.
std::string ValueMeaning(const GameField& field, std::int64_t v, const GameItem& x) {
  // A code without a name reads as "unknown code N": quality 5, for example, gives "unknown code
  // 5".
  const auto known = [v](std::string_view name) {
    return name.empty() ? Cat("unknown code ", N(v)) : std::string(name);
  };
  switch (field.reading) {
    case Reading::Flag:
      return v != 0 ? "yes" : "no";
    case Reading::CreateInfo:
      return CreateInfoText(static_cast<std::uint32_t>(v));
    case Reading::Quality:
      return known(QualityName(v));
    case Reading::EquipLocation:
      // -1 is handled before the table lookup; NameOf gives "" for negatives, so it would
      // otherwise show as an unknown code.
      return v == -1 ? "invalid" : known(EquipLocationName(v));
    case Reading::ItemClass:
      return known(ClassName(v));
    case Reading::ItemType:
      return v == -1 ? "none" : known(TypeName(v));
    case Reading::MiscId:
      return v == -1 ? "invalid" : known(MiscName(v));
    case Reading::Spell:
      return v == 0 ? "none" : SpellName(v);
    case Reading::Effect:
      if (v == kNoEffect) return "none";
      // Uses the same text as the item's description. An effect that writes no line is named by
      // its number instead, as "effect N, shows no text".
      return EffectLine(v, x).value_or(Cat("effect ", N(v), ", shows no text"));
    case Reading::SpecialFlags: {
      const std::string names = SpecialFlagNames(static_cast<std::uint32_t>(v));
      return names.empty() ? "none" : names;
    }
    case Reading::SixtyFourths:
      return Cat(SixtyFourthsText(static_cast<std::int32_t>(v)), " points");
    case Reading::UniqueIndex: {
      // Only a unique item reads the table; the others leave the row as made.
      if (x(kQuality) != kQualityUnique) return "not a unique item";
      const std::optional<RetailUniqueItem> unique = RetailUnique(v);
      return unique ? std::string(unique->name) : "not a row of the table";
    }
    case Reading::Padding:
    case Reading::Number:
    case Reading::Address:
    case Reading::Text:
      // Plain numbers, padding, addresses and text need no words; the empty result makes
      // LayoutRows leave the meaning as the role alone.
      break;
  }
  return {};
}

}  // namespace

std::string_view ColorName(TitleColor color) {
  // White, and any value outside the enum, reach the shared "white" after the switch.
  switch (color) {
    case TitleColor::Blue:
      return "blue";
    case TitleColor::Gold:
      return "gold";
    case TitleColor::White:
      break;
  }
  return "white";
}

Description Describe(const ItemRecord& record) {
  const GameItem x(record);
  Description d;
  // Gold gets only a title built from its value, such as "1 gold piece" or "250 gold pieces", with
  // no color set and no lines.
  if (x(kType) == kTypeGold) {
    const std::int64_t gold = x(kValue);
    d.title = Cat(N(gold), " gold ", gold == 1 ? "piece" : "pieces");
    return d;
  }
  // Magic items show blue and unique items show gold; other qualities keep the Description's
  // default color.
  if (x(kQuality) == kQualityMagic) d.color = TitleColor::Blue;
  if (x(kQuality) == kQualityUnique) d.color = TitleColor::Gold;
  const bool identified = x(kIdentified) != 0;
  // An identified item shows its identified name field; any other item shows its base name.
  d.title = x.Text(identified ? kIName : kName);
  identified ? DescribeIdentified(x, d) : DescribeUnidentified(x, d);
  return d;
}

std::vector<std::string> DescriptionLines(const Description& description) {
  // The title comes first, then the item lines. A unique box follows after one empty line, with
  // its name above its own lines.
  std::vector<std::string> lines{description.title};
  lines.insert(lines.end(), description.lines.begin(), description.lines.end());
  if (description.unique) {
    lines.emplace_back();
    lines.push_back(description.unique->name);
    lines.insert(lines.end(), description.unique->lines.begin(), description.unique->lines.end());
  }
  return lines;
}

std::vector<LayoutRow> LayoutRows(const ItemRecord& record) {
  const GameItem x(record);
  std::vector<LayoutRow> rows;
  // One row for each layout field, in layout order.
  rows.reserve(kGameLayout.size());
  for (const GameField& field : kGameLayout) {
    // The meaning starts as the field's role; the value and number are filled in below according
    // to how the field is read.
    LayoutRow row{&field, std::nullopt, {}, std::string(field.role), BoxOf(field)};
    // Text fields get only their text, and their number stays empty.
    if (field.reading == Reading::Text) {
      row.value = x.Text(field);
    } else {
      const std::int64_t v = x(field);
      row.number = v;
      row.value = N(v);
      // Words are appended after ": " only when there are some, so a plain number field shows its
      // role alone while a flag shows its role followed by ": yes" or ": no".
      if (const std::string words = ValueMeaning(field, v, x); !words.empty())
        row.meaning.append(": ").append(words);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace itemview
