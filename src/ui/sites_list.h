// The sites list frmInter ("Internet Sites To Visit..."), shared by the
// front-ends: its layout and the five addresses of lbSites, in the order
// shown. "&Visit" is disabled and does nothing.
#pragma once

#include <array>
#include <string_view>

#include "ui/controls.h"

namespace itemview::ui {

// Three sites about the game, then this program's own pages: the first for
// programs, the second for items.
inline constexpr std::array<std::string_view, 5> kSites = {
    "https://www.blizzard.com/games/diablo",      "https://diablo.fandom.com/wiki/Diablo_I",
    "https://github.com/diasurgical/devilutionX", "https://itemview.github.io/programs",
    "https://itemview.github.io/items",
};

inline constexpr std::array<Control, 3> kSitesControls = {{
    {.name = "lbSites",
     .kind = ControlKind::List,
     .text = "",
     .left = 0,
     .top = 0,
     .width = 3975,
     .height = 1035},
    {.name = "btnOk",
     .kind = ControlKind::Button,
     .text = "&Ok",
     .left = 120,
     .top = 1200,
     .width = 1215,
     .height = 375},
    {.name = "btnVisit",
     .kind = ControlKind::Button,
     .text = "&Visit",
     .left = 2640,
     .top = 1200,
     .width = 1215,
     .height = 375,
     .enabled = false},
}};

// A fixed border, the system menu with minimize and close, the program's icon.
inline constexpr SmallWindow kSitesList = {.name = "frmInter",
                                           .title = "Internet Sites To Visit...",
                                           .client_width = 3990,
                                           .client_height = 1665,
                                           .title_bar_buttons = true,
                                           .program_icon = true,
                                           .sizable = false,
                                           .controls = kSitesControls,
                                           .focus = "lbSites",
                                           .closes = "btnOk"};

}  // namespace itemview::ui
