/*
 * Decides whether a stored item is what its seed makes. Check packs the record back into the
 * game's packed form with PackOf, rejects creation info that no source writes, rebuilds the item
 * with Recreate and lists the members that differ with Differences. Separately, and whatever the
 * verdict, RuleFailures applies the port's multiplayer limits to the record. Every reader works on
 * a RecordImage copy and reads members at the byte offsets ToRecord in recreate.cpp writes: 0
 * seed, 4 creation info, 196 value, 200 identified value, 360 retail base index and 364 flag word.
 * Ears are read differently throughout, because their hero's name is spread over the seed and the
 * creation info.
 */
#include "game/check.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "game/tables.h"
#include "item/display.h"
#include "item/field_table.h"
#include "item/game_layout.h"

namespace itemview::game {
namespace {

// Gold and the ear have the same rows in the retail and the port's numbering.
constexpr std::size_t kEarRetailIndex = kEarRow;
constexpr std::size_t kGoldRetailIndex = kGoldRow;

// Members that generation does not fix: where the item lies and how it is
// drawn on the ground, the pointer to its animation, whether it was marked
// for deletion or requested, and whether the hero meets its requirements.
constexpr std::array<std::size_t, 13> kNotGenerated = {12, 16, 20, 24, 28,  32, 36,
                                                       40, 44, 48, 52, 305, 356};

// Reads `size` bytes (1 to 4) at `at`, lowest byte first: bytes 0x34 0x12 with size 2 give 0x1234.
// The caller must keep at + size inside the image.
std::uint32_t Le(const RecordImage& image, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(image[at + i]) << (8 * i);
  return v;
}

// Reads four bytes highest first, as an ear's name characters are packed: bytes 0x01 0x02 0x03
// 0x04 give 0x01020304.
std::uint32_t Be32(const RecordImage& image, std::size_t at) {
  return static_cast<std::uint32_t>(image[at]) << 24 |
         static_cast<std::uint32_t>(image[at + 1]) << 16 |
         static_cast<std::uint32_t>(image[at + 2]) << 8 | static_cast<std::uint32_t>(image[at + 3]);
}

// Sign-extends a signed member of any width by flipping and subtracting its top bit. For size 1
// and raw 0xFF, sign is 0x80 and (0xFF ^ 0x80) - 0x80 = 0x7F - 128 = -1; raw 0x7F gives 0xFF - 128
// = 127.
std::int64_t Value(const RecordImage& image, const GameField& field) {
  const std::uint32_t raw = Le(image, field.offset, field.size);
  if (!field.is_signed) return raw;
  const std::uint32_t sign = 1U << (8 * field.size - 1);
  return static_cast<std::int64_t>(raw ^ sign) - static_cast<std::int64_t>(sign);
}

// Quotes the 64 name bytes at `at` as BoxText renders them; the record holds two 64-byte names,
// one at 61 and one at 125.
std::string NameText(const RecordImage& image, std::size_t at) {
  std::string text = "\"";
  text.append(BoxText(&image[at], 64)).push_back('"');
  return text;
}

// The member's name as the main window captions it, else its role in words.
std::string MemberName(const GameField& field) {
  // The first shown kFields entry with the same offset and width supplies the caption, with a
  // trailing colon dropped: "Damage Bonus:" becomes "Damage Bonus".
  for (const FieldDesc& desc : kFields) {
    if (desc.offset == field.offset && desc.width == field.size && desc.shown()) {
      std::string_view caption = desc.caption;
      if (caption.ends_with(':')) caption.remove_suffix(1);
      return std::string(caption);
    }
  }
  // Falls back to the role with its first ASCII lowercase letter raised by 'a' - 'A'; an empty
  // role gives an empty name.
  std::string role(field.role);
  if (!role.empty())
    role[0] = static_cast<char>(role[0] - ('a' <= role[0] && role[0] <= 'z' ? 'a' - 'A' : 0));
  return role;
}

// Text members are quoted names, SixtyFourths members (life and mana) go through SixtyFourthsText
// after the signed read, and everything else is printed in decimal.
std::string MemberText(const RecordImage& image, const GameField& field) {
  if (field.reading == Reading::Text) return NameText(image, field.offset);
  const std::int64_t v = Value(image, field);
  if (field.reading == Reading::SixtyFourths) return SixtyFourthsText(static_cast<std::int32_t>(v));
  return std::to_string(v);
}

// Names are compared as BoxText renders them, so bytes after the first NUL, which CopyName leaves
// behind from an earlier and longer name, do not count as a difference. Every other member is
// compared byte for byte.
bool SameMember(const RecordImage& a, const RecordImage& b, const GameField& field) {
  if (field.reading == Reading::Text) {
    return BoxText(&a[field.offset], field.size) == BoxText(&b[field.offset], field.size);
  }
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(field.offset),
                    a.begin() + static_cast<std::ptrdiff_t>(field.offset + field.size),
                    b.begin() + static_cast<std::ptrdiff_t>(field.offset));
}

// Padding and the offsets in kNotGenerated are skipped; the lookup matches on the offset alone.
bool Generated(const GameField& field) {
  return field.reading != Reading::Padding &&
         std::find(kNotGenerated.begin(), kNotGenerated.end(), field.offset) == kNotGenerated.end();
}

// Creation info that no source of the game writes.
std::string ImpossibleCreation(std::uint16_t info) {
  // town & (town - 1) clears the lowest set bit, so it is nonzero only when two or more vendor
  // bits are set. Griswold | Wirt = 0x1400, and 0x1400 & 0x13FF = 0x1000. An empty string means no
  // objection; Check tests for that.
  const std::uint16_t town = info & kCreateTown;
  if ((town & (town - 1)) != 0) return "its creation info names more than one vendor";
  if (town != 0 &&
      (info & (kCreateOnlyGood | kCreateUseful | kCreateUnique | kCreatePregen)) != 0) {
    return "its creation info marks a vendor's item as a dungeon drop too";
  }
  return "";
}

// The creation flags no item in a hero's hands keeps.
void CreationFlagFailures(std::uint16_t info, std::vector<std::string>& failures) {
  // Items placed with their level carry kCreatePregen; a hero's item with that bit fails.
  if ((info & kCreatePregen) != 0) {
    failures.emplace_back(
        "creation flags: an item picked up never keeps the flag of an item placed with its level");
  }
  // Both unique-chance bits together mark a potion or scroll. With 0x0185 (that pair and level 5),
  // masking out the pair and the level leaves 0, which passes; any other flag fails.
  if ((info & kCreateUseful) == kCreateUseful && (info & ~(kCreateUseful | kCreateLevel)) != 0) {
    failures.emplace_back(
        "creation flags: a potion or scroll dropped in the dungeon has no other flag");
  }
  // After the level bits are dropped, a vendor's item may keep one bit only. Griswold with
  // OnlyGood at level 10 leaves 0x0440, and 0x0440 & 0x043F = 0x0400, which is nonzero and so
  // fails.
  const auto flags = static_cast<std::uint16_t>(info & ~kCreateLevel);
  if ((info & kCreateTown) != 0 && (flags & (flags - 1)) != 0) {
    failures.emplace_back("creation flags: a vendor's item has no flag but its vendor's");
  }
}

// A vendor's levels and prices.
void TownFailures(std::uint16_t info, std::int32_t price, std::vector<std::string>& failures) {
  // The level is the low six bits, 0 to 63, so it can exceed both caps. Wirt's cap is 50, every
  // other vendor's is 30.
  const int level = info & kCreateLevel;
  constexpr int kTownMaxLevel = 30;
  constexpr int kHighestHeroLevel = 50;
  constexpr int kWirtPriceLimit = 90000;
  constexpr int kVendorPriceLimit = 140000;
  const bool wirt = (info & kCreateWirt) != 0;
  if (wirt && level > kHighestHeroLevel) {
    failures.emplace_back("item level: Wirt's items are at most the highest hero level, 50");
  } else if (!wirt && level > kTownMaxLevel) {
    failures.emplace_back("item level: town items are at most level 30");
  }
  // The price passed in is the member at offset 200, which ToRecord writes from the identified
  // value.
  if (wirt && price > kWirtPriceLimit)
    failures.emplace_back("price: Wirt sells nothing above 90000 gold");
  // Pepin is the only vendor outside this test, so his prices have no limit here.
  if ((info & (kCreatePremium | kCreateGriswold | kCreateAdria)) != 0 &&
      price > kVendorPriceLimit) {
    failures.emplace_back("price: Griswold and Adria sell nothing above 140000 gold");
  }
}

// The port's rules for a multiplayer hero's item (its join check).
std::vector<std::string> RuleFailures(const RecordImage& image, std::int32_t retail_index) {
  // An ear returns no failures at all. Gold skips the flag rules but still gets the level rules
  // below.
  std::vector<std::string> failures;
  if (retail_index == static_cast<std::int32_t>(kEarRetailIndex)) return failures;
  const auto info = static_cast<std::uint16_t>(Le(image, 4, 2));
  if (retail_index != static_cast<std::int32_t>(kGoldRetailIndex))
    CreationFlagFailures(info, failures);
  // A vendor's item is judged by TownFailures alone and returns here, before the drop-level
  // checks.
  if ((info & kCreateTown) != 0) {
    TownFailures(info, static_cast<std::int32_t>(Le(image, 200, 4)), failures);
    return failures;
  }
  // Every monster of the game is of level 1 to 30, Diablo counted at his
  // retail level; a drop's item level is a monster's, or from a chest or a
  // shrine of a level up to 15 (item level 30).
  constexpr int kHighestDropLevel = 30;
  const int level = info & kCreateLevel;
  // This holds only when kCreateUper15 is set and kCreateUper1 is clear. Such a drop needs a level
  // from 1 to 30, so level 0 fails here but passes the other branch.
  if ((info & kCreateUseful) == kCreateUper15) {
    if (level < 1 || level > kHighestDropLevel) {
      failures.emplace_back("item level: no unique monster is of level " + std::to_string(level));
    }
  } else if (level > kHighestDropLevel) {
    failures.emplace_back("item level: no monster or chest of the game drops items of level " +
                          std::to_string(level));
  }
  return failures;
}

}  // namespace

