/*
 * Reads the start command line. It strips the program name from a Windows command text, recognizes
 * the /SETUP, /UNINSTALL, --help and --version switches, and on Linux picks which argument names
 * the file to open. Small text helpers handle surrounding quotes, ASCII upper case and a name's
 * last three characters, and it builds the Linux usage text.
 */
#include "ui/command_line.h"

#include <algorithm>

#include "item/item_file.h"
#include "itemview_version.h"

namespace itemview::ui {

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

// Skips the program name, in which blanks inside double quotes do not end it, then the blanks
// after it. `"C:\My Dir\iv.exe"  /SETUP` gives "/SETUP", and a line holding only the name gives
// "".
std::wstring_view ArgumentsText(std::wstring_view commandLine) {
  std::size_t i = 0;
  bool quoted = false;
  for (; i < commandLine.size(); ++i) {
    if (commandLine[i] == L'"')
      quoted = !quoted;
    else if (!quoted && IsBlank(commandLine[i]))
      break;
  }
  while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
  return commandLine.substr(i);
}

std::string_view Unquoted(std::string_view text) {
  // Only a text of at least two characters with a quote at both ends is a candidate: "\"a b\""
  // gives "a b", while a lone quote stays as it is.
  if (text.size() < 2 || !text.starts_with('"') || !text.ends_with('"')) return text;
  const std::string_view inner = text.substr(1, text.size() - 2);
  // A quote inside, as in "\"a\"b\"", leaves the whole text with its quotes.
  return inner.find('"') == std::string_view::npos ? inner : text;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    // Only a to z change. The bytes of other UTF-8 characters pass through untouched, so "café"
    // gives "CAFé".
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

std::string LastThreeUpper(std::string_view text) {
  std::size_t start = text.size();
  // Counts characters, not bytes: "a.itm" gives "ITM", "x.é1" gives ".É1" only for ASCII letters,
  // i.e. ".é1", and a text shorter than three characters comes back whole.
  for (int characters = 0; characters < 3 && start > 0; ++characters) {
    do {
      --start;  // step back over UTF-8 continuation bytes to a lead byte
    } while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
  }
  return UpperAscii(text.substr(start));
}

StartSwitch ReadStartSwitch(std::string_view commandLine) {
  // The long options match only in lower case, while /SETUP and /UNINSTALL match in any case.
  if (commandLine == "--help") return StartSwitch::Help;
  if (commandLine == "--version") return StartSwitch::Version;
  const std::string upper = UpperAscii(commandLine);
  if (upper == "/SETUP") return StartSwitch::Setup;
  if (upper == "/UNINSTALL") return StartSwitch::Uninstall;
  return StartSwitch::None;
}

LinuxStart ReadLinuxArguments(std::span<const std::string> arguments,
                              const std::function<bool(const std::string&)>& exists) {
  std::string joined;
  for (const std::string& argument : arguments) {
    // Comparing addresses finds the first element, so spaces go only between arguments: {"My",
    // "Item.itm"} gives "My Item.itm", and no arguments give "".
    if (&argument != arguments.data()) joined += ' ';
    joined += argument;
  }
  // A switch has no blank, so only a single argument can be one.
  if (ReadStartSwitch(joined) == StartSwitch::Help) return {LinuxStart::Action::Help, {}};
  if (ReadStartSwitch(joined) == StartSwitch::Version) return {LinuxStart::Action::Version, {}};
  // A single argument, or all of them joined when that names an existing file, opens as given.
  // Zero arguments open the window with an empty name.
  if (arguments.size() < 2 || exists(joined)) return {LinuxStart::Action::Window, joined};
  const auto first = std::find_if(arguments.begin(), arguments.end(), exists);
  // Otherwise the first argument for which exists is true opens. When there is none, the joined
  // text is passed on anyway.
  return {LinuxStart::Action::Window, first != arguments.end() ? *first : joined};
}

std::string LinuxUsage() {
  // Adjacent literals, including ITEMVIEW_DESCRIPTION_TEXT, form the pieces, and + joins them with
  // the two ExtensionList results.
  return "Usage: itemview [FILE]\n"
         "       itemview /SETUP | /UNINSTALL | --help | --version\n"
         "\n" ITEMVIEW_DESCRIPTION_TEXT ": shows a Diablo item file (" +
         ExtensionList(".", ", ", " or ") +
         ")\n"
         "or an item of a save game (.sv), edits it (Edit -> Edit Item) and saves it\n"
         "in any of the three formats.\n"
         "\n"
         "  FILE         open this item file or save game; its last three letters (" +
         ExtensionList("", ", ", ", ") +
         ",\n"
         "               SV, any case) tell what it is. Of several arguments, the\n"
         "               first existing file opens, unless all of them joined by\n"
         "               spaces name one.\n"
         "  /SETUP       register the item file type for this user (MIME type, desktop\n"
         "               entry, default application, Item.ITM template), then end\n"
         "  /UNINSTALL   remove that registration again, then end\n"
         "  --help       print this text, then end\n"
         "  --version    print the version, then end\n"
         "\n"
         "/SETUP and /UNINSTALL are read in any letter case. Qt's own options\n"
         "(-platform, -style, ...) are taken too.\n";
}

}  // namespace itemview::ui
