// PKWARE Data Compression Library "imploded" data, compressed as the game's
// saves hold it: uncoded literals and a 4096-byte dictionary, back references
// to the longest earlier match.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace itemview::save {

// The imploded stream of `data`, ending on the end-of-stream length.
std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> data);

}  // namespace itemview::save
