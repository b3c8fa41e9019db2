#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "item/display.h"
#include "item/field_table.h"

namespace itemview {
namespace {

TEST(Display, SixtyFourthsAreShownInPointsExactly) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "0"},
      {64, "1"},
      {96, "1.5"},
      {100, "1.5625"},
      {65, "1.015625"},
      {-96, "-1.5"},
      {-65, "-1.015625"},
      {-100, "-1.5625"},
      {-640, "-10"},
      {32, "0.5"},
      {-1, "-0.015625"},
      {1, "0.015625"},
      {1024, "16"},
      {6400000, "100000"},
      {2147483647, "33554431.984375"},
      {-2147483647 - 1, "-33554432"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(SixtyFourthsText(stored), shown) << stored;
}

TEST(Display, NumbersArePlainDecimal) {
  EXPECT_EQ(UnsignedText(0), "0");
  EXPECT_EQ(UnsignedText(255), "255");
  EXPECT_EQ(SignedText(-1), "-1");
  EXPECT_EQ(SignedText(10000), "10000");
  EXPECT_EQ(SignedText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(SignedText(2147483647), "2147483647");
}

// Every shown field goes through its own conversion into its own box.
TEST(Display, EachShownFieldUsesItsConversion) {
  ItemRecord r;
  r.Table = 255;
  r.MinDam = -1;
  r.Mana = 96;
  r.HP = 65;
  r.Fir = 40;
  r.Mag = -7;
  const std::pair<std::string_view, std::string> cases[] = {
      {"tbTable", "255"}, {"tbMinDam", "-1"}, {"tbMana", "1.5"}, {"tbHP", "1.015625"},
      {"tbFir", "40"},    {"tbMag", "-7"},    {"tbDColor", "0"},
  };
  for (const auto& [box, shown] : cases) {
    const FieldDesc* field = FieldByBox(box);
    ASSERT_NE(field, nullptr) << box;
    EXPECT_EQ(DisplayText(r, *field), shown) << box;
  }
  EXPECT_EQ(DisplayText(r, *FieldByName("Raw56")), "");
}

TEST(Display, NamesShowUpToTheirFirstNul) {
  struct Case {
    std::string stored;  // the field's leading bytes; the rest are zero
    std::string shown;
  };
  const Case cases[] = {
      {"Short Sword", "Short Sword"},
      {"Plate  ", "Plate  "},  // trailing spaces are kept
      {std::string("Ring\0of junk", 12), "Ring"},
      {std::string("\0Hidden", 7), ""},
      {"", ""},
      {std::string(64, 'x'), std::string(64, 'x')},  // no NUL at all: all 64
      {"Caf\xE9", "Caf\xE9"},                        // 8-bit, unconverted
  };
  for (const Case& c : cases) {
    ItemRecord r;
    std::memcpy(r.IName.data(), c.stored.data(), c.stored.size());
    EXPECT_EQ(DisplayText(r, *FieldByBox("tbIname")), c.shown);
  }
}

TEST(Display, Windows1252BecomesUtf8) {
  EXPECT_EQ(Windows1252ToUtf8("Plain"), "Plain");
  EXPECT_EQ(Windows1252ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(Windows1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Windows1252ToUtf8("\x92"), "\xE2\x80\x99");  // right single quote
  EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81");      // unassigned: kept as C1
  EXPECT_EQ(Windows1252ToUtf8("\xFF"), "\xC3\xBF");
}

// Only valid UTF-8 reaches a terminal as it is: control characters and every
// byte of an invalid sequence are written as \xNN.
TEST(Display, TerminalTextEscapesControlsAndEveryByteThatIsNotUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain \xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
       "plain \xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},  // é ☃ 😀 U+10FFFF
      {"\x1B[2J\x07\x7F", "\\x1B[2J\\x07\\x7F"},
      {"\xC2\x9B\xC2\xA0", "\\x9B\xC2\xA0"},                           // C1 CSI; no-break space
      {"\xC0\xAF\xC1\xBF", "\\xC0\\xAF\\xC1\\xBF"},                    // overlong, 2 bytes
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},                             // overlong, 3 bytes
      {"\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF"},                    // overlong, 4 bytes
      {"\xED\xA0\x80\xED\xBF\xBF", "\\xED\\xA0\\x80\\xED\\xBF\\xBF"},  // surrogates
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                    // above U+10FFFF
      {"\xF5\x80\x80\xFF\xFE", "\\xF5\\x80\\x80\\xFF\\xFE"},           // bytes F5 to FF
      {"a\x80"
       "b\xBF",
       "a\\x80b\\xBF"},            // lone continuations
      {"\xE2\x98", "\\xE2\\x98"},  // cut at the end
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(TerminalText(text), shown) << shown;
}

}  // namespace
}  // namespace itemview
