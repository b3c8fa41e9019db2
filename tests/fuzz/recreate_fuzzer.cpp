// Recreate from any packed item under any rules (the byte after the 19
// picks them): it gives a record, or an error that says the game cannot make
// the item and why; never a fault or a hang. A record it gives is checked
// too, and the check names a verdict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "game/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace itemview::game;
  if (size < kPackedSize + 1) return 0;
  const Rules rules{.edition = (data[kPackedSize] & 1U) != 0 ? Edition::Shareware : Edition::Retail,
                    .multiplayer = (data[kPackedSize] & 2U) != 0};
  const auto made = Recreate(
      PackedItem::FromBytes(std::span<const std::uint8_t, kPackedSize>(data, kPackedSize)), rules);
  if (!made) {
    if (!std::string_view(made.error().reason).starts_with("the game cannot make it: "))
      std::abort();
    return 0;
  }
  if (Check(made.value(), rules).VerdictText().empty()) std::abort();
  return 0;
}
