// libFuzzer target over the whole save reader. The first byte picks what
// the rest of the input is:
// - even: a save file as it is on disk, read whole (the archive's header,
//   tables, sector offsets and PKWARE DCL sectors); the same bytes are also
//   exploded on their own, so the decompressor is reached without an archive,
//   and imploded, which must explode back to them;
// - odd: changes to a valid synthetic save's decoded inner files, which the
//   target then encodes and stores in raw sectors before reading: the
//   game's and levels' own layouts (counts, magic, levels, item lists and
//   records), which no fuzzer could reach through the codec's check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "save/codec.h"
#include "save/explode.h"
#include "save/implode.h"
#include "save/save_game.h"
#include "save/save_writer.h"

namespace {

using namespace itemview;
using namespace itemview::save;
using namespace itemview::save::testing;

struct Base {
  std::vector<InnerFile> files;
};

const Base& TheBase() {
  static const Base base = [] {
    GameContents game;
    game.level = 2;
    game.hero = {{0, MakeRecord(50, "Helm", 1)}, {47, MakeRecord(24, "Potion", 2)}};
    game.cursor = MakeRecord(113, "Dagger", 3);
    game.ground = {MakeRecord(1, "Sword", 4), MakeRecord(2, "Buckler", 5)};
    game.premium = {{1, MakeRecord(54, "Cape", 6)}};
    Base made;
    made.files = {{"hero", MakeHero("Fuzz", 0, 1, {{0, {.seed = 1, .base_index = 50}}})},
                  {"game", MakeGame(game)},
                  {"perml00", MakeLevel(0, false, {MakeRecord(89, "Scroll", 7)})},
                  {"perms02", MakeLevel(2, true, {}, 10)},
                  {"heroitems", MakeHeroItems({{6, MakeRecord(58, "Armor", 9)}})}};
    return made;
  }();
  return base;
}

// Places in a file that changes are made relative to: its start, the
// player's items, the last 64 KiB before the premium items, its end.
std::size_t Anchor(const Bytes& file, std::uint8_t which) {
  switch (which % 4) {
    case 0:
      return 0;
    case 1:
      return std::min<std::size_t>(file.size(), 179 + 892);
    case 2:
      return file.size() > 2221 + 65536 ? file.size() - 2221 - 65536 : 0;
    default:
      return file.size();
  }
}

// Each change: file (1 byte), anchor (1), signed offset (2), length (1),
// the bytes; a length of 255 resizes the file to anchor + offset instead.
void Apply(std::vector<InnerFile>& files, std::span<const std::uint8_t> in) {
  while (in.size() >= 5) {
    Bytes& file = files[in[0] % files.size()].bytes;
    const auto offset = static_cast<std::int16_t>(in[2] | in[3] << 8);
    const auto at = static_cast<std::ptrdiff_t>(Anchor(file, in[1])) + offset;
    const std::size_t length = in[4];
    in = in.subspan(5);
    if (at < 0) continue;
    if (length == 255) {
      file.resize(static_cast<std::size_t>(at));
      continue;
    }
    const std::size_t take = std::min(length, in.size());
    for (std::size_t i = 0; i < take && static_cast<std::size_t>(at) + i < file.size(); ++i)
      file[static_cast<std::size_t>(at) + i] = in[i];
    in = in.subspan(take);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> in(data + 1, size - 1);
  if ((data[0] & 1) == 0) {
    (void)ReadSave(in);
    std::vector<std::uint8_t> out(std::size_t{data[0]} * 64);
    (void)Explode(in, out);
    Bytes packed;
    Implode(in, packed);
    Bytes back(in.size());
    if (!Explode(packed, back).empty() || !std::ranges::equal(back, in)) std::abort();
    return 0;
  }
  std::vector<InnerFile> files = TheBase().files;
  Apply(files, in);
  const SaveKind& kind = kDiabloKinds[(data[0] >> 1) % kDiabloKinds.size()];
  for (InnerFile& file : files) file.bytes = Encode(file.bytes, kind.password);
  (void)ReadSave(WriteArchive(files, /*raw=*/true));
  return 0;
}
