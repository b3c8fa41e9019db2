// Items put into a player's save and taken out of it, one call an
// operation, for itemtool, the windows and the page: the save is read, the
// change made in memory, and the save replaced through ReplaceSave, so that
// any failure leaves it as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/result.h"
#include "item/item_record.h"

namespace itemview::save {

struct PutOptions {
  std::optional<int> page;   // the stash: the page asked for (from 1), else the first with room
  bool multiplayer = false;  // the stash: its multiplayer part
};

// What a change did: the ids the items have now (put) or had (removed), as
// the save's list names them, and where the save as it was is kept.
struct SaveChanged {
  std::vector<std::string> ids;
  std::filesystem::path backup;
};

// Puts `records` into the save at `path`, each where the game would place
// it; all or none. Refused with the reason, nothing written: no room, an item
// the game would drop or rebuild otherwise, a save that cannot be read whole.
Result<SaveChanged> PutItems(const std::filesystem::path& path, std::span<const ItemRecord> records,
                             const PutOptions& options);

// Takes the items `ids` (as the save's list names them) out of every place of
// the save at `path` that holds them; all or none.
Result<SaveChanged> RemoveItems(const std::filesystem::path& path,
                                std::span<const std::string> ids);

}  // namespace itemview::save
