#include "save/save_game.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "game/check.h"
#include "game/recreate.h"
#include "game/tables.h"
#include "io/mapped_file.h"
#include "save/mpq.h"
#include "save/save_layout.h"
#include "save/stash.h"

namespace itemview::save {
namespace {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

constexpr std::uint32_t kLevelTypes = 5;                // town, cathedral, catacombs, caves, hell
constexpr std::size_t kMaxItems = 127;                  // ground items a level holds
constexpr std::size_t kPremiumItems = 6;                // Griswold's premium items
constexpr std::size_t kCells = std::size_t{112} * 112;  // one byte per tile of a level's map
constexpr std::size_t kAutomapCells = std::size_t{40} * 40;
constexpr std::array<std::string_view, kBodySlots> kBodyNames = {
    "head", "left-ring", "right-ring", "amulet", "left-hand", "right-hand", "chest"};

constexpr std::size_t kQuests = 16, kQuestSize = 44, kPortals = 4, kPortalSize = 24;
constexpr std::size_t kMonsterKinds = 200;  // a kill count each, a word
// Monsters, missiles, objects and lights: at most this many, each in a
// record of this size, behind the lists of their numbers.
constexpr std::size_t kMaxMonsters = 200, kMonsterSize = 216;
constexpr std::size_t kMaxMissiles = 125, kMissileSize = 176;
constexpr std::size_t kMaxObjects = 127, kObjectSize = 120;
constexpr std::size_t kMaxLights = 32, kLightSize = 52;
constexpr std::size_t kUniqueFlags = 128;
constexpr std::size_t kAutomapEnd = 1 + 4;  // whether the map is shown, its scale

constexpr std::string_view kRecreatedReason = "recreated from the hero's packed form";

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} | std::uint32_t{p[2]} << 8 | std::uint32_t{p[1]} << 16 |
         std::uint32_t{p[0]} << 24;
}

Error Fail(std::string_view file, std::string reason) {
  return Error{ErrorCode::InvalidFormat, std::string(file), std::move(reason)};
}

std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// An inner file decoded (in the reader's buffer of its position), not in
// the archive, or why it could not be read.
using Loaded = Result<const Bytes*>;

// Room made ahead for an inner file is at most this: more than any file a
// sound save holds, so that a damaged size claims no more.
constexpr std::size_t kMaxRoomAhead = std::size_t{1} << 20;

// How the save's inner files are read: the archive and the password that
// opened "hero". Its buffers are reused from one call to the next.
struct Reader {
  const MpqArchive& archive;
  std::string_view password;
  DecodedFiles* decoded = nullptr;  // files decoded before, and where each decoded goes
  std::vector<Bytes> buffers = std::vector<Bytes>(4);

  // Makes room at once for the files of `names`, all the files to be read
  // in the order they are, four at a time: each buffer takes the largest of
  // its files (the first of every four, the second, ...), its memory given
  // in one call rather than a page fault at a time as it is written.
  void MakeRoom(const std::vector<std::string>& names) {
    std::vector<std::size_t> room(buffers.size());
    for (std::size_t i = 0; i < names.size(); ++i)
      if (Known(names[i]) == nullptr)
        room[i % room.size()] =
            std::max<std::size_t>(room[i % room.size()], archive.StatedSize(names[i]));
    for (std::size_t k = 0; k < buffers.size(); ++k) {
      buffers[k].reserve(std::min(room[k], kMaxRoomAhead));
      PrepareForWriting(buffers[k].data(), buffers[k].capacity());
    }
  }

  const Bytes* Known(std::string_view name) const {
    if (decoded == nullptr) return nullptr;
    const auto known = decoded->files.find(name);
    return known == decoded->files.end() ? nullptr : &known->second;
  }

