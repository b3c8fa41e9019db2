// Editing the record with checked values: the one parser of typed values for
// every front-end and itemtool, by the kind of the field or the type and size
// of the game's member, and edits as values that write only their own bytes.
//
//   Result<FieldRef> field = FindEditable("tbMinDam");
//   Result<Edit> edit = ParseEdit(record, field.value(), "3");
//   if (!edit) show(edit.error().reason);   // "must be from -2147483648 to 2147483647"
//   Apply(record, edit.value());             // Revert(record, edit.value()) undoes it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "io/result.h"
#include "item/field_table.h"
#include "item/game_layout.h"
#include "item/item_record.h"

namespace itemview {

// How a field's text reads and what its bytes hold.
enum class ValueKind : std::uint8_t {
  Unsigned,      // plain decimal, 0 to the largest number of `width` bytes
  Signed,        // plain decimal with an optional leading minus, two's complement of `width` bytes
  SixtyFourths,  // points as shown ("24.5"), whole 64ths, stored as a signed 32-bit count of 64ths
  Text,          // Windows-1252 characters typed as UTF-8, then NUL bytes to `width`
};

// The bytes of the record that an edit writes, and how its value is typed.
struct FieldRef {
  std::string_view name;  // the box's control name, or the member's name ("(padding)" for padding)
  std::size_t offset;     // of the first byte in the 368-byte record
  std::size_t width;      // bytes: 1 to 4, or the text's width
  ValueKind kind;

  friend bool operator==(const FieldRef&, const FieldRef&) = default;
};

// A field of the main window's table: a shown field by its box's display
// (tbHP in points, tbPrefix 0 to 255), a hidden one by its stored kind.
FieldRef EditableField(const FieldDesc& field);
// A member of the game's layout by its type and size (_iPLHP in 64ths,
// _iPrePower -128 to 127, padding unsigned).
FieldRef EditableMember(const GameField& member);

// The field with this name, ASCII letters in any case: a box's control name
// ("tbMinDam"), a member of the game's layout ("_iCurs"), or a box's caption
// without its colon ("Minimum Damage"). Otherwise an UnknownField error that
// names it. Padding has no name to find it by.
Result<FieldRef> FindEditable(std::string_view name);

// A field's bytes, `width` of them.
using FieldBytes = std::vector<std::uint8_t>;

// The bytes that `text` (UTF-8) stands for in this field, or an InvalidValue
// error whose reason says in a few words what is wrong, for the user
// ("must be from 0 to 255", "must be a multiple of 1/64", "\"Ω\" (U+03A9) is
// not a Windows-1252 character").
Result<FieldBytes> ParseValue(const FieldRef& field, std::string_view text);

// One change of one field: where, and its bytes before and after, so that it
// can be done and undone again.
struct Edit {
  FieldRef field;
  FieldBytes before;  // the field's bytes in the record the edit was made for
  FieldBytes after;   // the bytes it writes

  bool Changes() const { return before != after; }
  friend bool operator==(const Edit&, const Edit&) = default;
};

// The edit that sets this field of the record to `text`, or why it cannot.
// A name typed just as the record shows it changes nothing: the bytes after
// its first NUL stay.
Result<Edit> ParseEdit(const ItemRecord& record, const FieldRef& field, std::string_view text);

// A current durability or charge count is never above its maximum: when
// `field` is one of those four, whether `record`, as it would be written,
// keeps them so; the reason when it does not ("must not be more than the
// maximum durability, 60").
Status CheckWithinMaximum(const ItemRecord& record, const FieldRef& field);

// Write the edit's bytes (after; before for Revert) into the field. Every
// other byte of the record stays as it is.
void Apply(ItemRecord& record, const Edit& edit);
void Revert(ItemRecord& record, const Edit& edit);

}  // namespace itemview
