// The item record: the attributes of one Diablo item, 368 bytes of bytes,
// little-endian 32-bit integers and fixed-width 8-bit texts in one fixed
// order. Every item-file format carries it unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace itemview {

inline constexpr std::size_t kRecordSize = 368;

// A text field: exactly N 8-bit characters, no terminator, no length.
// NUL bytes and bytes above 127 are ordinary content.
template <std::size_t N>
using Text = std::array<std::uint8_t, N>;

// One member per field, named and ordered as stored. The order and widths
// are stated once more, as data, in the field table (field_table.h), which
// checks at compile time that the two agree.
struct ItemRecord {
  std::uint8_t Raw0 = 0;
  std::uint8_t Raw1 = 0;
  std::uint8_t Raw2 = 0;
  std::uint8_t Raw3 = 0;
  std::uint8_t Table = 0;
  std::uint8_t Raw5 = 0;
  Text<2> Raw6{};
  std::uint8_t Raw8 = 0;
  Text<47> Raw9{};
  std::int32_t Raw56 = 0;
  std::uint8_t DColor = 0;
  Text<64> UName{};
  Text<64> IName{};
  std::uint8_t Put = 0;
  std::uint8_t DStat = 0;
  std::uint8_t Raw191 = 0;
  std::int32_t InvGfx = 0;
  std::int32_t UPrice = 0;
  std::int32_t IPrice = 0;
  std::int32_t MinDam = 0;
  std::int32_t MaxDam = 0;
  std::int32_t Armor = 0;
  std::int32_t Raw216 = 0;
  std::uint8_t Raw220 = 0;
  std::uint8_t Raw221 = 0;
  std::uint8_t Raw222 = 0;
  std::uint8_t Raw223 = 0;
  std::int32_t Spell = 0;
  std::int32_t CurChr = 0;
  std::int32_t MaxChr = 0;
  std::int32_t CurDur = 0;
  std::int32_t MaxDur = 0;
  std::int32_t DamBon = 0;
  std::int32_t ToHit = 0;
  std::int32_t ABon = 0;
  std::int32_t StrBon = 0;
  std::int32_t MagBon = 0;
  std::int32_t DexBon = 0;
  std::int32_t VitBon = 0;
  std::int32_t Fir = 0;
  std::int32_t Lit = 0;
  std::int32_t Mag = 0;
  std::int32_t Mana = 0;
  std::int32_t HP = 0;
  std::int32_t Extra = 0;
  Text<12> Raw296{};
  std::int32_t Raw308 = 0;
  std::int32_t FirMin = 0;
  std::int32_t FirMax = 0;
  std::int32_t LitMin = 0;
  std::int32_t LitMax = 0;
  std::int32_t Raw328 = 0;
  std::uint8_t Prefix = 0;
  std::uint8_t Suffix = 0;
  Text<26> Raw334{};
  std::uint8_t Raw360 = 0;
  Text<7> Raw361{};

  friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

// The record as stored: 368 bytes, fields back to back.
using RecordImage = std::array<std::uint8_t, kRecordSize>;

// The four bytes of a 32-bit value, least significant first.
std::array<std::uint8_t, 4> Int32ToBytes(std::int32_t value);
std::int32_t Int32FromBytes(const std::uint8_t* bytes);

// The stored image of a record and the record of an image; both walk the
// field table, so image -> record -> image gives back the same bytes.
RecordImage ToImage(const ItemRecord& record);
ItemRecord FromImage(const RecordImage& image);

}  // namespace itemview
