/*
 * Tests for turning typed text into a field's bytes, for finding an editable field by name, and
 * for applying and reverting edits on an item record. ExpectParses runs ParseValue on a table of
 * cases and checks either the exact bytes or the exact refusal reason. RandomValue builds values
 * without the parser, so the random edit test can check that ParseEdit followed by Apply changes
 * exactly the field's bytes. Revert, applied in reverse order, must then restore the loaded
 * record. With SAMPLES defined, every shown value of every sample item must also parse back
 * without a change.
 */
#include "item/edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "item/describe.h"
#include "item/display.h"
#include "item/item_file.h"

namespace itemview {
namespace {

// Looks the name up through FindEditable. A miss records a non-fatal failure and returns a default
// FieldRef, so the calling test keeps running.
FieldRef Named(std::string_view name) {
  const Result<FieldRef> field = FindEditable(name);
  EXPECT_TRUE(field.ok()) << name;
  return field ? field.value() : FieldRef{};
}

// Linear search of kGameLayout by byte offset. On a miss it reports a failure and still returns
// the first member, because the return type needs a reference.
const GameField& MemberAt(std::size_t offset) {
  for (const GameField& member : kGameLayout)
    if (member.offset == offset) return member;
  ADD_FAILURE() << "no member at " << offset;
  return kGameLayout[0];
}

// `text` then NUL bytes to `width`.
FieldBytes Padded(std::string_view text, std::size_t width) {
  FieldBytes bytes(text.begin(), text.end());
  // resize also cuts text longer than width. For example, Padded("Rin", 64) is 3 letters followed
  // by 61 zero bytes.
  bytes.resize(width, 0);
  return bytes;
}

struct ParseCase {
  FieldRef field;
  std::string text;
  FieldBytes bytes;    // what the text stands for; empty where it is refused
  std::string reason;  // why it is refused
};

// ASSERT inside this void helper returns from the whole loop on the first unexpected outcome.
// Later cases are then not checked.
void ExpectParses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    const Result<FieldBytes> parsed = ParseValue(c.field, c.text);
    // Only the first 80 characters of the text go into messages, so the 100000-character case does
    // not flood the output.
    const std::string where = std::string(c.field.name) + " \"" + c.text.substr(0, 80) + "\"";
    if (c.reason.empty()) {
      // gtest evaluates the streamed message only when the assertion fails, so error() is read
      // only on a failed result.
      ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error().reason;
      EXPECT_EQ(parsed.value(), c.bytes) << where;
    } else {
      ASSERT_FALSE(parsed.ok()) << where;
      EXPECT_EQ(parsed.error().code, ErrorCode::InvalidValue) << where;
      EXPECT_EQ(parsed.error().reason, c.reason) << where;
    }
  }
}

const std::string kByteRange = "must be from 0 to 255";
const std::string kIntRange = "must be from -2147483648 to 2147483647";
// These are the int32 limits divided by 64: -2147483648 / 64 = -33554432 and 2147483647 / 64 =
// 33554431.984375.
const std::string kPointsRange = "must be from -33554432 to 33554431.984375";
const std::string kWhole = "must be a whole number";
const std::string kPoints = "must be a number such as 24.5";
const std::string kSixtyFourths = "must be a multiple of 1/64";

// tbTable is one unsigned byte. Any sign is refused before the range check, even on "-0". Leading
// zeros are accepted. A number too long for any integer still gets the range message. Spaces, line
// breaks and other characters each get their own reason.
TEST(ParseValue, UnsignedBytes) {
  const FieldRef table = Named("tbTable");
  ExpectParses({
      {table, "0", {0x00}, ""},
      {table, "255", {0xFF}, ""},
      {table, "007", {0x07}, ""},
      {table, "256", {}, kByteRange},
      {table, "99999999999999999999999999", {}, kByteRange},
      {table, "-1", {}, "must not have a sign"},
      {table, "-0", {}, "must not have a sign"},
      {table, "+1", {}, "must not have a sign"},
      {table, "", {}, "must not be empty"},
      {table, " 1", {}, "must not contain spaces"},
      {table, "1 ", {}, "must not contain spaces"},
      {table, "1\t", {}, "must not contain spaces"},
      {table, "1\n", {}, "must not contain a line break"},
      {table, std::string("1\0", 2), {}, kWhole},
      {table, "1.0", {}, kWhole},
      {table, "0x10", {}, kWhole},
      {table, "ten", {}, kWhole},
      {table, "\xEF\xBC\x91", {}, kWhole},  // a full-width digit one
  });
}

