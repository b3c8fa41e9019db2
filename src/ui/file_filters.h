// The filters of the file dialog cdItem, made from the formats' own table.
// The Open form offers "All item files (*.ITM;*.DIE;*.MIF)" first, which
// opens a file by its name's extension, then one filter per format; the Save
// form offers the formats only. The form for saves offers "Save games
// (*.sv)"; a folder chooser has none. In either form a filter index is the 1-based
// position of the filter in that form's list.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "item/item_file.h"
#include "ui/ports.h"

namespace itemview::ui {

struct FileFilter {
  std::string name;                   // "Trader Item Format"
  std::vector<std::string> patterns;  // {"*.ITM"}
  std::optional<ItemFormat> format;   // none: the name's extension decides

  // "*.ITM;*.DIE;*.MIF": the patterns joined by ';' as Windows reads them,
  // by ' ' as Qt does.
  std::string Patterns(char separator = ';') const;
  // "Trader Item Format (*.ITM)": the name and the patterns.
  std::string Description(char separator = ';') const;
};

std::vector<FileFilter> ItemFileFilters(FileDialog::Form form);

// The filter at this 1-based position in the form's list; none for none.
std::optional<FileFilter> FilterAt(FileDialog::Form form, int filter_index);

// The filter of this format in the form's list, as a 1-based position.
int FilterIndexOf(FileDialog::Form form, ItemFormat format);

// The extension given to a name typed without one under this filter ("ITM");
// empty when the filter names no single format.
std::string_view DefaultExtension(FileDialog::Form form, int filter_index);

// The name a file dialog shows once this filter is chosen: a name that ends
// in another format's extension (any case) ends in the filter's instead
// ("Sword.MIF" under the ITM filter is "Sword.ITM"); any other name, and any
// name under a filter of no single format, stays as it is.
std::filesystem::path NameForFilter(const std::filesystem::path& name, FileDialog::Form form,
                                    int filter_index);

}  // namespace itemview::ui
