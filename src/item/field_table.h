// The one field table of the item record: offset, width, kind, name, the
// main window's box and label, and the display conversion of each of the 57
// fields, in stored order. The readers, the writers, the window and the dumps
// all walk this table; the field order is written nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "item/item_record.h"

namespace itemview {

enum class FieldKind : std::uint8_t {
  Byte,   // one unsigned byte
  Int32,  // 32-bit two's complement, least significant byte first
  Text,   // N 8-bit characters, carried unchanged
};

enum class Display : std::uint8_t {
  Hidden,        // travels from file to file, shown nowhere
  Unsigned,      // 0 to 255 in decimal
  Signed,        // signed decimal, no grouping
  SixtyFourths,  // stored in 1/64 points, shown in points
  Text,          // the name as the box shows it
};

// Moves one field between the record and its stored bytes.
struct FieldAccess {
  void (*read)(ItemRecord& record, const std::uint8_t* stored);
  void (*write)(const ItemRecord& record, std::uint8_t* stored);
  std::size_t member_width;  // sizeof the member, checked against the table
  FieldKind member_kind;     // kind of the member, checked against the table
};

struct FieldDesc {
  std::size_t offset;        // byte offset within the 368-byte record
  std::size_t width;         // bytes on file
  FieldKind kind;            // stored form
  std::string_view name;     // member of ItemRecord
  std::string_view box;      // text box of the main window; empty: not shown
  std::string_view label;    // the label on the box's row
  std::string_view caption;  // that label's caption, exactly as shown
  Display display;           // how the box's text is made
  FieldAccess access;        // reads and writes the member

  constexpr bool shown() const { return display != Display::Hidden; }
};

namespace detail {

template <class T>
struct MemberTraits;
template <>
struct MemberTraits<std::uint8_t> {
  static constexpr FieldKind kind = FieldKind::Byte;
};
template <>
struct MemberTraits<std::int32_t> {
  static constexpr FieldKind kind = FieldKind::Int32;
};
template <std::size_t N>
struct MemberTraits<Text<N>> {
  static constexpr FieldKind kind = FieldKind::Text;
};

template <class T>
struct MemberOf;
template <class T>
struct MemberOf<T ItemRecord::*> {
  using type = T;
};

template <auto Member>
struct Mover {
  using T = typename MemberOf<decltype(Member)>::type;

  static void Read(ItemRecord& record, const std::uint8_t* stored) {
    T& field = record.*Member;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      field = Int32FromBytes(stored);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      field = stored[0];
    } else {
      for (std::size_t i = 0; i < field.size(); ++i) field[i] = stored[i];
    }
  }

  static void Write(const ItemRecord& record, std::uint8_t* stored) {
    const T& field = record.*Member;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      const auto bytes = Int32ToBytes(field);
      for (std::size_t i = 0; i < bytes.size(); ++i) stored[i] = bytes[i];
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      stored[0] = field;
    } else {
      for (std::size_t i = 0; i < field.size(); ++i) stored[i] = field[i];
    }
  }
};

template <auto Member>
constexpr FieldAccess Access() {
  using T = typename MemberOf<decltype(Member)>::type;
  return {&Mover<Member>::Read, &Mover<Member>::Write, sizeof(T), MemberTraits<T>::kind};
}

}  // namespace detail

// A row names its member once: the name text and the accessor come from it.
#define ITEMVIEW_FIELD(member, offset, width, kind, box, label, caption, display)   \
  FieldDesc {                                                                       \
    offset, width, FieldKind::kind, #member, box, label, caption, Display::display, \
        detail::Access<&ItemRecord::member>()                                       \
  }

