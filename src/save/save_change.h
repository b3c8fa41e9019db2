// Changing a player's save without ever losing it: the save as it was is
// kept beside it, the new archive is written to a file of its own and read
// back whole, and only then replaces the save through the safe save, if the
// save on disk is still the one that was read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "io/result.h"
#include "save/save_game.h"

namespace itemview::save {

// Checks a save read back after a change: every item still listed, the new
// one where it was put, a removed one gone. The error names the item.
using CheckChange = std::function<Status(const SaveGame& changed)>;

// The name the save at `path` is kept under before it is changed:
// "single_0.sv.bak", or when that is taken the first free of
// "single_0.sv.1.bak", "single_0.sv.2.bak", ...
std::filesystem::path FreeBackupName(const std::filesystem::path& path);

// Whether `changed`, the save at `path` (whose bytes were `as_read`) with a
// change made in memory, is laid out as the game requires, decodes whole
// with the game's passwords, is read whole by ReadSave and passes `check`.
// The error names the save, says which of these failed in a player's words,
// then the detail. `known`, when given, holds inner files that `changed`
// stores byte for byte as `as_read` does, decoded from `as_read`: they are
// read as they are there, not decoded again; every other file of `changed`
// is decoded from it, once, and the hero's files added to `known`.
Status CheckChangedSave(const std::filesystem::path& path, std::span<const std::uint8_t> as_read,
                        std::span<const std::uint8_t> changed, const CheckChange& check,
                        DecodedFiles* known = nullptr);

// Replaces the save at `path`, whose bytes were `as_read`, with `changed`,
// and returns where the save as it was is kept. `changed` must pass
// CheckChangedSave, which runs on a second thread while the rest is done:
// the save on disk must still be `as_read` ("changed on disk since it was
// read"); the save as it is gets the name FreeBackupName as well (a hard
// link, or a new copy where there can be none: nothing is overwritten);
// `changed` is written by the safe save, and its new file is read back from
// disk and compared; then, once the check has passed and the save is looked
// at once more, it takes the save's name. Any failure leaves the save as it
// was and removes what this call wrote; a refusal of the check is the error
// told whatever else failed. Errors name the save, the reason in a player's
// words, then the detail. `known` as for CheckChangedSave.
Result<std::filesystem::path> ReplaceSave(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> as_read,
                                          std::span<const std::uint8_t> changed,
                                          const CheckChange& check, DecodedFiles* known = nullptr);

}  // namespace itemview::save
