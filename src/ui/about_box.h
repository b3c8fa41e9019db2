// The About box frmAbout, shared by the front-ends: its fixed texts and the
// version caption its load handler makes from the program's version.
#pragma once

#include <string>
#include <string_view>

namespace itemview::ui {

inline constexpr std::string_view kAboutTitle = "About Quib's Item Viewer...";
inline constexpr std::string_view kAboutName = "Quib's Item Viewer";  // lbName, fixed

// lbVer's text: "Beta 1 Build 7" for version 1.7.
std::string VersionCaption(unsigned major, unsigned minor);

}  // namespace itemview::ui
