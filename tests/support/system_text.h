// The system's own words for a Windows error code, as FormatMessageW gives
// them (Windows' texts on Windows, Wine's under Wine), without the line end:
// what the program must show for that error. Windows build only.
#pragma once

#include <windows.h>

#include <string>

#include "io/windows_text.h"

namespace itemview::testing {

inline std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words(text, length);
  LocalFree(text);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r')) words.pop_back();
  return Narrow(words);
}

}  // namespace itemview::testing
