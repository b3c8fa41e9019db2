// A name for screen readers on a frame that shows no caption: MSAA gives the
// frame's usual accessible object with this name and the role of a group.
#pragma once

#include <windows.h>

#include <string>

namespace itemview::win32 {

// `frame` is a group named `name` from now on, for as long as it lives.
void NameGroupForScreenReaders(HWND frame, std::wstring name);

}  // namespace itemview::win32
