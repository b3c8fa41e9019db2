/*
 * Converts between ItemRecord and its 368-byte stored image by walking kFields, whose entries each
 * give an offset and read and write accessors, and finds fields in that table by box or by name.
 */
#include "item/item_record.h"

#include "io/bytes.h"
#include "item/field_table.h"

namespace itemview {

// Example: -2 has the bits 0xFFFFFFFE and becomes the bytes FE FF FF FF.
std::array<std::uint8_t, 4> Int32ToBytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::int32_t Int32FromBytes(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(Le32(bytes));
}

RecordImage ToImage(const ItemRecord& record) {
  RecordImage image{};
  // The image starts zeroed, so any byte that no field writes stays 0.
  for (const FieldDesc& field : kFields) field.access.write(record, image.data() + field.offset);
  return image;
}

ItemRecord FromImage(const RecordImage& image) {
  ItemRecord record;
  for (const FieldDesc& field : kFields) field.access.read(record, image.data() + field.offset);
  return record;
}

const FieldDesc* FieldByBox(std::string_view box) {
  // Fields whose box is empty can therefore never be found by box.
  if (box.empty()) return nullptr;
  for (const FieldDesc& field : kFields)
    if (field.box == box) return &field;
  return nullptr;
}

const FieldDesc* FieldByName(std::string_view name) {
  for (const FieldDesc& field : kFields)
    if (field.name == name) return &field;
  return nullptr;
}

}  // namespace itemview
