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
    {"frName", "Names", 0, 0, 3495, 975,
     {{{"lbUname", 1455, "tbUName"}, {"frIname", 1335, "tbIname"}}}, 2},
    {"frDamage", "Damage", 0, 1080, 3495, 1695,
     {{{"lbMinDam", 1455, "tbMinDam"}, {"lbMaxDam", 1455, "tbMaxDam"},
       {"lbToHit", 1335, "tbToHit"}, {"lbDamBon", 1335, "tbDamBon"}}}, 4},
    {"frArmor", "Armor", 0, 2880, 3495, 975,
     {{{"lbArmor", 1455, "tbArmor"}, {"lbABon", 1455, "tbABon"}}}, 2},
    {"frStats", "Attribute bonuses", 0, 3960, 3495, 1695,
     {{{"lbStrBon", 1335, "tbStrBon"}, {"lbMagBon", 1455, "tbMagBon"},
       {"lbDexBon", 1335, "tbDexBon"}, {"lbVitBon", 1215, "tbVitBon"}}}, 4},
    {"frVarious", "Various", 3600, 0, 3495, 1695,
     {{{"lbInvGfx", 1335, "tbInvGfx"}, {"lbUPrice", 1335, "tbUPrice"},
       {"lbIPrice", 1335, "tbIPrice"}, {"lbSpell", 1215, "tbSpell"}}}, 4},
    {"frDisplay", "Display", 3600, 1800, 3495, 1335,
     {{{"lbDColor", 1335, "tbDColor"}, {"lbPut", 1455, "tbPut"}, {"lbDStat", 1215, "tbDStat"}}}, 3},
    {"frChar", "Life and mana", 3600, 3240, 3495, 975,
     {{{"lbHP", 1335, "tbHP"}, {"lbMana", 1335, "tbMana"}}}, 2},
    {"frPreSuf", "Prefix and suffix", 3600, 4320, 3495, 1335,
     {{{"lbPrefix", 1335, "tbPrefix"}, {"lbSuffix", 1335, "tbSuffix"},
       {"lbTable", 1335, "tbTable"}}}, 3},
    {"frRes", "Resistances", 7200, 0, 3495, 1335,
     {{{"lbFire", 1335, "tbFir"}, {"lbLightning", 1335, "tbLit"}, {"lbMagic", 1335, "tbMag"}}}, 3},
    {"frFirLit", "Fire and lightning damage", 7200, 1440, 3495, 1695,
     {{{"lbMinFire", 1455, "tbFirMin"}, {"lbMaxFire", 1335, "tbFirMax"},
       {"lbMinLit", 1455, "tbLitMin"}, {"lbMaxLit", 1335, "tbLitMax"}}}, 4},
    {"frChrDur", "Durability and charges", 7200, 3240, 3495, 1695,
     {{{"lbCurDur", 1335, "tbCurDur"}, {"lbMaxDur", 1455, "tbMaxDur"},
       {"lbCurChr", 1335, "tbCurChr"}, {"lbMaxChr", 1335, "tbMaxChr"}}}, 4},
    {"frExtra", "Extra", 7200, 5040, 3495, 615,
     {{{"lbExtra", 1335, "tbExtra"}}}, 1},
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
    {"tbFir", 8760, 240},
    {"tbInvGfx", 5160, 240},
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
