// Whether an item is what its seed makes: the item recreated from its own
// seed, creation info, base index and flag word, compared member for member
// with the item as it is; and, separately, the rules the modern port applies
// to every item of a hero before the hero may join a multiplayer game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/recreate.h"
#include "item/item_record.h"

namespace itemview::game {

enum class Verdict : std::uint8_t {
  Legitimate,   // its seed makes exactly this item
  NotFromSeed,  // its seed makes another item
  CannotMake,   // no source of the game writes these values
};

// One member that differs: "Damage Bonus", "88", "45".
struct Difference {
  std::string member;
  std::string here;
  std::string from_seed;

  std::string Text() const {
    return member + ": " + here + " here, " + from_seed + " from its seed";
  }
};

struct CheckResult {
  Verdict verdict = Verdict::Legitimate;
  std::vector<Difference> differences;     // NotFromSeed: each differing member, in record order
  std::string reason;                      // CannotMake: why
  std::vector<std::string> rule_failures;  // the multiplayer rules it breaks, each named

  // "legitimate: its seed makes exactly this item", "not what its seed
  // makes", "the game cannot make it: <reason>".
  std::string VerdictText() const;
};

// The packed form the game would write for this item (an ear's name is
// spread over its members as the game spreads it); the base index in the
// numbering of `edition`, nothing where the edition lacks the item.
std::optional<PackedItem> PackOf(const ItemRecord& record, Edition edition);

CheckResult Check(const ItemRecord& record, Rules rules);

// Each member that generation fixes where `here` differs from `expected`,
// in record order (an ear's seed and creation info apart: its name is
// compared).
std::vector<Difference> Differences(const ItemRecord& here, const ItemRecord& expected);

}  // namespace itemview::game
