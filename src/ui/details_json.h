// The Details window's data as JSON, one form for every reader: what
// `itemtool describe --json` prints and what the web page draws.
//
//   {"title", "color" (white, blue or gold), "lines" (every detail line),
//    "unique" (null or {"name", "lines"}),
//    "boxes" (the game's boxes as drawn: [{"frame", "divider" (null or a
//             rectangle), "lines": [{"text", "color", "left", "width", "top"}]}]),
//    "dropped" (the detail lines the game does not show),
//    "fields" (every member of the game's layout in offset order:
//              [{"offset", "size", "name", "value", "meaning", "box"}])}
//
// Texts are UTF-8; rectangles are {"left", "top", "width", "height"} in
// twips; colours are "#rrggbb". A member's value is a JSON number, but for
// the two names, which are strings; "box" is the caption of the main
// window's box that shows the member, or "".
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "ui/details.h"

namespace itemview::ui {

// "#rrggbb", in lower case.
std::string ColorHex(Rgb color);

nlohmann::ordered_json DetailsJson(const Details& details);

}  // namespace itemview::ui