// The trailing return covers a verdict value outside the three enumerators.
std::string CheckResult::VerdictText() const {
  switch (verdict) {
    case Verdict::Legitimate:
      return "legitimate: its seed makes exactly this item";
    case Verdict::NotFromSeed:
      return "not what its seed makes";
    case Verdict::CannotMake:
      return std::string("the game cannot make it: ").append(reason);
  }
  return "";
}

// The retail base index sits at 360. For the shareware edition it is mapped through
// SharewareFromRetail. A missing mapping, or an index outside 0 to 0xFFFF, yields nothing.
std::optional<PackedItem> PackOf(const ItemRecord& record, Edition edition) {
  const RecordImage image = ToImage(record);
  const auto retail = static_cast<std::int32_t>(Le(image, 360, 4));
  std::optional<int> index = retail;
  if (edition == Edition::Shareware) index = SharewareFromRetail(retail);
  if (!index || *index < 0 || *index > 0xFFFF) return std::nullopt;
  PackedItem packed;
  packed.base_index = static_cast<std::uint16_t>(*index);
  // Inverts Recreate's ear decoding. Name byte 0 is the creation info's high byte, byte 1 its low
  // byte, bytes 2 to 5 the seed (highest first), and bytes 6 to 10 fill the five one-byte members.
  if (retail == static_cast<std::int32_t>(kEarRetailIndex)) {
    constexpr std::size_t kName = 125;
    packed.create_info = static_cast<std::uint16_t>(image[kName + 1] | image[kName] << 8);
    packed.seed = Be32(image, kName + 2);
    packed.identified = image[kName + 6];
    packed.durability = image[kName + 7];
    packed.max_durability = image[kName + 8];
    packed.charges = image[kName + 9];
    packed.max_charges = image[kName + 10];
    // The ear graphic less 19 (Recreate's first ear graphic) goes into value bits 6 and 7, name
    // byte 11 into bits 8 to 15, and the member at 196 into the low bits. Graphic 21, value 10 and
    // byte 0x41 give 0x418A; Recreate reads back 0x418A & 0x3F = 10 and ((0x418A >> 6) & 3) + 19 =
    // 21.
    const std::uint32_t graphic = Le(image, 192, 4) - 19U;
    packed.value = static_cast<std::uint16_t>(
        Le(image, 196, 4) | static_cast<std::uint32_t>(image[kName + 11]) << 8U | graphic << 6U);
    packed.flags = Be32(image, kName + 12);
    return packed;
  }
  packed.seed = Le(image, 0, 4);
  packed.create_info = static_cast<std::uint16_t>(Le(image, 4, 2));
  // Bit 0 holds whether the item is identified (member at 56); the quality byte at 60 sits above
  // it. Recreate reads only bit 0.
  packed.identified = static_cast<std::uint8_t>((image[60] << 1) | (Le(image, 56, 4) != 0 ? 1 : 0));
  const auto max_durability = static_cast<std::int32_t>(Le(image, 240, 4));
  // A maximum above 255 is packed as 254, and durability is then limited to the packed maximum, so
  // 300 and 280 pack as 254 and 254.
  packed.max_durability = static_cast<std::uint8_t>(max_durability > 255 ? 254 : max_durability);
  packed.durability = static_cast<std::uint8_t>(
      std::min<std::int32_t>(static_cast<std::int32_t>(Le(image, 236, 4)), packed.max_durability));
  // Only the low byte of each charge member, at 228 and 232, is kept.
  packed.charges = image[228];
  packed.max_charges = image[232];
  // Only gold carries its amount in the packed value; the member at 196 is its amount.
  if (retail == static_cast<std::int32_t>(kGoldRetailIndex))
    packed.value = static_cast<std::uint16_t>(Le(image, 196, 4));
  packed.flags = Le(image, 364, 4);
  return packed;
}

