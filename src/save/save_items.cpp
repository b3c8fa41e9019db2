/*
 * Turns a save file's bytes into a SaveGame and its items into words and written files.
 * ReadSaveFile asks `read` for at most one byte more than the file or any save holds, then calls
 * ReadNamedSave. ReadNamedSave checks the size, has VisitSave read the bytes, and rewrites any
 * error so that it names the save and says first, in a player's words, what is wrong. Items are
 * found by their id. Place, Slot and GroupCaption build their words from an item's group and
 * position. ExtractItems checks all output names for clashes before it writes any of them.
 */
#include "save/save_items.h"

#include <algorithm>

#include "io/output_clashes.h"
#include "io/path_text.h"
#include "item/display.h"

namespace itemview::save {

namespace {

// Whether `name` ends in `end` (lower case) in any case.
bool EndsInAnyCase(std::string_view name, std::string_view end) {
  // OR-ing each byte of `name` with 0x20 lowers ASCII capitals, so ".SV" matches ".sv"; '.'
  // already has that bit set. For this reason `end` must be given in lower case.
  return name.size() >= end.size() &&
         std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char want, char got) { return (got | 0x20) == want; });
}

}  // namespace

bool IsSaveName(std::string_view name) {
  // ".sv", or DevilutionX's Hellfire saves' ".hsv", in any case.
  return EndsInAnyCase(name, ".sv") || EndsInAnyCase(name, ".hsv");
}

namespace {

// The error's path is the save's name, so its message reads "big.sv: larger than any save game (…
// bytes)".
Error TooLarge(std::string_view name, std::uintmax_t size) {
  return Error{ErrorCode::InvalidFormat, std::string(name),
               "larger than any save game (" + std::to_string(size) + " bytes)"};
}

// The part of a save an inner file holds, in a player's words.
std::string PartOf(std::string_view file) {
  if (file == "header" || file == "hash table" || file == "block table") return "its archive";
  if (file == "game") return "its saved game";
  if (file == "hero") return "its hero";
  if (file == "heroitems") return "its hero's items";
  if (file == "spstashitems") return "its single-player stash";
  if (file == "mpstashitems") return "its multiplayer stash";
  // Level files are "perm" or "temp", then a letter, then two digits. An 's' in the fifth place
  // marks a quest level. For example, "perml05" gives digits "05", which is 5, so "its level 5";
  // "perms02" gives "its quest level 2"; level 00 gives "its town".
  if (file.size() == 7 && (file.starts_with("perm") || file.starts_with("temp"))) {
    const std::string number(file.substr(5, 2));
    const int level = std::stoi(number);
    if (file[4] == 's') return "its quest level " + std::to_string(level);
    return level == 0 ? std::string("its town") : "its level " + std::to_string(level);
  }
  return "its file " + std::string(file);
}

// An error of a save's inner file as a player reads it first: a file that
// is no save, or a save damaged in one of its parts; the technical detail
// after, in parentheses.
std::string InWords(const Error& inner) {
  // Only an archive header that fails, or a hero file that is missing or fails the codec check,
  // means the bytes are no save. Any other error is damage in the part PartOf names.
  const bool no_save =
      (inner.path == "header" && (inner.reason == "not an MPQ archive" ||
                                  inner.reason.starts_with("the file is shorter than"))) ||
      (inner.path == "hero" && (inner.reason == "is not in the archive" ||
                                inner.reason.starts_with("fails the game's codec check")));
  const std::string words = no_save
                                ? std::string("not a Diablo save game")
                                : "the save is damaged: " + PartOf(inner.path) + " cannot be read";
  return words + " (" + inner.Message() + ")";
}

}  // namespace

Result<SaveGame> ReadNamedSave(std::span<const std::uint8_t> bytes, std::string_view name,
                               DecodedFiles* decoded) {
  // KeepingItems collects the items that the sink form hands over into the returned SaveGame.
  return KeepingItems(
      [&](const ItemSink& sink) { return ReadNamedSave(bytes, name, sink, decoded); });
}

Result<SaveGame> ReadNamedSave(std::span<const std::uint8_t> bytes, std::string_view name,
                               const ItemSink& sink, DecodedFiles* decoded) {
  // The size is checked before any decoding, so oversized bytes are never parsed.
  if (bytes.size() > kMaxSaveSize) return TooLarge(name, bytes.size());
  auto read = VisitSave(bytes, sink, decoded);
  // The error code is kept, but the path becomes the save's name. The inner file and its reason
  // move into the message, in parentheses.
  if (!read) return Error{read.error().code, std::string(name), InWords(read.error())};
  // Only its records tell a Hellfire stash; an empty one, its name.
  if (read.value().IsStash() && EndsInAnyCase(name, ".hsv")) read.value().kind = GameKind::Hellfire;
  return read;
}

Result<SaveGame> ReadSaveFile(const std::filesystem::path& path, const ReadBytes& read,
                              DecodedFiles* decoded, std::vector<std::uint8_t>* bytes_read) {
  return KeepingItems(
      [&](const ItemSink& sink) { return ReadSaveFile(path, read, sink, decoded, bytes_read); });
}

