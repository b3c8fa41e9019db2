// How the main window presents a field: the display conversions, and the
// rendering of 8-bit text for front-ends that need Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "item/field_table.h"
#include "item/item_record.h"

namespace itemview {

// 0 to 255 in decimal.
std::string UnsignedText(std::uint8_t value);
// Signed decimal with a leading minus for negative values, no grouping.
std::string SignedText(std::int32_t value);
// The stored sixty-fourths as points: value / 64.0 in its shortest exact
// decimal form, never an exponent ("1.5", "0.5", "-33554432").
std::string SixtyFourthsText(std::int32_t value);
// A text field as a box shows it: its characters up to the first NUL byte,
// everything before it kept, trailing spaces included. 8-bit, unconverted.
std::string BoxText(const std::uint8_t* chars, std::size_t width);

// The box text of one shown field of the record (empty for hidden fields).
std::string DisplayText(const ItemRecord& record, const FieldDesc& field);

// Windows-1252 text as UTF-8 (bytes without a character in 1252 map to the
// C1 control of the same number, as Windows' own conversion does).
std::string Windows1252ToUtf8(std::string_view text);
// The Windows-1252 byte that Windows1252ToUtf8 turns into this character, if
// there is one.
std::optional<std::uint8_t> Windows1252Byte(char32_t c);

// UTF-8 text made safe for a terminal: control characters (C0, DEL and the
// C1 range) and every byte that is not part of valid UTF-8 (an overlong
// form, a surrogate, a code above U+10FFFF, bytes C0, C1 and F5 to FF, a
// lone continuation byte, a cut sequence) are written as \xNN, so that a
// file name or an item's text cannot move the cursor or change the terminal.
// A C1 control is written as its code (U+009B as \x9B).
std::string TerminalText(std::string_view utf8);

}  // namespace itemview
