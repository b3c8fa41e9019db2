#include "save/put_items.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "game/check.h"
#include "game/recreate.h"
#include "game/tables.h"
#include "io/bytes.h"
#include "io/file_io.h"
#include "io/path_text.h"
#include "item/describe.h"
#include "save/codec.h"
#include "save/game_kinds.h"
#include "save/inventory.h"
#include "save/mpq.h"
#include "save/save_change.h"
#include "save/save_items.h"
#include "save/save_layout.h"
#include "save/stash.h"

namespace itemview::save {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kItemClassMisc = 3;  // potions, scrolls, elixirs, oils, rings, amulets
constexpr std::int32_t kItemTypeMisc = 0;   // of them, all but rings and amulets

Error Refuse(std::string reason) { return Error{ErrorCode::InvalidValue, "", std::move(reason)}; }

void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::array<std::uint8_t, kPackedItemSize> PackedBytes(const game::PackedItem& p) {
  std::array<std::uint8_t, kPackedItemSize> b{};
  const auto put16 = [&](std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, p.seed);
  put16(4, p.create_info);
  put16(6, p.base_index);
  b[8] = p.identified;
  b[9] = p.durability;
  b[10] = p.max_durability;
  b[11] = p.charges;
  b[12] = p.max_charges;
  put16(13, p.value);
  put32(15, p.flags);
  return b;
}

// The record of an empty slot as the port writes it: item type -1, the
// animation's first frame and widths (96 and 16) of an empty item, and no
// prefix or suffix power (-1).
RecordImage EmptyImage() {
  RecordImage image{};
  std::fill_n(image.begin() + 8, 4, 0xFF);
  image[32] = 1;
  image[36] = 96;
  image[40] = 16;
  image[332] = image[333] = 0xFF;
  return image;
}

// The hero's files decoded, changed in memory, then stored again.
struct HeroFiles {
  std::string_view password;
  Edition edition = Edition::Retail;
  Players players = Players::Single;
  Bytes hero;
  std::optional<Bytes> game, hero_items;

  // The full record in a file whose hero records start at `body`, with
  // `grid` bytes between the inventory and the belt.
  static std::size_t SlotOffset(std::size_t n, std::size_t body, std::size_t size,
                                std::size_t grid) {
    return body + n * size + (n < kBodySlots + kInventorySlots ? 0 : grid);
  }

  // Writes hero slot `n` (body, inventory, belt in order) in every file
  // that holds it: the full record, or an empty one.
  void SetSlot(std::size_t n, const std::optional<RecordImage>& record,
               const std::optional<game::PackedItem>& packed) {
    const RecordImage image = record.value_or(EmptyImage());
    if (game)
      std::copy(
          image.begin(), image.end(),
          game->begin() + static_cast<std::ptrdiff_t>(SlotOffset(
                              n, kGamePlayer + kPlayerBody, kRecordSize, kPlayerInventoryGrid)));
    if (hero_items)
      std::copy(image.begin(), image.end(),
                hero_items->begin() +
                    static_cast<std::ptrdiff_t>(SlotOffset(n, kHeroItemsRecords, kRecordSize, 0)));
    std::array<std::uint8_t, kPackedItemSize> bytes{};
    if (packed) {
      bytes = PackedBytes(*packed);
    } else if (n < kBodySlots || n >= kBodySlots + kInventorySlots) {
      bytes[6] = bytes[7] = 0xFF;  // an empty body or belt slot; inventory ones are zeros
    }
    std::copy(bytes.begin(), bytes.end(),
              hero.begin() + static_cast<std::ptrdiff_t>(SlotOffset(n, kPackedBody, kPackedItemSize,
                                                                    kPackedInventoryGrid)));
  }

