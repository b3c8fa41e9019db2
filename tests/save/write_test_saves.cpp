// Writes two small saves into the folder given, for the tests that need
// them as files (the web page's): full.sv, a retail game with an item in
// several places, and packed.sv, whose items are held packed: one the game
// makes, one it cannot (a Hellfire item); stash.sv, the port's shared
// stash with items on two pages of the single-player stash and one of the
// multiplayer stash. Item files named after the folder go into a fourth,
// items.sv, in the hero's inventory in their order (for the README's
// pictures, with the project's own samples).
#include <cstdio>
#include <fstream>
#include <string>

#include "item/item_file.h"
#include "save/save_writer.h"

namespace {

using namespace itemview::save::testing;

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: write_test_saves FOLDER [ITEM-FILE...]\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  if (argc > 2) {
    constexpr int kFirstInventorySlot = 7;
    GameContents carried;
    std::map<int, Packed> packed;  // the hero holds each packed too, as the game writes it
    for (int i = 2; i < argc; ++i) {
      const auto format = itemview::FormatFromPath(argv[i]);
      if (!format) {
        std::fprintf(stderr, "write_test_saves: %s is not an .ITM, .DIE or .MIF file\n", argv[i]);
        return 1;
      }
      const auto record = itemview::Load(*format, argv[i]);
      if (!record) {
        std::fprintf(stderr, "write_test_saves: %s\n", record.error().Message().c_str());
        return 1;
      }
      carried.hero[kFirstInventorySlot + i - 2] = record.value();
      packed[kFirstInventorySlot + i - 2] = PackedOf(record.value());
    }
    if (!Write(folder + "/items.sv",
               WriteArchive({Encoded("hero", MakeHero("Aidan", 0, 12, packed)),
                             Encoded("game", MakeGame(carried))}))) {
      std::fprintf(stderr, "write_test_saves: cannot write into %s\n", folder.c_str());
      return 1;
    }
  }
  GameContents game;
  game.level = 2;
  game.hero = {{0, MakeRecord(50, "Helm", 100)}, {47, MakeRecord(24, "Potion of Healing", 104)}};
  game.ground = {MakeRecord(113, "A:B/C", 107)};
  game.premium = {{1, MakeRecord(54, "Cape", 109)}};
  const bool written =
      Write(folder + "/full.sv", WriteArchive({Encoded("hero", MakeHero("Aidan", 0, 12, {})),
                                               Encoded("game", MakeGame(game))})) &&
      Write(folder + "/packed.sv",
            WriteArchive(
                {Encoded("hero", MakeHero("Solo", 1, 7,
                                          {{4, {.seed = 77, .base_index = 1}},
                                           // Its flag word says Hellfire made it.
                                           {5, {.seed = 78, .base_index = 1, .flags = 1}}}))})) &&
      Write(folder + "/stash.sv", WriteArchive(ExampleStash()));
  if (!written) std::fprintf(stderr, "write_test_saves: cannot write into %s\n", folder.c_str());
  return written ? 0 : 1;
}
