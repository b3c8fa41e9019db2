// Where an item fits: its size in inventory cells, given by its inventory
// graphic as the game sizes the graphic's frame, and the first free place of
// that size in a grid, searched in the order the game searches each kind of
// grid: the hero's inventory (10 x 4) and a page of the port's stash
// (10 x 10).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace itemview::save {

struct CellSize {
  int width = 1;
  int height = 1;
  bool operator==(const CellSize&) const = default;
};

// The cells an item with inventory graphic `graphic` (the record's InvGfx)
// takes; nothing for a graphic the game (Hellfire's when `hellfire`) lacks.
std::optional<CellSize> InventorySize(std::int32_t graphic, bool hellfire);

struct Cell {
  int x = 0;  // column, from the left
  int y = 0;  // row, from the top
  bool operator==(const Cell&) const = default;
};

// The order the game tries places in: the inventory's by the item's shape
// (1-high items along the bottom row first, then from the right; 2-high ones
// from the right; 3-high ones from the top left), a stash page's row by row
// from the top left.
enum class SearchOrder : std::uint8_t { Inventory, Stash };

class Grid {
 public:
  Grid(int width, int height)
      : width_(width), height_(height), taken_(std::size_t(width * height)) {}

  int width() const { return width_; }
  int height() const { return height_; }

  // Whether every cell of `size` with its top left at `at` is inside the
  // grid and free.
  bool Fits(Cell at, CellSize size) const;
  // Marks those cells taken.
  void Take(Cell at, CellSize size);

  // The top left cell of the first place the game would choose for an item
  // of `size`, or nothing when none is free.
  std::optional<Cell> FirstFree(CellSize size, SearchOrder order) const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  // Every top left cell the game tries for `size`, in its order.
  std::vector<Cell> Candidates(CellSize size, SearchOrder order) const;

  int width_;
  int height_;
  std::vector<bool> taken_;
};

}  // namespace itemview::save