  // The inner files of these names (at most four), decoded together.
  std::vector<Loaded> LoadMany(const std::vector<std::string>& names) {
    std::vector<Loaded> loaded;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (const Bytes* known = Known(names[k])) {
        buffers[k].clear();  // not decoded below
        loaded.emplace_back(known);
        continue;
      }
      // A buffer keeps its size between calls: growing it fills only the
      // bytes added.
      if (!archive.Has(names[k])) {
        buffers[k].clear();  // not decoded below
        loaded.emplace_back(nullptr);
        continue;
      }
      if (Status read = archive.Read(names[k], buffers[k]); !read) {
        buffers[k].clear();  // not decoded below
        loaded.emplace_back(read.error());
        continue;
      }
      loaded.emplace_back(&buffers[k]);
    }
    const std::vector<bool> passed =
        DecodeInPlace(std::span(buffers).first(names.size()), password);
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (!loaded[k] || loaded[k].value() != &buffers[k]) continue;
      if (!passed[k])
        loaded[k] = Fail(names[k], "fails the game's codec check");
      else if (decoded != nullptr)
        loaded[k] = &(decoded->files[names[k]] = std::move(buffers[k]));
    }
    return loaded;
  }
};

struct LevelFile {
  std::string name;
  int level;
  bool quest;
};

// Every level file a save may hold: permlNN, then permsNN.
const std::vector<LevelFile>& LevelFiles() {
  static const std::vector<LevelFile> files = [] {
    std::vector<LevelFile> all;
    for (const bool quest : {false, true})
      for (int level = 0; level < kLevels; ++level)
        all.push_back({std::string(quest ? "perms" : "perml") + TwoDigits(level), level, quest});
    return all;
  }();
  return files;
}

struct Context {
  Edition edition = Edition::Retail;
  Players players = Players::Single;
  const ItemSink* sink = nullptr;  // takes each item listed
  const Bytes* hero = nullptr;     // the packed hero
  void Add(SaveItem&& item) const { sink->take(std::move(item)); }
};

game::Rules RulesOf(const Context& context) {
  return {.edition = context.edition, .multiplayer = context.players == Players::Multi};
}

// The item of the full record at `offset` of the inner file `name`;
// nothing when its slot is empty (item type -1).
std::optional<SaveItem> RecordItem(const Context& context, std::string_view name, const Bytes& file,
                                   std::size_t offset, SaveItem place) {
  const std::uint8_t* at = file.data() + offset;
  if (static_cast<std::int32_t>(Le32(at + 8)) == -1) return std::nullopt;
  place.record = RecordAt(View(file).subspan(offset, kRecordSize), context.edition);
  place.extractable = true;
  place.file = std::string(name);
  place.offset = offset;
  return place;
}

// Adds the item of the full record at `offset`, if there is one.
void AddRecord(const Context& context, std::string_view name, const Bytes& file, std::size_t offset,
               SaveItem place) {
  if (auto item = RecordItem(context, name, file, offset, std::move(place)))
    context.Add(std::move(*item));
}

SaveItem Slot(Group group, std::string id, int slot) {
  SaveItem item;
  item.group = group;
  item.id = std::move(id);
  item.slot = slot;
  return item;
}

// The offset of a hero slot's record (body, inventory, belt) in a file
// whose records of `size` bytes start at `body`, with `grid` bytes between
// the inventory and the belt.
std::size_t HeroSlotOffset(std::size_t n, std::size_t body, std::size_t size, std::size_t grid) {
  return body + n * size + (n < kBodySlots + kInventorySlots ? 0 : grid);
}

// The hero's slots in `table` order: body, inventory, belt; each knows
// where its packed record lies in "hero".
template <class AddOne>
void ForEachHeroSlot(AddOne add) {
  const auto with_packed = [](SaveItem item, std::size_t n) {
    item.packed_offset = HeroSlotOffset(n, kPackedBody, kPackedItemSize, kPackedInventoryGrid);
    return item;
  };
  for (std::size_t i = 0; i < kBodySlots; ++i)
    add(with_packed(Slot(Group::Body, "body:" + std::string(kBodyNames[i]), static_cast<int>(i)),
                    i),
        i);
  for (std::size_t i = 0; i < kInventorySlots; ++i)
    add(with_packed(Slot(Group::Inventory, "inventory:" + std::to_string(i), static_cast<int>(i)),
                    kBodySlots + i),
        kBodySlots + i);
  for (std::size_t i = 0; i < kBeltSlots; ++i)
    add(with_packed(Slot(Group::Belt, "belt:" + std::to_string(i), static_cast<int>(i)),
                    kBodySlots + kInventorySlots + i),
        kBodySlots + kInventorySlots + i);
}

