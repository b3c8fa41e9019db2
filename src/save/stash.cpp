/*
 * Reads, writes and edits the port's shared stash, whose inner files hold a version byte, gold,
 * pages of cells and a list of item records. ParseStash turns a decoded file into a Stash, and
 * AddStashItems, through Cover, checks that every record fills one rectangle on one page and lists
 * the records as SaveItems with ids built from page and slot. PutIntoStash and RemoveFromStash
 * change a Stash the way the game does, keeping each cell's value equal to its record's list index
 * plus 1. PlanStashPut and PlanStashRemove load a stash, change it, list it again, encode it with
 * its kind's password and rewrite the archive. They return the new bytes, a check for the save
 * read back, and the ids that changed.
 */
#include "save/stash.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "game/check.h"
#include "item/describe.h"
#include "save/inventory.h"
#include "save/save_items.h"

namespace itemview::save {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ParseStash refuses a version byte above this; SerializeStash always writes it.
constexpr std::uint8_t kStashVersion = 0;  // the newest the port writes
// A stash's fields: the version byte, the gold and the page count; a page:
// its number and its cells; the item count; the current page at the end.
constexpr std::size_t kStashGold = 1, kStashPageCount = 5, kStashFirstPage = 9;
constexpr std::size_t kStashCells = std::size_t{kStashSide} * kStashSide;
// A page is its 4-byte number and 2 bytes per cell: 4 + 2 * 100 = 204 bytes.
constexpr std::size_t kStashPageSize = 4 + 2 * kStashCells;
// The item count comes after the pages, and the current page takes the file's last 4 bytes.
constexpr std::size_t kStashCountSize = 4, kStashCurrentPageSize = 4;
// Where a record keeps the item's position: on a stash page, its bottom
// left cell.
constexpr std::size_t kRecordPositionX = 12, kRecordPositionY = 16;

// Little-endian; the caller must make sure bytes at `at` to `at + 3` exist. For example, the bytes
// 01 02 00 00 read as 513.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Appends the low byte first, the same order Le32 reads.
void PutLe32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Error Fail(std::string_view name, std::string reason) {
  return Error{ErrorCode::InvalidFormat, std::string(name), std::move(reason)};
}

// The cells an item of the list covers: on which page, the rows and columns
// from its top left to its bottom right cell, and how many cells.
struct Covered {
  const StashPage* page = nullptr;
  // These start outside the page (10 and -1), so the first cell found sets all four bounds.
  int top = kStashSide, left = kStashSide, bottom = -1, right = -1;
  int cells = 0;
};

// Adds the cells of `page` to the items they hold, or says why a cell
// holds no item of the list or one of another page's.
Status CoverPage(const StashPage& page, std::vector<Covered>& items, std::string_view name) {
  // Column first, then row: this visits the cells in the order they are stored.
  for (int column = 0; column < kStashSide; ++column)
    for (int row = 0; row < kStashSide; ++row) {
      const std::uint16_t cell = page.Cell(row, column);
      if (cell == 0) continue;
      // Cells hold an index plus 1, so only 1 to items.size() name a record.
      if (cell > items.size())
        return Fail(name, "its page " + std::to_string(page.number + 1) + " points to item " +
                              std::to_string(cell) + " of a list of " +
                              std::to_string(items.size()));
      Covered& item = items[cell - 1U];
      // A record may cover cells of one page only.
      if (item.page != nullptr && item.page != &page)
        return Fail(name, "its item " + std::to_string(cell) + " lies on pages " +
                              std::to_string(item.page->number + 1) + " and " +
                              std::to_string(page.number + 1));
      item.page = &page;
      item.top = std::min(item.top, row);
      item.left = std::min(item.left, column);
      item.bottom = std::max(item.bottom, row);
      item.right = std::max(item.right, column);
      ++item.cells;
    }
  return Done{};
}

// Where each item of the list lies, or why the pages do not place every
// item once on a rectangle of cells of one page.
Result<std::vector<Covered>> Cover(const Stash& stash, std::string_view name) {
  // One entry per record, matched by list index.
  std::vector<Covered> items(stash.records.size());
  for (const StashPage& page : stash.pages)
    if (Status covered = CoverPage(page, items, name); !covered) return covered.error();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Covered& item = items[i];
    const std::string number = std::to_string(i + 1);
    if (item.page == nullptr) return Fail(name, "its item " + number + " lies on no page");
    // The cells counted must equal the area of their bounding box. For example, cells (0,0), (0,1)
    // and (1,0) give a 2 x 2 box of 4 but only 3 cells, so they are refused. Each cell is visited
    // once, so it cannot be counted twice.
    if (item.cells != (item.bottom - item.top + 1) * (item.right - item.left + 1))
      return Fail(name, "its item " + number + " does not fill a rectangle of page " +
                            std::to_string(item.page->number + 1));
    // A record whose word at offset 8 reads -1 is refused as empty.
    if (static_cast<std::int32_t>(Le32(stash.records[i], 8)) == -1)
      return Fail(name, "its item " + number + " is an empty record");
  }
  return items;
}

