// Names for screen readers where a control shows none: MSAA gives the
// control's usual accessible object with the name (and role) given.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace itemview::win32 {

// What a screen reader is told of a control, over what MSAA's standard
// object for it says: its name, its role (0 for the standard one's), and
// the names of its children (rows of a list) where `child_name` gives one
// (an empty text leaves the standard one's).
struct AccessibleNames {
  std::wstring name;
  LONG role = 0;
  std::function<std::wstring(LONG child)> child_name{};
};

// `control` is named so from now on, for as long as it lives.
void NameForScreenReaders(HWND control, AccessibleNames names);

// `frame` is a group named `name` from now on, for as long as it lives.
void NameGroupForScreenReaders(HWND frame, std::wstring name);

}  // namespace itemview::win32
