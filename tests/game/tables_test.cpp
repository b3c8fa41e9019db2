// The base table's three numberings, and retail Diablo's own names and
// unique items where the port's tables (Hellfire's rows) differ.
#include "game/tables.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace itemview::game {
namespace {

// Retail rows 62 to 70 and 96, 98, 99, 101, 102 and 104 have no shareware row, so the shift
// between the numberings grows in steps. It is 9 from shareware 62 (retail 71), 10 at 87 (97), 12
// at 88 (100), 14 at 89 (103), and 15 from 90 (105) through 141 (156). Each pair is checked in
// both directions.
TEST(Numbering, SharewareSkipsTheRowsItLacksBothWays) {
  for (const auto& [shareware, retail] : {std::pair{0, 0},
                                          {61, 61},
                                          {62, 71},
                                          {86, 95},
                                          {87, 97},
                                          {88, 100},
                                          {89, 103},
                                          {90, 105},
                                          {91, 106},
                                          {92, 107},
                                          {93, 108},
                                          {141, 156}}) {
    EXPECT_EQ(RetailFromShareware(shareware), retail) << shareware;
    EXPECT_EQ(SharewareFromRetail(retail), shareware) << retail;
  }
  // The medium and heavy armors and six scrolls.
  for (const int retail : {62, 70, 96, 98, 99, 101, 102, 104})
    EXPECT_EQ(SharewareFromRetail(retail), std::nullopt) << retail;
}

// 142 is one past the last shareware row and takes the full shift of 15 to reach 157. INT_MAX - 8
// and INT_MAX cannot take that shift without leaving int, yet the test still accepts only a result
// of 157 or more.
TEST(Numbering, AnIndexOutsideTheSharewareTableStaysOutsideRetails) {
  // A save's full record holds any 32-bit index.
  for (const int shareware :
       {142, 1000, std::numeric_limits<int>::max() - 8, std::numeric_limits<int>::max()}) {
    EXPECT_GE(RetailFromShareware(shareware), 157) << shareware;
  }
  // Negative indexes come back unchanged rather than shifted.
  for (const int shareware : {-1, std::numeric_limits<int>::min()})
    EXPECT_EQ(RetailFromShareware(shareware), shareware);
}

// Each retail row from 0 to 155 must map to a port row that maps back to it. 156 is left out of
// the loop, and 157 and -1 have no row.
TEST(Numbering, EveryRetailRowHasOnePortRow) {
  for (int retail = 0; retail < 156; ++retail) {
    const std::optional<int> row = RowFromRetail(retail);
    ASSERT_TRUE(row) << retail;
    EXPECT_EQ(RetailFromRow(*row), retail);
  }
  EXPECT_EQ(RowFromRetail(157), std::nullopt);
  EXPECT_EQ(RowFromRetail(-1), std::nullopt);
  for (const int hellfire_row : {83, 92, 161})  // an oil, the scroll of search, a rune
    EXPECT_EQ(RetailFromRow(hellfire_row), std::nullopt) << hellfire_row;
}

// RetailBaseName takes a retail index. An empty name stands both for a row retail leaves unused
// and for any index outside the table.
TEST(RetailTables, KeepRetailsNamesWhereHellfireChangedThem) {
  for (const auto& [index, name] : {std::pair<int, std::string_view>{0, "Gold"},
                                    {5, "Short Staff of Charged Bolt"},
                                    {22, "Map of the Stars"},
                                    {32, "Lightforge"},
                                    {35, ""},  // retail's unused rows, Hellfire's oil ..
                                    {47, ""},  // .. and grey suit
                                    {48, "Cap"},
                                    {71, "Buckler"},
                                    {155, "Amulet"},
                                    {156, ""},  // the closing row
                                    {157, ""},
                                    {-1, ""}})
    EXPECT_EQ(RetailBaseName(index), name) << index;

  // Spells 1 through 36 have names, while 0 and 37 give empty text. This is why the describe tests
  // write a charge line for spell 37 or 0 with its number.
  for (const auto& [spell, name] : {std::pair<int, std::string_view>{0, ""},
                                    {1, "Firebolt"},
                                    {22, "Blood Boil"},
                                    {36, "Bone Spirit"},
                                    {37, ""}})
    EXPECT_EQ(RetailSpellName(spell), name) << spell;
}

// Each case checks the name, how many powers the row holds, and the effect of its last power. That
// power is reached with at(), so a count larger than the powers held throws.
TEST(RetailTables, UniqueItemsAsRetailListsThem) {
  struct Case {
    int index;
    std::string_view name;
    std::uint8_t power_count;
    Effect last;
  };
  for (const Case& c :
       {Case{0, "The Butcher's Cleaver", 3, kSetDurability},
        Case{1, "The Undead Crown", 3, kInventoryGraphic},  // from the port's column
        Case{9, "Lightforge", 6, kAttributes}, Case{22, "Gryphons Claw", 4, kInventoryGraphic},
        Case{63, "Helm of Sprits", 2, kInventoryGraphic},
        Case{84, "Stormshield", 6, kInventoryGraphic},  // no lightning resistance
        Case{89, "Ring of Engagement", 5, kInventoryGraphic}}) {
    const std::optional<RetailUniqueItem> unique = RetailUnique(c.index);
    ASSERT_TRUE(unique) << c.index;
    EXPECT_EQ(unique->name, c.name);
    EXPECT_EQ(unique->power_count, c.power_count) << c.name;
    EXPECT_EQ(unique->powers.at(c.power_count - 1U).effect, c.last) << c.name;
  }
  // The third power's low value holds the crown's graphic number.
  EXPECT_EQ(RetailUnique(1)->powers[2].low, 77);  // the crown's own graphic
  // kDiabloUniqueCount is one past the last row, so it gives nothing, and so does -1.
  EXPECT_FALSE(RetailUnique(kDiabloUniqueCount));
  EXPECT_FALSE(RetailUnique(-1));
}

}  // namespace
}  // namespace itemview::game
