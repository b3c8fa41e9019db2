// The command-line text the program works with: everything after its own
// name, one unsplit text, and how it is read.
#pragma once

#include <string>
#include <string_view>

namespace itemview::ui {

// The text that follows the program's name in a whole command line (as
// Windows hands it over), without the blanks (spaces, tabs) after the name.
// The name ends at the first blank outside double quotes. The rest is kept
// as it is: not split, not trimmed at its end, its quotes kept.
std::wstring_view ArgumentsText(std::wstring_view commandLine);

// The text inside a pair of double quotes that enclose the whole text and
// hold no other quote, as Explorer passes a file dropped on the program, a
// shortcut or Send To; any other text as it is.
std::string_view Unquoted(std::string_view text);

// A text with a to z upper-cased; every other byte stays.
std::string UpperAscii(std::string_view text);

// The last three characters of a text, upper-cased (the whole text when it
// is shorter). Characters are UTF-8 sequences; only a to z change.
std::string LastThreeUpper(std::string_view text);

}  // namespace itemview::ui