  RecordImage RecordAt(std::size_t n) const {
    RecordImage image{};
    const Bytes& file = game ? *game : *hero_items;
    const std::size_t at =
        game ? SlotOffset(n, kGamePlayer + kPlayerBody, kRecordSize, kPlayerInventoryGrid)
             : SlotOffset(n, kHeroItemsRecords, kRecordSize, 0);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), kRecordSize, image.begin());
    return image;
  }
  std::optional<game::PackedItem> PackedAt(std::size_t n) const {
    const std::size_t at = SlotOffset(n, kPackedBody, kPackedItemSize, kPackedInventoryGrid);
    std::array<std::uint8_t, kPackedItemSize> bytes{};
    std::copy_n(hero.begin() + static_cast<std::ptrdiff_t>(at), kPackedItemSize, bytes.begin());
    return game::PackedItem::FromBytes(bytes);
  }

  int Count() const {
    return game ? static_cast<int>(Le32(game->data() + kGamePlayer + kPlayerCount))
                : hero[kPackedCount];
  }
  void SetCount(int count) {
    if (game) PutLe32(*game, kGamePlayer + kPlayerCount, static_cast<std::uint32_t>(count));
    hero[kPackedCount] = static_cast<std::uint8_t>(count);
  }
  std::int8_t Cell(std::size_t cell) const {
    return static_cast<std::int8_t>(game ? (*game)[kGamePlayer + kPlayerGrid + cell]
                                         : hero[kPackedGrid + cell]);
  }
  void SetCell(std::size_t cell, std::int8_t value) {
    if (game) (*game)[kGamePlayer + kPlayerGrid + cell] = static_cast<std::uint8_t>(value);
    hero[kPackedGrid + cell] = static_cast<std::uint8_t>(value);
  }

  // The inner files changed, encoded and stored as the game stores them.
  std::vector<StoredFile> Stored() const {
    std::vector<StoredFile> files;
    const auto store = [&](std::string name, const Bytes& plain) {
      Encoder encoder(plain, password);
      files.push_back(StoreFile(std::move(name), encoder.Size(),
                                [&](std::span<std::uint8_t> sector) { encoder.Next(sector); }));
    };
    store("hero", hero);
    if (game) store("game", *game);
    if (hero_items) store("heroitems", *hero_items);
    return files;
  }
};

// Moves the file `name` out of `decoded` into `out` if it holds it, decoded
// with `password`.
bool TakeKnown(DecodedFiles* decoded, std::string_view password, std::string_view name,
               Bytes& out) {
  if (decoded == nullptr || decoded->password != password) return false;
  const auto file = decoded->files.find(name);
  if (file == decoded->files.end()) return false;
  out = std::move(file->second);
  decoded->files.erase(file);
  return true;
}

// The hero's files, taken out of `decoded` where it holds them.
Result<HeroFiles> LoadHero(const MpqArchive& archive, const SaveGame& save, DecodedFiles* decoded) {
  const SaveKind& kind = KindOf(save.kind, save.players);
  HeroFiles files;
  files.password = kind.password;
  files.edition = kind.edition;
  files.players = kind.players;
  // The hero's files; those not known decoded together.
  const std::array<std::string_view, 3> names = {"hero", "game", "heroitems"};
  std::vector<Bytes> plain(names.size()), encoded;
  std::vector<std::size_t> read;  // which of `names` each of `encoded` is
  std::array<bool, 3> present{};
  for (std::size_t k = 0; k < names.size(); ++k) {
    // A multiplayer hero's saved game is not the hero's: it is not changed.
    present[k] = archive.Has(names[k]) && (names[k] != "game" || save.players == Players::Single);
    if (!present[k] || TakeKnown(decoded, files.password, names[k], plain[k])) continue;
    if (Status stored = archive.Read(names[k], encoded.emplace_back()); !stored)
      return stored.error();
    read.push_back(k);
  }
  const std::vector<bool> passed = DecodeInPlace(encoded, files.password);
  for (std::size_t e = 0; e < read.size(); ++e) {
    if (!passed[e])
      return Error{ErrorCode::InvalidFormat, std::string(names[read[e]]),
                   "fails the game's codec check"};
    plain[read[e]] = std::move(encoded[e]);
  }
  if (!present[0]) return Error{ErrorCode::InvalidFormat, "hero", "is not in the save"};
  files.hero = std::move(plain[0]);
  if (present[1]) files.game = std::move(plain[1]);
  if (present[2]) files.hero_items = std::move(plain[2]);
  return files;
}

