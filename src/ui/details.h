// The Details window ("Item Details"), shared by the front-ends: the item as
// the game draws it under the cursor (a dark box, the title in its colour,
// the lines centred, the unique box beneath) and a table of every member of
// the game's item structure. MakeDetails turns a record into everything the
// window draws; a front-end only places and paints it. Texts are UTF-8,
// sizes in twips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "item/describe.h"
#include "item/item_record.h"
#include "ui/controls.h"

namespace itemview::ui {

inline constexpr std::string_view kDetailsName = "frmDetails";
inline constexpr std::string_view kDetailsTitle = "Item Details";

// A sizable window; the game's boxes at the top, the table below them
// filling the rest.
inline constexpr int kDetailsClientWidth = 12600;
inline constexpr int kDetailsClientHeight = 9000;
inline constexpr int kDetailsMargin = 120;  // around the boxes and the table

// The game's boxes: as wide as the game's, centred, one line of text every
// kGameLineHeight, kGameBoxPadding above and below the lines, kGameBoxGap
// between the item's box and the unique box.
inline constexpr int kGameBoxWidth = 5400;
inline constexpr int kGameLineHeight = 285;
inline constexpr int kGameBoxPadding = 120;
inline constexpr int kGameBoxGap = 120;

// A font that reads well on the dark box; the title in its bold form.
inline constexpr Font kGameFont = {"Tahoma", 10.0, false, "DejaVu Sans"};
inline constexpr Font kGameTitleFont = {"Tahoma", 10.0, true, "DejaVu Sans"};

struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The game box stays dark in every colour scheme, as in the game; the table
// takes the system's colours.
inline constexpr Rgb kGameBoxBackground = {16, 16, 16};
inline constexpr Rgb kGameBoxBorder = {112, 96, 64};
inline constexpr Rgb kGameTextColor = {255, 255, 255};

// The title's colour: white, blue for magic items, gold for unique ones.
Rgb TitleRgb(TitleColor color);

struct DetailsColumn {
  std::string_view caption;
  int width;
  bool numeric;  // right-aligned
};
inline constexpr std::array<DetailsColumn, 6> kDetailsColumns = {{
    {"Offset", 690, true},
    {"Size", 570, true},
    {"Name", 1620, false},
    {"Value", 2250, false},
    {"Meaning", 4650, false},
    {"Box", 2100, false},
}};
using DetailsRow = std::array<std::string, kDetailsColumns.size()>;

// One line of a game box, centred on the box: its top within the game's
// area, kGameLineHeight high.
struct GameLine {
  std::string text;
  Rgb color;
  bool bold;
  int top;
};

// A dark box within the game's area, centred; kGameBoxWidth wide.
struct GameBoxFrame {
  int top, height;
};

struct Details {
  std::vector<GameBoxFrame> boxes;  // the item's box, then the unique box if any
  std::vector<GameLine> lines;
  int area_height;               // the game's area, margins included; the table starts below it
  std::vector<DetailsRow> rows;  // one per member of the game's layout, in offset order
};

// What the Details window shows for this record.
Details MakeDetails(const ItemRecord& record);

// The rows at `selected` (positions in details.rows, in any order) as text
// to copy: one line per row in table order, the columns separated by tabs,
// each line ended by `newline`. In the values a tab, a line feed and a
// carriage return are written as \t, \n and \r, and a backslash as \\, so
// that one row stays one line of cells.
std::string RowsAsText(const Details& details, std::span<const std::size_t> selected,
                       std::string_view newline);

}  // namespace itemview::ui
