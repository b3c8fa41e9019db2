#include "save/inventory.h"

#include <array>

namespace itemview::save {
namespace {

// The frames of the game's item cursors, by inventory graphic: each run of
// graphics up to `last` has one size. Diablo's graphics end at 167,
// Hellfire's at 226.
struct SizeRun {
  std::int32_t last;
  CellSize size;
};
constexpr std::array<SizeRun, 9> kSizeRuns = {{
    {49, {1, 1}},
    {55, {1, 2}},
    {74, {1, 3}},
    {99, {2, 2}},
    {167, {2, 3}},
    {197, {1, 1}},
    {199, {2, 2}},
    {202, {1, 3}},
    {226, {2, 3}},
}};
constexpr std::int32_t kLastDiabloGraphic = 167;

}  // namespace

std::optional<CellSize> InventorySize(std::int32_t graphic, bool hellfire) {
  if (graphic < 0 || graphic > (hellfire ? kSizeRuns.back().last : kLastDiabloGraphic))
    return std::nullopt;
  for (const SizeRun& run : kSizeRuns)
    if (graphic <= run.last) return run.size;
  return std::nullopt;
}

bool Grid::Fits(Cell at, CellSize size) const {
  if (at.x < 0 || at.y < 0 || at.x + size.width > width_ || at.y + size.height > height_)
    return false;
  for (int y = at.y; y < at.y + size.height; ++y)
    for (int x = at.x; x < at.x + size.width; ++x)
      if (taken_[Index(x, y)]) return false;
  return true;
}

void Grid::Take(Cell at, CellSize size) {
  for (int y = at.y; y < at.y + size.height; ++y)
    for (int x = at.x; x < at.x + size.width; ++x) taken_[Index(x, y)] = true;
}

namespace {

// The cells of the top `rows` rows of a grid `width` wide, row by row from
// the top left.
std::vector<Cell> RowByRow(int width, int rows) {
  std::vector<Cell> cells;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) cells.push_back({x, y});
  return cells;
}

}  // namespace

std::vector<Cell> Grid::Candidates(CellSize size, SearchOrder order) const {
  if (order == SearchOrder::Stash || size.height > 3) return RowByRow(width_, height_);
  if (size.height == 3) return RowByRow(width_, 2);  // the top two rows from the left
  std::vector<Cell> cells;
  if (size.height == 1) {
    // The bottom row from the left, then the columns from the right, each
    // from the row above the bottom one up.
    for (int x = 0; x < width_; ++x) cells.push_back({x, height_ - 1});
    for (int x = width_ - 1; x >= 0; --x)
      for (int y = height_ - 2; y >= 0; --y) cells.push_back({x, y});
  } else if (size.height == 2) {
    for (int x = width_ - 1; x >= 0; --x)
      for (int y = 0; y < height_ - 1; ++y) cells.push_back({x, y});
  }
  return cells;
}

std::optional<Cell> Grid::FirstFree(CellSize size, SearchOrder order) const {
  for (const Cell cell : Candidates(size, order))
    if (Fits(cell, size)) return cell;
  return std::nullopt;
}

}  // namespace itemview::save
