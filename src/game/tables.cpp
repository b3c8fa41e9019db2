#include "game/tables.h"

#include <algorithm>
#include <utility>

namespace itemview::game {
namespace {

// Retail Diablo's table has 157 rows; the shareware version's lacks 15 of them.
constexpr int kRetailRows = 157;
constexpr int kSharewareRows = kRetailRows - 15;

// Retail Diablo's tables where the port's differ. The port keeps Hellfire's
// names and rows; retail 1.09 (its decompiled itemdat.cpp and spelldat.cpp)
// has these. Its base rows 35 to 47 and its closing row 156 are unused.
constexpr std::array<std::pair<int, std::string_view>, 2> kRetailBaseNames = {{
    {kMapOfDoomRow, "Map of the Stars"},
    {kBovinePlateRow, "Lightforge"},
}};
constexpr int kRetailClosingRow = 156;
// Hellfire renamed spell 22 "Rage".
constexpr std::pair<int, std::string_view> kRetailSpellName = {22, "Blood Boil"};

// Retail lists an inventory graphic as a unique item's last power where the
// port has a column for it; these rows differ beyond that.
// clang-format off
constexpr std::array<std::pair<int, RetailUniqueItem>, 16> kRetailUniques = {{
    {3, {"Optic Amulet", 5, {{{kLight, 2, 2}, {kLightningResist, 20, 20}, {kGetHit, 1, 1}, {kMagic, 5, 5}, {kInventoryGraphic, 44, 0}}}}},
    {4, {"Ring of Truth", 4, {{{kLife, 10, 10}, {kGetHit, 1, 1}, {kAllResist, 10, 10}, {kInventoryGraphic, 10, 0}}}}},
    {5, {"Harlequin Crest", 6, {{{kArmorCurse, 3, 3}, {kGetHit, 1, 1}, {kAttributes, 2, 2}, {kLife, 7, 7}, {kMana, 7, 7}, {kInventoryGraphic, 81, 0}}}}},
    {9, {"Lightforge", 6, {{{kLight, 4, 4}, {kDamagePercent, 150, 150}, {kToHit, 25, 25}, {kFireDamage, 10, 20}, {kIndestructible, 0, 0}, {kAttributes, 8, 8}}}}},
    {13, {"Deadly Hunter", 4, {{{kTripleDamageDemons, 10, 10}, {kToHit, 20, 20}, {kMagicCurse, 5, 5}, {kInventoryGraphic, 108, 0}}}}},
    {16, {"Flamedart", 4, {{{kFireArrows, 0, 0}, {kFireDamage, 1, 6}, {kToHit, 20, 20}, {kFireResist, 40, 40}}}}},
    {22, {"Gryphons Claw", 4, {{{kDamagePercent, 100, 100}, {kMagicCurse, 2, 2}, {kDexterityCurse, 5, 5}, {kInventoryGraphic, 68, 0}}}}},
    {38, {"BloodSlayer", 5, {{{kDamagePercent, 100, 100}, {kTripleDamageDemons, 50, 50}, {kAttributesCurse, 5, 5}, {kSpellLevels, -1, -1}, {kInventoryGraphic, 144, 0}}}}},
    {46, {"Hammer of Jholm", 4, {{{kDamagePercent, 4, 10}, {kIndestructible, 0, 0}, {kStrength, 3, 3}, {kToHit, 15, 15}}}}},
    {47, {"Civerb's Cudgel", 3, {{{kTripleDamageDemons, 35, 35}, {kDexterityCurse, 5, 5}, {kMagicCurse, 2, 2}}}}},
    {48, {"The Celestial Star", 5, {{{kNoStrengthNeeded, 0, 0}, {kLight, 2, 2}, {kDamagePoints, 10, 10}, {kArmorCurse, 8, 8}, {kInventoryGraphic, 131, 0}}}}},
    {51, {"The Cranium Basher", 6, {{{kDamagePoints, 20, 20}, {kStrength, 15, 15}, {kIndestructible, 0, 0}, {kManaCurse, 150, 150}, {kAllResist, 5, 5}, {kInventoryGraphic, 122, 0}}}}},
    {63, {"Helm of Sprits", 2, {{{kStealLife, 5, 5}, {kInventoryGraphic, 77, 0}}}}},
    {79, {"The Deflector", 5, {{{kSetArmor, 7, 7}, {kAllResist, 10, 10}, {kDamagePercentCurse, 20, 20}, {kToHitCurse, 5, 5}, {kInventoryGraphic, 83, 0}}}}},
    {84, {"Stormshield", 6, {{{kSetArmor, 40, 40}, {kGetHitCurse, 4, 4}, {kStrength, 10, 10}, {kIndestructible, 0, 0}, {kFastBlock, 1, 1}, {kInventoryGraphic, 148, 0}}}}},
    {89, {"Ring of Engagement", 5, {{{kGetHit, 1, 2}, {kThorns, 1, 3}, {kSetArmor, 5, 5}, {kTargetArmor, 4, 12}, {kInventoryGraphic, 13, 0}}}}},
}};
// clang-format on

}  // namespace

std::optional<int> RowFromRetail(int retail_index) {
  if (retail_index < 0 || retail_index >= kRetailRows) return std::nullopt;
  // Retail's short staff of charged bolt sits where Hellfire put its staff of mana.
  if (retail_index == kShortStaffOfManaRow) return kShortStaffOfChargedBoltRow;
  int row = retail_index;
  if (row >= 156) row += 5;  // Hellfire's runes
  if (row >= 88) row += 1;   // Hellfire's scroll of search
  if (row >= 83) row += 4;   // Hellfire's oils
  return row;
}

std::optional<int> RetailFromRow(int row) {
  if (row == kShortStaffOfChargedBoltRow) return kShortStaffOfManaRow;
  if (row < 0 || row >= static_cast<int>(kBaseItems.size()) || row == kShortStaffOfManaRow ||
      (row >= 83 && row <= 86) || row == 92 || row >= 161) {
    return std::nullopt;
  }
  int retail = row;
  if (retail >= 93) retail -= 1;
  if (retail >= 87) retail -= 4;
  return retail;
}

int RetailFromShareware(int shareware_index) {
  // Past the shareware table (a save's full record holds any 32-bit index)
  // the index stays past the retail one, without the shifts overflowing.
  if (shareware_index >= kSharewareRows) return std::max(shareware_index, kRetailRows);
  int i = shareware_index;
  if (i >= 62) i += 9;  // the medium and heavy armors
  // The scrolls of stone curse, guardian, an unused one, golem, another
  // unused one and apocalypse.
  for (const int gap : {96, 98, 99, 101, 102, 104}) {
    if (i >= gap) i += 1;
  }
  return i;
}

std::optional<int> SharewareFromRetail(int retail_index) {
  for (int s = 0; s < kSharewareRows; ++s) {
    if (RetailFromShareware(s) == retail_index) return s;
  }
  return std::nullopt;
}

std::string_view RetailBaseName(int retail_index) {
  if ((retail_index >= kFirstHellfireOnlyRow && retail_index <= kLastHellfireOnlyRow) ||
      retail_index == kRetailClosingRow) {
    return "";
  }
  for (const auto& [index, name] : kRetailBaseNames)
    if (index == retail_index) return name;
  const std::optional<int> row = RowFromRetail(retail_index);
  return row ? kBaseItems[static_cast<std::size_t>(*row)].name : "";
}

std::string_view RetailSpellName(std::int64_t spell) {
  if (spell <= 0 || spell >= kDiabloSpellCount) return "";
  if (spell == kRetailSpellName.first) return kRetailSpellName.second;
  return kSpells[static_cast<std::size_t>(spell)].name;
}

std::optional<RetailUniqueItem> RetailUnique(std::int64_t index) {
  if (index < 0 || index >= kDiabloUniqueCount) return std::nullopt;
  const auto found = std::find_if(kRetailUniques.begin(), kRetailUniques.end(),
                                  [index](const auto& row) { return row.first == index; });
  if (found != kRetailUniques.end()) return found->second;
  const UniqueItem& port = kUniqueItems[static_cast<std::size_t>(index)];
  RetailUniqueItem unique{port.name, port.power_count, port.powers};
  if (port.graphic != kBaseGraphic)
    unique.powers.at(unique.power_count++) = {kInventoryGraphic, port.graphic, 0};
  return unique;
}

}  // namespace itemview::game