// The packed record of a hero slot; nothing when the slot is empty: its
// base index is 0xFFFF, or it is an inventory slot past the hero's item
// count (the slots after it hold zeros, which would read as gold).
std::optional<PackedItem> PackedAt(const Context& context, const SaveItem& slot, bool hellfire) {
  const Bytes& hero = *context.hero;
  const std::uint8_t* at = hero.data() + *slot.packed_offset;
  const std::uint16_t stored = static_cast<std::uint16_t>(at[6] | at[7] << 8);
  const int count = hero[kPackedCount];
  if (stored == kPackedEmpty || (slot.group == Group::Inventory && slot.slot >= count))
    return std::nullopt;
  PackedItem packed;
  std::copy_n(at, kPackedItemSize, packed.bytes.begin());
  packed.seed = static_cast<std::int32_t>(Le32(at));
  packed.create_info = static_cast<std::uint16_t>(at[4] | at[5] << 8);
  packed.base_index =
      context.edition == Edition::Shareware ? game::RetailFromShareware(stored) : stored;
  if (!hellfire) packed.base_name = std::string(game::RetailBaseName(packed.base_index));
  packed.identified = (at[8] & 1) != 0;
  packed.quality = static_cast<std::uint8_t>(at[8] >> 1);
  packed.durability = at[9];
  packed.max_durability = at[10];
  packed.charges = at[11];
  packed.max_charges = at[12];
  packed.value = static_cast<std::uint16_t>(at[13] | at[14] << 8);
  packed.flags = Le32(at + 15);
  return packed;
}

Result<ItemRecord> RecreatePacked(const Context& context, const PackedItem& packed) {
  return game::Recreate(game::PackedItem::FromBytes(packed.bytes), RulesOf(context));
}

void AddPacked(const Context& context, bool hellfire) {
  ForEachHeroSlot([&](SaveItem place, std::size_t) {
    place.packed = PackedAt(context, place, hellfire);
    if (!place.packed) return;
    if (hellfire) {
      place.reason = std::string(kHellfireReason);
    } else if (auto made = RecreatePacked(context, *place.packed); made) {
      place.record = made.value();
      place.extractable = place.recreated = true;
      place.reason = std::string(kRecreatedReason);
    } else {
      place.reason = made.error().reason;
    }
    place.file = "hero";
    place.offset = *place.packed_offset;
    context.Add(std::move(place));
  });
}

// A full record of a hero's item that the hero file also keeps packed
// becomes the item the game uses when it loads the hero. Single player:
// the full record when the seeds match, else the packed one recreated.
// Multiplayer: the packed one recreated, with the full record's identified
// flag, durability and charges. `reason` says when the full record differs
// from the item used.
void UseWhatTheGameLoads(const Context& context, std::string_view name, SaveItem& item) {
  if (!item.packed) return;
  const std::int32_t seed = Int32FromBytes(ToImage(item.record).data());
  const bool single = context.players == Players::Single;
  if (single && seed == item.packed->seed) return;
  auto made = RecreatePacked(context, *item.packed);
  if (!made) return;
  ItemRecord used = made.value();
  if (!single) {
    used.Raw56 = item.record.Raw56;
    used.CurDur = item.record.CurDur;
    used.MaxDur = item.record.MaxDur;
    used.CurChr = item.record.CurChr;
    used.MaxChr = item.record.MaxChr;
  }
  const std::vector<game::Difference> differences = game::Differences(item.record, used);
  item.record = used;
  item.recreated = true;
  item.reason = std::string(kRecreatedReason);
  if (!differences.empty())
    item.reason += "; the full record in \"" + std::string(name) +
                   "\" differs from it: " + differences.front().Text();
}

// The hero's items from full records: "game"'s player or "heroitems".
void AddHeroRecords(const Context& context, std::string_view name, const Bytes& file,
                    std::size_t body, std::size_t grid) {
  ForEachHeroSlot([&](SaveItem place, std::size_t n) {
    place.packed = PackedAt(context, place, false);
    auto item = RecordItem(context, name, file, HeroSlotOffset(n, body, kRecordSize, grid),
                           std::move(place));
    if (!item) return;
    UseWhatTheGameLoads(context, name, *item);
    context.Add(std::move(*item));
  });
}