inline constexpr std::array<FieldDesc, 57> kFields{{
    ITEMVIEW_FIELD(Raw0, 0, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw1, 1, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw2, 2, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw3, 3, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Table, 4, 1, Byte, "tbTable", "lbTable", "Table Value:", Unsigned),
    ITEMVIEW_FIELD(Raw5, 5, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw6, 6, 2, Text, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw8, 8, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw9, 9, 47, Text, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw56, 56, 4, Int32, "", "", "", Hidden),
    ITEMVIEW_FIELD(DColor, 60, 1, Byte, "tbDColor", "lbDColor", "Display Color:", Unsigned),
    ITEMVIEW_FIELD(UName, 61, 64, Text, "tbUName", "lbUname", "Unidentified Name:", Text),
    ITEMVIEW_FIELD(IName, 125, 64, Text, "tbIname", "frIname", "Identified Name:", Text),
    // "Equippement" and "Strenght" below are spelled as the program has
    // always spelled them: keep them so.
    ITEMVIEW_FIELD(Put, 189, 1, Byte, "tbPut", "lbPut", "Equippement Place:", Unsigned),
    ITEMVIEW_FIELD(DStat, 190, 1, Byte, "tbDStat", "lbDStat", "Display Status:", Unsigned),
    ITEMVIEW_FIELD(Raw191, 191, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(InvGfx, 192, 4, Int32, "tbInvGfx", "lbInvGfx", "Inventory Graphic:", Signed),
    ITEMVIEW_FIELD(UPrice, 196, 4, Int32, "tbUPrice", "lbUPrice", "Unidentified Price:", Signed),
    ITEMVIEW_FIELD(IPrice, 200, 4, Int32, "tbIPrice", "lbIPrice", "Identified Price:", Signed),
    ITEMVIEW_FIELD(MinDam, 204, 4, Int32, "tbMinDam", "lbMinDam", "Minimum Damage:", Signed),
    ITEMVIEW_FIELD(MaxDam, 208, 4, Int32, "tbMaxDam", "lbMaxDam", "Maximum Damage:", Signed),
    ITEMVIEW_FIELD(Armor, 212, 4, Int32, "tbArmor", "lbArmor", "Armor:", Signed),
    ITEMVIEW_FIELD(Raw216, 216, 4, Int32, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw220, 220, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw221, 221, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw222, 222, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw223, 223, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Spell, 224, 4, Int32, "tbSpell", "lbSpell", "Spell:", Signed),
    ITEMVIEW_FIELD(CurChr, 228, 4, Int32, "tbCurChr", "lbCurChr", "Current Charges:", Signed),
    ITEMVIEW_FIELD(MaxChr, 232, 4, Int32, "tbMaxChr", "lbMaxChr", "Maximum Charges:", Signed),
    ITEMVIEW_FIELD(CurDur, 236, 4, Int32, "tbCurDur", "lbCurDur", "Current Durability:", Signed),
    ITEMVIEW_FIELD(MaxDur, 240, 4, Int32, "tbMaxDur", "lbMaxDur", "Maximum Durability:", Signed),
    ITEMVIEW_FIELD(DamBon, 244, 4, Int32, "tbDamBon", "lbDamBon", "Damage Bonus:", Signed),
    ITEMVIEW_FIELD(ToHit, 248, 4, Int32, "tbToHit", "lbToHit", "To Hit Bonus:", Signed),
    ITEMVIEW_FIELD(ABon, 252, 4, Int32, "tbABon", "lbABon", "Armor Bonus:", Signed),
    ITEMVIEW_FIELD(StrBon, 256, 4, Int32, "tbStrBon", "lbStrBon", "Strenght Bonus:", Signed),
    ITEMVIEW_FIELD(MagBon, 260, 4, Int32, "tbMagBon", "lbMagBon", "Magic Bonus:", Signed),
    ITEMVIEW_FIELD(DexBon, 264, 4, Int32, "tbDexBon", "lbDexBon", "Dexterity Bonus:", Signed),
    ITEMVIEW_FIELD(VitBon, 268, 4, Int32, "tbVitBon", "lbVitBon", "Vitality Bonus:", Signed),
    ITEMVIEW_FIELD(Fir, 272, 4, Int32, "tbFir", "lbFire", "Resist Fire:", Signed),
    ITEMVIEW_FIELD(Lit, 276, 4, Int32, "tbLit", "lbLightning", "Resist Lightning:", Signed),
    ITEMVIEW_FIELD(Mag, 280, 4, Int32, "tbMag", "lbMagic", "Resist Magic:", Signed),
    ITEMVIEW_FIELD(Mana, 284, 4, Int32, "tbMana", "lbMana", "Mana Bonus:", SixtyFourths),
    ITEMVIEW_FIELD(HP, 288, 4, Int32, "tbHP", "lbHP", "Hit Point Bonus:", SixtyFourths),
    ITEMVIEW_FIELD(Extra, 292, 4, Int32, "tbExtra", "lbExtra", "Extra Damage:", Signed),
    ITEMVIEW_FIELD(Raw296, 296, 12, Text, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw308, 308, 4, Int32, "", "", "", Hidden),
    ITEMVIEW_FIELD(FirMin, 312, 4, Int32, "tbFirMin", "lbMinFire", "Min Fire Damage:", Signed),
    ITEMVIEW_FIELD(FirMax, 316, 4, Int32, "tbFirMax", "lbMaxFire", "Max Fire Damage:", Signed),
    ITEMVIEW_FIELD(LitMin, 320, 4, Int32, "tbLitMin", "lbMinLit", "Min Lit. Damge:", Signed),
    ITEMVIEW_FIELD(LitMax, 324, 4, Int32, "tbLitMax", "lbMaxLit", "Max Lit. Damage:", Signed),
    ITEMVIEW_FIELD(Raw328, 328, 4, Int32, "", "", "", Hidden),
    ITEMVIEW_FIELD(Prefix, 332, 1, Byte, "tbPrefix", "lbPrefix", "Prefix:", Unsigned),
    ITEMVIEW_FIELD(Suffix, 333, 1, Byte, "tbSuffix", "lbSuffix", "Suffix:", Unsigned),
    ITEMVIEW_FIELD(Raw334, 334, 26, Text, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw360, 360, 1, Byte, "", "", "", Hidden),
    ITEMVIEW_FIELD(Raw361, 361, 7, Text, "", "", "", Hidden),
}};

#undef ITEMVIEW_FIELD

// How many fields the main window shows, each in a box of its own.
inline constexpr std::size_t kShownFieldCount = 36;

// The field shown in the box with this control name, or nullptr.
const FieldDesc* FieldByBox(std::string_view box);

// A box of the main window, by its control name, checked when compiled:
// BoxId("tbMinDam") is the box of MinDam, and a name that is no box does not
// compile. Where a name is known only at run time, FieldByBox answers.
class BoxId {
 public:
  template <std::size_t N>
  consteval BoxId(const char (&name)[N])  // NOLINT: a control name is a box's id
      : index_(IndexOf(std::string_view(name, N - 1))) {}
  consteval explicit BoxId(std::string_view name) : index_(IndexOf(name)) {}

  constexpr const FieldDesc& field() const { return kFields[index_]; }
  constexpr std::string_view name() const { return field().box; }
  friend constexpr bool operator==(BoxId, BoxId) = default;

 private:
  static consteval std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
      if (!name.empty() && kFields[i].box == name) return i;
    throw "no box of the main window has this name";
  }
  std::size_t index_;
};
// The field with this member name, or nullptr.
const FieldDesc* FieldByName(std::string_view name);

