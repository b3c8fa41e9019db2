/*
 * Turns typed text into the exact bytes of one field, and records each change as that field's
 * bytes before and after. FindEditable resolves a name to a FieldRef, trying the main window's
 * shown fields first and then the game's layout. ParseValue checks the text by the ref's kind and
 * builds the bytes. ParseEdit pairs those bytes with the record's current ones. Apply and Revert
 * copy one side back into the record through a full record image.
 */
#include "item/edit.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "io/bytes.h"
#include "item/display.h"

namespace itemview {

namespace {

// The error's second member is left empty; only the code and the reason are filled in.
Error Invalid(std::string reason) { return Error{ErrorCode::InvalidValue, {}, std::move(reason)}; }

// Only A to Z are folded. Texts of different lengths never match, because std::equal is given both
// ends.
bool SameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

// ---- numbers

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Tab through carriage return (9 to 13), plus the space.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A plain decimal number as typed: a minus, the whole digits' value and the
// digits after the point.
struct Decimal {
  bool negative = false;
  // Capping at 2^40 keeps a long digit string from overflowing. The cap is beyond every 32-bit
  // range, and 2^40 * 64 still fits in 64 bits.
  std::int64_t whole = 0;  // held at kHuge once it is beyond every range
  std::string_view fraction;
};

constexpr std::int64_t kHuge = std::int64_t{1} << 40;

// `allow_minus`: a leading minus may stand; `allow_point`: a point and more
// digits may follow the whole digits.
Result<Decimal> ReadDecimal(std::string_view text, bool allow_minus, bool allow_point) {
  if (text.empty()) return Invalid("must not be empty");
  // Line breaks are checked before the space test, which would also catch them, so the user gets
  // the more specific reason.
  if (text.find_first_of("\n\r") != std::string_view::npos)
    return Invalid("must not contain a line break");
  if (std::any_of(text.begin(), text.end(), IsSpace)) return Invalid("must not contain spaces");
  if (text.front() == '+' || (text.front() == '-' && !allow_minus))
    return Invalid(allow_minus ? "must not have a plus sign" : "must not have a sign");
  Decimal d;
  d.negative = text.front() == '-';
  if (d.negative) text.remove_prefix(1);
  const auto digits = std::find_if_not(text.begin(), text.end(), IsDigit) - text.begin();
  const std::string_view whole = text.substr(0, static_cast<std::size_t>(digits));
  const std::string_view rest = text.substr(whole.size());
  // A point must be followed by at least one digit. "3." fails because rest is one character long,
  // and ".5" fails on the empty whole part.
  const bool fraction_ok = rest.empty() || (allow_point && rest.size() > 1 && rest[0] == '.' &&
                                            std::all_of(rest.begin() + 1, rest.end(), IsDigit));
  if (whole.empty() || !fraction_ok)
    return Invalid(allow_point ? "must be a number such as 24.5" : "must be a whole number");
  // Each step is capped, so the running value never goes past kHuge before it is multiplied again.
  for (const char c : whole) d.whole = std::min(kHuge, d.whole * 10 + (c - '0'));
  if (!rest.empty()) d.fraction = rest.substr(1);
  return d;
}

Error OutOfRange(const std::string& min, const std::string& max) {
  return Invalid("must be from " + min + " to " + max);
}

FieldBytes LittleEndian(std::int64_t value, std::size_t width) {
  FieldBytes bytes(width);
  for (std::size_t i = 0; i < width; ++i)
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  return bytes;
}

Result<FieldBytes> ParseInteger(const FieldRef& field, std::string_view text) {
  const bool is_signed = field.kind == ValueKind::Signed;
  Result<Decimal> d = ReadDecimal(text, is_signed, false);
  if (!d) return d.error();
  const int bits = static_cast<int>(8 * field.width);
  // The range comes from the width. One signed byte allows -128 to 127, and four unsigned bytes
  // allow 0 to 4294967295.
  const std::int64_t min = is_signed ? -(std::int64_t{1} << (bits - 1)) : 0;
  const std::int64_t max =
      is_signed ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1;
  // "-0" is accepted and becomes 0.
  const std::int64_t value = d.value().negative ? -d.value().whole : d.value().whole;
  if (value < min || value > max) return OutOfRange(std::to_string(min), std::to_string(max));
  // Casting to unsigned gives two's complement bytes, so -1 in one byte is 0xFF.
  return LittleEndian(value, field.width);
}

// Points with up to six decimals: 1/64 is 0.015625, so every whole number of
// 64ths is exact in six places, and a millionth count is a whole number of
// 64ths when 15625 divides it.
Result<FieldBytes> ParseSixtyFourths(const FieldRef& field, std::string_view text) {
  Result<Decimal> d = ReadDecimal(text, true, true);
  if (!d) return d.error();
  std::string_view fraction = d.value().fraction;
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::int64_t millionths = 0;
  for (std::size_t i = 0; i < 6; ++i)
    millionths = millionths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  // For "24.5", the fraction "5" gives 500000 millionths, which is 32 sixty-fourths, so the stored
  // value is 24 * 64 + 32 = 1568. "0.01" gives 10000 millionths, which 15625 does not divide, so
  // it is refused.
  if (fraction.size() > 6 || millionths % 15625 != 0) return Invalid("must be a multiple of 1/64");
  const std::int64_t magnitude = d.value().whole * 64 + millionths / 15625;
  const std::int64_t value = d.value().negative ? -magnitude : magnitude;
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  if (value < kMin || value > kMax)
    return OutOfRange(SixtyFourthsText(kMin), SixtyFourthsText(kMax));
  return LittleEndian(value, field.width);
}

// ---- names

// One character of UTF-8 text and the bytes it took.
std::string CodePoint(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // The value is padded to at least four hex digits, so 0x3A9 becomes "U+03A9" and 0 becomes
  // "U+0000".
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHex[c & 0xF]);
  return "U+" + digits;
}

// Why a control character cannot be part of a name.
std::string ControlReason(char32_t c) {
  if (c == 0) return "must not contain a NUL character";
  if (c == '\n' || c == '\r') return "must not contain a line break";
  return "must not contain the control character " + CodePoint(c);
}

Result<FieldBytes> ParseText(const FieldRef& field, std::string_view text) {
  FieldBytes bytes;
  bytes.reserve(field.width);
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<Utf8Char> d = DecodeUtf8(text, at);
    if (!d) return Invalid("must be UTF-8 text");
    // C0, DEL and C1 characters are refused here. Windows1252Byte would otherwise map C0
    // characters and DEL to bytes of the same number.
    if (d->c < 0x20 || (d->c >= 0x7F && d->c <= 0x9F)) return Invalid(ControlReason(d->c));
    const std::optional<std::uint8_t> byte = Windows1252Byte(d->c);
    if (!byte) {
      std::string reason = "\"";
      reason.append(text.substr(at, d->length)).append("\" (").append(CodePoint(d->c));
      return Invalid(reason.append(") is not a Windows-1252 character"));
    }
    // This is checked only when another character remains, so a text of exactly `width` characters
    // is accepted.
    if (bytes.size() == field.width)
      return Invalid("must be at most " + std::to_string(field.width) + " characters");
    bytes.push_back(*byte);
    at += d->length;
  }
  // Unused positions are filled with NUL bytes, so the result is always `width` bytes long.
  bytes.resize(field.width, 0);
  return bytes;
}

