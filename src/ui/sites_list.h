// The sites list frmInter, shared by the front-ends: its title and the five
// addresses of lbSites, in the order shown.
#pragma once

#include <array>
#include <string_view>

namespace itemview::ui {

inline constexpr std::string_view kSitesTitle = "Internet Sites To Visit...";

// Three sites about the game, then this program's own pages: the first for
// programs, the second for items.
inline constexpr std::array<std::string_view, 5> kSites = {
    "https://www.blizzard.com/games/diablo",      "https://diablo.fandom.com/wiki/Diablo_I",
    "https://github.com/diasurgical/devilutionX", "https://itemview.github.io/programs",
    "https://itemview.github.io/items",
};

}  // namespace itemview::ui
