#include "ui/command_line.h"

#include <algorithm>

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

std::string_view Unquoted(std::string_view text) {
  if (text.size() < 2 || !text.starts_with('"') || !text.ends_with('"')) return text;
  const std::string_view inner = text.substr(1, text.size() - 2);
  return inner.find('"') == std::string_view::npos ? inner : text;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

std::string LastThreeUpper(std::string_view text) {
  std::size_t start = text.size();
  for (int characters = 0; characters < 3 && start > 0; ++characters) {
    do {
      --start;  // step back over UTF-8 continuation bytes to a lead byte
    } while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
  }
  return UpperAscii(text.substr(start));
}

}  // namespace itemview::ui
