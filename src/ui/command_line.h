// The command-line text the program works with: everything after its own
// name, one unsplit text, and how it is read.
#pragma once

#include <functional>
#include <span>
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

// The switches both programs are started with. The whole command-line text
// is the switch: "/SETUP" and "/UNINSTALL" in any letter case, "--help" and
// "--version" exactly so; any other text is none.
enum class StartSwitch { None, Setup, Uninstall, Help, Version };
StartSwitch ReadStartSwitch(std::string_view commandLine);

// What the Linux program does with its arguments (those after its name).
struct LinuxStart {
  enum class Action { Help, Version, Window };
  Action action = Action::Window;
  std::string text;  // the window's command-line text
};

// "--help" or "--version" as the only argument asks for that text. Otherwise
// the window takes the arguments joined with single spaces when that text
// names an existing file (a path with blanks given unquoted) or when one
// argument is all there is; else the first argument that names an existing
// file; else the joined text, so that the file that cannot be opened is
// named as it was typed. `exists` tells whether a UTF-8 path names a file.
LinuxStart ReadLinuxArguments(std::span<const std::string> arguments,
                              const std::function<bool(const std::string&)>& exists);

// The text "--help" prints: how the Linux program is started.
std::string LinuxUsage();

}  // namespace itemview::ui