Result<SaveGame> ReadSaveFile(const std::filesystem::path& path, const ReadBytes& read,
                              const ItemSink& sink, DecodedFiles* decoded,
                              std::vector<std::uint8_t>* bytes_read) {
  std::error_code ec;
  // The non-throwing overload is used. If the size cannot be found, `ec` is set, this early check
  // is skipped, and the read is capped at one byte past kMaxSaveSize instead. ReadNamedSave then
  // refuses a read that yields more than that.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxSaveSize) return TooLarge(PathText(path), size);
  // One byte more than the file held (or than any save), so that a file
  // grown since past any save's size is refused too, and no more room is
  // made than the file needs.
  auto bytes = read(path, (ec ? kMaxSaveSize : static_cast<std::size_t>(size)) + 1);
  if (!bytes) return bytes.error();
  auto save = ReadNamedSave(bytes.value(), PathText(path), sink, decoded);
  // The bytes are handed over only after ReadNamedSave has finished with them, and also when the
  // save failed to read.
  if (bytes_read != nullptr) *bytes_read = std::move(bytes.value());
  return save;
}

// Linear search that returns the first item whose id matches, or nullptr.
const SaveItem* FindItem(const SaveGame& game, std::string_view id) {
  for (const SaveItem& item : game.items)
    if (item.id == id) return &item;
  return nullptr;
}

// Duplicates are caught by comparing pointers: two equal ids find the same item, so the second one
// is refused. The error's path is the id itself.
Result<std::vector<const SaveItem*>> FindEach(const SaveGame& game,
                                              std::span<const std::string> ids) {
  std::vector<const SaveItem*> items;
  for (const std::string& id : ids) {
    const SaveItem* item = FindItem(game, id);
    if (item == nullptr) return Error{ErrorCode::UnknownField, id, "no such item"};
    if (std::find(items.begin(), items.end(), item) != items.end())
      return Error{ErrorCode::InvalidValue, id, "is named twice"};
    items.push_back(item);
  }
  return items;
}

// The error "only packed: …" carries the item's own `reason`.
Result<const SaveItem*> ExtractableItem(const SaveGame& game, std::string_view id) {
  const SaveItem* item = FindItem(game, id);
  if (item == nullptr) return Error{ErrorCode::UnknownField, std::string(id), "no such item"};
  if (!item->extractable)
    return Error{ErrorCode::InvalidValue, std::string(id), "only packed: " + item->reason};
  return item;
}

namespace {

// "1st", "2nd", "3rd", "4th", ..., "11th", "21st".
std::string Ordinal(int n) {
  // `n` counts from 1. For 11, `last` is 1 but `teen` is true, so the result is "11th". For 22 the
  // result is "22nd", and for 112 it is "112th".
  const int last = n % 10;
  const bool teen = n % 100 / 10 == 1;
  const char* suffix = teen || last == 0 || last > 3 ? "th"
                       : last == 1                   ? "st"
                       : last == 2                   ? "nd"
                                                     : "rd";
  return std::to_string(n) + suffix;
}

// "stash" for the single-player stash, "multiplayer stash".
std::string StashName(const StashPlace& place) {
  // Gives lower-case words; GroupCaption capitalises the first letter.
  return place.players == Players::Single ? "stash" : "multiplayer stash";
}

}  // namespace

std::string Slot(const SaveItem& item) {
  switch (item.group) {
    case Group::Body: {
      // Takes the text after the id's first ':' with each '-' turned into a space; for example,
      // "body:head" gives "head".
      std::string where = item.id.substr(item.id.find(':') + 1);
      std::replace(where.begin(), where.end(), '-', ' ');
      return where;
    }
    case Group::Cursor:
      return "";
    case Group::Stash:
      // Stash items must carry their StashPlace, because `stash` is dereferenced without a check.
      return "row " + std::to_string(item.stash->row) + " column " +
             std::to_string(item.stash->column);
    case Group::Inventory:
    case Group::Belt:
    case Group::Ground:
    case Group::Premium:
      break;
  }
  // `slot` counts from 0, so slot 3 reads "4th item".
  return Ordinal(item.slot + 1) + " item";
}

std::string Place(const SaveItem& item) {
  std::string slot = Slot(item);
  switch (item.group) {
    case Group::Body:
      return slot;
    case Group::Inventory:
      return "inventory, " + slot;
    case Group::Belt:
      return "belt, " + slot;
    case Group::Cursor:
      return "cursor";
    case Group::Ground:
      // The quest flag is tested first, so a quest level is never called the town, even at level
      // 0.
      if (item.quest) return "ground of quest level " + std::to_string(item.level) + ", " + slot;
      if (item.level == 0) return "ground of the town, " + slot;
      return "ground of level " + std::to_string(item.level) + ", " + slot;
    case Group::Premium:
      return "Griswold, " + slot;
    case Group::Stash:
      return StashName(*item.stash) + " page " + std::to_string(item.stash->page) + ", " + slot;
  }
  // Reached only for a group value outside the enum.
  return "";
}

