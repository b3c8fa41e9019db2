/*
 * Finds a window's control by name, taking the first in tab order when names repeat, and computes
 * a text's font shrink factor.
 */
#include "ui/controls.h"

#include <algorithm>

namespace itemview::ui {

const Control* FindControl(const SmallWindow& window, std::string_view name) {
  const auto found = std::find_if(window.controls.begin(), window.controls.end(),
                                  [name](const Control& c) { return c.name == name; });
  return found == window.controls.end() ? nullptr : &*found;
}

// A width of 1200 in a room of 900 gives 0.75.
double FitScale(double room, double width) { return width > room ? room / width : 1.0; }

}  // namespace itemview::ui
