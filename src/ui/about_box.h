// The About box frmAbout, shared by the front-ends: its layout, fonts and
// fixed texts, and the version caption its load handler makes from the
// program's version. Its load handler replaces the placeholders of lbCopy,
// lbVer and lbDesc with the executable's version information.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/controls.h"

namespace itemview::ui {

inline constexpr std::string_view kAboutName = "Quib's Item Viewer";  // lbName, fixed

// The program's name in its rounded face; Arial stands in where it is missing.
inline constexpr Font kAboutNameFont = {"Arial Rounded MT Bold", 20.25, true, "Arial"};

inline constexpr std::array<Control, 6> kAboutControls = {{
    {"btnOk", ControlKind::Button, "&Ok", 1800, 1920, 1215, 375},
    // The icon's picture sizes the box: 32 by 32 at 96 dots per inch.
    {"picIcon", ControlKind::Picture, "", 120, 120, 480, 480},
    {"lbName", ControlKind::Label, kAboutName, 840, 120, 3435, 480, &kAboutNameFont, true, true},
    {"lbCopy", ControlKind::Label, "Copyright", 120, 720, 705, 195, &kDialogFont, true},
    {"lbVer", ControlKind::Label, "Version", 120, 1080, 525, 195, &kDialogFont, true},
    {"lbDesc", ControlKind::Label, "Description", 120, 1440, 795, 195, &kDialogFont, true},
}};

// No title-bar buttons and no icon; a fixed border.
inline constexpr SmallWindow kAboutBox = {"frmAbout", "About Quib's Item Viewer...",
                                          4680,       2385,
                                          false,      false,
                                          false,      kAboutControls,
                                          "btnOk",    "btnOk"};

// lbVer's text: "Beta 1 Build 7" for version 1.7.
std::string VersionCaption(unsigned major, unsigned minor);

}  // namespace itemview::ui