std::string GroupCaption(const SaveItem& item) {
  switch (item.group) {
    case Group::Body:
      return "Equipped";
    case Group::Inventory:
      return "Inventory";
    case Group::Belt:
      return "Belt";
    case Group::Cursor:
      return "Cursor";
    case Group::Ground:
      if (item.quest) return "Ground, quest level " + std::to_string(item.level);
      if (item.level == 0) return "Ground, town";
      return "Ground, level " + std::to_string(item.level);
    case Group::Premium:
      return "Griswold";
    case Group::Stash: {
      std::string name = StashName(*item.stash);
      // Upper-cases the first letter by ASCII arithmetic, so "multiplayer stash" becomes
      // "Multiplayer stash".
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
      return name + ", page " + std::to_string(item.stash->page);
    }
  }
  return "";
}

std::string GameLine(const SaveGame& game) {
  std::string players = std::string(PlayersName(game.players));
  // A shared stash with both stashes overrides `players`, which holds only its first stash's.
  if (game.stash.size() > 1) players = "single and multi";
  return std::string(KindName(game.kind)) + ", " + players + " player";
}

std::string StashLine(const SaveGame& game) {
  std::string line = "Shared stash";
  for (const StashGold& stash : game.stash) {
    // Each stash is labelled single player or multiplayer only when there are two. For example,
    // {1200 Single, 50 Multi} gives "Shared stash, 1200 gold single player, 50 gold multiplayer".
    line += ", " + std::to_string(stash.gold) + " gold";
    if (game.stash.size() > 1)
      line += stash.players == Players::Single ? " single player" : " multiplayer";
  }
  return line;
}

game::Rules RulesOf(const SaveGame& game, const SaveItem& item) {
  // A stash item follows its own stash's players. Every kind except Shareware, Hellfire included,
  // maps to the Retail edition.
  const Players players = item.stash ? item.stash->players : game.players;
  return {.edition =
              game.kind == GameKind::Shareware ? game::Edition::Shareware : game::Edition::Retail,
          .multiplayer = players == Players::Multi};
}

// Extractable items take their title and colour from Describe. For other items, the base name from
// the packed record is used when known, quality 2 is gold, quality 1 is blue, and anything else is
// white.
ItemTitle TitleOf(const SaveItem& item) {
  if (item.extractable) {
    const Description d = Describe(item.record);
    return {d.title, d.color};
  }
  const std::string name =
      item.packed && !item.packed->base_name.empty() ? item.packed->base_name : "unknown item";
  const std::uint8_t quality = item.packed ? item.packed->quality : 0;
  return {name, quality == 2   ? TitleColor::Gold
                : quality == 1 ? TitleColor::Blue
                               : TitleColor::White};
}

std::string FileNamePart(std::string text) {
  for (char& c : text) {
    // Bytes 0x80 and above are kept, so UTF-8 sequences pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F ||
        std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      c = '_';
  }
  // Only the trailing run of dots and spaces is replaced; for example, "a. ." becomes "a___".
  // Inner dots stay.
  for (auto end = text.rbegin(); end != text.rend() && (*end == '.' || *end == ' '); ++end)
    *end = '_';
  return text;
}

std::string ExtractName(const SaveItem& item, ItemFormat format) {
  std::string id = item.id;
  std::replace(id.begin(), id.end(), ':', '-');
  // The whole name is made safe before the extension is added, so the extension's dot survives.
  // The title is a Windows-1252 string and is converted to UTF-8 first. The item must be
  // extractable, because its full record is described.
  return FileNamePart(id + "-" + Windows1252ToUtf8(Describe(item.record).title)) + "." +
         std::string(Info(format).extension);
}

std::vector<Error> ExtractItems(std::span<const SaveItem* const> items,
                                const std::filesystem::path& save_path,
                                const std::filesystem::path& folder, ItemFormat format,
                                const WriteFile& write) {
  std::vector<Error> failures;
  // `outputs[i]` belongs to `items[i]`. A clash's `conversion` is an index into both, and the same
  // index into `refused`.
  std::vector<Conversion> outputs;
  for (const SaveItem* item : items)
    outputs.push_back({save_path, folder / PathFromUtf8(ExtractName(*item, format))});
  std::vector<bool> refused(outputs.size(), false);
  const auto refuse = [&](std::size_t i, const std::string& why) {
    failures.push_back(
        Error{ErrorCode::Io, PathText(save_path), items[i]->id + ": not extracted: " + why});
  };
  for (const Clash& clash : OutputClashes(outputs)) {
    refuse(clash.conversion, clash.why);
    refused[clash.conversion] = true;
  }
  // Every clash is known before this loop runs, so no file is written for a refused item. A failed
  // write only adds its failure, and the remaining items are still written.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (refused[i]) continue;
    if (const Status written = write(outputs[i].output, FileImage(format, items[i]->record));
        !written)
      refuse(i, written.error().Message());
  }
  return failures;
}

}  // namespace itemview::save