std::string TitleText(const ItemRecord& record) { return Describe(record).title; }

}  // namespace

std::optional<std::string> RemovedOnLoad(const ItemRecord& record, Edition edition, Players players,
                                         std::string_view where) {
  const RecordImage image = ToImage(record);
  if ((Le32(image.data() + 364) & game::kFlagHellfire) != 0)
    return "it is a Hellfire item, which Diablo removes when it loads " + std::string(where);
  if (!game::PackOf(record, edition))
    return std::string("the ") + (edition == Edition::Shareware ? "shareware" : "retail") +
           " game has no such item, and removes it when it loads " + std::string(where);
  if (players == Players::Multi) {
    const game::CheckResult check = game::Check(record, {edition, true});
    if (!check.rule_failures.empty())
      return "it breaks the port's multiplayer rules: " + check.rule_failures.front();
  }
  return std::nullopt;
}

namespace {

// Why the game would not keep `record` in this hero, or nothing.
std::optional<std::string> Unkept(const ItemRecord& record, const HeroFiles& files) {
  if (auto removed = RemovedOnLoad(record, files.edition, files.players, "the hero"))
    return removed;
  // Only the packed form lasts: the game rebuilds the item from its seed.
  if (files.players == Players::Multi || !files.game) {
    const game::CheckResult check =
        game::Check(record, {files.edition, files.players == Players::Multi});
    if (check.verdict == game::Verdict::CannotMake) return check.VerdictText();
    if (check.verdict == game::Verdict::NotFromSeed)
      return "the game rebuilds it from its seed, which makes another item (" +
             check.differences.front().Text() + ")";
  }
  return std::nullopt;
}

bool IsBeltItem(const ItemRecord& record, CellSize size) {
  const RecordImage image = ToImage(record);
  return size == CellSize{1, 1} && image[190] == kItemClassMisc &&
         static_cast<std::int32_t>(Le32(image.data() + 8)) == kItemTypeMisc;
}

// The inventory's grid: which cells are taken.
Grid InventoryGrid(const HeroFiles& files) {
  Grid grid(kInventoryWidth, kInventoryHeight);
  for (int cell = 0; cell < kInventoryWidth * kInventoryHeight; ++cell)
    if (files.Cell(static_cast<std::size_t>(cell)) != 0)
      grid.Take({cell % kInventoryWidth, cell / kInventoryWidth}, {1, 1});
  return grid;
}

// The id of the inventory's list entry `k`.
std::string InventoryId(std::size_t k) { return "inventory:" + std::to_string(k); }

// Puts the item into the first free place of the inventory that fits it,
// as the game does: the list's next entry, its bottom left cell holding the
// entry's number and its other cells the number negated. Its id, or nothing
// when there is no room.
std::optional<std::string> PutInInventory(HeroFiles& files, Grid& grid, CellSize size,
                                          const RecordImage& image,
                                          const game::PackedItem& packed) {
  const int count = files.Count();
  const auto cell = grid.FirstFree(size, SearchOrder::Inventory);
  if (!cell || count >= static_cast<int>(kInventorySlots)) return std::nullopt;
  grid.Take(*cell, size);
  const auto list = static_cast<std::int8_t>(count + 1);
  for (int y = cell->y; y < cell->y + size.height; ++y)
    for (int x = cell->x; x < cell->x + size.width; ++x) {
      const bool anchor = x == cell->x && y == cell->y + size.height - 1;
      files.SetCell(static_cast<std::size_t>(y) * kInventoryWidth + static_cast<std::size_t>(x),
                    anchor ? list : static_cast<std::int8_t>(-list));
    }
  files.SetSlot(kBodySlots + static_cast<std::size_t>(count), image, packed);
  files.SetCount(count + 1);
  return InventoryId(static_cast<std::size_t>(count));
}

// Puts the item into the belt's first empty slot: its id, or nothing.
std::optional<std::string> PutInBelt(HeroFiles& files, const RecordImage& image,
                                     const game::PackedItem& packed) {
  for (std::size_t k = 0; k < kBeltSlots; ++k) {
    const std::size_t n = kBodySlots + kInventorySlots + k;
    if (files.PackedAt(n)->base_index != kPackedEmpty) continue;
    files.SetSlot(n, image, packed);
    return "belt:" + std::to_string(k);
  }
  return std::nullopt;
}

// The slot each record goes to, written into `files`: the id it takes and
// the record the save lists there (for a hero whose packed copy alone lasts,
// the item the game rebuilds from it, which may differ in members the packed
// form does not fix).
Result<std::vector<std::pair<std::string, ItemRecord>>> Place(HeroFiles& files,
                                                              std::span<const ItemRecord> records) {
  Grid grid = InventoryGrid(files);
  std::vector<std::pair<std::string, ItemRecord>> placed;
  for (const ItemRecord& record : records) {
    std::string name(1, '"');
    name += TitleText(record);
    name += '"';
    if (auto why = Unkept(record, files))
      return Refuse(name + " cannot go into this hero: " + *why);
    const auto size = InventorySize(record.InvGfx, false);
    if (!size)
      return Refuse(name + " has the inventory graphic " + std::to_string(record.InvGfx) +
                    ", which is not one of the game's");
    // Unkept refuses an item the edition lacks: it packs.
    const game::PackedItem packed = *game::PackOf(record, files.edition);
    RecordImage image = ToImage(record);
    const auto index = Int32ToBytes(packed.base_index);
    std::copy(index.begin(), index.end(), image.begin() + 360);  // in the save's numbering
    const bool belt = IsBeltItem(record, *size);
    auto id = PutInInventory(files, grid, *size, image, packed);
    if (!id && belt) id = PutInBelt(files, image, packed);
    if (!id)
      return Refuse("no room for " + name + " in the hero's inventory" + (belt ? " or belt" : ""));
    ItemRecord listed = record;
    if (files.players == Players::Multi || !files.game) {
      auto rebuilt = game::Recreate(packed, {files.edition, files.players == Players::Multi});
      if (rebuilt) listed = rebuilt.value();
    }
    placed.emplace_back(*id, listed);
  }
  return placed;
}

// Takes the hero's item `item` out of every file that holds it. `held` is
// the id each entry of the inventory's list had in the save read, and
// follows the entries as they move.
Status Take(HeroFiles& files, const SaveItem& item, std::vector<std::string>& held) {
  std::size_t n = 0;
  switch (item.group) {
    case Group::Body:
      n = static_cast<std::size_t>(item.slot);
      break;
    case Group::Inventory:
      n = kBodySlots + static_cast<std::size_t>(item.slot);
      break;
    case Group::Belt:
      n = kBodySlots + kInventorySlots + static_cast<std::size_t>(item.slot);
      break;
    case Group::Cursor:
      if (!files.game) return Refuse(item.id + ": not in the saved game");
      {
        const RecordImage empty = EmptyImage();
        std::copy(empty.begin(), empty.end(),
                  files.game->begin() + static_cast<std::ptrdiff_t>(kGamePlayer + kPlayerCursor));
      }
      return Done{};
    default:
      return Refuse(
          item.id +
          ": only the hero's own items (equipped, inventory, belt, cursor) can be removed");
  }
  if (item.group != Group::Inventory) {
    files.SetSlot(n, std::nullopt, std::nullopt);
    return Done{};
  }
  // As the game takes an item out of the inventory: its cells are freed and
  // the last item of the list takes its place.
  const int count = files.Count();
  const auto list = static_cast<std::int8_t>(item.slot + 1);
  const auto last = static_cast<std::int8_t>(count);
  for (std::size_t cell = 0; cell < kInventorySlots; ++cell) {
    const std::int8_t value = files.Cell(cell);
    if (value == list || value == -list) files.SetCell(cell, 0);
  }
  const std::size_t last_slot = kBodySlots + static_cast<std::size_t>(count - 1);
  if (last != list) {
    for (std::size_t cell = 0; cell < kInventorySlots; ++cell) {
      const std::int8_t value = files.Cell(cell);
      if (value == last) files.SetCell(cell, list);
      if (value == -last) files.SetCell(cell, static_cast<std::int8_t>(-list));
    }
    files.SetSlot(n, files.RecordAt(last_slot), files.PackedAt(last_slot));
    held[static_cast<std::size_t>(item.slot)] = std::move(held.back());
  }
  held.pop_back();
  files.SetSlot(last_slot, std::nullopt, std::nullopt);
  files.SetCount(count - 1);
  return Done{};
}

// Every record of a save's list, for comparing lists before and after.
std::multiset<RecordImage> Records(const SaveGame& save) {
  std::multiset<RecordImage> records;
  for (const SaveItem& item : save.items) {
    records.insert(ToImage(item.record));
  }
  return records;
}

struct Read {
  Bytes bytes;
  SaveGame save;
};

// The save's bytes and what they hold, read as ReadSaveFile reads them;
// the files decoded go to `decoded`.
Result<Read> ReadWhole(const fs::path& path, DecodedFiles& decoded) {
  Bytes bytes;
  auto save = ReadSaveFile(path, ReadPrefix, &decoded, &bytes);
  if (!save) return save.error();
  return Read{std::move(bytes), std::move(save.value())};
}

// An error of a planned change, named after the save: "a.sv: inventory:3:
// no such item".
Error Named(const fs::path& path, const Error& error) {
  return Error{error.code, PathText(path),
               error.path.empty() ? error.reason : error.path + ": " + error.reason};
}

}  // namespace

