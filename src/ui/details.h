// The Details window ("Item Details"), shared by the front-ends: the item as
// the game draws it under the cursor (the info box and, for an identified
// unique item, the unique box, each laid out as the game lays it) and a table
// of every member of the game's item structure. MakeDetails turns a record
// into everything the window draws; a front-end only places and paints it.
// Texts are UTF-8, sizes in twips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/recreate.h"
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

// The game's boxes are drawn at the game's own size: one pixel of its
// 640 x 480 screen is kGamePixel twips (one pixel at 96 DPI).
inline constexpr int kGamePixel = 15;
// One line of text is drawn centred in a box this high.
inline constexpr int kGameLineHeight = 16 * kGamePixel;
// Between the boxes, and between them and what is listed beneath.
inline constexpr int kGameBoxGap = 8 * kGamePixel;

// One font for every line, as the game has; small like the game's.
inline constexpr Font kGameFont = {
    .face = "Tahoma", .points = 8.0, .bold = false, .fallback = "DejaVu Sans"};

struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The game box stays dark in every colour scheme, as in the game; the table
// and the lines listed beneath the boxes take the system's colours.
inline constexpr Rgb kGameBoxBackground = {16, 16, 16};
inline constexpr Rgb kGameBoxBorder = {112, 96, 64};
inline constexpr Rgb kGameTextColor = {255, 255, 255};

// The item's colour, in which the game prints its whole info box: white,
// blue for magic items, gold for unique ones.
Rgb TitleRgb(TitleColor color);

// The caption above the detail lines the game does not show.
inline constexpr std::string_view kDroppedCaption = "Not shown by the game:";

struct DetailsColumn {
  std::string_view caption;
  int width;
  bool numeric;  // right-aligned
};
inline constexpr std::array<DetailsColumn, 6> kDetailsColumns = {{
    {.caption = "Offset", .width = 690, .numeric = true},
    {.caption = "Size", .width = 570, .numeric = true},
    {.caption = "Name", .width = 1620, .numeric = false},
    {.caption = "Value", .width = 2250, .numeric = false},
    {.caption = "Meaning", .width = 4650, .numeric = false},
    {.caption = "Box", .width = 2100, .numeric = false},
}};
using DetailsRow = std::array<std::string, kDetailsColumns.size()>;

// A rectangle, left and top within what holds it.
struct GameRect {
  int left, top, width, height;
  friend bool operator==(const GameRect&, const GameRect&) = default;
};

// One line of text, kGameLineHeight high with its top at `top`, within the
// room from `left` `width` wide: centred in that room when it fits, else
// starting at the room's left edge and cut at its right, as the game cuts it.
struct GameLine {
  std::string text;
  Rgb color;
  int left, width, top;
};

// One of the game's boxes: a dark rectangle with a border, and for the
// unique box the divider line under its name, in the border's colour. The
// lines and the divider are placed within the box.
struct GameBox {
  GameRect frame;  // within the game's area
  std::vector<GameLine> lines;
  std::optional<GameRect> divider;
};

struct Details {
  // The item as the game describes it, texts in Windows-1252 as Describe
  // gives them: what the boxes and the dropped lines show.
  Description description;
  // The info box, then the unique box beside it if any; the area is what
  // holds them, margins included; the table starts below it.
  std::vector<GameBox> boxes;
  // The detail lines the game drops (it shows four), listed beneath the
  // boxes under kDroppedCaption in the system's dimmed text colour: the
  // caption's top and each line's follow one kGameLineHeight apart, at the
  // info box's left and as wide.
  std::vector<std::string> dropped;
  int dropped_top = 0;
  // Whether the item is what its seed makes, as itemtool check says it,
  // with the first differing member: one line in the system's text colour
  // below the boxes and the dropped lines, kGameLineHeight high, centred
  // across the window within kDetailsMargin of its edges.
  std::string verdict;
  int verdict_top = 0;
  int area_width = 0, area_height = 0;
  std::vector<DetailsRow> rows;  // one per member of the game's layout, in offset order
  // The same members as read, their numbers as numbers: rows[i] shows members[i].
  std::vector<LayoutRow> members;
};

// What the Details window shows for this record, its verdict under the
// rules it was made under.
Details MakeDetails(const ItemRecord& record, game::Rules rules = {});

// "legitimate: its seed makes exactly this item", "not what its seed makes:
// Damage Bonus: 88 here, 45 from its seed", "the game cannot make it: ...".
std::string VerdictLine(const ItemRecord& record, game::Rules rules);

// A window's outer rectangle, or the screen's work area, in pixels.
struct ScreenRect {
  int left, top, width, height;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A window's outer width and height, in pixels.
struct Extent {
  int width, height;
};

// Where the Details window (`size`, its frame included) opens: beside the
// main window, never over it: right of it where the screen has room, else
// left of it, else below it; level with its top (or its left, below it) as
// far as the screen allows. Where no side has room, on the side that lacks
// least, made as small as the room there; only where that is less than a
// third of its size, or less than `least` (the size at which it still shows
// what it must), does it go over the main window, pushed into the screen.
// It is never larger than the screen's work area.
ScreenRect DetailsPlace(const ScreenRect& main, Extent size, Extent least,
                        const ScreenRect& screen);
// A rule of where a window opens beside the main window, as DetailsPlace.
using PlaceRule = ScreenRect (*)(const ScreenRect& main, Extent size, Extent least,
                                 const ScreenRect& screen);

// The item's description as `itemtool describe` prints it, in UTF-8, each
// line ended by '\n': what Copy Description puts on the clipboard.
std::string DescriptionText(const ItemRecord& record);

// The rows at `selected` (positions in details.rows, in any order) as text
// to copy: one line per row in table order, the columns separated by tabs,
// each line ended by `newline`. In the values a tab, a line feed and a
// carriage return are written as \t, \n and \r, and a backslash as \\, so
// that one row stays one line of cells.
std::string RowsAsText(const Details& details, std::span<const std::size_t> selected,
                       std::string_view newline);

}  // namespace itemview::ui