// A stash's inner file decoded with the password of its players' games
// that opens it, and that game's kind.
Result<DecodedFile> DecodeStash(const MpqArchive& archive, Players players) {
  const std::string_view name = StashFileName(players);
  auto stored = archive.Read(name);
  if (!stored) return stored.error();
  // DecodeAnyKind tries the passwords of this player count's kinds of game and reports the kind
  // that opened the file.
  if (auto decoded = DecodeAnyKind(stored.value(), players)) return std::move(*decoded);
  return Fail(name, "fails the game's codec check with every password");
}

// Lists the items of one stash, page by page in the order of their numbers,
// each page's items in the reading order of their top left cells.
Status AddStashItems(const Stash& stash, std::string_view name, Players players, Edition edition,
                     std::vector<SaveItem>& items) {
  const auto covered = Cover(stash, name);
  if (!covered) return covered.error();
  // Record indexes are sorted by (page number, top row, left column), which is reading order
  // within each page.
  std::vector<std::size_t> order(stash.records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto key = [&](std::size_t i) {
    const Covered& item = covered.value()[i];
    return std::tuple(item.page->number, item.top, item.left);
  };
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  const std::string prefix = std::string("stash:") + (players == Players::Single ? "sp:" : "mp:");
  // The list starts after the version, gold, page count, pages and count. For example, with 2
  // pages it starts at 9 + 2 * 204 + 4 = 421, and record i is at 421 + i * record_size.
  const std::size_t list = kStashFirstPage + stash.pages.size() * kStashPageSize + kStashCountSize;
  int slot = 0;
  // No parsed page has this number, so the first item always starts at slot 0.
  std::uint32_t page = kStashPages;
  for (const std::size_t i : order) {
    const Covered& where = covered.value()[i];
    // Slots count from 0 within each page. Items A and B on page 0 and C on page 3 get the ids
    // stash:sp:1:0, stash:sp:1:1 and stash:sp:4:0.
    slot = where.page->number == page ? slot + 1 : 0;
    page = where.page->number;
    SaveItem item;
    item.group = Group::Stash;
    item.id = prefix + std::to_string(page + 1) + ":" + std::to_string(slot);
    item.slot = slot;
    item.stash = StashPlace{.players = players,
                            .page = static_cast<int>(page) + 1,
                            .row = where.top + 1,
                            .column = where.left + 1,
                            .width = where.right - where.left + 1,
                            .height = where.bottom - where.top + 1,
                            .index = i};
    item.file = std::string(name);
    item.offset = list + i * stash.record_size;
    // Only records of kRecordSize are decoded and can be extracted. Hellfire-size records are
    // listed with a reason instead.
    if (stash.record_size == kRecordSize) {
      item.record = RecordAt(stash.records[i], edition);
      item.extractable = true;
    } else {
      item.reason = std::string(kHellfireReason);
    }
    items.push_back(std::move(item));
  }
  return Done{};
}

}  // namespace

