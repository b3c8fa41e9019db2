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
inline constexpr Font kAboutNameFont = {
    .face = "Arial Rounded MT Bold", .points = 20.25, .bold = true, .fallback = "Arial"};

inline constexpr std::array<Control, 6> kAboutControls = {{
    {.name = "btnOk",
     .kind = ControlKind::Button,
     .text = "&Ok",
     .left = 1800,
     .top = 1920,
     .width = 1215,
     .height = 375},
    // The icon's picture sizes the box: 32 by 32 at 96 dots per inch.
    {.name = "picIcon",
     .kind = ControlKind::Picture,
     .text = "",
     .left = 120,
     .top = 120,
     .width = 480,
     .height = 480},
    {.name = "lbName",
     .kind = ControlKind::Label,
     .text = kAboutName,
     .left = 840,
     .top = 120,
     .width = 3435,
     .height = 480,
     .font = &kAboutNameFont,
     .size_to_text = true,
     .fit = true},
    {.name = "lbCopy",
     .kind = ControlKind::Label,
     .text = "Copyright",
     .left = 120,
     .top = 720,
     .width = 705,
     .height = 195,
     .size_to_text = true},
    {.name = "lbVer",
     .kind = ControlKind::Label,
     .text = "Version",
     .left = 120,
     .top = 1080,
     .width = 525,
     .height = 195,
     .size_to_text = true},
    {.name = "lbDesc",
     .kind = ControlKind::Label,
     .text = "Description",
     .left = 120,
     .top = 1440,
     .width = 795,
     .height = 195,
     .size_to_text = true},
}};

// No title-bar buttons and no icon; a fixed border.
inline constexpr SmallWindow kAboutBox = {.name = "frmAbout",
                                          .title = "About Quib's Item Viewer...",
                                          .client_width = 4680,
                                          .client_height = 2385,
                                          .title_bar_buttons = false,
                                          .program_icon = false,
                                          .sizable = false,
                                          .controls = kAboutControls,
                                          .focus = "btnOk",
                                          .closes = "btnOk"};

// lbVer's text: "Beta 1 Build 7" for version 1.7.
std::string VersionCaption(unsigned major, unsigned minor);

}  // namespace itemview::ui
