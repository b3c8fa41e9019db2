#include "ui/file_filters.h"

#include "item/item_file.h"

namespace itemview::ui {

std::vector<FileFilter> ItemFileFilters() {
  std::vector<FileFilter> filters;
  for (const ItemFormat format : kFormats) {
    const FormatInfo& info = Info(format);
    const std::string pattern = "*." + std::string(info.extension);
    filters.push_back(
        {std::string(info.description) + " (" + pattern + ")", pattern, info.extension});
  }
  return filters;
}

std::string_view DefaultExtension(int filter_index) {
  const auto format = FormatFromIndex(filter_index);
  return format ? Info(*format).extension : std::string_view();
}

}  // namespace itemview::ui
