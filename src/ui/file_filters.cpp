/*
 * Builds the file dialog's filter lists from the format table and maps between a 1-based filter
 * index, its format and a file name's extension. Every lookup rebuilds the form's list through
 * ItemFileFilters, so its indexes match the list a dialog was given.
 */
#include "ui/file_filters.h"

namespace itemview::ui {

std::string FileFilter::Patterns(char separator) const {
  std::string text;
  for (const std::string& pattern : patterns) {
    // The separator goes only between patterns; an empty list gives "".
    if (!text.empty()) text += separator;
    text += pattern;
  }
  return text;
}

std::string FileFilter::Description(char separator) const {
  return name + " (" + Patterns(separator) + ")";
}

std::vector<FileFilter> ItemFileFilters(FileDialog::Form form) {
  // The saves form has one fixed filter and no format, so its names are never renamed.
  if (form == FileDialog::Form::OpenSave) return {{"Save games", {"*.sv", "*.hsv"}, std::nullopt}};
  if (form == FileDialog::Form::Folder) return {};
  std::vector<FileFilter> filters;
  FileFilter all{"All item files", {}, std::nullopt};
  for (const ItemFormat format : kFormats) {
    const FormatInfo& info = Info(format);
    const std::string pattern = "*." + std::string(info.extension);
    filters.push_back({std::string(info.description), {pattern}, format});
    all.patterns.push_back(pattern);
  }
  // Only Open puts "All item files" first, which shifts every format's index up by one: the first
  // format's filter is 2 under Open but 1 under Save.
  if (form == FileDialog::Form::Open) filters.insert(filters.begin(), std::move(all));
  return filters;
}

std::optional<FileFilter> FilterAt(FileDialog::Form form, int filter_index) {
  auto filters = ItemFileFilters(form);
  // Index 0, a negative index, or one past the end gives none.
  if (filter_index < 1 || filter_index > static_cast<int>(filters.size())) return std::nullopt;
  return std::move(filters[static_cast<std::size_t>(filter_index - 1)]);
}

int FilterIndexOf(FileDialog::Form form, ItemFormat format) {
  const auto filters = ItemFileFilters(form);
  for (std::size_t i = 0; i < filters.size(); ++i)
    if (filters[i].format == format) return static_cast<int>(i + 1);
  // Gives 0 when no filter carries the format, as in the Folder and saves forms.
  return 0;
}

std::string_view DefaultExtension(FileDialog::Form form, int filter_index) {
  const auto filter = FilterAt(form, filter_index);
  return filter && filter->format ? Info(*filter->format).extension : std::string_view();
}

std::filesystem::path NameForFilter(const std::filesystem::path& name, FileDialog::Form form,
                                    int filter_index) {
  const auto filter = FilterAt(form, filter_index);
  const auto named = FormatFromPath(name);
  // A name whose extension names no format, or already names the filter's, stays as it is.
  if (!filter || !filter->format || !named || named == filter->format) return name;
  std::filesystem::path renamed = name;
  renamed.replace_extension(Info(*filter->format).extension);
  return renamed;
}

}  // namespace itemview::ui
