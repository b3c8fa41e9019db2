// PKWARE Data Compression Library "imploded" data, decompressed. A stream
// starts with two bytes (how literals are coded, the dictionary size) and
// then holds, least significant bit first, literals and back references of
// Huffman-coded lengths and distances, ending on the end-of-stream length.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace itemview::save {

// Decompresses `in` into exactly `out.size()` bytes. Returns "" when the
// stream ends having filled `out` exactly, otherwise the reason in words.
// Never reads or writes outside the two spans.
std::string Explode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace itemview::save
