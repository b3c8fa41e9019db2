#include "game/tables.h"

namespace itemview::game {
namespace {

// Retail Diablo's table has 157 rows; the shareware version's lacks 15 of them.
constexpr int kRetailRows = 157;
constexpr int kSharewareRows = kRetailRows - 15;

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

}  // namespace itemview::game