std::string_view StashFileName(Players players) {
  return players == Players::Single ? "spstashitems" : "mpstashitems";
}

Result<Stash> ParseStash(std::span<const std::uint8_t> plain, std::string_view name) {
  // The version, gold and page count must all be present.
  if (plain.size() < kStashFirstPage) return Fail(name, "the file is too short for a stash");
  if (plain[0] > kStashVersion)
    return Fail(name, "its version " + std::to_string(plain[0]) +
                          " is newer than the stashes this program reads");
  Stash stash;
  stash.gold = Le32(plain, kStashGold);
  const std::uint32_t pages = Le32(plain, kStashPageCount);
  // Capping the page count first limits count_at to 9 + 100 * 204.
  if (pages > kStashPages)
    return Fail(name, "its page count " + std::to_string(pages) + " is above " +
                          std::to_string(kStashPages));
  const std::size_t count_at = kStashFirstPage + pages * kStashPageSize;
  // Room is also needed for the item count and the current page that follow the pages.
  if (plain.size() < count_at + kStashCountSize + kStashCurrentPageSize)
    return Fail(name, "the file is too short for its " + std::to_string(pages) + " pages");
  for (std::size_t at = kStashFirstPage; at < count_at; at += kStashPageSize) {
    StashPage page;
    page.number = Le32(plain, at);
    if (page.number >= kStashPages)
      return Fail(name, "it holds a page " + std::to_string(std::uint64_t{page.number} + 1) +
                            " past the last page, " + std::to_string(kStashPages));
    // A repeated page number is refused; there are at most 100 pages to compare.
    if (std::any_of(stash.pages.begin(), stash.pages.end(),
                    [&](const StashPage& seen) { return seen.number == page.number; }))
      return Fail(name, "it holds its page " + std::to_string(page.number + 1) + " twice");
    // Each cell is a little-endian 16-bit value.
    for (std::size_t i = 0; i < kStashCells; ++i)
      page.cells[i] =
          static_cast<std::uint16_t>(plain[at + 4 + 2 * i] | plain[at + 5 + 2 * i] << 8);
    stash.pages.push_back(page);
  }
  const std::uint32_t count = Le32(plain, count_at);
  // These are the bytes between the item count and the trailing current page.
  const std::size_t records = plain.size() - count_at - kStashCountSize - kStashCurrentPageSize;
  // The records are of a kind's size: Diablo's, or Hellfire's 4 bytes longer.
  const auto* kind = std::find_if(kSaveKinds.begin(), kSaveKinds.end(), [&](const SaveKind& k) {
    return records == std::size_t{count} * k.record_size;
  });
  if (kind == kSaveKinds.end())
    return Fail(name, "its length does not fit its " + std::to_string(count) +
                          " items: " + std::to_string(records) + " bytes of item records");
  stash.record_size = kind->record_size;
  for (std::size_t i = 0; i < count; ++i) {
    const auto record =
        plain.subspan(count_at + kStashCountSize + i * stash.record_size, stash.record_size);
    stash.records.emplace_back(record.begin(), record.end());
  }
  // The current page is taken as stored; it is not checked against the page count.
  stash.current_page = Le32(plain, plain.size() - kStashCurrentPageSize);
  return stash;
}

