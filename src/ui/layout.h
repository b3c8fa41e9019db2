// The main window's layout and wording, shared by every front-end and by
// itemtool: the twelve frames with their rows, the tab order, the order in
// which ShowItem fills the boxes, and the title rule. Units are twips.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "item/field_table.h"

namespace itemview::ui {

inline constexpr std::string_view kProgramTitle = "Quib's Item Viewer";

// The title rule, the one place the window's title is made: the program's
// title, followed by " - " and the name when the name is not empty.
std::string TitleFor(std::string_view name);

// Where a window of `window` extent starts so that it stands in the middle
// of `screen`: negative when the screen is the smaller.
inline float CentredStart(float screen, float window) { return screen / 2.0f - window / 2.0f; }

// The frames reach 10695 across and 5655 down; the client area holds them
// whole, with the columns' gap of 105 to their right and beneath them.
inline constexpr int kClientWidth = 10800;
inline constexpr int kClientHeight = 5760;
inline constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

// Every row of every frame: label at 120 (its width varies, height 255), box
// at 1560 (1815 x 285); rows at tops 240, 600, 960 and 1320.
inline constexpr int kLabelLeft = 120;
inline constexpr int kLabelHeight = 255;
inline constexpr int kBoxLeft = 1560;
inline constexpr int kBoxWidth = 1815;
inline constexpr int kBoxHeight = 285;
inline constexpr std::array<int, 4> kRowTops = {240, 600, 960, 1320};

struct Row {
  std::string_view label;  // label control; its caption is in the field table
  int label_width;
  std::string_view box;  // text box control
};

struct Frame {
  std::string_view name;
  // What a screen reader calls the group; the frame itself shows no caption.
  std::string_view caption;
  int left, top, width, height;
  std::array<Row, 4> rows;
  std::size_t row_count;
};

// In tab order: column by column, top to bottom.
// clang-format off
inline constexpr auto kFrames = std::to_array<Frame>({
    {.name = "frName", .caption = "Names",
     .left = 0, .top = 0, .width = 3495, .height = 975,
     .rows = {{{.label = "lbUname", .label_width = 1455, .box = "tbUName"},
               {.label = "frIname", .label_width = 1335, .box = "tbIname"}}},
     .row_count = 2},
    {.name = "frDamage", .caption = "Damage",
     .left = 0, .top = 1080, .width = 3495, .height = 1695,
     .rows = {{{.label = "lbMinDam", .label_width = 1455, .box = "tbMinDam"},
               {.label = "lbMaxDam", .label_width = 1455, .box = "tbMaxDam"},
               {.label = "lbToHit", .label_width = 1335, .box = "tbToHit"},
               {.label = "lbDamBon", .label_width = 1335, .box = "tbDamBon"}}},
     .row_count = 4},
    {.name = "frArmor", .caption = "Armor",
     .left = 0, .top = 2880, .width = 3495, .height = 975,
     .rows = {{{.label = "lbArmor", .label_width = 1455, .box = "tbArmor"},
               {.label = "lbABon", .label_width = 1455, .box = "tbABon"}}},
     .row_count = 2},
    {.name = "frStats", .caption = "Attribute bonuses",
     .left = 0, .top = 3960, .width = 3495, .height = 1695,
     .rows = {{{.label = "lbStrBon", .label_width = 1335, .box = "tbStrBon"},
               {.label = "lbMagBon", .label_width = 1455, .box = "tbMagBon"},
               {.label = "lbDexBon", .label_width = 1335, .box = "tbDexBon"},
               {.label = "lbVitBon", .label_width = 1215, .box = "tbVitBon"}}},
     .row_count = 4},
    {.name = "frVarious", .caption = "Various",
     .left = 3600, .top = 0, .width = 3495, .height = 1695,
     .rows = {{{.label = "lbInvGfx", .label_width = 1335, .box = "tbInvGfx"},
               {.label = "lbUPrice", .label_width = 1335, .box = "tbUPrice"},
               {.label = "lbIPrice", .label_width = 1335, .box = "tbIPrice"},
               {.label = "lbSpell", .label_width = 1215, .box = "tbSpell"}}},
     .row_count = 4},
    {.name = "frDisplay", .caption = "Display",
     .left = 3600, .top = 1800, .width = 3495, .height = 1335,
     .rows = {{{.label = "lbDColor", .label_width = 1335, .box = "tbDColor"},
               {.label = "lbPut", .label_width = 1455, .box = "tbPut"},
               {.label = "lbDStat", .label_width = 1215, .box = "tbDStat"}}},
     .row_count = 3},
    {.name = "frChar", .caption = "Life and mana",
     .left = 3600, .top = 3240, .width = 3495, .height = 975,
     .rows = {{{.label = "lbHP", .label_width = 1335, .box = "tbHP"},
               {.label = "lbMana", .label_width = 1335, .box = "tbMana"}}},
     .row_count = 2},
    {.name = "frPreSuf", .caption = "Prefix and suffix",
     .left = 3600, .top = 4320, .width = 3495, .height = 1335,
     .rows = {{{.label = "lbPrefix", .label_width = 1335, .box = "tbPrefix"},
               {.label = "lbSuffix", .label_width = 1335, .box = "tbSuffix"},
               {.label = "lbTable", .label_width = 1335, .box = "tbTable"}}},
     .row_count = 3},
    {.name = "frRes", .caption = "Resistances",
     .left = 7200, .top = 0, .width = 3495, .height = 1335,
     .rows = {{{.label = "lbFire", .label_width = 1335, .box = "tbFir"},
               {.label = "lbLightning", .label_width = 1335, .box = "tbLit"},
               {.label = "lbMagic", .label_width = 1335, .box = "tbMag"}}},
     .row_count = 3},
    {.name = "frFirLit", .caption = "Fire and lightning damage",
     .left = 7200, .top = 1440, .width = 3495, .height = 1695,
     .rows = {{{.label = "lbMinFire", .label_width = 1455, .box = "tbFirMin"},
               {.label = "lbMaxFire", .label_width = 1335, .box = "tbFirMax"},
               {.label = "lbMinLit", .label_width = 1455, .box = "tbLitMin"},
               {.label = "lbMaxLit", .label_width = 1335, .box = "tbLitMax"}}},
     .row_count = 4},
    {.name = "frChrDur", .caption = "Durability and charges",
     .left = 7200, .top = 3240, .width = 3495, .height = 1695,
     .rows = {{{.label = "lbCurDur", .label_width = 1335, .box = "tbCurDur"},
               {.label = "lbMaxDur", .label_width = 1455, .box = "tbMaxDur"},
               {.label = "lbCurChr", .label_width = 1335, .box = "tbCurChr"},
               {.label = "lbMaxChr", .label_width = 1335, .box = "tbMaxChr"}}},
     .row_count = 4},
    {.name = "frExtra", .caption = "Extra",
     .left = 7200, .top = 5040, .width = 3495, .height = 615,
     .rows = {{{.label = "lbExtra", .label_width = 1335, .box = "tbExtra"}}},
     .row_count = 1},
});
// clang-format on

constexpr std::size_t RowCount() {
  std::size_t rows = 0;
  for (const Frame& frame : kFrames) rows += frame.row_count;
  return rows;
}
static_assert(RowCount() == kShownFieldCount, "one row for each shown field");

// Two boxes are children of the window itself, placed exactly where their
// frame's first row box would be, and above that frame. (The Qt window keeps
// them in their frames, in the same place, so that a screen reader finds them
// in their groups.)
struct WindowLevelBox {
  BoxId box;
  int left, top;
};
inline constexpr std::array<WindowLevelBox, 2> kWindowLevelBoxes = {{
    {.box = "tbFir", .left = 8760, .top = 240},
    {.box = "tbInvGfx", .left = 5160, .top = 240},
}};

// The order in which ShowItem gives the boxes their texts.
inline constexpr std::array<BoxId, kShownFieldCount> kShowItemOrder = {
    "tbIname",  "tbUName",  "tbMinDam", "tbMaxDam", "tbToHit",  "tbDamBon", "tbABon",   "tbArmor",
    "tbStrBon", "tbMagBon", "tbDexBon", "tbVitBon", "tbSpell",  "tbInvGfx", "tbUPrice", "tbIPrice",
    "tbDColor", "tbPut",    "tbDStat",  "tbHP",     "tbMana",   "tbPrefix", "tbSuffix", "tbTable",
    "tbFir",    "tbLit",    "tbMag",    "tbFirMin", "tbFirMax", "tbLitMin", "tbLitMax", "tbCurChr",
    "tbMaxChr", "tbCurDur", "tbMaxDur", "tbExtra"};

// The rows of all frames in tab order (the frames' rows, in order).
std::array<Row, kShownFieldCount> TabOrderRows();

namespace detail {
// Every row's box, checked: a row naming no box does not compile.
consteval std::array<BoxId, kShownFieldCount> BoxesInTabOrder() {
  std::array<BoxId, kShownFieldCount> order{kShowItemOrder};  // overwritten in full
  std::size_t next = 0;
  for (const Frame& frame : kFrames)
    for (std::size_t i = 0; i < frame.row_count; ++i) order.at(next++) = BoxId(frame.rows[i].box);
  return order;
}
}  // namespace detail

// The boxes in tab order, the rows' boxes: kTabOrder[i] is the box of
// TabOrderRows()[i].
inline constexpr std::array<BoxId, kShownFieldCount> kTabOrder = detail::BoxesInTabOrder();

// A box's position in the tab order; kShownFieldCount for a name that is no
// box.
std::size_t TabIndex(std::string_view box);

// The factor (at most 1) by which the labels' font must shrink so that every
// caption fits its label's width, as far as its box: `caption_width` measures the caption of the
// label at this tab-order position, in twips, in the font as it is (a
// front-end adds the margins its labels keep).
double LabelFitScale(
    const std::function<double(std::size_t label, std::string_view caption)>& caption_width);

}  // namespace itemview::ui