Result<Edit> PlanPut(std::span<const std::uint8_t> bytes, const SaveGame& save,
                     std::span<const ItemRecord> records, DecodedFiles* decoded) {
  if (!KindOf(save.kind, save.players).written)
    return Refuse("a Hellfire save is only read: nothing is put into it");
  auto archive = MpqArchive::Open(bytes);
  if (!archive) return archive.error();
  auto files = LoadHero(archive.value(), save, decoded);
  if (!files) return files.error();
  auto spots = Place(files.value(), records);
  if (!spots) return spots.error();
  auto rewritten = archive.value().Rewrite(files.value().Stored(), {});
  if (!rewritten) return rewritten.error();
  auto expected = Records(save);
  std::vector<std::string> ids;
  for (const auto& [id, record] : spots.value()) {
    expected.insert(ToImage(record));
    ids.push_back(id);
  }
  Edit edit{std::move(rewritten.value()), std::move(ids), {}, {}};
  edit.check = [expected, placed = std::move(spots.value())](const SaveGame& changed) -> Status {
    for (const auto& [id, record] : placed) {
      const SaveItem* item = FindItem(changed, id);
      if (item == nullptr || !(item->record == record))
        return Error{ErrorCode::InvalidFormat, id, "is not the item put there"};
    }
    if (Records(changed) != expected)
      return Error{ErrorCode::InvalidFormat, "", "the other items are not all as they were"};
    return Done{};
  };
  return edit;
}