std::string GroundId(int level, bool quest, std::size_t slot) {
  return "ground:" + std::string(quest ? "quest" : "") + std::to_string(level) + ":" +
         std::to_string(slot);
}

// Reads an inner file forward by the sizes the game writes, to its exact
// end. A read past the end yields zeros and is remembered.
class Walk {
 public:
  Walk(std::string_view name, const Bytes& file) : name_(name), file_(file) {}

  std::size_t At() const { return at_; }
  bool Past() const { return at_ > file_.size(); }
  void Skip(std::size_t size) { at_ += size; }
  // The big-endian word here, or at `at`.
  std::uint32_t Word() {
    const std::size_t at = at_;
    at_ += 4;
    return WordAt(at);
  }
  std::uint32_t WordAt(std::size_t at) const {
    return at + 4 > file_.size() ? 0 : Be32(file_.data() + at);
  }
  // Skips `count` records of `size`, `count` read at its place as at most `max`.
  Status Records(std::uint32_t count, std::size_t max, std::size_t size, std::string_view what) {
    if (count > max)
      return Fail(name_, "its " + std::string(what) + " count " + std::to_string(count) +
                             " is above " + std::to_string(max));
    Skip(count * size);
    return Done{};
  }
  // The file ends where the game's data does.
  Status End() const {
    if (at_ == file_.size()) return Done{};
    return Fail(name_, "its length does not fit what it holds: " + std::to_string(file_.size()) +
                           " bytes where the game's data takes " + std::to_string(at_));
  }
  // The item numbers and `count` records of a level's ground items, once
  // the whole file is walked: the numbers must be below 127.
  Status Ground(std::size_t lists, std::uint32_t count, const Context& context, int level,
                bool quest) const {
    const auto numbers = View(file_).subspan(lists, 2 * kMaxItems);
    if (std::any_of(numbers.begin(), numbers.end(), [](std::uint8_t n) { return n >= kMaxItems; }))
      return Fail(name_, "its lists of item numbers are damaged");
    for (std::size_t i = 0; i < count; ++i) {
      SaveItem place = Slot(Group::Ground, GroundId(level, quest, i), static_cast<int>(i));
      place.level = level;
      place.quest = quest;
      AddRecord(context, name_, file_, lists + 2 * kMaxItems + i * kRecordSize, std::move(place));
    }
    return Done{};
  }

 private:
  std::string_view name_;
  const Bytes& file_;
  std::size_t at_ = 0;
};

// The monsters and objects of a level that is not the town, behind the
// lists of their numbers.
Status WalkMonstersAndObjects(Walk& walk, std::uint32_t monsters, std::uint32_t objects,
                              std::optional<std::uint32_t> missiles) {
  walk.Skip(kMaxMonsters * 4);
  if (Status ok = walk.Records(monsters, kMaxMonsters, kMonsterSize, "monster"); !ok) return ok;
  if (missiles) {
    walk.Skip(2 * kMaxMissiles);
    if (Status ok = walk.Records(*missiles, kMaxMissiles, kMissileSize, "missile"); !ok) return ok;
  }
  walk.Skip(2 * kMaxObjects);
  return walk.Records(objects, kMaxObjects, kObjectSize, "object");
}

// The ground items' lists and records; where they start.
Result<std::size_t> WalkGround(Walk& walk, std::uint32_t items) {
  const std::size_t lists = walk.At();
  walk.Skip(2 * kMaxItems);
  if (Status ok = walk.Records(items, kMaxItems, kRecordSize, "item"); !ok) return ok.error();
  return lists;
}

// A level file walked whole, then its ground items listed.
Status AddLevelFile(const Context& context, std::string_view name, const Bytes& file, int level,
                    bool quest) {
  const bool town = !quest && level == 0;
  Walk walk(name, file);
  if (!town) walk.Skip(kCells);  // corpses
  const std::uint32_t monsters = walk.Word();
  const std::uint32_t items = walk.Word();
  const std::uint32_t objects = walk.Word();
  if (walk.Past()) return Fail(name, "the file is too short for a level");
  if (!town)
    if (Status ok = WalkMonstersAndObjects(walk, monsters, objects, std::nullopt); !ok) return ok;
  const auto ground = WalkGround(walk, items);
  if (!ground) return ground.error();
  walk.Skip(2 * kCells);                                          // flags, item numbers
  if (!town) walk.Skip(4 * kCells + 3 * kCells + kAutomapCells);  // monsters, objects, lights
  if (Status end = walk.End(); !end) return end;
  return walk.Ground(ground.value(), items, context, level, quest);
}

