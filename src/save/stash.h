// The port's shared stash (stash.sv, stash_spawn.sv for shareware,
// stash.hsv for Hellfire): an archive holding one stash for single player
// ("spstashitems") and one for multiplayer ("mpstashitems"), each encoded
// with the game's codec under that kind of game's password. A stash holds
// its gold, up to 100 pages of 10 x 10 cells, and one list of full item
// records; each cell of a page holds 0 when it is free, else the index of
// its item in the list plus 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/result.h"
#include "save/codec.h"
#include "save/inventory.h"
#include "save/mpq.h"
#include "save/put_items.h"
#include "save/save_game.h"

namespace itemview::save {

inline constexpr std::uint32_t kStashPages = 100;
inline constexpr int kStashSide = 10;  // cells across and down a page

// The inner file of a stash: "spstashitems", "mpstashitems".
std::string_view StashFileName(Players players);

// One page as the stash stores it: its number (0 for the page the player
// sees as page 1) and its cells column by column, each column top to bottom.
struct StashPage {
  std::uint32_t number = 0;
  std::array<std::uint16_t, std::size_t{kStashSide} * kStashSide> cells{};

  // The cell in `row` and `column`, both from 0.
  std::uint16_t& Cell(int row, int column) { return cells[Index(row, column)]; }
  std::uint16_t Cell(int row, int column) const { return cells[Index(row, column)]; }
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(column) * kStashSide + static_cast<std::size_t>(row);
  }
};

// One stash decoded, in the order the port writes it.
struct Stash {
  std::uint32_t gold = 0;
  std::vector<StashPage> pages;                    // the pages holding an item, in the order stored
  std::size_t record_size = kRecordSize;           // 368, or Hellfire's 372
  std::vector<std::vector<std::uint8_t>> records;  // the item list, each record as stored
  std::uint32_t current_page = 0;                  // the page shown when the stash opens
};

// The stash in a decoded inner file. Errors name the inner file and say
// what is damaged: a length that does not fit the item count, a page
// number past the last page, a cell pointing past the list, an item on no
// page or not a rectangle of cells.
Result<Stash> ParseStash(std::span<const std::uint8_t> plain, std::string_view name);

// The stash as the port writes it: version 0, the gold, the pages holding
// an item in their order, the list, the current page.
std::vector<std::uint8_t> SerializeStash(const Stash& stash);

// Where an item was put: its page (0 for page 1), the row and column of its
// top left cell (from 0), and its index in the list.
struct StashSpot {
  std::uint32_t page = 0;
  int row = 0, column = 0;
  std::size_t index = 0;
};

// Puts the stored record `record` (of the stash's record size) of `size`
// into `stash` as the game places an item: at the first place, row by row
// from the top left, where all its cells are free, on `page` (0 for page
// 1) when given, else on the first page with room from page 1. Its cells
// hold its index in the list plus 1, and the record's position is its
// bottom left cell, as the game keeps it. Nothing when there is no room.
std::optional<StashSpot> PutIntoStash(Stash& stash, std::span<const std::uint8_t> record,
                                      CellSize size, std::optional<std::uint32_t> page);

// Takes the item at `index` of the list out of `stash` as the game does: its
// cells are freed, and the last item of the list takes its index, its cells
// renumbered. A page left with no item is no longer written.
void RemoveFromStash(Stash& stash, std::size_t index);

// The shared stash of `save` (read from `bytes`) with `records` put into
// the stash `options` names (single player unless multiplayer), each as the
// game places it: on the page asked for, else on the first page with room.
// The stash's inner file is written as the port writes it; the other is
// kept as it is. Refused when there is no room, for an item the game would
// remove when it loads the stash, and for a Hellfire stash.
Result<Edit> PlanStashPut(std::span<const std::uint8_t> bytes, const SaveGame& save,
                          std::span<const ItemRecord> records, const PutOptions& options);

// The stash's items `ids` taken out as the game takes them: their cells
// freed, the list's last item taking each one's index.
Result<Edit> PlanStashRemove(std::span<const std::uint8_t> bytes, const SaveGame& save,
                             std::span<const std::string> ids);

// The shared stash in `archive`: every item once, page by page, each page's
// items in the reading order of their top left cells; the gold of each
// stash. Errors name the inner file and the reason.
Result<SaveGame> ReadStash(const MpqArchive& archive);

}  // namespace itemview::save