// Values are stored little-endian in two's complement. For example, 300 = 0x012C gives 2C 01 00
// 00, and -1 gives four FF bytes. Signed fields accept "-" but refuse "+" with a message of their
// own.
TEST(ParseValue, SignedIntegers) {
  const FieldRef min_dam = Named("tbMinDam");
  ExpectParses({
      {min_dam, "-2147483648", {0x00, 0x00, 0x00, 0x80}, ""},
      {min_dam, "2147483647", {0xFF, 0xFF, 0xFF, 0x7F}, ""},
      {min_dam, "-1", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {min_dam, "-0", {0x00, 0x00, 0x00, 0x00}, ""},
      {min_dam, "300", {0x2C, 0x01, 0x00, 0x00}, ""},
      {min_dam, "2147483648", {}, kIntRange},
      {min_dam, "-2147483649", {}, kIntRange},
      {min_dam, "-99999999999999999999999999", {}, kIntRange},
      {min_dam, "+3", {}, "must not have a plus sign"},
      {min_dam, "- 3", {}, "must not contain spaces"},
      {min_dam, "1 000", {}, "must not contain spaces"},
      {min_dam, "-", {}, kWhole},
      {min_dam, "--1", {}, kWhole},
      {min_dam, "3-", {}, kWhole},
      {min_dam, "1,000", {}, kWhole},
      {min_dam, "1e3", {}, kWhole},
  });
}

// Points are stored as 64ths. For example, 24.5 × 64 = 1568 = 0x0620 gives 20 06 00 00. Extra
// trailing zeros are accepted. Digits are required on both sides of the point, and any fraction
// that is not an exact 64th is refused.
TEST(ParseValue, PointsAreWholeSixtyFourths) {
  const FieldRef hp = Named("tbHP");
  ExpectParses({
      {hp, "24.5", {0x20, 0x06, 0x00, 0x00}, ""},  // 1568 64ths
      {hp, "0.015625", {0x01, 0x00, 0x00, 0x00}, ""},
      {hp, "-0.015625", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {hp, "1.5000000000", {0x60, 0x00, 0x00, 0x00}, ""},
      {hp, "-0.0", {0x00, 0x00, 0x00, 0x00}, ""},
      {hp, "33554431.984375", {0xFF, 0xFF, 0xFF, 0x7F}, ""},
      {hp, "-33554432", {0x00, 0x00, 0x00, 0x80}, ""},
      {hp, "33554432", {}, kPointsRange},
      {hp, "-33554432.015625", {}, kPointsRange},
      {hp, "99999999999999999999999999.5", {}, kPointsRange},
      {hp, "0.01", {}, kSixtyFourths},
      {hp, "24.51", {}, kSixtyFourths},
      {hp, "0.0156251", {}, kSixtyFourths},
      {hp, "0.0000001", {}, kSixtyFourths},
      {hp, "+1", {}, "must not have a plus sign"},
      {hp, "24. 5", {}, "must not contain spaces"},
      {hp, ".5", {}, kPoints},
      {hp, "5.", {}, kPoints},
      {hp, "1,5", {}, kPoints},
      {hp, "1.2.3", {}, kPoints},
      {hp, "1e3", {}, kPoints},
  });
}

// The game's members by their type and size; padding is an unsigned number.
TEST(ParseValue, MembersByTypeAndSize) {
  const FieldRef magical = Named("_iMagical");            // signed, 1 byte
  const FieldRef min_mag = Named("_iMinMag");             // unsigned, 1 byte
  const FieldRef create = Named("_iCreateInfo");          // unsigned, 2 bytes
  const FieldRef flags = Named("_iFlags");                // unsigned, 4 bytes
  // _iPLHP shares offset 288 with tbHP but reads as a plain signed number, so "24.5" is refused
  // there as not whole.
  const FieldRef hp = Named("_iPLHP");                    // 64ths, as a plain number
  // The padding member at offset 49 is 3 bytes wide, so its range runs up to 2^24 − 1 = 16777215.
  const FieldRef padding = EditableMember(MemberAt(49));  // 3 bytes
  ExpectParses({
      {magical, "-128", {0x80}, ""},
      {magical, "127", {0x7F}, ""},
      {magical, "128", {}, "must be from -128 to 127"},
      {magical, "-129", {}, "must be from -128 to 127"},
      {min_mag, "255", {0xFF}, ""},
      {min_mag, "256", {}, kByteRange},
      {min_mag, "-1", {}, "must not have a sign"},
      {create, "65535", {0xFF, 0xFF}, ""},
      {create, "65536", {}, "must be from 0 to 65535"},
      {flags, "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}, ""},
      {flags, "4294967296", {}, "must be from 0 to 4294967295"},
      {hp, "1568", {0x20, 0x06, 0x00, 0x00}, ""},
      {hp, "24.5", {}, kWhole},
      {padding, "16777215", {0xFF, 0xFF, 0xFF}, ""},
      {padding, "16777216", {}, "must be from 0 to 16777215"},
  });
}

// Input is UTF-8 and is stored as Windows-1252 bytes padded with NULs. The width is counted after
// conversion: "é" plus 63 x's is 65 UTF-8 bytes but 64 characters, so it fits. "\r\n" reports a
// line break rather than the control U+000D. C1 codes such as U+0081 count as controls.
TEST(ParseValue, NamesAreWindows1252UpToTheirWidth) {
  const FieldRef iname = Named("tbIname");
  const FieldRef name = Named("_iName");
  const std::string longest(64, 'x');
  ExpectParses({
      {iname, "Short Sword", Padded("Short Sword", 64), ""},
      {iname, "", Padded("", 64), ""},
      {iname, " Plate  ", Padded(" Plate  ", 64), ""},
      {iname, longest, Padded(longest, 64), ""},
      {iname, "\xC3\xA9" + std::string(63, 'x'), Padded("\xE9" + std::string(63, 'x'), 64), ""},
      {iname, "Caf\xC3\xA9 \xE2\x82\xAC \xC5\x92 \xC3\xBF", Padded("Caf\xE9 \x80 \x8C \xFF", 64),
       ""},
      {name, "Ring", Padded("Ring", 64), ""},
      {iname, longest + "x", {}, "must be at most 64 characters"},
      {iname, std::string(100000, 'x'), {}, "must be at most 64 characters"},
      {iname, "\xCE\xA9mega", {}, "\"\xCE\xA9\" (U+03A9) is not a Windows-1252 character"},
      {iname,
       "a\xF0\x9F\x98\x80",
       {},
       "\"\xF0\x9F\x98\x80\" (U+1F600) is not a Windows-1252 character"},
      {iname, std::string("a\0b", 3), {}, "must not contain a NUL character"},
      {iname, "a\nb", {}, "must not contain a line break"},
      {iname, "a\r\n", {}, "must not contain a line break"},
      {iname, "a\tb", {}, "must not contain the control character U+0009"},
      {iname, "\x7F", {}, "must not contain the control character U+007F"},
      {iname, "\xC2\x81", {}, "must not contain the control character U+0081"},
      {iname, "Caf\xE9", {}, "must be UTF-8 text"},           // Windows-1252, not UTF-8
      {iname, "\xC0\xAF", {}, "must be UTF-8 text"},          // overlong
      {iname, "\xED\xA0\x80", {}, "must be UTF-8 text"},      // a surrogate
      {iname, "\xF4\x90\x80\x80", {}, "must be UTF-8 text"},  // past U+10FFFF
      {iname, "\xE2\x82", {}, "must be UTF-8 text"},          // cut short
  });
}

// Captions match in any letter case, and control names do too ("tbIName" finds tbIname). The
// misspelled captions are found both as written and spelled right. The same offset can give
// different kinds by name: tbPrefix is unsigned while _iPrePower is signed, both at offset 332.
TEST(FindEditable, ByControlNameMemberNameOrCaption) {
  struct Case {
    std::string_view name;
    FieldRef found;
  };
  const Case cases[] = {
      {"tbMinDam", {"tbMinDam", 204, 4, ValueKind::Signed}},
      {"Minimum Damage", {"tbMinDam", 204, 4, ValueKind::Signed}},
      {"minimum damage", {"tbMinDam", 204, 4, ValueKind::Signed}},
      {"tbIName", {"tbIname", 125, 64, ValueKind::Text}},
      {"tbHP", {"tbHP", 288, 4, ValueKind::SixtyFourths}},
      {"Hit Point Bonus", {"tbHP", 288, 4, ValueKind::SixtyFourths}},
      {"_iPLHP", {"_iPLHP", 288, 4, ValueKind::Signed}},
      {"Min Lit. Damge", {"tbLitMin", 320, 4, ValueKind::Signed}},
      // The misspelled captions, spelled right.
      {"Min Lit. Damage", {"tbLitMin", 320, 4, ValueKind::Signed}},
      {"Strenght Bonus", {"tbStrBon", 256, 4, ValueKind::Signed}},
      {"strength bonus", {"tbStrBon", 256, 4, ValueKind::Signed}},
      {"Equipment Place", {"tbPut", 189, 1, ValueKind::Unsigned}},
      {"tbPrefix", {"tbPrefix", 332, 1, ValueKind::Unsigned}},
      {"_iPrePower", {"_iPrePower", 332, 1, ValueKind::Signed}},
      {"_iCurs", {"_iCurs", 192, 4, ValueKind::Signed}},
      {"_iName", {"_iName", 61, 64, ValueKind::Text}},
      {"IDidx", {"IDidx", 360, 4, ValueKind::Signed}},
  };
  for (const Case& c : cases) {
    const Result<FieldRef> found = FindEditable(c.name);
    ASSERT_TRUE(found.ok()) << c.name;
    EXPECT_EQ(found.value(), c.found) << c.name;
  }
  // No trimming or partial match is done. A padding label, a caption with its trailing colon, and
  // the empty string are all unknown. The reason quotes the name as given.
  for (const std::string_view unknown :
       {"tbNope", "(padding)", "MinDam", "Minimum Damage:", "tbMinDam ", ""}) {
    const Result<FieldRef> found = FindEditable(unknown);
    ASSERT_FALSE(found.ok()) << unknown;
    EXPECT_EQ(found.error().code, ErrorCode::UnknownField);
    EXPECT_EQ(found.error().reason, "unknown field \"" + std::string(unknown) + "\"");
  }
}

// Every box and every named member is found by its own name and by no other
// field's: no two names are the same in any case.
TEST(FindEditable, EveryBoxAndMemberByItsName) {
  for (const FieldDesc& field : kFields) {
    if (!field.shown()) continue;
    // The caption's last character is dropped, since the full caption is not a lookup name
    // ("Minimum Damage:" is unknown above).
    const std::string caption(field.caption.substr(0, field.caption.size() - 1));
    EXPECT_EQ(Named(field.box), EditableField(field));
    EXPECT_EQ(Named(caption), EditableField(field)) << caption;
  }
  for (const GameField& member : kGameLayout) {
    // Padding members have no name to look up; they are reached only through EditableMember.
    if (member.reading != Reading::Padding) {
      EXPECT_EQ(Named(member.name), EditableMember(member));
    }
  }
}

// A name typed as it is shown keeps the bytes after its first NUL; any other
// name is followed by NUL bytes only.
TEST(Edit, ANameKeepsWhatFollowsItsNulUntilItChanges) {
  // The stored name has bytes after its NUL. Typing exactly what is shown ("Ring") keeps those
  // bytes and changes nothing. Typing "Rin" instead zeroes everything after it, and Apply writes
  // that into the record.
  ItemRecord record;
  const std::string stored("Ring\0of junk", 12);
  std::copy(stored.begin(), stored.end(), record.IName.begin());
  const FieldRef iname = Named("tbIname");
  const Result<Edit> same = ParseEdit(record, iname, "Ring");
  ASSERT_TRUE(same.ok());
  EXPECT_FALSE(same.value().Changes());
  EXPECT_EQ(same.value().after, Padded(stored, 64));
  const Result<Edit> shorter = ParseEdit(record, iname, "Rin");
  ASSERT_TRUE(shorter.ok());
  EXPECT_EQ(shorter.value().after, Padded("Rin", 64));
  Apply(record, shorter.value());
  EXPECT_EQ(FieldBytes(record.IName.begin(), record.IName.end()), Padded("Rin", 64));
}

// Every field that can be edited: the boxes, the hidden fields, and every
// member of the game's layout, padding included.
std::vector<FieldRef> AllEditable() {
  // Hidden fields are included as well, and fields that share an offset (tbHP and _iPLHP) each
  // appear once per entry.
  std::vector<FieldRef> all;
  for (const FieldDesc& field : kFields) all.push_back(EditableField(field));
  for (const GameField& member : kGameLayout) all.push_back(EditableMember(member));
  return all;
}

// A random value that the field takes: its text and the bytes it stands for,
// found without the parser (the ends of each range come up often).
struct Typed {
  std::string text;
  FieldBytes bytes;
};

// The printable characters of Windows-1252: no controls, none of the five
// unassigned codes.
bool Printable(unsigned char c) {
  // Refuses 0x00–0x1F, 0x7F and the five codes Windows-1252 leaves unassigned, which the parser
  // refuses as controls or as non-Windows-1252 characters.
  return c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

Typed RandomValue(const FieldRef& field, std::mt19937& random) {
  if (field.kind == ValueKind::Text) {
    // The length is picked from 0 to the width inclusive, so both an empty name and a full-width
    // name come up.
    std::string chars(std::uniform_int_distribution<std::size_t>(0, field.width)(random), ' ');
    for (char& c : chars) {
      do {
        c = static_cast<char>(std::uniform_int_distribution<int>(0x20, 0xFF)(random));
      } while (!Printable(static_cast<unsigned char>(c)));
    }
    // The text is what a user would type, in UTF-8. The expected bytes are the raw Windows-1252
    // characters followed by NULs.
    return {Windows1252ToUtf8(chars), Padded(chars, field.width)};
  }
  const int bits = static_cast<int>(8 * field.width);
  const bool is_signed = field.kind != ValueKind::Unsigned;
  // The range follows the width. For example, one signed byte gives -128..127, and four unsigned
  // bytes give 0..4294967295, which still fits in int64. SixtyFourths fields are treated as
  // signed.
  const std::int64_t min = is_signed ? -(std::int64_t{1} << (bits - 1)) : 0;
  const std::int64_t max =
      is_signed ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1;
  const std::int64_t picks[] = {min, max, 0, -1,
                                std::uniform_int_distribution<std::int64_t>(min, max)(random)};
  // Each of the five picks has the same chance, so both ends of the range, 0 and -1 appear far
  // more often than a uniform draw would give.
  std::int64_t value = picks[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
  // -1 lies below the minimum of an unsigned field and is replaced by the maximum, for example 255
  // for one byte.
  if (value < min) value = max;
  FieldBytes bytes(field.width);
  for (std::size_t i = 0; i < field.width; ++i)
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  // A SixtyFourths value is written as points, so the parser must multiply it back by 64 to reach
  // the same raw bytes.
  const std::string text = field.kind == ValueKind::SixtyFourths
                               ? SixtyFourthsText(static_cast<std::int32_t>(value))
                               : std::to_string(value);
  return {text, bytes};
}

// On random records, a random run of edits: each writes its own bytes and
// not one byte more; undone in reverse order they give back the record.
TEST(Edit, WritesOnlyItsFieldsBytes) {
  // The fixed seed makes every run repeat the same records and edits.
  std::mt19937 random(20261213);
  const std::vector<FieldRef> all = AllEditable();
  std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int run = 0; run < 300; ++run) {
    RecordImage loaded;
    // Filling the record with arbitrary bytes checks that FromImage accepts any image.
    for (std::uint8_t& b : loaded) b = static_cast<std::uint8_t>(byte(random));
    ItemRecord record = FromImage(loaded);
    std::vector<Edit> done;
    for (int step = 0; step < 10; ++step) {
      const FieldRef field = all[pick(random)];
      const Typed value = RandomValue(field, random);
      const RecordImage before = ToImage(record);
      const Result<Edit> edit = ParseEdit(record, field, value.text);
      FieldBytes written = value.bytes;
      // When the typed name equals what the box already shows, ParseEdit keeps the old bytes,
      // including those after a NUL. The expected bytes become the current ones.
      if (field.kind == ValueKind::Text &&
          value.text == Windows1252ToUtf8(BoxText(before.data() + field.offset, field.width))) {
        written.assign(before.begin() + static_cast<std::ptrdiff_t>(field.offset),
                       before.begin() + static_cast<std::ptrdiff_t>(field.offset + field.width));
      }
      ASSERT_TRUE(edit.ok()) << field.name << " \"" << value.text << "\": " << edit.error().reason;
      Apply(record, edit.value());
      const RecordImage after = ToImage(record);
      // Every byte outside the field must be unchanged, every byte inside must be the expected
      // one, and edit.before must hold the old inside bytes.
      for (std::size_t i = 0; i < kRecordSize; ++i) {
        const bool inside = i >= field.offset && i < field.offset + field.width;
        EXPECT_EQ(after[i], inside ? written[i - field.offset] : before[i])
            << field.name << " \"" << value.text << "\" byte " << i;
        if (inside) {
          EXPECT_EQ(edit.value().before[i - field.offset], before[i]);
        }
      }
      done.push_back(edit.value());
    }
    // Edits may overlap, for example two names for offset 288. Undoing them newest first lets each
    // Revert restore the bytes that its own edit saw.
    for (auto edit = done.rbegin(); edit != done.rend(); ++edit) Revert(record, *edit);
    // Comparing with the loaded image also checks that FromImage and ToImage give back every byte.
    ASSERT_EQ(ToImage(record), loaded) << "run " << run;
  }
}

#ifdef SAMPLES
// Each value as the window and the Details table show it parses back to the
// bytes it was shown from, for every field of every sample item.
TEST(Edit, ShownValuesParseBackToTheirBytes) {
  std::size_t items = 0;
  // FormatFromPath skips files it does not recognise as an item format.
  for (const auto& entry : std::filesystem::directory_iterator(SAMPLES)) {
    const auto format = FormatFromPath(entry.path());
    if (!format) continue;
    const Result<ItemRecord> loaded = Load(*format, entry.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
    const ItemRecord& record = loaded.value();
    ++items;
    for (const FieldDesc& field : kFields) {
      if (!field.shown()) continue;
      // DisplayText gives Windows-1252 text. It is converted to UTF-8 to match what a user would
      // type back.
      const std::string text = Windows1252ToUtf8(DisplayText(record, field));
      const Result<Edit> edit = ParseEdit(record, EditableField(field), text);
      ASSERT_TRUE(edit.ok()) << field.box << " \"" << text << "\": " << edit.error().reason;
      EXPECT_FALSE(edit.value().Changes()) << entry.path() << " " << field.box << " " << text;
    }
    // LayoutRows gives the Details table's per-member values. Each one must parse back without
    // changing a byte.
    for (const LayoutRow& row : LayoutRows(record)) {
      const std::string text = Windows1252ToUtf8(row.value);
      const Result<Edit> edit = ParseEdit(record, EditableMember(*row.field), text);
      ASSERT_TRUE(edit.ok()) << row.field->name << " \"" << text << "\": " << edit.error().reason;
      EXPECT_FALSE(edit.value().Changes()) << entry.path() << " " << row.field->name << " " << text;
    }
  }
  // The exact count fails the test if sample files are missing or no longer recognised, which
  // would otherwise pass silently.
  EXPECT_EQ(items, 18u);
}
#endif

}  // namespace
}  // namespace itemview
