// PKWARE Data Compression Library "imploded" data, compressed as the game's
// saves hold it: uncoded literals and a 4096-byte dictionary, back references
// to the longest earlier match found (a match may start at any earlier place
// but those inside a long match past its first eight bytes).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace itemview::save {

// Appends the imploded stream of `data` to `out`, ending on the
// end-of-stream length.
void Implode(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

}  // namespace itemview::save