Result<Edit> PlanRemove(std::span<const std::uint8_t> bytes, const SaveGame& save,
                        std::span<const std::string> ids, DecodedFiles* decoded) {
  if (!KindOf(save.kind, save.players).written)
    return Refuse("a Hellfire save is only read: nothing is taken out of it");
  auto archive = MpqArchive::Open(bytes);
  if (!archive) return archive.error();
  auto files = LoadHero(archive.value(), save, decoded);
  if (!files) return files.error();
  auto expected = Records(save);
  // The inventory's last items first, so that each list number taken is
  // still the item's.
  auto found = FindEach(save, ids);
  if (!found) return found.error();
  std::vector<const SaveItem*> items = std::move(found.value());
  std::sort(items.begin(), items.end(), [](const SaveItem* a, const SaveItem* b) {
    return std::pair(a->group, a->slot) > std::pair(b->group, b->slot);
  });
  std::vector<std::string> held;
  for (int k = 0; k < files.value().Count(); ++k)
    held.push_back(InventoryId(static_cast<std::size_t>(k)));
  for (const SaveItem* item : items) {
    if (Status taken = Take(files.value(), *item, held); !taken) return taken.error();
    expected.erase(expected.find(ToImage(item->record)));
  }
  auto rewritten = archive.value().Rewrite(files.value().Stored(), {});
  if (!rewritten) return rewritten.error();
  Edit edit{std::move(rewritten.value()), std::vector<std::string>(ids.begin(), ids.end()), {}, {}};
  for (std::size_t k = 0; k < held.size(); ++k)
    if (held[k] != InventoryId(k)) edit.moved.push_back({held[k], InventoryId(k)});
  edit.check = [expected](const SaveGame& changed) -> Status {
    if (Records(changed) != expected)
      return Error{ErrorCode::InvalidFormat, "",
                   "the items left are not those that were there but the ones removed"};
    return Done{};
  };
  return edit;
}