// What the saved game holds besides the hero's items, kept aside until the
// other levels' items are listed: the level saved, its ground items and
// Griswold's premium items.
struct SavedGame {
  std::pair<bool, int> level;  // quest level?, number: the order levels are listed in
  std::vector<SaveItem> ground, premium;
};

// The saved game walked whole; its hero items listed, the rest into a
// SavedGame.
Result<SavedGame> AddGame(const Context& context, const Bytes& game) {
  constexpr std::string_view kName = "game";
  Walk walk(kName, game);
  walk.Skip(kGameHeader);
  if (walk.Past()) return Fail(kName, "the file is too short for a saved game");
  const bool quest = game[kGameQuest] != 0;
  const std::uint32_t level = walk.WordAt(quest ? kGameQuestLevel : kGameLevel);
  const std::uint32_t type = walk.WordAt(kGameLevelType);
  if (level >= kLevels)
    return Fail(kName, "its level " + std::to_string(level) + " is not one of the game's");
  // The town is level 0 and no quest level; every other level is a dungeon's.
  const bool town = !quest && level == 0;
  if (type >= kLevelTypes || (type == 0) != town)
    return Fail(kName, "its level type " + std::to_string(type) + " does not fit level " +
                           std::to_string(level));
  const std::size_t player = walk.At();
  walk.Skip(kPlayerSize + kQuests * kQuestSize + kPortals * kPortalSize + kMonsterKinds * 4);
  if (!town) {
    if (Status ok = WalkMonstersAndObjects(walk, walk.WordAt(kGameMonsters),
                                           walk.WordAt(kGameObjects), walk.WordAt(kGameMissiles));
        !ok)
      return ok.error();
    const std::uint32_t lights = walk.Word();
    walk.Skip(kMaxLights);  // their numbers
    if (Status ok = walk.Records(lights, kMaxLights, kLightSize, "light"); !ok) return ok.error();
    walk.Skip(4);  // the next vision's number
    if (Status ok = walk.Records(walk.Word(), kMaxLights, kLightSize, "vision"); !ok)
      return ok.error();
  }
  const std::uint32_t items = walk.WordAt(kGameItems);
  const auto ground = WalkGround(walk, items);
  if (!ground) return ground.error();
  walk.Skip(kUniqueFlags + 4 * kCells);  // lights, flags, players, item numbers
  // monsters, corpses, objects, lights twice, automap, missiles
  if (!town) walk.Skip(4 * kCells + 4 * kCells + kAutomapCells + kCells);
  walk.Skip(8);  // premium items' count and level
  const std::size_t premium = walk.At();
  walk.Skip(kPremiumItems * kRecordSize + kAutomapEnd);
  if (Status end = walk.End(); !end) return end.error();

  SavedGame saved{{quest, static_cast<int>(level)}, {}, {}};
  saved.ground.reserve(items);
  saved.premium.reserve(kPremiumItems);
  const ItemSink to_ground{
      .take = [&](SaveItem&& item) { saved.ground.push_back(std::move(item)); }};
  Context aside = context;
  aside.sink = &to_ground;
  if (Status listed = walk.Ground(ground.value(), items, aside, static_cast<int>(level), quest);
      !listed)
    return listed.error();
  // The file is sound: its hero items are listed.
  AddHeroRecords(context, kName, game, player + kPlayerBody, kPlayerInventoryGrid);
  AddRecord(context, kName, game, player + kPlayerCursor, Slot(Group::Cursor, "cursor", 0));
  for (std::size_t i = 0; i < kPremiumItems; ++i)
    if (auto item =
            RecordItem(context, kName, game, premium + i * kRecordSize,
                       Slot(Group::Premium, "premium:" + std::to_string(i), static_cast<int>(i))))
      saved.premium.push_back(std::move(*item));
  return saved;
}