namespace detail {

struct Totals {
  std::size_t bytes = 0, ints = 0, texts = 0, shown = 0, size = 0;
  bool contiguous = true, members_match = true, displays_fit = true;
};

constexpr Totals Count() {
  Totals t;
  for (const FieldDesc& f : kFields) {
    t.contiguous = t.contiguous && f.offset == t.size;
    t.size += f.width;
    t.members_match =
        t.members_match && f.access.member_width == f.width && f.access.member_kind == f.kind;
    const bool fits =
        (f.kind == FieldKind::Byte && (f.display == Display::Unsigned || !f.shown())) ||
        (f.kind == FieldKind::Int32 &&
         (f.display == Display::Signed || f.display == Display::SixtyFourths || !f.shown())) ||
        (f.kind == FieldKind::Text && (f.display == Display::Text || !f.shown()));
    t.displays_fit = t.displays_fit && fits && f.shown() == !f.box.empty();
    t.bytes += f.kind == FieldKind::Byte;
    t.ints += f.kind == FieldKind::Int32;
    t.texts += f.kind == FieldKind::Text;
    t.shown += f.shown();
  }
  return t;
}

inline constexpr Totals kTotals = Count();
static_assert(kTotals.contiguous, "fields are back to back, in offset order");
static_assert(kTotals.size == kRecordSize, "the record is 368 bytes");
static_assert(kTotals.members_match, "each row's width and kind match its member");
static_assert(kTotals.displays_fit, "each shown field has a box and a conversion for its kind");
static_assert(kTotals.bytes == 18 && kTotals.ints == 32 && kTotals.texts == 7,
              "18 byte, 32 int32 and 7 text fields");
static_assert(kTotals.shown == kShownFieldCount, "36 fields are shown");

}  // namespace detail

}  // namespace itemview
