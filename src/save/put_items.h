// Items put into a player's save and taken out of it, one call an
// operation, for itemtool, the windows and the page: the save is read, the
// change made in memory, and the save replaced through ReplaceSave, so that
// any failure leaves it as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/result.h"
#include "item/item_record.h"
#include "save/save_change.h"
#include "save/save_game.h"

namespace itemview::save {

struct PutOptions {
  std::optional<int> page;   // the stash: the page asked for (from 1), else the first with room
  bool multiplayer = false;  // the stash: its multiplayer part
};

// An item of the save that a change gave another id, as the game moves an
// item into the place in its list that a removed one leaves: the id it had
// and the one it has now.
struct Moved {
  std::string from, to;
  bool operator==(const Moved&) const = default;
};

// What a change did: the ids the items have now (put) or had (removed), as
// the save's list names them, the other items whose id changed, and where
// the save as it was is kept.
struct SaveChanged {
  std::vector<std::string> ids;
  std::vector<Moved> moved;
  std::filesystem::path backup;
};

// A change planned in memory: the new archive, the ids the items have (put)
// or had (removed), the check of the save read back, and the other items
// whose id changed.
struct Edit {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> ids;
  CheckChange check;
  std::vector<Moved> moved;
};

// The hero of `save` (read from `bytes`) with `records` put in, each into
// the first free place of the inventory that fits it, else the first free
// place of the belt for a potion, scroll, elixir or oil: single player with
// a saved game the full record into the game's inventory (its grid and
// count too), the packed copy into the hero and the port's "heroitems".
// Refused when there is no room, for an item the game would remove when it
// loads the hero (a base item the edition lacks, a Hellfire item), and for
// multiplayer or a hero without a saved game, where only the packed copy
// lasts, an item that is not what its seed makes, or that breaks the port's
// multiplayer rules. With `decoded` (what the read of `bytes` decoded), the
// hero's files are taken out of it instead of decoded again; what it keeps
// is what the new archive carries over unchanged, so that the new archive's
// check decodes only the files the plan wrote.
Result<Edit> PlanPut(std::span<const std::uint8_t> bytes, const SaveGame& save,
                     std::span<const ItemRecord> records, DecodedFiles* decoded = nullptr);

// The hero's items `ids` taken out of every place that holds them; an
// inventory item's place in the list is taken by the last one, as the game
// does, and the edit says so in `moved`. `decoded` as for PlanPut.
Result<Edit> PlanRemove(std::span<const std::uint8_t> bytes, const SaveGame& save,
                        std::span<const std::string> ids, DecodedFiles* decoded = nullptr);

// Why the game would remove `record` when it loads it into `where` ("the
// hero", "the stash") of a game of `edition` and `players`: a Hellfire item
// in Diablo, a base item the edition lacks, for multiplayer an item
// breaking the port's multiplayer rules; nothing when it keeps it.
std::optional<std::string> RemovedOnLoad(const ItemRecord& record, Edition edition, Players players,
                                         std::string_view where);

// The change PutItems and RemoveItems make, planned on the save `save` read
// from `bytes`, a hero's or the shared stash: PlanPut or PlanStashPut,
// PlanRemove or PlanStashRemove. Errors name the save `path`. `decoded` as
// for PlanPut.
Result<Edit> PlanPutItems(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          const SaveGame& save, std::span<const ItemRecord> records,
                          const PutOptions& options, DecodedFiles* decoded = nullptr);
Result<Edit> PlanRemoveItems(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             const SaveGame& save, std::span<const std::string> ids,
                             DecodedFiles* decoded = nullptr);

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