// Adds the items kept aside in `items`, and forgets them.
void AddAside(const Context& context, std::vector<SaveItem>& items) {
  for (SaveItem& item : items) context.Add(std::move(item));
  items.clear();
}

// The ground items of the level files but the saved level's own (older than
// the game), the saved level's from the game in its place among them.
Status AddLevels(const Context& context, std::span<const LevelFile* const> levels,
                 std::span<const Loaded> files, SavedGame& saved) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelFile& level = *levels[i];
    const std::pair key{level.quest, level.level};
    if (saved.level < key) AddAside(context, saved.ground);
    if (saved.level == key) continue;
    if (!files[i]) return files[i].error();
    if (!files[i].value()) continue;
    if (Status added =
            AddLevelFile(context, level.name, *files[i].value(), level.level, level.quest);
        !added)
      return added.error();
  }
  return Done{};
}

Hero HeroOf(const Bytes& hero) {
  Hero result;
  const auto* name = reinterpret_cast<const char*>(hero.data() + kPackedName);
  result.name.assign(name, strnlen(name, kPackedNameSize));
  result.class_code = hero[kPackedClass];
  result.level = hero[kPackedLevel];
  return result;
}

// The hero's items from the port's full copy, "heroitems", if there is one.
Result<bool> AddHeroItems(const Context& context, const Loaded& hero_items, bool& hellfire) {
  if (!hero_items) return hero_items.error();
  const auto& copy = hero_items.value();
  if (!copy) return false;
  if (!copy->empty() && (*copy)[0] != 0) {
    hellfire = true;
    return false;
  }
  if (copy->size() != 1 + (kBodySlots + kInventorySlots + kBeltSlots) * kRecordSize)
    return Fail("heroitems", "its size does not fit 55 item records");
  AddHeroRecords(context, "heroitems", *copy, 1, 0);
  return true;
}

// The items of a saved game (not Hellfire's) and of the level files, the
// first of which `files` holds after "heroitems" and "game".
Status AddGameAndLevels(const Context& context, Reader& reader, const Bytes& game,
                        std::span<const LevelFile* const> levels, std::span<const Loaded> files) {
  // The hero's slots and cursor, every level's ground, Griswold's.
  context.sink->expect(kBodySlots + kInventorySlots + kBeltSlots + 1 +
                       (levels.size() + 1) * kMaxItems + kPremiumItems);
  auto saved = AddGame(context, game);
  if (!saved) return saved.error();
  if (Status added = AddLevels(context, levels.first(files.size()), files, saved.value()); !added)
    return added.error();
  for (std::size_t at = files.size(); at < levels.size(); at += 4) {
    const auto chunk = levels.subspan(at, std::min<std::size_t>(4, levels.size() - at));
    std::vector<std::string> names;
    for (const LevelFile* level : chunk) names.push_back(level->name);
    if (Status added = AddLevels(context, chunk, reader.LoadMany(names), saved.value()); !added)
      return added.error();
  }
  AddAside(context, saved.value().ground);
  AddAside(context, saved.value().premium);
  return Done{};
}

// The hero's items and every level's, once the archive and password are
// known: from the saved game and the level files if there is a game (a
// single-player save), else from "heroitems", else packed. Files are
// decoded four at a time, side by side.
Status AddItems(const Context& context, Reader& reader, bool& hellfire) {
  std::vector<const LevelFile*> levels;
  if (context.players == Players::Single)
    for (const LevelFile& level : LevelFiles())
      if (reader.archive.Has(level.name)) levels.push_back(&level);
  std::vector<std::string> names = {"heroitems", "game"};
  // Read four at a time: these, then the other levels from the third on.
  for (const LevelFile* level : levels) names.push_back(level->name);
  reader.MakeRoom(names);
  names.resize(std::min<std::size_t>(names.size(), 4));
  const std::vector<Loaded> files = reader.LoadMany(names);
  const Loaded& game = files[1];
  if (!game) return game.error();
  if (context.players == Players::Single && game.value()) {
    const SaveKind* magic = KindOfGame(*game.value());
    if (magic == nullptr) return Fail("game", "unknown magic: not a saved game");
    hellfire = hellfire || magic->kind == GameKind::Hellfire;
    if (!hellfire)
      return AddGameAndLevels(context, reader, *game.value(), levels, std::span(files).subspan(2));
  }
  if (!hellfire) {
    auto added = AddHeroItems(context, files[0], hellfire);
    if (!added) return added.error();
    if (added.value()) return Done{};
  }
  AddPacked(context, hellfire);
  return Done{};
}

}  // namespace