Result<Edit> PlanPutItems(const fs::path& path, std::span<const std::uint8_t> bytes,
                          const SaveGame& save, std::span<const ItemRecord> records,
                          const PutOptions& options, DecodedFiles* decoded) {
  auto edit = save.IsStash() ? PlanStashPut(bytes, save, records, options)
                             : PlanPut(bytes, save, records, decoded);
  if (!edit) return Named(path, edit.error());
  return edit;
}

Result<Edit> PlanRemoveItems(const fs::path& path, std::span<const std::uint8_t> bytes,
                             const SaveGame& save, std::span<const std::string> ids,
                             DecodedFiles* decoded) {
  auto edit =
      save.IsStash() ? PlanStashRemove(bytes, save, ids) : PlanRemove(bytes, save, ids, decoded);
  if (!edit) return Named(path, edit.error());
  return edit;
}

Result<SaveChanged> PutItems(const fs::path& path, std::span<const ItemRecord> records,
                             const PutOptions& options) {
  DecodedFiles decoded;
  auto read = ReadWhole(path, decoded);
  if (!read) return read.error();
  auto edit = PlanPutItems(path, read.value().bytes, read.value().save, records, options, &decoded);
  if (!edit) return edit.error();
  auto backup =
      ReplaceSave(path, read.value().bytes, edit.value().bytes, edit.value().check, &decoded);
  if (!backup) return backup.error();
  return SaveChanged{std::move(edit.value().ids), std::move(edit.value().moved),
                     std::move(backup.value())};
}

Result<SaveChanged> RemoveItems(const fs::path& path, std::span<const std::string> ids) {
  DecodedFiles decoded;
  auto read = ReadWhole(path, decoded);
  if (!read) return read.error();
  auto edit = PlanRemoveItems(path, read.value().bytes, read.value().save, ids, &decoded);
  if (!edit) return edit.error();
  auto backup =
      ReplaceSave(path, read.value().bytes, edit.value().bytes, edit.value().check, &decoded);
  if (!backup) return backup.error();
  return SaveChanged{std::move(edit.value().ids), std::move(edit.value().moved),
                     std::move(backup.value())};
}

}  // namespace itemview::save
