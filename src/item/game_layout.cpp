/*
 * Reads a member's little-endian value from a stored record, and finds the first shown main-window
 * box whose offset falls within that member's bytes.
 */
#include "item/game_layout.h"

namespace itemview {

std::int64_t ReadNumber(const RecordImage& image, const GameField& field) {
  std::uint64_t bits = 0;
  for (std::size_t i = field.size; i-- > 0;) bits = bits << 8 | image[field.offset + i];
  const std::uint64_t sign = std::uint64_t{1} << (8 * field.size - 1);
  // For example, a signed 1-byte 0xFF has sign 0x80, so ~0xFF sets every higher bit and the value
  // is -1.
  if (field.is_signed && (bits & sign) != 0) bits |= ~(sign * 2 - 1);  // extend the sign
  return static_cast<std::int64_t>(bits);
}

std::string_view BoxOf(const GameField& field) {
  if (field.reading == Reading::Padding) return {};
  for (const FieldDesc& f : kFields)
    if (f.shown() && f.offset >= field.offset && f.offset < field.offset + field.size) return f.box;
  return {};
}

}  // namespace itemview
