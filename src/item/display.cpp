/*
 * Turns a field's stored bytes into the text its box shows, and converts text between 8-bit
 * Windows-1252 and UTF-8. DisplayText has the field's accessor write the member's bytes into a
 * scratch buffer, then picks a conversion by the field's display. Windows1252ToUtf8 reads the 0x80
 * to 0x9F table, and Windows1252Byte searches that same table. TerminalText escapes whatever the
 * others let through before it reaches a terminal.
 */
#include "item/display.h"

#include "io/bytes.h"

#include <array>
#include <cstring>

namespace itemview {

std::string UnsignedText(std::uint8_t value) { return std::to_string(value); }

std::string SignedText(std::int32_t value) { return std::to_string(value); }

std::string SixtyFourthsText(std::int32_t value) {
  // Integers only: the whole points, then the 64ths as millionths (1/64 is
  // 15625 millionths, so every value is exact in six places), trailing zeros
  // dropped. Widened first, so that the smallest value can be negated.
  const std::int64_t wide = value;
  // Widening to 64 bits makes negation safe for INT32_MIN: -2147483648 becomes magnitude
  // 2147483648, which is "-33554432" with no fraction.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
  std::string text(wide < 0 ? 1 : 0, '-');
  text += std::to_string(magnitude / 64);
  // 1/64 is 15625 millionths. For -96, the magnitude 96 gives whole 1 and 32 * 15625 = 500000,
  // which trims to "-1.5".
  const std::uint64_t millionths = magnitude % 64 * 15625;
  if (millionths == 0) return text;
  std::string fraction = std::to_string(millionths);
  // Leading zeros keep the decimal place. Value 1 gives 15625 millionths, padded to "015625", so
  // the text is "0.015625" rather than "0.15625".
  fraction.insert(0, 6 - fraction.size(), '0');
  while (fraction.back() == '0') fraction.pop_back();
  return text + '.' + fraction;
}

std::string BoxText(const std::uint8_t* chars, std::size_t width) {
  std::size_t length = 0;
  while (length < width && chars[length] != 0) ++length;
  return {reinterpret_cast<const char*>(chars), length};
}

std::string DisplayText(const ItemRecord& record, const FieldDesc& field) {
  // The accessor writes the member's bytes from index 0, and a zeroed buffer the size of the
  // record holds even the widest member.
  std::array<std::uint8_t, kRecordSize> stored{};
  field.access.write(record, stored.data());
  switch (field.display) {
    case Display::Unsigned:
      // A Byte field's display reads only the first byte.
      return UnsignedText(stored[0]);
    case Display::Signed:
      return SignedText(Int32FromBytes(stored.data()));
    case Display::SixtyFourths:
      return SixtyFourthsText(Int32FromBytes(stored.data()));
    case Display::Text:
      return BoxText(stored.data(), field.width);
    case Display::Hidden:
      break;
  }
  return {};
}

namespace {

// Windows-1252 0x80 to 0x9F; the five unassigned codes keep their number.
constexpr std::array<char32_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // Only 0x80 to 0x9F go through the table. Every other byte is the code point of the same
    // number.
    AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kHigh1252[byte - 0x80u] : char32_t{byte});
  }
  return out;
}

std::optional<std::uint8_t> Windows1252Byte(char32_t c) {
  // Code points up to 0xFF outside the 0x80 to 0x9F range map to themselves. Anything else is
  // looked up by its position in the table, or has no byte.
  if (c <= 0xFF && (c < 0x80 || c > 0x9F)) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < kHigh1252.size(); ++i)
    if (kHigh1252[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

std::string TerminalText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto decoded = DecodeUtf8(utf8, i);
    // A sequence that fails to decode counts as length 0, so it is escaped one byte at a time.
    const std::size_t length = decoded ? decoded->length : 0;
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // C2 followed by 80 to 9F encodes U+0080 to U+009F. Its second byte is the code point, so C2
    // 9B is written as \x9B.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    if (length == 0 || byte < 0x20 || byte == 0x7F || c1) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      const unsigned char code = c1 ? static_cast<unsigned char>(utf8[i + 1]) : byte;
      out += "\\x";
      out += kDigits[code >> 4];
      out += kDigits[code & 15];
      // Skipping both bytes of a C1 sequence keeps its continuation byte from being escaped a
      // second time.
      i += c1 ? 2 : 1;
    } else {
      out.append(utf8.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace itemview
