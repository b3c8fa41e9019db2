// The command-line text the program works with: everything after its own
// name, one unsplit text.
#pragma once

#include <string_view>

namespace itemview::ui {

// The text that follows the program's name in a whole command line (as
// Windows hands it over), without the blanks (spaces, tabs) after the name.
// The name ends at the first blank outside double quotes. The rest is kept
// as it is: not split, not trimmed at its end, its quotes kept.
std::wstring_view ArgumentsText(std::wstring_view commandLine);

}  // namespace itemview::ui