std::vector<std::uint8_t> SerializeStash(const Stash& stash) {
  Bytes out{kStashVersion};
  PutLe32(out, stash.gold);
  // Pages with no item are dropped. This is how a page emptied by RemoveFromStash disappears, and
  // the page count written is the number kept.
  std::vector<const StashPage*> kept;
  for (const StashPage& page : stash.pages)
    if (std::any_of(page.cells.begin(), page.cells.end(), [](std::uint16_t c) { return c != 0; }))
      kept.push_back(&page);
  PutLe32(out, static_cast<std::uint32_t>(kept.size()));
  for (const StashPage* page : kept) {
    PutLe32(out, page->number);
    for (const std::uint16_t cell : page->cells) {
      out.push_back(static_cast<std::uint8_t>(cell));
      out.push_back(static_cast<std::uint8_t>(cell >> 8));
    }
  }
  PutLe32(out, static_cast<std::uint32_t>(stash.records.size()));
  // Records are written exactly as held, with their stored size.
  for (const auto& record : stash.records) out.insert(out.end(), record.begin(), record.end());
  PutLe32(out, stash.current_page);
  return out;
}

namespace {

// Overwrites 4 bytes in place, low byte first; a negative value goes out as its two's complement.
void PutLe32At(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The grid marks each occupied cell singly; Take takes (x, y), so the column comes first.
Grid GridOf(const StashPage& page) {
  Grid grid(kStashSide, kStashSide);
  for (int row = 0; row < kStashSide; ++row)
    for (int column = 0; column < kStashSide; ++column)
      if (page.Cell(row, column) != 0) grid.Take({column, row}, {1, 1});
  return grid;
}

}  // namespace

std::optional<StashSpot> PutIntoStash(Stash& stash, std::span<const std::uint8_t> record,
                                      CellSize size, std::optional<std::uint32_t> page) {
  // With a page given, only that page is searched; otherwise pages 0 to 99 are searched in turn.
  const std::uint32_t first = page.value_or(0), last = page ? *page + 1 : kStashPages;
  for (std::uint32_t number = first; number < last; ++number) {
    auto found = std::find_if(stash.pages.begin(), stash.pages.end(),
                              [&](const StashPage& seen) { return seen.number == number; });
    // A page that is not stored is searched as an empty one. It is inserted only once the item
    // fits, so a failed search leaves `stash` unchanged.
    const StashPage empty{.number = number, .cells = {}};
    const auto place =
        GridOf(found != stash.pages.end() ? *found : empty).FirstFree(size, SearchOrder::Stash);
    if (!place) continue;
    if (found == stash.pages.end()) found = stash.pages.insert(stash.pages.end(), empty);
    // The new record's index is the list's size before it is appended, and its cells hold that
    // index plus 1.
    const std::size_t index = stash.records.size();
    for (int row = place->y; row < place->y + size.height; ++row)
      for (int column = place->x; column < place->x + size.width; ++column)
        found->Cell(row, column) = static_cast<std::uint16_t>(index + 1);
    std::vector<std::uint8_t>& added = stash.records.emplace_back(record.begin(), record.end());
    PutLe32At(added, kRecordPositionX, place->x);
    // The record stores its left column and bottom row. An item 3 cells high placed at row 1 gets
    // y = 1 + 3 - 1 = 3.
    PutLe32At(added, kRecordPositionY, place->y + size.height - 1);
    return StashSpot{number, place->y, place->x, index};
  }
  return std::nullopt;
}

namespace {

// Takes entry `index` out of `list` as the game takes an item out of a
// stash's list: the last entry takes its index.
template <class T>
void TakeFromList(std::vector<T>& list, std::size_t index) {
  // Removing by moving the last entry into the gap keeps every other entry where it is.
  if (index + 1 != list.size()) list[index] = std::move(list.back());
  list.pop_back();
}

}  // namespace

void RemoveFromStash(Stash& stash, std::size_t index) {
  // `last` is the last record's index plus 1. The index + 1 test comes first, so when `index` is
  // the last record its cells are cleared rather than renumbered. For example, with 5 records and
  // index 1: cells holding 2 become 0 and cells holding 5 become 2, matching the move of record 4
  // to 1.
  const auto last = static_cast<std::uint16_t>(stash.records.size());
  for (StashPage& page : stash.pages)
    for (std::uint16_t& cell : page.cells) {
      if (cell == index + 1)
        cell = 0;
      else if (cell == last)
        cell = static_cast<std::uint16_t>(index + 1);
    }
  // The record list follows the same move as the cells.
  TakeFromList(stash.records, index);
}

namespace {

// A refusal names no file, because it is about the request rather than the save.
Error Refuse(std::string reason) { return Error{ErrorCode::InvalidValue, "", std::move(reason)}; }

// One stash of a shared stash decoded for a change: its kind of game, its
// name and the stash.
struct StashFile {
  // Supplies the password, player count and edition for this stash.
  const SaveKind* kind = nullptr;
  std::string_view name;
  Stash stash;

