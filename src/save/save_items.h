// What a save's items are called and where they go when they are taken out
// of it: one set of rules for itemtool, the windows and the page.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/recreate.h"
#include "io/result.h"
#include "item/describe.h"
#include "item/item_file.h"
#include "save/save_game.h"

namespace itemview::save {

// Whether a file's name is a save game's: it ends in ".sv" (or ".hsv", the
// Hellfire saves of DevilutionX), in any case.
bool IsSaveName(std::string_view name);

// The save in `bytes`, read from the file named `name`; errors name the
// save, what is wrong in a player's words, then the inner file and the
// reason: "a.sv: the save is damaged: its saved game cannot be read (game:
// sector 9: ...)", "b.sv: not a Diablo save game (header: not an MPQ
// archive)". More bytes than any save holds
// are refused unread: "big.sv: larger than any save game". `decoded` as for
// ReadSave.
Result<SaveGame> ReadNamedSave(std::span<const std::uint8_t> bytes, std::string_view name,
                               DecodedFiles* decoded = nullptr);
// The same, its items handed to `sink` as VisitSave hands them.
Result<SaveGame> ReadNamedSave(std::span<const std::uint8_t> bytes, std::string_view name,
                               const ItemSink& sink, DecodedFiles* decoded = nullptr);

// Reads at most `count` bytes of the file at `path`.
using ReadBytes = std::function<Result<std::vector<std::uint8_t>>(const std::filesystem::path& path,
                                                                  std::size_t count)>;

// The save at `path`, read through `read`; a file larger than any save is
// refused before its bytes are read, or once it yields more than any save
// holds (it may grow while it is read). `decoded` as for ReadSave; with
// `bytes`, the bytes read are handed over there.
Result<SaveGame> ReadSaveFile(const std::filesystem::path& path, const ReadBytes& read,
                              DecodedFiles* decoded = nullptr,
                              std::vector<std::uint8_t>* bytes = nullptr);
// The same, its items handed to `sink` as VisitSave hands them.
Result<SaveGame> ReadSaveFile(const std::filesystem::path& path, const ReadBytes& read,
                              const ItemSink& sink, DecodedFiles* decoded = nullptr,
                              std::vector<std::uint8_t>* bytes = nullptr);

const SaveItem* FindItem(const SaveGame& game, std::string_view id);

// The items `ids` names, in its order; the error names an id that is no
// item of the save or is named twice.
Result<std::vector<const SaveItem*>> FindEach(const SaveGame& game,
                                              std::span<const std::string> ids);

// The item `id` if it can be taken out of the save (shown, extracted,
// exported); otherwise the error names the id and why: "no such item",
// "only packed: ...".
Result<const SaveItem*> ExtractableItem(const SaveGame& game, std::string_view id);

// Where an item is, in words, as the list and the title say it: "right
// hand", "inventory, 4th item", "ground of level 1, 8th item", "Griswold,
// 3rd item", "cursor", "stash page 3, row 2 column 5", "multiplayer stash
// page 1, row 1 column 1".
std::string Place(const SaveItem& item);
// Where it is within its group: "right hand", "4th item", "" for the
// cursor, "row 2 column 5" on a stash page.
std::string Slot(const SaveItem& item);

// "Equipped", "Inventory", "Belt", "Cursor", "Ground, level 1", "Ground,
// quest level 2", "Ground, town", "Griswold", "Stash, page 3",
// "Multiplayer stash, page 1".
std::string GroupCaption(const SaveItem& item);

// What game the save is of: "shareware, single player"; the shared stash
// holding both stashes: "retail, single and multi player".
std::string GameLine(const SaveGame& game);
// What the shared stash is, with its gold: "Shared stash, 1200 gold"; with
// both stashes "Shared stash, 1200 gold single player, 50 gold
// multiplayer".
std::string StashLine(const SaveGame& game);

// The rules an item of the save was made under: the save's edition, and
// its players (a stash item: its stash's).
game::Rules RulesOf(const SaveGame& game, const SaveItem& item);

// An item's title as describe gives it (Windows-1252) and its colour; a
// packed-only item is named by its base item, coloured by its quality.
struct ItemTitle {
  std::string text;
  TitleColor color = TitleColor::White;
};
ItemTitle TitleOf(const SaveItem& item);

// Text that any file system of Windows or Linux takes as (part of) a name:
// control characters and <>:"/\|?* become '_', as do the dots and spaces
// Windows drops from a name's end.
std::string FileNamePart(std::string text);

// The name an extracted item is written under, UTF-8:
// "<id with - for :>-<title>.<EXT>", e.g. "body-head-Cap.ITM".
std::string ExtractName(const SaveItem& item, ItemFormat format);

// Writes a file's whole content, or says why it could not.
using WriteFile =
    std::function<Status(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)>;

// Writes each of `items` (extractable ones) into `folder` under its
// ExtractName, through `write`, which must write only new files (an existing
// one is kept). The outputs are worked out and checked for clashes with the
// save at `save_path` and with each other before anything is written; every
// failure is returned, naming the save and the item, and the rest is still
// written.
std::vector<Error> ExtractItems(std::span<const SaveItem* const> items,
                                const std::filesystem::path& save_path,
                                const std::filesystem::path& folder, ItemFormat format,
                                const WriteFile& write);

}  // namespace itemview::save
