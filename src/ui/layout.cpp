#include "ui/layout.h"

namespace itemview::ui {

std::string TitleFor(std::string_view inameBoxText) {
  std::string title(kProgramTitle);
  if (!inameBoxText.empty()) {
    title += " - ";
    title += inameBoxText;
  }
  return title;
}

std::array<std::string_view, 36> TabOrder() {
  std::array<std::string_view, 36> order{};
  std::size_t next = 0;
  for (const Frame& frame : kFrames)
    for (std::size_t i = 0; i < frame.row_count; ++i) order[next++] = frame.rows[i].box;
  return order;
}

}  // namespace itemview::ui
