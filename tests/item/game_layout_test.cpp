/*
 * Checks the game's own layout of the item record, kGameLayout. It tests that ReadNumber reads
 * each member with its own width and sign, and that BoxOf ties 36 members to the main window's
 * boxes with no box used twice. It also tests that LayoutRows turns a record into one row per
 * member, in table order, holding the member's text value, its number when it has one, its box and
 * its meaning. Records are built byte by byte or with SetMember and SetText, then read through
 * FromImage.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "item/describe.h"
#include "item/game_layout.h"
#include "support/items.h"

namespace itemview {
namespace {

// Sign and width: the same all-ones bytes read as -1 in a signed member and
// as the largest value in an unsigned one; padding is unsigned.
TEST(GameLayout, MembersReadTheirBytesWithTheirSign) {
  // With every byte 0xFF, each result depends only on the member's width and sign: a signed member
  // gives -1, and an unsigned one gives its largest value, 65535 for two bytes and 4294967295 for
  // four.
  RecordImage ones;
  ones.fill(0xFF);
  const std::pair<const GameField*, std::int64_t> cases[] = {
      {&GameMember("_iSeed"), -1},
      {&GameMember("_iCreateInfo"), 65535},
      {&GameMember("_iMagical"), -1},
      {&GameMember("_iPrePower"), -1},
      {&GameMember("_iMinStr"), -1},
      {&GameMember("_iMinMag"), 255},
      {&GameMember("_iFlags"), 4294967295},
      {&kGameLayout[14], 0xFFFFFF},  // the three bytes after _iSelFlag
  };
  for (const auto& [field, value] : cases)
    EXPECT_EQ(ReadNumber(ones, *field), value) << field->name << " at " << field->offset;

  // A zeroed image means each read below sees only the bytes set here.
  RecordImage image{};
  // 0x7F is the largest positive signed byte, the last value before the all-ones byte that read as
  // -1 above.
  image[332] = 0x7F;                                        // _iPrePower
  image[4] = 0x8C, image[5] = 0x02;                         // _iCreateInfo
  // -650 is 0xFFFFFD76, which is stored least significant byte first as 76 FD FF FF.
  image[284] = 0x76, image[285] = 0xFD, image[286] = 0xFF;  // _iPLMana: -650
  image[287] = 0xFF;
  EXPECT_EQ(ReadNumber(image, GameMember("_iPrePower")), 127);
  EXPECT_EQ(ReadNumber(image, GameMember("_iCreateInfo")), 0x28C);
  EXPECT_EQ(ReadNumber(image, GameMember("_iPLMana")), -650);
}

// The 36 boxes of the main window each show one member of the game's layout,
// and the members line up with the window's fields.
TEST(GameLayout, EachBoxOfTheMainWindowShowsOneMember) {
  // The map is keyed by box, so a second member claiming the same box makes emplace return false.
  std::map<std::string_view, std::string_view> boxOf;  // box -> member
  for (const GameField& field : kGameLayout)
    if (const std::string_view box = BoxOf(field); !box.empty()) {
      EXPECT_TRUE(boxOf.emplace(box, field.name).second) << box << " shown twice";
    }
  // Only 21 of the 36 pairs are spelled out below; the count covers the rest.
  EXPECT_EQ(boxOf.size(), 36u);
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"tbTable", "_iCreateInfo"}, {"tbDColor", "_iMagical"}, {"tbUName", "_iName"},
      {"tbIname", "_iIName"},      {"tbPut", "_iLoc"},        {"tbDStat", "_iClass"},
      {"tbInvGfx", "_iCurs"},      {"tbUPrice", "_ivalue"},   {"tbIPrice", "_iIvalue"},
      {"tbArmor", "_iAC"},         {"tbSpell", "_iSpell"},    {"tbDamBon", "_iPLDam"},
      {"tbHP", "_iPLHP"},          {"tbMana", "_iPLMana"},    {"tbExtra", "_iPLDamMod"},
      {"tbFirMin", "_iFMinDam"},   {"tbLitMax", "_iLMaxDam"}, {"tbPrefix", "_iPrePower"},
      {"tbSuffix", "_iSufPower"},  {"tbFir", "_iPLFR"},       {"tbMag", "_iPLMR"},
  };
  // operator[] inserts an empty member name for a box that no member showed, so a missing box
  // fails as a mismatch.
  for (const auto& [box, member] : expected) EXPECT_EQ(boxOf[box], member) << box;
  EXPECT_EQ(BoxOf(GameMember("_iUid")), "");
  // Like _iUid, this padding entry gets an empty box.
  EXPECT_EQ(BoxOf(kGameLayout[2]), "");  // padding
}

TEST(GameLayout, RowsGiveEveryMemberItsValueAndMeaning) {
  RecordImage image{};
  // Each value reaches a different case of the meaning text: class code 9 is unknown, the item
  // type and location are negative, two flag effects are set, and the mana bonus is not a whole
  // number of points.
  testing::SetMember(image, "_iCreateInfo", 0x28C);
  testing::SetMember(image, "_itype", -1);
  testing::SetMember(image, "_iIdentified", 1);
  testing::SetMember(image, "_iMagical", 2);
  testing::SetMember(image, "_iLoc", -1);
  testing::SetMember(image, "_iClass", 9);
  testing::SetMember(image, "_iFlags", 0x8010);
  testing::SetMember(image, "_iMiscId", 3);
  testing::SetMember(image, "_iSpell", 12);
  testing::SetMember(image, "_iPLDam", 88);
  testing::SetMember(image, "_iPLMana", -650);
  // 55 * 64 = 3520 is a whole number of 64ths, so its meaning reads 55 points; -650 / 64 =
  // -10.15625 shows the fractional case.
  testing::SetMember(image, "_iPLHP", std::int64_t{55} * 64);
  testing::SetMember(image, "_iUid", 70);
  testing::SetMember(image, "_iPrePower", -1);
  testing::SetMember(image, "_iSufPower", 0x02);
  testing::SetText(image, "_iName", "Ring");

  const std::vector<LayoutRow> rows = LayoutRows(FromImage(image));
  // The ASSERT keeps the loop below from indexing past kGameLayout, and the loop checks that row i
  // points at entry i.
  ASSERT_EQ(rows.size(), kGameLayout.size());
  std::map<std::string_view, const LayoutRow*> byName;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].field, &kGameLayout[i]);
    // emplace ignores a name that is already present, so for a name shared by several rows, byName
    // holds the first of them.
    byName.emplace(rows[i].field->name, &rows[i]);
  }
  const std::pair<std::string_view, std::string> meanings[] = {
      {"_iCreateInfo", "how the item was made: level 12, 15% unique chance, unique"},
      {"_itype", "item type: none"},
      {"_iIdentified", "identified: yes"},
      {"_iMagical", "quality: unique"},
      {"_iLoc", "where it is equipped: invalid"},
      {"_iClass", "item class: unknown code 9"},
      {"_iFlags", "special effects: fire damage, steals 3% life"},
      {"_iMiscId", "what using it does: potion of healing"},
      {"_iSpell", "spell of a staff, scroll or book: Fireball"},
      {"_iPLMana", "mana bonus in 64ths of a point: -10.15625 points"},
      {"_iPLHP", "hit point bonus in 64ths of a point: 55 points"},
      {"_iUid", "row of the unique item table: The Gladiator's Bane"},
      {"_iPrePower", "effect code of the prefix: none"},
      {"_iSufPower", "effect code of the suffix: +88% damage"},
      {"_iMinDam", "minimum damage"},
      {"_iName", "name before identification"},
      {"(padding)", "padding"},
  };
  for (const auto& [member, meaning] : meanings) EXPECT_EQ(byName[member]->meaning, meaning);

  EXPECT_EQ(byName["_iName"]->value, "Ring");
  // A text member has no number, while a numeric member carries both the number and its decimal
  // text.
  EXPECT_FALSE(byName["_iName"]->number.has_value());
  EXPECT_EQ(byName["_iPLMana"]->number, -650);
  EXPECT_EQ(byName["_iPLMana"]->value, "-650");
  EXPECT_EQ(byName["_iFlags"]->number, 0x8010);
  EXPECT_EQ(byName["_iMagical"]->box, "tbDColor");

  testing::SetMember(image, "_iUid", 90);
  testing::SetMember(image, "_iSufPower", 0x3A);  // fast attack without its flag bits
  std::map<std::string_view, std::string> otherMeaning;
  for (const LayoutRow& row : LayoutRows(FromImage(image)))
    otherMeaning.emplace(row.field->name, row.meaning);
  EXPECT_EQ(otherMeaning["_iUid"], "row of the unique item table: not a row of the table");
  EXPECT_EQ(otherMeaning["_iSufPower"], "effect code of the suffix: effect 58, shows no text");

  // Of any other quality the row names no unique item, not even the
  // table's first (The Butcher's Cleaver).
  testing::SetMember(image, "_iUid", 0);
  for (const int quality : {0, 1}) {
    testing::SetMember(image, "_iMagical", quality);
    for (const LayoutRow& row : LayoutRows(FromImage(image))) {
      // Rows are not indexed by name, so the loop scans all of them for _iUid.
      if (row.field->name == "_iUid") {
        EXPECT_EQ(row.meaning, "row of the unique item table: not a unique item") << quality;
      }
    }
  }
}

}  // namespace
}  // namespace itemview
