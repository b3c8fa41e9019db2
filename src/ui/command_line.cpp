#include "ui/command_line.h"

namespace itemview::ui {

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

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

}  // namespace itemview::ui
