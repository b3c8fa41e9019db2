// The base item table of Diablo 1.09 as far as saves need it: the names of
// its rows, and the shareware table's numbering mapped to the retail one.
#pragma once

#include <cstdint>
#include <string_view>

namespace itemview::save {

// The base item's name in the retail 1.09 table; "" outside the table or
// for an unused row.
std::string_view BaseItemName(std::int32_t index);

// A shareware save's base item index in the retail 1.09 numbering: the
// shareware table lacks the medium and heavy armors and some scrolls.
std::int32_t SharewareToRetail(std::int32_t index);

}  // namespace itemview::save
