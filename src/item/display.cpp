#include "item/display.h"

#include <array>
#include <charconv>
#include <cstring>
#include <system_error>

namespace itemview {

std::string UnsignedText(std::uint8_t value) { return std::to_string(value); }

std::string SignedText(std::int32_t value) { return std::to_string(value); }

std::string SixtyFourthsText(std::int32_t value) {
  // The quotient of any 32-bit value by 64 is exact in a double and needs at
  // most 8 digits before the point and 6 after it; fixed notation with the
  // shortest round-trip digits is therefore its exact decimal form.
  const double points = static_cast<double>(value) / 64.0;
  std::array<char, 64> buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), points, std::chars_format::fixed);
  if (ec != std::errc{}) return {};  // cannot happen: the buffer is ample
  return {buffer.data(), end};
}

std::string BoxText(const std::uint8_t* chars, std::size_t width) {
  std::size_t length = 0;
  while (length < width && chars[length] != 0) ++length;
  return {reinterpret_cast<const char*>(chars), length};
}

std::string DisplayText(const ItemRecord& record, const FieldDesc& field) {
  std::array<std::uint8_t, kRecordSize> stored{};
  field.access.write(record, stored.data());
  switch (field.display) {
    case Display::Unsigned:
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
    AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kHigh1252[byte - 0x80u] : char32_t{byte});
  }
  return out;
}

}  // namespace itemview
