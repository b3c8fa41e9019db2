/*
 * Checks the item record's field table and byte mapping. The test compares kFields, row by row,
 * with a hand-written copy of the layout that gives each field's offset, width, kind and name, and
 * its box, label and caption. It checks that FromImage puts each member's bytes into that member
 * and that ToImage gives the same image back. It also checks that Int32ToBytes and Int32FromBytes
 * store a 32-bit value least significant byte first.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "item/field_table.h"
#include "item/item_record.h"

namespace itemview {
namespace {

// In the expected rows, the Raw fields have empty box, label and caption strings, while every
// shown field has all three.
struct Expected {
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
  std::string_view name, box, label, caption;
};

constexpr auto B = FieldKind::Byte;
constexpr auto I = FieldKind::Int32;
constexpr auto T = FieldKind::Text;

// The record layout, row by row, as the item files define it.
constexpr Expected kLayout[] = {
    {0, 1, B, "Raw0", "", "", ""},
    {1, 1, B, "Raw1", "", "", ""},
    {2, 1, B, "Raw2", "", "", ""},
    {3, 1, B, "Raw3", "", "", ""},
    {4, 1, B, "Table", "tbTable", "lbTable", "Table Value:"},
    {5, 1, B, "Raw5", "", "", ""},
    {6, 2, T, "Raw6", "", "", ""},
    {8, 1, B, "Raw8", "", "", ""},
    {9, 47, T, "Raw9", "", "", ""},
    {56, 4, I, "Raw56", "", "", ""},
    {60, 1, B, "DColor", "tbDColor", "lbDColor", "Display Color:"},
    {61, 64, T, "UName", "tbUName", "lbUname", "Unidentified Name:"},
    {125, 64, T, "IName", "tbIname", "frIname", "Identified Name:"},
    {189, 1, B, "Put", "tbPut", "lbPut", "Equippement Place:"},
    {190, 1, B, "DStat", "tbDStat", "lbDStat", "Display Status:"},
    {191, 1, B, "Raw191", "", "", ""},
    {192, 4, I, "InvGfx", "tbInvGfx", "lbInvGfx", "Inventory Graphic:"},
    {196, 4, I, "UPrice", "tbUPrice", "lbUPrice", "Unidentified Price:"},
    {200, 4, I, "IPrice", "tbIPrice", "lbIPrice", "Identified Price:"},
    {204, 4, I, "MinDam", "tbMinDam", "lbMinDam", "Minimum Damage:"},
    {208, 4, I, "MaxDam", "tbMaxDam", "lbMaxDam", "Maximum Damage:"},
    {212, 4, I, "Armor", "tbArmor", "lbArmor", "Armor:"},
    {216, 4, I, "Raw216", "", "", ""},
    {220, 1, B, "Raw220", "", "", ""},
    {221, 1, B, "Raw221", "", "", ""},
    {222, 1, B, "Raw222", "", "", ""},
    {223, 1, B, "Raw223", "", "", ""},
    {224, 4, I, "Spell", "tbSpell", "lbSpell", "Spell:"},
    {228, 4, I, "CurChr", "tbCurChr", "lbCurChr", "Current Charges:"},
    {232, 4, I, "MaxChr", "tbMaxChr", "lbMaxChr", "Maximum Charges:"},
    {236, 4, I, "CurDur", "tbCurDur", "lbCurDur", "Current Durability:"},
    {240, 4, I, "MaxDur", "tbMaxDur", "lbMaxDur", "Maximum Durability:"},
    {244, 4, I, "DamBon", "tbDamBon", "lbDamBon", "Damage Bonus:"},
    {248, 4, I, "ToHit", "tbToHit", "lbToHit", "To Hit Bonus:"},
    {252, 4, I, "ABon", "tbABon", "lbABon", "Armor Bonus:"},
    {256, 4, I, "StrBon", "tbStrBon", "lbStrBon", "Strenght Bonus:"},
    {260, 4, I, "MagBon", "tbMagBon", "lbMagBon", "Magic Bonus:"},
    {264, 4, I, "DexBon", "tbDexBon", "lbDexBon", "Dexterity Bonus:"},
    {268, 4, I, "VitBon", "tbVitBon", "lbVitBon", "Vitality Bonus:"},
    {272, 4, I, "Fir", "tbFir", "lbFire", "Resist Fire:"},
    {276, 4, I, "Lit", "tbLit", "lbLightning", "Resist Lightning:"},
    {280, 4, I, "Mag", "tbMag", "lbMagic", "Resist Magic:"},
    {284, 4, I, "Mana", "tbMana", "lbMana", "Mana Bonus:"},
    {288, 4, I, "HP", "tbHP", "lbHP", "Hit Point Bonus:"},
    {292, 4, I, "Extra", "tbExtra", "lbExtra", "Extra Damage:"},
    {296, 12, T, "Raw296", "", "", ""},
    {308, 4, I, "Raw308", "", "", ""},
    {312, 4, I, "FirMin", "tbFirMin", "lbMinFire", "Min Fire Damage:"},
    {316, 4, I, "FirMax", "tbFirMax", "lbMaxFire", "Max Fire Damage:"},
    {320, 4, I, "LitMin", "tbLitMin", "lbMinLit", "Min Lit. Damge:"},
    {324, 4, I, "LitMax", "tbLitMax", "lbMaxLit", "Max Lit. Damage:"},
    {328, 4, I, "Raw328", "", "", ""},
    {332, 1, B, "Prefix", "tbPrefix", "lbPrefix", "Prefix:"},
    {333, 1, B, "Suffix", "tbSuffix", "lbSuffix", "Suffix:"},
    {334, 26, T, "Raw334", "", "", ""},
    {360, 1, B, "Raw360", "", "", ""},
    {361, 7, T, "Raw361", "", "", ""},
};

TEST(FieldTable, MatchesTheRecordLayoutRowForRow) {
  // The counts are compared first, with ASSERT, so the loop below never indexes past the end of
  // kLayout when kFields has more rows.
  ASSERT_EQ(std::size(kLayout), kFields.size());
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const FieldDesc& f = kFields[i];
    const Expected& e = kLayout[i];
    // Every failure inside this iteration then carries the expected field name, which tells which
    // row is wrong.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(f.offset, e.offset);
    EXPECT_EQ(f.width, e.width);
    EXPECT_EQ(f.kind, e.kind);
    EXPECT_EQ(f.name, e.name);
    EXPECT_EQ(f.box, e.box);
    EXPECT_EQ(f.label, e.label);
    EXPECT_EQ(f.caption, e.caption);
  }
}

// Each member reads the bytes at its own offset: a record image whose bytes
// are all different shows which bytes landed in which member.
TEST(FieldTable, MembersReadTheBytesAtTheirOffsets) {
  RecordImage image{};  // byte i is i * 7 + 3, modulo 256
  // Because 7 is odd, i * 7 + 3 takes each value once in every 256 bytes, and neighbouring bytes
  // always differ; byte 60, for example, is 60 * 7 + 3 = 423, which wraps to 167.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const ItemRecord r = FromImage(image);

  EXPECT_EQ(r.Table, 31);            // byte 4
  EXPECT_EQ(r.DColor, 167);          // byte 60
  // UName starts at byte 61 and IName ends at byte 188 (125 + 64 - 1), so these two checks pin
  // both ends of the text fields.
  EXPECT_EQ(r.UName[0], 174);        // byte 61
  EXPECT_EQ(r.IName[63], 39);        // byte 188
  EXPECT_EQ(r.Raw191, 60);           // byte 191
  // The bytes are taken least significant first: 0xACA59E97 is 2896535191 unsigned, which as a
  // signed 32-bit value is 2896535191 - 4294967296 = -1398432105.
  EXPECT_EQ(r.MinDam, -1398432105);  // bytes 204 to 207: 97 9E A5 AC
  EXPECT_EQ(r.Mana, -589967673);     // bytes 284 to 287: C7 CE D5 DC
  EXPECT_EQ(r.HP, -118363421);       // bytes 288 to 291: E3 EA F1 F8
  EXPECT_EQ(r.Raw296[11], 104);      // byte 307
  EXPECT_EQ(r.Prefix, 23);           // byte 332
  EXPECT_EQ(r.Suffix, 30);           // byte 333
  EXPECT_EQ(r.Raw361[6], 12);        // byte 367
  // The whole image must come back, so every byte survives the round trip, the Raw fields
  // included, not only the bytes checked above.
  EXPECT_EQ(ToImage(r), image);
}

TEST(FieldTable, Int32IsStoredLeastSignificantByteFirst) {
  struct Case {
    std::int32_t value;
    std::array<std::uint8_t, 4> bytes;
  };
  // The cases cover the carry into the second byte (255, 256), negatives whose high bytes are all
  // 0xFF, and both ends of the signed range; 10000 is 0x2710, so its bytes read 10 27 in the order
  // they are stored.
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},          {1, {0x01, 0x00, 0x00, 0x00}},
      {255, {0xFF, 0x00, 0x00, 0x00}},        {256, {0x00, 0x01, 0x00, 0x00}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},         {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {2147483647, {0xFF, 0xFF, 0xFF, 0x7F}}, {-2147483647 - 1, {0x00, 0x00, 0x00, 0x80}},
      {10000, {0x10, 0x27, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    // Each case is checked in both directions, and streaming c.value names the failing case.
    EXPECT_EQ(Int32ToBytes(c.value), c.bytes) << c.value;
    EXPECT_EQ(Int32FromBytes(c.bytes.data()), c.value) << c.value;
  }
}

}  // namespace
}  // namespace itemview