  StoredFile Stored() const {
    // The stash is encoded again under the password of the kind it was decoded with.
    return StoreFile(std::string(name), Encode(SerializeStash(stash), kind->password));
  }
  // Its items as ReadStash lists them.
  Result<std::vector<SaveItem>> Listed() const {
    std::vector<SaveItem> items;
    if (Status added = AddStashItems(stash, name, kind->players, kind->edition, items); !added)
      return added.error();
    return items;
  }
  // The id each entry of its list has in `save`, the save it was read from.
  std::vector<std::string> IdsIn(const SaveGame& save) const {
    // Entries whose record the save does not list keep an empty id.
    std::vector<std::string> ids(stash.records.size());
    for (const SaveItem& item : save.items)
      if (item.stash && item.stash->players == kind->players && item.stash->index < ids.size())
        ids[item.stash->index] = item.id;
    return ids;
  }
};

// The items of `listed` (a stash's items after a change) whose id is not
// the one `held` says their entry of the list had before it.
std::vector<Moved> MovedIds(const std::vector<std::string>& held,
                            const std::vector<SaveItem>& listed) {
  std::vector<Moved> moved;
  // Entries at indexes past `held`, such as records just put in, are skipped. Any other entry
  // whose id changed, through renumbering or a shift of slots, is reported as old id to new id.
  for (const SaveItem& item : listed)
    if (item.stash->index < held.size() && held[item.stash->index] != item.id)
      moved.push_back({held[item.stash->index], item.id});
  return moved;
}

// The stash of `players` in `archive`; an empty one, of `save`'s kind of
// game, when the archive has none.
Result<StashFile> LoadStash(const MpqArchive& archive, const SaveGame& save, Players players) {
  // When the archive has no such stash, the kind comes from the save's kind of game for `players`,
  // and the stash starts empty.
  StashFile file{&KindOf(save.kind, players), StashFileName(players), {}};
  if (archive.Has(file.name)) {
    auto decoded = DecodeStash(archive, players);
    if (!decoded) return decoded.error();
    // A decoded stash keeps the kind whose password opened it.
    file.kind = decoded.value().kind;
    auto stash = ParseStash(decoded.value().plain, file.name);
    if (!stash) return stash.error();
    file.stash = std::move(stash.value());
  }
  return file;
}

// The check of the stash read back: its items are those of `changed`, each
// with its id and record, and the other stash's are as they were.
CheckChange ListedAs(const SaveGame& save, const StashFile& changed,
                     const std::vector<SaveItem>& changed_items) {
  std::vector<std::pair<std::string, RecordImage>> expected;
  // Single player comes first, then multiplayer, the order ReadStash lists them in; the comparison
  // below depends on that order.
  for (const Players players : {Players::Single, Players::Multi}) {
    if (players == changed.kind->players) {
      for (const SaveItem& item : changed_items)
        expected.emplace_back(item.id, ToImage(item.record));
      continue;
    }
    for (const SaveItem& item : save.items)
      if (item.stash && item.stash->players == players)
        expected.emplace_back(item.id, ToImage(item.record));
  }
  // Ids, records and their order must all match what was read back.
  return [expected = std::move(expected)](const SaveGame& read) -> Status {
    std::vector<std::pair<std::string, RecordImage>> listed;
    for (const SaveItem& item : read.items) listed.emplace_back(item.id, ToImage(item.record));
    if (listed != expected)
      return Error{ErrorCode::InvalidFormat, "",
                   "the stash's items are not those put in and those that were there"};
    return Done{};
  };
}

// Puts `record` into the stash of `file` as the game places it, on `page`
// (from 1) when given: its index in the list, or why it cannot go in.
Result<std::size_t> PutOne(StashFile& file, const ItemRecord& record, std::optional<int> page) {
  const std::string where =
      file.kind->players == Players::Single ? "the stash" : "the multiplayer stash";
  std::string name = "\"";
  name += Describe(record).title;
  name += '"';
  if (auto why = RemovedOnLoad(record, file.kind->edition, file.kind->players, where))
    return Refuse(name + " cannot go into " + where + ": " + *why);
  // The item's cell size comes from its inventory graphic; an unknown graphic is refused.
  const auto size = InventorySize(record.InvGfx, false);
  if (!size)
    return Refuse(name + " has the inventory graphic " + std::to_string(record.InvGfx) +
                  ", which is not one of the game's");
  RecordImage image = ToImage(record);
  const auto index = Int32ToBytes(game::PackOf(record, file.kind->edition)->base_index);
  // Overwrites the four bytes at 360 with the base index that PackOf gives for the stash's
  // edition.
  std::copy(index.begin(), index.end(), image.begin() + 360);  // in the stash's numbering
  std::optional<std::uint32_t> number;
  // Pages are given from 1 but stored from 0.
  if (page) number = static_cast<std::uint32_t>(*page - 1);
  const auto spot = PutIntoStash(file.stash, image, *size, number);
  if (spot) return spot->index;
  std::string reason = "no room for " + name;
  reason += page ? " on page " + std::to_string(*page) + " of " : std::string(" in ");
  reason += where;
  return Refuse(std::move(reason));
}

}  // namespace

Result<Edit> PlanStashPut(std::span<const std::uint8_t> bytes, const SaveGame& save,
                          std::span<const ItemRecord> records, const PutOptions& options) {
  // Only kinds that are written can be changed.
  if (!KindOf(save.kind, save.players).written)
    return Refuse("a Hellfire stash is only read: nothing is put into it");
  // Pages 1 to 100 are accepted.
  if (options.page && (*options.page < 1 || *options.page > static_cast<int>(kStashPages)))
    return Refuse("page " + std::to_string(*options.page) + " is not one of the stash's " +
                  std::to_string(kStashPages) + " pages");
  auto archive = MpqArchive::Open(bytes);
  if (!archive) return archive.error();
  const Players players = options.multiplayer ? Players::Multi : Players::Single;
  auto file = LoadStash(archive.value(), save, players);
  if (!file) return file.error();
  // The ids before the change, recorded so later renumbering can be reported.
  const std::vector<std::string> held = file.value().IdsIn(save);
  std::vector<std::size_t> put;
  // The records go in one after another, each seeing the earlier ones. The first refusal abandons
  // the whole edit before anything is rewritten.
  for (const ItemRecord& record : records) {
    auto index = PutOne(file.value(), record, options.page);
    if (!index) return index.error();
    put.push_back(index.value());
  }
  auto listed = file.value().Listed();
  if (!listed) return listed.error();
  std::vector<std::string> ids;
  // New ids can only be known after listing, because slots depend on where every item of the page
  // lies.
  for (const std::size_t index : put)
    for (const SaveItem& item : listed.value())
      if (item.stash->index == index) ids.push_back(item.id);
  // Only the changed stash's inner file is replaced.
  auto rewritten = archive.value().Rewrite(std::vector{file.value().Stored()}, {});
  if (!rewritten) return rewritten.error();
  return Edit{std::move(rewritten.value()), std::move(ids),
              ListedAs(save, file.value(), listed.value()), MovedIds(held, listed.value())};
}

Result<Edit> PlanStashRemove(std::span<const std::uint8_t> bytes, const SaveGame& save,
                             std::span<const std::string> ids) {
  if (!KindOf(save.kind, save.players).written)
    return Refuse("a Hellfire stash is only read: nothing is taken out of it");
  auto found = FindEach(save, ids);
  if (!found) return found.error();
  std::vector<const SaveItem*> items = std::move(found.value());
  // The list's last items first, so that each index taken is still the
  // item's.
  std::sort(items.begin(), items.end(), [](const SaveItem* a, const SaveItem* b) {
    return std::pair(a->stash->players, a->stash->index) >
           std::pair(b->stash->players, b->stash->index);
  });
  auto archive = MpqArchive::Open(bytes);
  if (!archive) return archive.error();
  std::vector<StoredFile> stored;
  std::vector<Moved> moved;
  // Only the stashes that lose an item are loaded and rewritten.
  for (const Players players : {Players::Multi, Players::Single}) {
    if (std::none_of(items.begin(), items.end(),
                     [&](const SaveItem* item) { return item->stash->players == players; }))
      continue;
    auto file = LoadStash(archive.value(), save, players);
    if (!file) return file.error();
    std::vector<std::string> held = file.value().IdsIn(save);
    for (const SaveItem* item : items) {
      if (item->stash->players != players) continue;
      RemoveFromStash(file.value().stash, item->stash->index);
      // `held` goes through the same moves, so each surviving entry's old id stays at its new
      // index.
      TakeFromList(held, item->stash->index);
    }
    auto listed = file.value().Listed();
    if (!listed) return listed.error();
    const std::vector<Moved> these = MovedIds(held, listed.value());
    moved.insert(moved.end(), these.begin(), these.end());
    stored.push_back(file.value().Stored());
  }
  auto rewritten = archive.value().Rewrite(stored, {});
  if (!rewritten) return rewritten.error();
  // Read back, the stash lists every item but those taken out.
  std::multiset<RecordImage> expected;
  for (const SaveItem& item : save.items) expected.insert(ToImage(item.record));
  for (const SaveItem* item : items) expected.erase(expected.find(ToImage(item->record)));
  CheckChange check = [expected](const SaveGame& read) -> Status {
    std::multiset<RecordImage> listed;
    for (const SaveItem& item : read.items) listed.insert(ToImage(item.record));
    if (listed != expected)
      return Error{ErrorCode::InvalidFormat, "",
                   "the stash's items are not those that were there but the ones taken out"};
    return Done{};
  };
  return Edit{std::move(rewritten.value()), std::vector<std::string>(ids.begin(), ids.end()),
              std::move(check), std::move(moved)};
}

Result<SaveGame> ReadStash(const MpqArchive& archive) {
  SaveGame save;
  bool hellfire = false, shareware = false;
  for (const Players players : {Players::Single, Players::Multi}) {
    const std::string_view name = StashFileName(players);
    if (!archive.Has(name)) continue;
    const auto decoded = DecodeStash(archive, players);
    if (!decoded) return decoded.error();
    const auto stash = ParseStash(decoded.value().plain, name);
    if (!stash) return stash.error();
    const Edition edition = decoded.value().kind->edition;
    if (Status added = AddStashItems(stash.value(), name, players, edition, save.items); !added)
      return added.error();
    // The save's player count is that of the first stash found.
    if (save.stash.empty()) save.players = players;
    save.stash.push_back({players, stash.value().gold});
    // A Hellfire record size in either stash makes the kind Hellfire, which outranks shareware,
    // which outranks retail.
    hellfire = hellfire || stash.value().record_size != kRecordSize;
    shareware = shareware || edition == Edition::Shareware;
  }
  save.kind = hellfire ? GameKind::Hellfire : shareware ? GameKind::Shareware : GameKind::Retail;
  return save;
}

}  // namespace itemview::save