// Both records are laid out as images so that members can be compared at the offsets of
// kGameLayout, in record order.
std::vector<Difference> Differences(const ItemRecord& here, const ItemRecord& expected) {
  const RecordImage image = ToImage(here), made = ToImage(expected);
  // An ear's seed and creation info hold its hero's name, which the game
  // rebuilds seven bits a character: the name is compared instead.
  const bool ear = Le(image, 360, 4) == kEarRetailIndex;
  std::vector<Difference> differences;
  for (const GameField& field : kGameLayout) {
    // For an ear, members below offset 8 (the seed at 0 and the creation info at 4) are skipped;
    // the name at 125 still gets compared.
    if (!Generated(field) || (ear && field.offset < 8) || SameMember(image, made, field)) continue;
    differences.push_back(
        Difference{MemberName(field), MemberText(image, field), MemberText(made, field)});
  }
  return differences;
}

// The verdict is settled by the first step that applies: no packed form, then creation info no
// source writes (ears exempt, since theirs holds name characters), then a failed recreation, then
// the member differences.
CheckResult Check(const ItemRecord& record, Rules rules) {
  CheckResult result;
  const RecordImage image = ToImage(record);
  const auto retail = static_cast<std::int32_t>(Le(image, 360, 4));
  const std::optional<PackedItem> packed = PackOf(record, rules.edition);
  auto cannot = [&](std::string reason) {
    result.verdict = Verdict::CannotMake;
    result.reason = std::move(reason);
  };
  if (!packed) {
    // PackOf yields nothing either for a base index the shareware table lacks or for an index
    // outside 0 to 0xFFFF; both get this text.
    cannot("base index " + std::to_string(retail) + " is not an item of the shareware version");
  } else if (const std::string impossible = ImpossibleCreation(packed->create_info);
             !impossible.empty() && retail != static_cast<std::int32_t>(kEarRetailIndex)) {
    cannot(impossible);
  } else if (const Result<ItemRecord> made = Recreate(*packed, rules); !made) {
    // Recreate's reasons begin with this prefix, and VerdictText adds it back, so it is stripped
    // here to avoid printing it twice.
    const std::string_view prefix = "the game cannot make it: ";
    std::string_view reason = made.error().reason;
    if (reason.starts_with(prefix)) reason.remove_prefix(prefix.size());
    cannot(std::string(reason));
  } else {
    result.differences = Differences(record, made.value());
    if (!result.differences.empty()) result.verdict = Verdict::NotFromSeed;
  }
  // The rules run on the record itself, whatever the verdict.
  result.rule_failures = RuleFailures(image, retail);
  return result;
}

}  // namespace itemview::game
