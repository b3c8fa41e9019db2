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
    {"lbSites", ControlKind::List, "", 0, 0, 3975, 1035},
    {"btnOk", ControlKind::Button, "&Ok", 120, 1200, 1215, 375},
    {"btnVisit", ControlKind::Button, "&Visit", 2640, 1200, 1215, 375, &kDialogFont, false, false,
     false},
}};

// A fixed border, the system menu with minimize and close, the program's icon.
inline constexpr SmallWindow kSitesList = {"frmInter", "Internet Sites To Visit...",
                                           3990,       1665,
                                           true,       true,
                                           false,      kSitesControls,
                                           "lbSites",  "btnOk"};

}  // namespace itemview::ui