// The field's bytes in the record.
FieldBytes BytesOf(const ItemRecord& record, const FieldRef& field) {
  const RecordImage image = ToImage(record);
  const auto first = image.begin() + static_cast<std::ptrdiff_t>(field.offset);
  return {first, first + static_cast<std::ptrdiff_t>(field.width)};
}

void Write(ItemRecord& record, const FieldRef& field, const FieldBytes& bytes) {
  RecordImage image = ToImage(record);
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(field.offset));
  // The field's bytes are copied into the whole image and the record is rebuilt from it, so the
  // change goes through the stored layout.
  record = FromImage(image);
}

}  // namespace

FieldRef EditableField(const FieldDesc& field) {
  ValueKind kind = ValueKind::Text;
  switch (field.display) {
    case Display::Unsigned:
      kind = ValueKind::Unsigned;
      break;
    case Display::Signed:
      kind = ValueKind::Signed;
      break;
    case Display::SixtyFourths:
      kind = ValueKind::SixtyFourths;
      break;
    case Display::Text:
      break;
    case Display::Hidden:
      // A hidden Byte field is edited as unsigned and a hidden Int32 field as signed. A hidden
      // Text field stays Text.
      if (field.kind == FieldKind::Byte) kind = ValueKind::Unsigned;
      if (field.kind == FieldKind::Int32) kind = ValueKind::Signed;
      break;
  }
  // A shown field is named by its box, and a hidden one by its member name.
  return {field.shown() ? field.box : field.name, field.offset, field.width, kind};
}

FieldRef EditableMember(const GameField& member) {
  ValueKind kind = member.is_signed ? ValueKind::Signed : ValueKind::Unsigned;
  if (member.reading == Reading::Text) kind = ValueKind::Text;
  return {member.name, member.offset, member.size, kind};
}

Result<FieldRef> FindEditable(std::string_view name) {
  // The table is searched first, so a name that matches both a box and a layout member resolves to
  // the table field. Hidden fields cannot be found by this loop.
  for (const FieldDesc& field : kFields) {
    if (!field.shown()) continue;
    std::string_view caption = field.caption;
    // "Armor:" is compared as "Armor", so typing "armor" finds it.
    if (caption.ends_with(':')) caption.remove_suffix(1);
    if (SameLetters(name, field.box) || SameLetters(name, caption)) return EditableField(field);
  }
  for (const GameField& member : kGameLayout)
    if (member.reading != Reading::Padding && SameLetters(name, member.name))
      return EditableMember(member);
  return Error{ErrorCode::UnknownField, {}, "unknown field \"" + std::string(name) + "\""};
}

Result<FieldBytes> ParseValue(const FieldRef& field, std::string_view text) {
  switch (field.kind) {
    case ValueKind::Unsigned:
    case ValueKind::Signed:
      return ParseInteger(field, text);
    case ValueKind::SixtyFourths:
      return ParseSixtyFourths(field, text);
    case ValueKind::Text:
      break;
  }
  // Text, and any kind the switch does not name, is parsed as a name.
  return ParseText(field, text);
}

Result<Edit> ParseEdit(const ItemRecord& record, const FieldRef& field, std::string_view text) {
  Result<FieldBytes> after = ParseValue(field, text);
  if (!after) return after.error();
  Edit edit{field, BytesOf(record, field), std::move(after).value()};
  // A name typed just as it is shown keeps what follows its first NUL.
  const auto shown = [](const FieldBytes& bytes) {
    // Only the bytes up to the first NUL are compared.
    return FieldBytes(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
  };
  // If the record holds "Sword", a NUL and further bytes, typing "Sword" keeps all of the old
  // bytes, so Changes() is false.
  if (field.kind == ValueKind::Text && shown(edit.before) == shown(edit.after))
    edit.after = edit.before;
  return edit;
}

// Apply and Revert write the same field, one with the bytes after the edit and the other with the
// bytes before it.
void Apply(ItemRecord& record, const Edit& edit) { Write(record, edit.field, edit.after); }

void Revert(ItemRecord& record, const Edit& edit) { Write(record, edit.field, edit.before); }

}  // namespace itemview
