// The save reader's side of bench/list_vs_smpq.sh.
//   save_bench make SAVE   writes a synthetic save: every level file, full
//                          inventories, the ground full of items
//   save_bench files SAVE  prints the inner files that listing reads
//   save_bench list SAVE.. lists every item of each save: id and title
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "item/describe.h"
#include "save/codec.h"
#include "save/mpq.h"
#include "save/save_game.h"
#include "save/save_writer.h"

namespace {

using namespace itemview;
using namespace itemview::save;
using namespace itemview::save::testing;

// Every inner file that Make writes is encoded with this one password.
constexpr std::string_view kPassword = "xrgyrkj1";
// The game file's level: Make writes no separate level file for it, because its ground items go
// into the game file itself.
constexpr int kSavedLevel = 5;

// The file mapped into memory, as a reader that maps its input would see it.
class Mapped {
 public:
  // If open, fstat or mmap fails, the object stays empty and bytes() returns an empty span.
  // MAP_POPULATE loads the pages at mapping time, so later reads do not fault them in.
  explicit Mapped(const char* path) {
    const int fd = open(path, O_RDONLY);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) return;
    size_ = static_cast<std::size_t>(info.st_size);
    data_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    // The mapping stays valid after the descriptor is closed.
    close(fd);
    if (data_ == MAP_FAILED) data_ = nullptr, size_ = 0;
  }
  ~Mapped() {
    if (data_ != nullptr) munmap(data_, size_);
  }
  // Copying is deleted so that munmap runs once per mapping.
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  std::span<const std::uint8_t> bytes() const {
    return {static_cast<const std::uint8_t*>(data_), size_};
  }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// Names a level's inner file: Name(false, 5) is "perml05", and Name(true, 12) is "perms12".
std::string Name(bool quest, int level) {
  return std::string(quest ? "perms" : "perml") + (level < 10 ? "0" : "") + std::to_string(level);
}

std::vector<ItemRecord> Ground(int level, int count) {
  std::vector<ItemRecord> ground;
  for (int i = 0; i < count; ++i)
    ground.push_back(MakeRecord(113 + i % 40, "Ground Item", level * 1000 + i));
  return ground;
}

int Make(const char* path) {
  GameContents game;
  game.level = kSavedLevel;
  for (int slot = 0; slot < kHeroSlots; ++slot)
    game.hero[slot] = MakeRecord(1 + slot % 100, "Hero Item", slot);
  game.cursor = MakeRecord(138, "Short Bow", 99);
  game.ground = Ground(kSavedLevel, 127);
  for (int i = 0; i < 6; ++i) game.premium[i] = MakeRecord(50 + i, "Premium Item", 200 + i);
  game.monsters = 200;  // a full level: as many monsters, missiles, objects and lights as fit
  game.missiles = 125;
  game.objects = 127;
  game.lights = 32;
  // The archive holds the hero and game files, 16 ordinary level files (levels 0 to 16 except
  // kSavedLevel) and 5 quest level files, 23 in all.
  std::vector<InnerFile> files = {{"hero", Encode(MakeHero("Bench", 0, 30, {}), kPassword)},
                                  {"game", Encode(MakeGame(game), kPassword)}};
  for (int level = 0; level < 17; ++level)
    if (level != kSavedLevel)
      files.push_back({Name(false, level),
                       Encode(MakeLevel(level, false, Ground(level, 100), 120), kPassword)});
  for (int level = 1; level <= 5; ++level)
    files.push_back(
        {Name(true, level), Encode(MakeLevel(level, true, Ground(level, 100), 120), kPassword)});
  const Bytes archive = WriteArchive(files);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.data()),
             static_cast<std::streamsize>(archive.size()));
  return 0;
}

int Files(const char* path) {
  const Mapped file(path);
  const auto archive = MpqArchive::Open(file.bytes());
  if (!archive) return 1;
  // "hero" and "game" are printed without checking that they exist; level files are printed only
  // if the archive has them, ordinary levels before quest levels.
  for (const char* name : {"hero", "game"}) std::printf("%s\n", name);
  for (const bool quest : {false, true})
    for (int level = 0; level < 17; ++level)
      if (archive.value().Has(Name(quest, level))) std::printf("%s\n", Name(quest, level).c_str());
  return 0;
}

int List(int count, char** paths) {
  for (int i = 0; i < count; ++i) {
    const Mapped file(paths[i]);
    const auto save = ReadSave(file.bytes());
    if (!save) {
      std::fprintf(stderr, "%s: %s\n", paths[i], save.error().Message().c_str());
      // Listing stops at the first save that fails to read; the items of earlier saves are already
      // printed.
      return 1;
    }
    for (const SaveItem& item : save.value().items)
      std::printf(
          "%s %s\n", item.id.c_str(),
          item.extractable ? Describe(item.record).title.c_str() : item.packed->base_name.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // With fewer than three arguments the command is empty, so argv[2] is never read and the usage
    // line is printed.
    const std::string_view command = argc > 2 ? argv[1] : "";
    if (command == "make") return Make(argv[2]);
    if (command == "files") return Files(argv[2]);
    if (command == "list") return List(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: save_bench make|files|list SAVE...\n");
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "save_bench: %s\n", error.what());
    return 1;
  }
}
