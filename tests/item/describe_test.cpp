// The expected texts are the game's own (Diablo 1.09: the item box of the
// inventory and the unique box), worked out from the game's code for each
// record, not taken from this program's output.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "item/describe.h"
#include "item/game_layout.h"
#include "support/items.h"

namespace itemview {
namespace {

using Lines = std::vector<std::string>;
using testing::Item;
using testing::Values;

// Returns base with more appended after it. base is taken by value, so the shared longSword values
// stay as they are for the next case.
Values With(Values base, const Values& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Game codes used below.
constexpr std::int64_t kWeapon = 1, kArmor = 2, kMisc = 3;
// Quality codes for _iMagical; a case that leaves _iMagical unset is a normal item.
constexpr std::int64_t kMagic = 1, kUnique = 2;
// _itype codes. Ring and amulet cases show "Not Identified" whatever their quality.
constexpr std::int64_t kRing = 12, kAmulet = 13, kGold = 11;

// One effect as the prefix of an identified misc item, which has no other
// line: the line the game writes for it, or none.
TEST(Describe, EachEffectWritesTheGamesLine) {
  // code goes into _iPrePower on an identified misc item, whose box has no damage, armor or
  // requirement line. So lines holds only what the effect writes, and is empty where the game
  // writes nothing or a blank.
  struct Case {
    std::int64_t code;
    Values values;
    Lines lines;
  };
  // Hit points and mana are held in 64ths and shifted right: 100 gives +1, 1568 gives +24, and
  // -650 gives -11, rounding down. Light is multiplied by 10 in 32 bits, so 429496730 wraps to 4
  // and 2147483647 to -10, printed after the plus sign. The decrease line prints a minus and the
  // negated product: -4 gives 40, and -2147483648, whose product wraps to 0, gives "-0%".
  const Case cases[] = {
      {0x00, {{"_iPLToHit", 15}}, {"chance to hit : +15%"}},
      {0x01, {{"_iPLToHit", -6}}, {"chance to hit : -6%"}},
      {0x02, {{"_iPLDam", 88}}, {"+88% damage"}},
      {0x03, {{"_iPLDam", -50}}, {"-50% damage"}},
      {0x04, {{"_iPLToHit", 8}, {"_iPLDam", 42}}, {"to hit: +8%, +42% damage"}},
      {0x05, {{"_iPLToHit", -10}, {"_iPLDam", -30}}, {"to hit: -10%, -30% damage"}},
      {0x06, {{"_iPLAC", 30}}, {"+30% armor"}},
      {0x07, {{"_iPLAC", -25}}, {"-25% armor"}},
      {0x08, {{"_iPLFR", 74}}, {"Resist Fire : +74%"}},
      {0x08, {{"_iPLFR", 75}}, {"Resist Fire : 75% MAX"}},
      {0x09, {{"_iPLLR", 55}}, {"Resist Lightning : +55%"}},
      {0x09, {{"_iPLLR", 80}}, {"Resist Lightning : 75% MAX"}},
      {0x0A, {{"_iPLMR", -5}}, {"Resist Magic : -5%"}},
      {0x0A, {{"_iPLMR", 75}}, {"Resist Magic : 75% MAX"}},
      {0x0B, {{"_iPLFR", 15}, {"_iPLLR", 99}}, {"Resist All : +15%"}},  // reads fire only
      {0x0B, {{"_iPLFR", 75}}, {"Resist All : 75% MAX"}},
      {0x0C, {}, {"Another ability (NW)"}},  // a beta effect 1.09 has no text for
      {0x0E, {{"_iSplLvlAdd", 1}}, {"spells are increased 1 level"}},
      {0x0E, {{"_iSplLvlAdd", 2}}, {"spells are increased 2 levels"}},
      {0x0E, {{"_iSplLvlAdd", -2}}, {"spells are decreased 1 level"}},
      {0x0E, {{"_iSplLvlAdd", 3}}, {}},  // no text: the game repeats the line before
      {0x0F, {}, {"Extra charges"}},
      {0x10, {{"_iFMinDam", 1}, {"_iFMaxDam", 10}}, {"Fire hit damage: 1-10"}},
      {0x11, {{"_iLMinDam", 2}, {"_iLMaxDam", 20}}, {"Lightning hit damage: 2-20"}},
      {0x13, {{"_iPLStr", 5}}, {"+5 to strength"}},
      {0x14, {{"_iPLStr", -3}}, {"-3 to strength"}},
      {0x15, {{"_iPLMag", 25}}, {"+25 to magic"}},
      {0x16, {{"_iPLMag", -10}}, {"-10 to magic"}},
      {0x17, {{"_iPLDex", 7}}, {"+7 to dexterity"}},
      {0x18, {{"_iPLDex", -5}}, {"-5 to dexterity"}},
      {0x19, {{"_iPLVit", 0}}, {"+0 to vitality"}},
      {0x1A, {{"_iPLVit", -7}}, {"-7 to vitality"}},
      {0x1B, {{"_iPLStr", 3}, {"_iPLDex", 9}}, {"+3 to all attributes"}},  // reads strength
      {0x1C, {{"_iPLStr", -5}}, {"-5 to all attributes"}},
      {0x1D, {{"_iPLGetHit", 3}}, {"+3 damage from enemies"}},
      {0x1E, {{"_iPLGetHit", -2}}, {"-2 damage from enemies"}},
      {0x1F, {{"_iPLHP", 55 * 64}}, {"Hit Points : +55"}},
      {0x1F, {{"_iPLHP", 100}}, {"Hit Points : +1"}},
      {0x20, {{"_iPLHP", -650}}, {"Hit Points : -11"}},  // shifted right: rounds down
      {0x21, {{"_iPLMana", 1568}}, {"Mana : +24"}},
      {0x22, {{"_iPLMana", -650}}, {"Mana : -11"}},
      {0x23, {}, {"high durability"}},
      {0x24, {}, {"decreased durability"}},
      {0x25, {}, {"indestructible"}},
      {0x26, {{"_iPLLight", 2}}, {"+20% light radius"}},
      {0x27, {{"_iPLLight", -4}}, {"-40% light radius"}},
      // The game's 32-bit products wrap.
      {0x26, {{"_iPLLight", 429496730}}, {"+4% light radius"}},
      {0x26, {{"_iPLLight", 2147483647}}, {"+-10% light radius"}},
      {0x27, {{"_iPLLight", -2147483647 - 1}}, {"-0% light radius"}},
      {0x27, {{"_iPLLight", 214748365}}, {"-2147483646% light radius"}},
      {0x2A, {{"_iFMinDam", 1}, {"_iFMaxDam", 6}}, {"fire arrows damage: 1-6"}},
      {0x2B, {{"_iLMinDam", 1}, {"_iLMaxDam", 10}}, {"lightning arrows damage 1-10"}},
      {0x2C, {}, {}},  // the game writes a single blank
      {0x2D, {}, {"attacker takes 1-3 damage"}},
      {0x2E, {}, {"user loses all mana"}},
      {0x2F, {}, {"you can't heal"}},
      {0x34, {}, {"absorbs half of trap damage"}},
      {0x35, {}, {"knocks target back"}},
      {0x36, {}, {"hit monster doesn't heal"}},
      {0x37, {{"_iFlags", 0x2000}}, {"hit steals 3% mana"}},
      {0x37, {{"_iFlags", 0x6000}}, {"hit steals 5% mana"}},
      {0x37, {}, {}},
      {0x38, {{"_iFlags", 0x8000}}, {"hit steals 3% life"}},
      {0x38, {{"_iFlags", 0x10000}}, {"hit steals 5% life"}},
      {0x39, {}, {"damages target's armor"}},
      {0x3A, {{"_iFlags", 0x20000}}, {"quick attack"}},
      {0x3A, {{"_iFlags", 0x40000}}, {"fast attack"}},
      {0x3A, {{"_iFlags", 0x80000}}, {"faster attack"}},
      {0x3A, {{"_iFlags", 0x1E0000}}, {"fastest attack"}},
      {0x3A, {}, {}},
      {0x3B, {{"_iFlags", 0x200000}}, {"fast hit recovery"}},
      {0x3B, {{"_iFlags", 0x400000}}, {"faster hit recovery"}},
      {0x3B, {{"_iFlags", 0xE00000}}, {"fastest hit recovery"}},
      {0x3C, {}, {"fast block"}},
      {0x3D, {{"_iPLDamMod", 11}}, {"adds 11 points to damage"}},
      {0x3E, {}, {"fires random speed arrows"}},
      {0x3F, {}, {"unusual item damage"}},
      {0x40, {}, {"altered durability"}},
      {0x41, {}, {"no strength requirement"}},
      {0x42, {{"_iMaxCharges", 10}, {"_iSpell", 3}}, {"10 Lightning charges"}},
      {0x42, {{"_iMaxCharges", 3}, {"_iSpell", 36}}, {"3 Bone Spirit charges"}},
      {0x42, {{"_iMaxCharges", 5}, {"_iSpell", 37}}, {"5 spell 37 charges"}},
      {0x42, {{"_iMaxCharges", 5}, {"_iSpell", 0}}, {"5 spell 0 charges"}},
      {0x43, {}, {"Faster attack swing"}},
      {0x44, {}, {"one handed sword"}},
      {0x45, {}, {"+200% damage vs. demons"}},
      {0x46, {}, {"All Resistance equals 0"}},
      {0x48, {}, {"constantly lose hit points"}},
      {0x49, {}, {"life stealing"}},
      {0x4A, {}, {"see with infravision"}},
      {0x4B, {{"_iAC", 25}}, {"armor class: 25"}},
      {0x4C, {}, {"Armor class added to life"}},
      {0x4D, {}, {"10% of mana added to armor"}},
      {0x4E, {{"_iPLFR", 10}}, {"Resist Fire : +10%"}},
      {0x4E, {{"_iPLFR", 0}}, {}},
      {0x4F, {{"_iAC", 3}}, {"armor class: 3"}},
      {0x50, {}, {"Another ability (NW)"}},
      {0xFE, {}, {"Another ability (NW)"}},  // -2: any code but -1 is an effect
  };
  // Each case is built as an identified misc item, so the prefix is the only source of lines.
  for (const Case& c : cases) {
    // Resistances of 75 or more are written as "75% MAX", so 80 gives the same line as 75. A
    // charge spell without a retail name, 37 or 0, is written by its number.
    const Description d = Describe(
        Item(With(c.values, {{"_iIdentified", 1}, {"_iClass", kMisc}, {"_iPrePower", c.code}})));
    EXPECT_EQ(d.lines, c.lines) << "effect " << c.code;
  }
}

TEST(Describe, ItemsAsTheGameShowsThem) {
  // what labels the case in SCOPED_TRACE. title, color and lines are the box's heading and the
  // lines under it.
  struct Case {
    std::string what;
    ItemRecord record;
    std::string title;
    TitleColor color;
    Lines lines;
  };
  // The long sword's base values, shared through With by the issue case and the unidentified magic
  // weapon.
  const Values longSword = {{"_iClass", kWeapon}, {"_iMinDam", 2},  {"_iMaxDam", 10},
                            {"_iMinStr", 30},     {"_iMinDex", 30}, {"_iMaxDur", 40}};
  // Item takes the values, then the unidentified name, then the identified name. The title shows
  // the second name only when _iIdentified is set, so "Brutal Long Sword" stays "Long Sword". A
  // maximum durability of 255 replaces the Dur part with Indestructible, whatever the current
  // durability. A charges line appears only when the staff holds charges, and it comes before the
  // effects or "Not Identified".
  const Case cases[] = {
      {"the issue's example: an identified magic weapon",
       Item(With(longSword, {{"_iIdentified", 1},
                             {"_iMagical", kMagic},
                             {"_iDurability", 27},
                             {"_iPrePower", 0x04},
                             {"_iPLToHit", 8},
                             {"_iPLDam", 42},
                             {"_iSufPower", 0x17},
                             {"_iPLDex", 7}}),
            "Long Sword", "Fine Long Sword of skill"),
       "Fine Long Sword of skill",
       TitleColor::Blue,
       {"damage: 2-10  Dur: 27/40", "to hit: +8%, +42% damage", "+7 to dexterity",
        "Required: 30 Str 30 Dex"}},
      {"indestructible weapon",
       Item({{"_iIdentified", 1},
             {"_iClass", kWeapon},
             {"_iMinDam", 4},
             {"_iMaxDam", 12},
             {"_iDurability", 255},
             {"_iMaxDur", 255}},
            "", "Broad Sword"),
       "Broad Sword",
       TitleColor::White,
       {"damage: 4-12  Indestructible"}},
      {"armor, and indestructible armor",
       Item({{"_iIdentified", 1},
             {"_iClass", kArmor},
             {"_iAC", 14},
             {"_iDurability", 57},
             {"_iMaxDur", 60},
             {"_iMinStr", 50}},
            "", "Great Helm"),
       "Great Helm",
       TitleColor::White,
       {"armor: 14  Dur: 57/60", "Required: 50 Str"}},
      {"indestructible armor",
       Item({{"_iClass", kArmor}, {"_iAC", 60}, {"_iMaxDur", 255}}, "Full Plate Mail", ""),
       "Full Plate Mail",
       TitleColor::White,
       {"armor: 60  Indestructible"}},
      {"identified magic staff: charges before the effects",
       Item({{"_iIdentified", 1},
             {"_iMagical", kMagic},
             {"_iClass", kWeapon},
             {"_iMinDam", 2},
             {"_iMaxDam", 4},
             {"_iDurability", 25},
             {"_iMaxDur", 25},
             {"_iMiscId", 0x17},
             {"_iCharges", 20},
             {"_iMaxCharges", 40},
             {"_iPrePower", 0x0F},
             {"_iMinMag", 15}},
            "Short Staff of Firebolt", "Plentiful Short Staff of Firebolt"),
       "Plentiful Short Staff of Firebolt",
       TitleColor::Blue,
       {"damage: 2-4  Dur: 25/25", "Charges: 20/40", "Extra charges", "Required: 15 Mag"}},
      {"a staff without charges has no charges line",
       Item({{"_iClass", kWeapon},
             {"_iMinDam", 2},
             {"_iMaxDam", 4},
             {"_iDurability", 25},
             {"_iMaxDur", 25},
             {"_iMiscId", 0x17}},
            "Short Staff", ""),
       "Short Staff",
       TitleColor::White,
       {"damage: 2-4  Dur: 25/25"}},
      {"unidentified magic weapon: its plain name, blue, no effects",
       Item(With(longSword, {{"_iMagical", kMagic},
                             {"_iDurability", 40},
                             {"_iPrePower", 0x02},
                             {"_iPLDam", 88}}),
            "Long Sword", "Brutal Long Sword"),
       "Long Sword",
       TitleColor::Blue,
       {"damage: 2-10  Dur: 40/40", "Not Identified", "Required: 30 Str 30 Dex"}},
      {"unidentified magic staff: charges before \"Not Identified\"",
       Item({{"_iMagical", kMagic},
             {"_iClass", kWeapon},
             {"_iMinDam", 2},
             {"_iMaxDam", 4},
             {"_iDurability", 20},
             {"_iMaxDur", 25},
             {"_iMiscId", 0x17},
             {"_iCharges", 37},
             {"_iMaxCharges", 45}},
            "Short Staff of Firebolt", "Plentiful Short Staff of Firebolt"),
       "Short Staff of Firebolt",
       TitleColor::Blue,
       {"damage: 2-4  Dur: 20/25", "Charges: 37/45", "Not Identified"}},
      {"unidentified unique armor: gold, no unique box",
       Item({{"_iMagical", kUnique},
             {"_iClass", kArmor},
             {"_iAC", 25},
             {"_iDurability", 135},
             {"_iMaxDur", 135},
             {"_iUid", 70},
             {"_iMinStr", 20}},
            "Studded Leather Armor", "The Gladiator's Bane"),
       "Studded Leather Armor",
       TitleColor::Gold,
       {"armor: 25  Dur: 135/135", "Not Identified", "Required: 20 Str"}},
      {"unidentified normal weapon: nothing to identify",
       Item({{"_iClass", kWeapon},
             {"_iMinDam", 2},
             {"_iMaxDam", 6},
             {"_iDurability", 24},
             {"_iMaxDur", 24},
             {"_iMinStr", 18}},
            "Short Sword", "Short Sword"),
       "Short Sword",
       TitleColor::White,
       {"damage: 2-6  Dur: 24/24", "Required: 18 Str"}},
      {"unidentified ring",
       Item({{"_itype", kRing}, {"_iMagical", kMagic}, {"_iClass", kMisc}, {"_iMiscId", 0x19}},
            "Ring", "Sapphire Ring of wizardry"),
       "Ring",
       TitleColor::Blue,
       {"Not Identified"}},
      {"unidentified amulet, even of normal quality",
       Item({{"_itype", kAmulet}, {"_iClass", kMisc}}, "Amulet", ""),
       "Amulet",
       TitleColor::White,
       {"Not Identified"}},
      {"one gold piece: white whatever the quality",
       Item({{"_itype", kGold}, {"_ivalue", 1}, {"_iMagical", kUnique}, {"_iClass", 4}}, "Gold",
            ""),
       "1 gold piece",
       TitleColor::White,
       {}},
      {"gold pieces",
       Item({{"_itype", kGold}, {"_ivalue", 2500}, {"_iIdentified", 1}}, "Gold", "Gold"),
       "2500 gold pieces",
       TitleColor::White,
       {}},
      {"potion",
       Item({{"_iClass", kMisc}, {"_iMiscId", 0x03}}, "Potion of Healing", ""),
       "Potion of Healing",
       TitleColor::White,
       {"recover partial life", "Right click to use"}},
      {"elixir",
       Item({{"_iClass", kMisc}, {"_iMiscId", 0x0D}}, "Elixir of Vitality", ""),
       "Elixir of Vitality",
       TitleColor::White,
       {"increase vitality", "Right click to use"}},
      {"full rejuvenation",
       Item({{"_iClass", kMisc}, {"_iMiscId", 0x13}}, "Potion of Full Rejuvenation", ""),
       "Potion of Full Rejuvenation",
       TitleColor::White,
       {"fully recover life and mana", "Right click to use"}},
      {"a usable item without a text of its own",
       Item({{"_iClass", kMisc}, {"_iMiscId", 0x08}}, "Potion", ""),
       "Potion",
       TitleColor::White,
       {"Right click to use"}},
      {"scroll",
       Item({{"_iClass", kMisc}, {"_iMiscId", 0x15}, {"_iSpell", 7}}, "Scroll of Town Portal", ""),
       "Scroll of Town Portal",
       TitleColor::White,
       {"Right-click to read"}},
      {"scroll with a target and a requirement",
       Item({{"_iClass", kMisc}, {"_iMiscId", 0x16}, {"_iSpell", 12}, {"_iMinMag", 31}},
            "Scroll of Fireball", ""),
       "Scroll of Fireball",
       TitleColor::White,
       {"Right-click to read, then", "left-click to target", "Required: 31 Mag"}},
      {"book",
       Item({{"_iClass", kMisc}, {"_iMiscId", 0x18}, {"_iMinMag", 255}}, "Book of Apocalypse", ""),
       "Book of Apocalypse",
       TitleColor::White,
       {"Right click to read", "Required: 255 Mag"}},  // magic is an unsigned byte
      {"map of the stars",
       Item({{"_iClass", 5}, {"_iMiscId", 0x2A}}, "Map of the Stars", ""),
       "Map of the Stars",
       TitleColor::White,
       {"Right click to view"}},
      {"ear",
       Item({{"_iClass", 5}, {"_iMiscId", 0x2B}, {"_ivalue", 25}}, "Ear of Aidan", ""),
       "Ear of Aidan",
       TitleColor::White,
       {"Level : 25"}},
      {"more lines than the game's four, an effect without text left out",
       Item({{"_iIdentified", 1},
             {"_iMagical", kUnique},
             {"_iClass", kWeapon},
             {"_iMinDam", 8},
             {"_iMaxDam", 16},
             {"_iDurability", 30},
             {"_iMaxDur", 75},
             {"_iMiscId", 0x17},
             {"_iCharges", 3},
             {"_iMaxCharges", 9},
             {"_iPrePower", 0x3A},
             {"_iSufPower", 0x1F},
             {"_iPLHP", 10 * 64},
             {"_iUid", 90},
             {"_iMinStr", 65}},
            "Two-Handed Sword", "The Broken Blade"),
       "The Broken Blade",
       TitleColor::Gold,
       {"damage: 8-16  Dur: 30/75", "Charges: 3/9", "Hit Points : +10", "unique item",
        "Required: 65 Str"}},
      {"the item with no name (a blank record)", ItemRecord{}, "", TitleColor::White, {}},
  };
  // None of these cases yields a unique box. The unidentified unique has none, and The Broken
  // Blade's _iUid of 90 lies outside the table, as the last test shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Description d = Describe(c.record);
    // Gold takes its title from _ivalue, not its names: 1 reads "1 gold piece" and 2500 reads
    // "2500 gold pieces".
    EXPECT_EQ(d.title, c.title);
    // Magic items are blue and uniques gold; gold pieces stay white even with _iMagical set to
    // unique.
    EXPECT_EQ(d.color, c.color);
    // The Broken Blade has five lines, past the game's four, and none of them is dropped. Its 0x3A
    // prefix has no speed flag set, so it writes nothing, and its _iPLHP of 640 reads +10.
    EXPECT_EQ(d.lines, c.lines);
    EXPECT_FALSE(d.unique.has_value());
  }
}

// "Required:" lists strength, magic and dexterity in that order, each only
// when set; the game tests their sum, strength and dexterity being signed.
TEST(Describe, RequirementsInTheGamesOrder) {
  // Each case is a misc item named Thing with only the three minimums set.
  struct Case {
    std::int64_t str, mag, dex;
    Lines lines;
  };
  // -5 and 5 sum to 0, so no line is written even though two are set. -6 alone sums to -6 and is
  // listed with its sign.
  const Case cases[] = {
      {0, 0, 0, {}},
      {18, 0, 0, {"Required: 18 Str"}},
      {0, 15, 0, {"Required: 15 Mag"}},
      {0, 0, 35, {"Required: 35 Dex"}},
      {30, 0, 30, {"Required: 30 Str 30 Dex"}},
      {25, 40, 0, {"Required: 25 Str 40 Mag"}},
      {0, 20, 50, {"Required: 20 Mag 50 Dex"}},
      {10, 20, 30, {"Required: 10 Str 20 Mag 30 Dex"}},
      {-6, 0, 0, {"Required: -6 Str"}},
      {-5, 0, 5, {}},  // they add up to nothing
  };
  for (const Case& c : cases) {
    const Description d = Describe(
        Item({{"_iClass", kMisc}, {"_iMinStr", c.str}, {"_iMinMag", c.mag}, {"_iMinDex", c.dex}},
             "Thing"));
    EXPECT_EQ(d.lines, c.lines) << c.str << " " << c.mag << " " << c.dex;
  }
}

TEST(Describe, IdentifiedUniqueItemHasItsBoxFromTheTable) {
  // The Gladiator's Bane: armor class, damage from enemies, durability and
  // all attributes, each read from the item's own members.
  const Description bane = Describe(Item({{"_iIdentified", 1},
                                          {"_iMagical", kUnique},
                                          {"_iClass", kArmor},
                                          {"_iAC", 25},
                                          {"_iDurability", 135},
                                          {"_iMaxDur", 135},
                                          {"_iPLStr", -3},
                                          {"_iPLGetHit", -2},
                                          {"_iUid", 70},
                                          {"_iMinStr", 20}},
                                         "Studded Leather Armor", "The Gladiator's Bane"));
  // The title is the identified name, since the item is identified.
  EXPECT_EQ(bane.title, "The Gladiator's Bane");
  EXPECT_EQ(bane.color, TitleColor::Gold);
  // The item box gains a "unique item" line, and the bonus powers appear only in the unique box.
  EXPECT_EQ(bane.lines, (Lines{"armor: 25  Dur: 135/135", "unique item", "Required: 20 Str"}));
  ASSERT_TRUE(bane.unique.has_value());
  // Each power's line reads the item's own member: _iAC 25, _iPLGetHit -2 and _iPLStr -3. The
  // final 4 is the row's power count.
  EXPECT_EQ(*bane.unique, (UniqueBox{"The Gladiator's Bane",
                                     {"armor class: 25", "-2 damage from enemies",
                                      "high durability", "-3 to all attributes"},
                                     4}));

  // Harlequin Crest: six powers, the last of which only changes the
  // inventory graphic and writes a blank.
  const Description crest = Describe(Item({{"_iIdentified", 1},
                                           {"_iMagical", kUnique},
                                           {"_iClass", kArmor},
                                           {"_iAC", 3},
                                           {"_iMaxDur", 15},
                                           {"_iDurability", 15},
                                           {"_iPLGetHit", -1},
                                           {"_iPLStr", 2},
                                           {"_iPLHP", 7 * 64},
                                           {"_iPLMana", 7 * 64},
                                           {"_iUid", 5}},
                                          "Cap", "Harlequin Crest"));
  ASSERT_TRUE(crest.unique.has_value());
  // Six powers give five lines, because the last one only changes the graphic and writes a blank.
  // _iPLHP and _iPLMana of 448 each read +7 after the shift by 6.
  EXPECT_EQ(*crest.unique, (UniqueBox{"Harlequin Crest",
                                      {"armor class: 3", "-1 damage from enemies",
                                       "+2 to all attributes", "Hit Points : +7", "Mana : +7"},
                                      6}));

  // The box's name comes from the table, not from the item's own name, and
  // the first and last rows are there.
  for (const auto& [uid, name] :
       {std::pair{0, "The Butcher's Cleaver"}, std::pair{89, "Ring of Engagement"}}) {
    // Each row's box carries the table's name even though the item's identified name is Renamed. 0
    // and 89 are the first and last rows.
    const Description d = Describe(
        Item({{"_iIdentified", 1}, {"_iMagical", kUnique}, {"_iUid", uid}}, "", "Renamed"));
    ASSERT_TRUE(d.unique.has_value()) << uid;
    EXPECT_EQ(d.unique->name, name);
  }
  // Rows outside the table: no box.
  for (const std::int64_t uid : {90, -1, 1000})
    EXPECT_FALSE(
        Describe(Item({{"_iIdentified", 1}, {"_iMagical", kUnique}, {"_iUid", uid}})).unique)
        << uid;
}

}  // namespace
}  // namespace itemview
