// The codes of the game's item structure in words, for the item's details:
// quality, equip location, class, type, misc id, the special-effect bits
// and the creation info.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace itemview {

// Names of the codes, in words; "" for a code the game does not define.
std::string_view QualityName(std::int64_t code);
std::string_view EquipLocationName(std::int64_t code);
std::string_view ClassName(std::int64_t code);
std::string_view TypeName(std::int64_t code);
std::string_view MiscName(std::int64_t code);
// The names of the special-effect bits set in flags, ", "-separated.
std::string SpecialFlagNames(std::uint32_t flags);
// The level and origin of a creation code ("level 12, from Griswold").
std::string CreateInfoText(std::uint32_t code);

}  // namespace itemview
