/*
 * Turns the item structure's codes into words: each numbered code indexes a table of names
 * directly, and each bit mask picks names from a table whose order is the order of the bits or
 * origins. The functions read only constant tables, so calls share no state and need no order.
 */
#include "item/code_names.h"

#include <array>
#include <utility>

#include "game/codes.h"

namespace itemview {

namespace {

// Gives the name at index `code`, or an empty view for a negative code or one at or past N; the
// cast to an unsigned type comes only after the sign check. With kQualities, 1 gives "magic" while
// 3 and -1 give "".
template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, std::int64_t code) {
  return code >= 0 && static_cast<std::uint64_t>(code) < N ? names[static_cast<std::size_t>(code)]
                                                           : std::string_view{};
}

// In each table a code's name sits at the index equal to the code, so an entry moved or added in
// the middle renames every code after it.
constexpr std::array<std::string_view, 3> kQualities = {"normal", "magic", "unique"};
constexpr std::array<std::string_view, 9> kLocations = {
    "none", "one hand", "two hands", "body", "head", "ring", "amulet", "not equipped", "belt"};
constexpr std::array<std::string_view, 6> kClasses = {"none", "weapon", "armor",
                                                      "misc", "gold",   "quest"};
constexpr std::array<std::string_view, 15> kTypes = {
    "misc",         "sword",       "axe",   "bow",  "mace", "shield", "light armor", "helm",
    "medium armor", "heavy armor", "staff", "gold", "ring", "amulet", "meat"};
constexpr std::array<std::string_view, 45> kMiscIds = {
    "none",
    "first usable (unused)",
    "potion of full healing",
    "potion of healing",
    "old healing potion",
    "deadly healing potion",
    "potion of mana",
    "potion of full mana",
    "experience potion",
    "forgetfulness potion",
    "elixir of strength",
    "elixir of magic",
    "elixir of dexterity",
    "elixir of vitality",
    "elixir of weakness",
    "elixir of disease",
    "elixir of clumsiness",
    "elixir of sickness",
    "potion of rejuvenation",
    "potion of full rejuvenation",
    "last usable (unused)",
    "scroll",
    "scroll with a target",
    "staff",
    "book",
    "ring",
    "amulet",
    "unique",
    "meat",
    "first oil (unused)",
    "oil",
    "oil of accuracy",
    "oil of mastery",
    "oil of sharpness",
    "oil of death",
    "oil of skill",
    "blacksmith oil",
    "oil of fortitude",
    "oil of permanence",
    "oil of hardening",
    "oil of imperviousness",
    "last oil (unused)",
    "map of the stars",
    "ear",
    "spectral elixir",
};

// The index is the bit position, counted from the lowest bit; bits without a known effect keep a
// "bit N" name so that all 32 bits have one.
constexpr std::array<std::string_view, 32> kFlagNames = {
    "infravision",
    "random life stealing",
    "random arrow speed",
    "fire arrows",
    "fire damage",
    "lightning damage",
    "constant life drain",
    "bit 7",
    "no healing",
    "bit 9",
    "bit 10",
    "knockback",
    "no monster healing",
    "steals 3% mana",
    "steals 5% mana",
    "steals 3% life",
    "steals 5% life",
    "quick attack",
    "fast attack",
    "faster attack",
    "fastest attack",
    "fast hit recovery",
    "faster hit recovery",
    "fastest hit recovery",
    "fast block",
    "lightning arrows",
    "thorns",
    "no mana",
    "half trap damage",
    "bit 29",
    "triple damage against demons",
    "all resistances zero",
};

// The origin bits of the creation info.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 10> kOrigins = {{
    {game::kCreateOnlyGood, "only good affixes"},
    {game::kCreateUper15, "15% unique chance"},
    {game::kCreateUper1, "1% unique chance"},
    {game::kCreateUnique, "unique"},
    {game::kCreateGriswold, "from Griswold"},
    {game::kCreatePremium, "Griswold's premium"},
    {game::kCreateWirt, "from Wirt"},
    {game::kCreateAdria, "from Adria"},
    {game::kCreatePepin, "from Pepin"},
    {game::kCreatePregen, "pregenerated"},
}};

}  // namespace

std::string_view QualityName(std::int64_t code) { return NameOf(kQualities, code); }
std::string_view EquipLocationName(std::int64_t code) { return NameOf(kLocations, code); }
std::string_view ClassName(std::int64_t code) { return NameOf(kClasses, code); }
std::string_view TypeName(std::int64_t code) { return NameOf(kTypes, code); }
std::string_view MiscName(std::int64_t code) { return NameOf(kMiscIds, code); }

// Walks the 32 bits from the lowest and joins the names of those set: flags 0x5 give "infravision,
// random arrow speed" and 0 gives an empty string.
std::string SpecialFlagNames(std::uint32_t flags) {
  std::string names;
  for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit) {
    if ((flags >> bit & 1u) == 0) continue;
    if (!names.empty()) names += ", ";
    names += kFlagNames[bit];
  }
  return names;
}

// The level is the code's bits under the game's level mask, written in decimal. The origins follow
// in the table's order, not the bits' order, each after ", ", so a code with several origin bits
// lists them all.
std::string CreateInfoText(std::uint32_t code) {
  std::string text = "level " + std::to_string(code & game::kCreateLevel);
  for (const auto& [bit, origin] : kOrigins)
    if ((code & bit) != 0) text.append(", ").append(origin);
  return text;
}

}  // namespace itemview