ItemRecord RecordAt(std::span<const std::uint8_t> stored, Edition edition) {
  RecordImage image;
  std::copy_n(stored.begin(), kRecordSize, image.begin());
  auto index = static_cast<std::int32_t>(Le32(stored.data() + 360));
  if (edition == Edition::Shareware) index = game::RetailFromShareware(index);
  const auto index_bytes = Int32ToBytes(index);
  std::copy(index_bytes.begin(), index_bytes.end(), image.begin() + 360);
  return FromImage(image);
}

std::string_view KindName(GameKind kind) { return KindOf(kind, Players::Single).name; }

std::string_view PlayersName(Players players) {
  return players == Players::Single ? "single" : "multi";
}

std::string ClassName(std::uint8_t class_code) {
  constexpr std::array<std::string_view, 6> kNames = {"Warrior", "Rogue", "Sorcerer",
                                                      "Monk",    "Bard",  "Barbarian"};
  if (class_code < kNames.size()) return std::string(kNames[class_code]);
  return "class " + std::to_string(class_code);
}

namespace {

// The hero's file decoded and the kind whose password decodes it; from
// `decoded` when it holds them.
Result<DecodedFile> DecodeHero(const MpqArchive& archive, DecodedFiles* decoded) {
  if (decoded != nullptr) {
    const auto known = decoded->files.find("hero");
    const auto kind =
        std::find_if(kDiabloKinds.begin(), kDiabloKinds.end(),
                     [&](const SaveKind& k) { return k.password == decoded->password; });
    if (known != decoded->files.end() && kind != kDiabloKinds.end())
      return DecodedFile{&*kind, known->second};
  }
  auto stored = archive.Read("hero");
  if (!stored) return stored.error();
  auto hero = DecodeAnyKind(stored.value());
  if (!hero) return Fail("hero", "fails the game's codec check with every password");
  if (decoded != nullptr) {
    decoded->password = hero->kind->password;
    decoded->files["hero"] = hero->plain;
  }
  return std::move(*hero);
}

}  // namespace

Result<SaveGame> ReadSave(std::span<const std::uint8_t> bytes, DecodedFiles* decoded) {
  return KeepingItems([&](const ItemSink& sink) { return VisitSave(bytes, sink, decoded); });
}

Result<SaveGame> VisitSave(std::span<const std::uint8_t> bytes, const ItemSink& sink,
                           DecodedFiles* decoded) {
  auto archive = MpqArchive::Open(bytes);
  if (!archive) return archive.error();
  if (!archive.value().Has("hero") && (archive.value().Has(StashFileName(Players::Single)) ||
                                       archive.value().Has(StashFileName(Players::Multi)))) {
    auto stash = ReadStash(archive.value());
    if (stash) {
      sink.expect(stash.value().items.size());
      for (SaveItem& item : stash.value().items) sink.take(std::move(item));
      stash.value().items.clear();
    }
    return stash;
  }
  auto opened = DecodeHero(archive.value(), decoded);
  if (!opened) return opened.error();
  const SaveKind& kind = *opened.value().kind;
  const Bytes& hero = opened.value().plain;
  if (hero.size() < kPackedMinSize) return Fail("hero", "the file is too short for a packed hero");

  SaveGame save;
  save.players = kind.players;
  save.hero = HeroOf(hero);
  bool hellfire = hero.size() > kPackedHellfire && hero[kPackedHellfire] != 0;
  const Context context{kind.edition, kind.players, &sink, &hero};
  Reader reader{archive.value(), kind.password, decoded};
  if (Status added = AddItems(context, reader, hellfire); !added) return added.error();
  save.kind = hellfire ? GameKind::Hellfire : kind.kind;
  return save;
}

}  // namespace itemview::save
