/*
 * Derives the window title, the rows and boxes in tab order from kFrames, a box's position in that
 * order, and the factor by which the label font must shrink so every caption fits.
 */
#include "ui/layout.h"

#include <algorithm>

#include "ui/controls.h"

namespace itemview::ui {

std::string TitleFor(std::string_view name) {
  std::string title(kProgramTitle);
  if (!name.empty()) {
    title += " - ";
    title += name;
  }
  return title;
}

std::array<Row, kShownFieldCount> TabOrderRows() {
  std::array<Row, kShownFieldCount> rows{};
  std::size_t next = 0;
  for (const Frame& frame : kFrames)
    for (std::size_t i = 0; i < frame.row_count; ++i) rows[next++] = frame.rows[i];
  return rows;
}

std::size_t TabIndex(std::string_view box) {
  const auto found = std::find_if(kTabOrder.begin(), kTabOrder.end(),
                                  [box](BoxId id) { return id.name() == box; });
  // A name that matches no box leaves found at end, which gives kShownFieldCount.
  return static_cast<std::size_t>(found - kTabOrder.begin());
}

double LabelFitScale(
    const std::function<double(std::size_t label, std::string_view caption)>& caption_width) {
  // Starting at 1 keeps the result at most 1. A 1455-wide label is capped at 1440, which is
  // kBoxLeft minus kLabelLeft.
  double scale = 1.0;
  const auto rows = TabOrderRows();
  // Some labels reach a little into their boxes, which cover that part.
  for (std::size_t i = 0; i < rows.size(); ++i)
    scale = std::min(scale, FitScale(std::min(rows[i].label_width, kBoxLeft - kLabelLeft),
                                     caption_width(i, kTabOrder[i].field().caption)));
  return scale;
}

}  // namespace itemview::ui
