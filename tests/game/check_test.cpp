// The check: an item is what its seed makes, or each member that differs is
// named, or the game cannot make it; and the port's multiplayer rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/check.h"
#include "item/display.h"
#include "item/game_layout.h"

namespace itemview::game {
namespace {

// A magic long sword a monster dropped on level 13 (made by the game).
ItemRecord Sword() {
  // The fixture comes from Recreate itself rather than being written out, so its record is exactly
  // what the seed makes. The low part of create_info is the item level, 26, as the multiplayer
  // cases below read it. The sword's identified price comes out as 13119.
  const auto made = Recreate(PackedItem{.seed = 545145866,
                                        .create_info = 26 | kCreateUper1,
                                        .base_index = 120,
                                        .identified = 3,
                                        .durability = 38,
                                        .max_durability = 40},
                             Rules{});
  // EXPECT rather than ASSERT, because gtest's fatal assertions only compile inside functions that
  // return void.
  EXPECT_TRUE(made.ok());
  return made.value();
}

// Adds to a little-endian field of size bytes at offset, in place: 350 at offset 196 (bytes 5E 01
// 00 00) plus 1 gives 351. The sum wraps modulo 2^(8·size), so an unsigned difference such as 7 -
// 120 sets a field to any chosen value. A carry out of the field's last byte is dropped rather
// than spilling into the next member.
void Poke(RecordImage& image, std::size_t offset, std::size_t size, std::uint32_t add) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i)
    v |= static_cast<std::uint32_t>(image[offset + i]) << (8 * i);
  v += add;
  for (std::size_t i = 0; i < size; ++i)
    image[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A record taken straight from Recreate must match its own seed, with no difference and no rule
// failure under the default rules.
TEST(CheckTest, AnItemAsTheGameMadeItIsLegitimate) {
  const CheckResult result = Check(Sword(), Rules{});
  EXPECT_EQ(result.verdict, Verdict::Legitimate);
  EXPECT_EQ(result.VerdictText(), "legitimate: its seed makes exactly this item");
  EXPECT_TRUE(result.rule_failures.empty());
}

// An ear's seed and creation info spell its hero's name; bits after the
// name's end are not part of it, and the ear is what the game makes.
TEST(CheckTest, AnEarOfAShortNameIsLegitimate) {
  // BoxText reads the identified name's 64-byte box at offset 125 and yields only three letters,
  // so the seed bits past the name do not reach it. The check must still accept the ear as it was
  // made.
  const auto ear =
      Recreate(PackedItem{.seed = 0x43000055, .create_info = 0x4142, .base_index = 23}, Rules{});
  ASSERT_TRUE(ear.ok());
  EXPECT_EQ(BoxText(&ToImage(ear.value())[125], 64), "ABC");
  EXPECT_EQ(Check(ear.value(), Rules{}).VerdictText(),
            "legitimate: its seed makes exactly this item");
}

// Each member generation fixes, changed once, is named and nothing else is.
TEST(CheckTest, EachEditedMemberIsNamed) {
  // offset and size locate one member in the record image. add is what Poke adds to it: 1, unless
  // a single step would not show up as a difference.
  struct Case {
    std::size_t offset;
    std::size_t size;
    std::string expected;  // the difference's text
    std::uint32_t add = 1;
  };
  // The name cases bump one character: 'L' plus 1 is 'M' at offset 61, and 'B' plus 1 is 'C' at
  // offset 125. Mana and hit point bonuses are held in 64ths, so 64 is added to make the
  // difference read 1. Durability starts at 38, so adding 1 would still be a value the packed form
  // keeps; adding 3 takes it to 41, past the maximum of 40.
  const Case cases[] = {
      {8, 4, "Item type: 2 here, 1 from its seed"},
      {60, 1, "Display Color: 2 here, 1 from its seed"},
      {61, 1, "Unidentified Name: \"Mong Sword\" here, \"Long Sword\" from its seed"},
      {125, 1,
       "Identified Name: \"Crutal Long Sword of gore\" here, \"Brutal Long Sword of gore\" from "
       "its seed"},
      {189, 1, "Equippement Place: 2 here, 1 from its seed"},
      {190, 1, "Display Status: 2 here, 1 from its seed"},
      {192, 4, "Inventory Graphic: 61 here, 60 from its seed"},
      {196, 4, "Unidentified Price: 351 here, 350 from its seed"},
      {200, 4, "Identified Price: 13120 here, 13119 from its seed"},
      {204, 4, "Minimum Damage: 3 here, 2 from its seed"},
      {208, 4, "Maximum Damage: 11 here, 10 from its seed"},
      {212, 4, "Armor: 1 here, 0 from its seed"},
      {216, 4, "Special effects: 1 here, 0 from its seed"},
      {220, 4, "What using it does: 1 here, 0 from its seed"},
      {224, 4, "Spell: 1 here, 0 from its seed"},
      // Durability is kept in the packed form, but never above its maximum.
      {236, 4, "Current Durability: 41 here, 40 from its seed", 3},
      {244, 4, "Damage Bonus: 92 here, 91 from its seed"},
      {248, 4, "To Hit Bonus: 1 here, 0 from its seed"},
      {252, 4, "Armor Bonus: 1 here, 0 from its seed"},
      {256, 4, "Strenght Bonus: 1 here, 0 from its seed"},
      {260, 4, "Magic Bonus: 1 here, 0 from its seed"},
      {264, 4, "Dexterity Bonus: 1 here, 0 from its seed"},
      {268, 4, "Vitality Bonus: 1 here, 0 from its seed"},
      {272, 4, "Resist Fire: 1 here, 0 from its seed"},
      {276, 4, "Resist Lightning: 1 here, 0 from its seed"},
      {280, 4, "Resist Magic: 1 here, 0 from its seed"},
      {284, 4, "Mana Bonus: 1 here, 0 from its seed", 64},
      {288, 4, "Hit Point Bonus: 1 here, 0 from its seed", 64},
      {292, 4, "Extra Damage: 13 here, 12 from its seed"},
      {296, 4, "Damage points added to each hit taken: 1 here, 0 from its seed"},
      {300, 4, "Light radius change in steps of 10%: 1 here, 0 from its seed"},
      {304, 1, "Spell levels added: 1 here, 0 from its seed"},
      {308, 4, "Row of the unique item table: 1 here, 0 from its seed"},
      {312, 4, "Min Fire Damage: 1 here, 0 from its seed"},
      {316, 4, "Max Fire Damage: 1 here, 0 from its seed"},
      {320, 4, "Min Lit. Damge: 1 here, 0 from its seed"},
      {324, 4, "Max Lit. Damage: 1 here, 0 from its seed"},
      {328, 4, "Armor taken from the target per hit: 1 here, 0 from its seed"},
      {332, 1, "Prefix: 3 here, 2 from its seed"},
      {333, 1, "Suffix: 62 here, 61 from its seed"},
      {336, 4, "Price added by the prefix: 1820 here, 1819 from its seed"},
      {340, 4, "Price multiplier of the prefix: 11 here, 10 from its seed"},
      {344, 4, "Price added by the suffix: 5001 here, 5000 from its seed"},
      {348, 4, "Price multiplier of the suffix: 9 here, 8 from its seed"},
      {352, 1, "Strength required: 31 here, 30 from its seed"},
      {353, 1, "Magic required: 1 here, 0 from its seed"},
      {354, 1, "Dexterity required: 31 here, 30 from its seed"},
  };
  // Each case starts from a fresh image, so only its one edit is present.
  for (const Case& c : cases) {
    RecordImage image = ToImage(Sword());
    Poke(image, c.offset, c.size, c.add);
    const CheckResult result = Check(FromImage(image), Rules{});
    EXPECT_EQ(result.verdict, Verdict::NotFromSeed) << c.offset;
    // ASSERT on the count guards the read of differences[0] on the next line.
    ASSERT_EQ(result.differences.size(), 1U) << c.offset;
    EXPECT_EQ(result.differences[0].Text(), c.expected);
  }
}

// Values no source writes: the check says why, and recreating refuses them.
TEST(CheckTest, ValuesNoSourceWritesAreNamed) {
  // base_index is given in retail numbering and written into the record as is. flags is added to
  // the sword's own flag word at offset 364.
  struct Case {
    std::uint32_t create_info;
    std::int32_t base_index;  // retail numbering
    std::uint32_t flags;
    Rules rules;
    std::string reason;
  };
  // Each reason is what VerdictText appends after "the game cannot make it: ", the same prefix the
  // recreate fuzzer requires of any refusal.
  const Case cases[] = {
      {26, 120, kFlagHellfire, Rules{}, "a Hellfire item"},
      {26, 200, 0, Rules{}, "base index 200 is outside the game's table"},
      {26, 65, 0, Rules{.edition = Edition::Shareware},
       "base index 65 is not an item of the shareware version"},
      {10 | kCreateGriswold | kCreateAdria, 120, 0, Rules{},
       "its creation info names more than one vendor"},
      {10 | kCreateWirt | kCreateOnlyGood, 120, 0, Rules{},
       "its creation info marks a vendor's item as a dungeon drop too"},
      {kCreateGriswold, 120, 0, Rules{}, "its vendor sells nothing of level 0"},
      // The Undead Crown: a quest unique keeps its row in its seed, and 545145866 is no row.
      {26, 7, 0, Rules{}, "a quest item's seed names no unique item of its kind"},
  };
  for (const Case& c : cases) {
    RecordImage image = ToImage(Sword());
    // Creation info is two bytes at offset 4. Adding the case's value minus the sword's own 26 and
    // kCreateUper1 leaves the field holding the case's value once Poke wraps modulo 2^16.
    Poke(image, 4, 2, c.create_info - 26 - kCreateUper1);
    // Base index 120 at offset 360 becomes the case's index. For the crown, 7 - 120 wraps to
    // 0xFFFFFF8F, and 120 plus that is 7 modulo 2^32.
    Poke(image, 360, 4, static_cast<std::uint32_t>(c.base_index - 120));
    Poke(image, 364, 4, c.flags);
    const CheckResult result = Check(FromImage(image), c.rules);
    // Every case here shares the CannotMake verdict, so the text on the next line is what tells
    // them apart.
    EXPECT_EQ(result.verdict, Verdict::CannotMake) << c.reason;
    EXPECT_EQ(result.VerdictText(), "the game cannot make it: " + c.reason);
  }
}

// The port's rules for a multiplayer hero's items, each failure named.
TEST(CheckTest, TheMultiplayerRulesNameEachFailure) {
  // create_info is 16 bits, matching the two bytes written below. price is the identified price in
  // gold.
  struct Case {
    std::uint16_t create_info;
    std::int32_t price;
    std::vector<std::string> failures;
  };
  // The cases sit on each side of a limit. Level 30 passes for Griswold and 31 fails; price 140000
  // passes and 140001 fails. Wirt's 50 and 90000 pass, while 51 and 90001 fail. A price of 13119
  // is the sword's own, so those cases leave the price unchanged.
  const Case cases[] = {
      {26 | kCreateUper1, 13119, {}},
      {30 | kCreateUper15, 13119, {}},
      {31 | kCreateUper1,
       13119,
       {"item level: no monster or chest of the game drops items of level 31"}},
      {0 | kCreateUper15, 13119, {"item level: no unique monster is of level 0"}},
      {30 | kCreateGriswold, 140000, {}},
      {31 | kCreateGriswold,
       140001,
       {"item level: town items are at most level 30",
        "price: Griswold and Adria sell nothing above 140000 gold"}},
      {50 | kCreateWirt, 90000, {}},
      {51 | kCreateWirt,
       90001,
       {"item level: Wirt's items are at most the highest hero level, 50",
        "price: Wirt sells nothing above 90000 gold"}},
      {5 | kCreatePregen,
       13119,
       {"creation flags: an item picked up never keeps the flag of an item placed with its level"}},
      {5 | kCreateUseful | kCreateOnlyGood,
       13119,
       {"creation flags: a potion or scroll dropped in the dungeon has no other flag"}},
  };
  // Each case starts from the sword and replaces only creation info and price, and the first case
  // shows the sword itself fails no rule.
  for (const Case& c : cases) {
    RecordImage image = ToImage(Sword());
    // Written byte by byte rather than with Poke, since the whole field is replaced and not offset
    // from the sword's value.
    image[4] = static_cast<std::uint8_t>(c.create_info);
    image[5] = static_cast<std::uint8_t>(c.create_info >> 8);
    // Sets the identified price at offset 200 to c.price by adding its difference from the sword's
    // 13119.
    Poke(image, 200, 4, static_cast<std::uint32_t>(c.price - 13119));
    // rule_failures is compared as a vector, so its order, level before price, must match as well
    // as its contents.
    EXPECT_EQ(Check(FromImage(image), Rules{.multiplayer = true}).rule_failures, c.failures)
        << c.create_info;
  }
}

}  // namespace
}  // namespace itemview::game
