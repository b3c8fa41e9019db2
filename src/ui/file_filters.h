// The filters of the file dialog cdItem, made from the formats' own table:
// one filter per format, in the order of the formats' numbers, so a filter's
// 1-based position is its ItemFormat's number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace itemview::ui {

struct FileFilter {
  std::string description;     // "Trader Item Format (*.ITM)"
  std::string pattern;         // "*.ITM"
  std::string_view extension;  // "ITM": given to a name typed without one
};

std::vector<FileFilter> ItemFileFilters();

// The extension of the filter at this 1-based position; empty for none.
std::string_view DefaultExtension(int filter_index);

}  // namespace itemview::ui
