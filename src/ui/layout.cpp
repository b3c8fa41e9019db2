#include "ui/layout.h"

#include <algorithm>

namespace itemview::ui {

std::string TitleFor(std::string_view inameBoxText) {
  std::string title(kProgramTitle);
  if (!inameBoxText.empty()) {
    title += " - ";
    title += inameBoxText;
  }
  return title;
}

std::array<Row, 36> TabOrderRows() {
  std::array<Row, 36> rows{};
  std::size_t next = 0;
  for (const Frame& frame : kFrames)
    for (std::size_t i = 0; i < frame.row_count; ++i) rows[next++] = frame.rows[i];
  return rows;
}

std::array<std::string_view, 36> TabOrder() {
  std::array<std::string_view, 36> order{};
  const auto rows = TabOrderRows();
  for (std::size_t i = 0; i < rows.size(); ++i) order[i] = rows[i].box;
  return order;
}

std::size_t TabIndex(std::string_view box) {
  const auto order = TabOrder();
  return static_cast<std::size_t>(std::find(order.begin(), order.end(), box) - order.begin());
}

}  // namespace itemview::ui
