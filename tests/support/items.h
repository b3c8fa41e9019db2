// Items for tests: records built member by member through the game's
// layout, and texts put into a record's text fields.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "item/game_layout.h"
#include "item/item_record.h"

namespace itemview::testing {

inline const GameField& Member(std::string_view name) {
  for (const GameField& field : kGameLayout)
    if (field.name == name) return field;
  ADD_FAILURE() << "no member " << name;
  return kGameLayout[0];
}

// Stores value in the member's bytes, least significant first.
inline void SetMember(RecordImage& image, std::string_view name, std::int64_t value) {
  const GameField& field = Member(name);
  for (std::size_t i = 0; i < field.size; ++i)
    image[field.offset + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> 8 * i);
}

// Stores a name's characters at the start of the member; NUL bytes follow.
inline void SetText(RecordImage& image, std::string_view name, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    image[Member(name).offset + i] = static_cast<std::uint8_t>(text[i]);
}

// Puts `text` at the start of a text field; the rest of it becomes NUL.
template <std::size_t N>
void SetText(Text<N>& field, std::string_view text) {
  field = {};
  std::memcpy(field.data(), text.data(), std::min(N, text.size()));
}

using Values = std::vector<std::pair<std::string_view, std::int64_t>>;

// A record with these members set; no prefix and no suffix unless given, as
// the game makes it.
inline ItemRecord Item(const Values& values, std::string_view name = "",
                       std::string_view iname = "") {
  RecordImage image{};
  SetMember(image, "_iPrePower", -1);
  SetMember(image, "_iSufPower", -1);
  for (const auto& [member, value] : values) SetMember(image, member, value);
  SetText(image, "_iName", name);
  SetText(image, "_iIName", iname);
  return FromImage(image);
}

// For the Details window's tests in both front-ends: an identified magic
// sword (a blue title) and an identified unique armor (gold, with a unique box).
inline ItemRecord MagicSword() {
  return Item({{"_iSeed", 1234},
               {"_itype", 1},
               {"_iMagical", 1},
               {"_iIdentified", 1},
               {"_iClass", 1},
               {"_iMinDam", 2},
               {"_iMaxDam", 10}},
              "Long Sword", "Long Sword of Testing");
}
inline ItemRecord UniqueArmor() {
  return Item({{"_iMagical", 2}, {"_iIdentified", 1}, {"_iClass", 2}, {"_iAC", 25}, {"_iUid", 70}},
              "Studded Leather Armor", "The Gladiator's Bane");
}

}  // namespace itemview::testing
