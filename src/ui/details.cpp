#include "ui/details.h"

#include <algorithm>

#include "item/display.h"
#include "item/field_table.h"

namespace itemview::ui {

namespace {

// A label's caption without its closing colon: "Min Damage:" is "Min Damage".
std::string_view BoxCaption(std::string_view box) {
  if (box.empty()) return {};
  std::string_view caption = FieldByBox(box)->caption;
  if (caption.ends_with(':')) caption.remove_suffix(1);
  return caption;
}

// A box of `lines` lines starting at `top`, its lines added to `details`.
int AddBox(Details& details, int top, std::string_view title, Rgb title_color,
           const std::vector<std::string>& lines) {
  const int height = 2 * kGameBoxPadding + kGameLineHeight * static_cast<int>(lines.size() + 1);
  details.boxes.push_back({top, height});
  int line_top = top + kGameBoxPadding;
  details.lines.push_back({Windows1252ToUtf8(title), title_color, true, line_top});
  for (const std::string& line : lines) {
    line_top += kGameLineHeight;
    details.lines.push_back({Windows1252ToUtf8(line), kGameTextColor, false, line_top});
  }
  return top + height;
}

}  // namespace

Rgb TitleRgb(TitleColor color) {
  switch (color) {
    case TitleColor::Blue:
      return {128, 128, 255};
    case TitleColor::Gold:
      return {216, 184, 112};
    case TitleColor::White:
      break;
  }
  return kGameTextColor;
}

Details MakeDetails(const ItemRecord& record) {
  Details details;
  const Description description = Describe(record);
  int bottom = AddBox(details, kDetailsMargin, description.title, TitleRgb(description.color),
                      description.lines);
  if (description.unique)
    bottom = AddBox(details, bottom + kGameBoxGap, description.unique->name,
                    TitleRgb(TitleColor::Gold), description.unique->lines);
  details.area_height = bottom + kDetailsMargin;

  for (const LayoutRow& row : LayoutRows(record))
    details.rows.push_back({std::to_string(row.field->offset), std::to_string(row.field->size),
                            std::string(row.field->name), Windows1252ToUtf8(row.value),
                            Windows1252ToUtf8(row.meaning), std::string(BoxCaption(row.box))});
  return details;
}

std::string RowsAsText(const Details& details, std::span<const std::size_t> selected,
                       std::string_view newline) {
  std::vector<std::size_t> order(selected.begin(), selected.end());
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  std::string text;
  for (const std::size_t i : order) {
    if (i >= details.rows.size()) continue;
    const DetailsRow& row = details.rows[i];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) text += '\t';
      // A tab or a line break in a value would end its cell or its row.
      for (const char ch : row[c]) {
        switch (ch) {
          case '\\':
            text += "\\\\";
            break;
          case '\t':
            text += "\\t";
            break;
          case '\n':
            text += "\\n";
            break;
          case '\r':
            text += "\\r";
            break;
          default:
            text += ch;
        }
      }
    }
    text += newline;
  }
  return text;
}

}  // namespace itemview::ui
