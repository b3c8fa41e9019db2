// Recreating and checking items against reading them: a batch of item files
// made from packed items of every source, read without checking (the
// reference), then read and checked; prints items per second of both and
// their ratio, measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "game/check.h"
#include "item/item_file.h"

namespace {

using namespace itemview;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Packed items of every source: dungeon drops of levels 1 to 30, uniques'
// chances, and each vendor's stock; those the game cannot make are skipped.
std::vector<ItemRecord> MakeBatch(std::size_t count) {
  const std::uint16_t sources[] = {
      game::kCreateUper1,    game::kCreateUper15,  game::kCreateOnlyGood,
      game::kCreateGriswold, game::kCreatePremium, game::kCreateWirt,
      game::kCreateAdria,    game::kCreatePepin,   game::kCreateUseful};
  std::mt19937 random(27);
  std::vector<ItemRecord> batch;
  while (batch.size() < count) {
    game::PackedItem packed;
    packed.seed = static_cast<std::uint32_t>(random());
    packed.create_info =
        static_cast<std::uint16_t>(sources[random() % std::size(sources)] | (1 + random() % 30));
    packed.base_index = static_cast<std::uint16_t>(1 + random() % 156);
    packed.durability = packed.max_durability = 255;
    packed.charges = packed.max_charges = 255;
    if (auto made = game::Recreate(packed, game::Rules{}); made) batch.push_back(made.value());
  }
  return batch;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
  constexpr std::size_t kItems = 5000;
  const fs::path folder = fs::temp_directory_path() / "itemview-check-bench";
  fs::create_directories(folder);
  std::vector<fs::path> files;
  for (const ItemRecord& record : MakeBatch(kItems)) {
    files.push_back(folder / ("item" + std::to_string(files.size()) + ".DIE"));
    if (!Save(ItemFormat::DIE, files.back(), record)) return 1;
  }
  double best_read = 1e9, best_check = 1e9;
  std::size_t legitimate = 0;
  for (int round = 0; round < 5; ++round) {
    auto start = Clock::now();
    for (const fs::path& file : files) {
      if (!Load(ItemFormat::DIE, file)) return 1;
    }
    best_read = std::min(best_read, Seconds(Clock::now() - start));
    start = Clock::now();
    legitimate = 0;
    for (const fs::path& file : files) {
      const auto loaded = Load(ItemFormat::DIE, file);
      if (!loaded) return 1;
      legitimate +=
          game::Check(loaded.value(), game::Rules{}).verdict == game::Verdict::Legitimate ? 1U : 0U;
    }
    best_check = std::min(best_check, Seconds(Clock::now() - start));
  }
  fs::remove_all(folder);
  std::printf("items: %zu (%zu legitimate), best of 5 rounds\n", files.size(), legitimate);
  std::printf("read only:         %.0f items/s\n", static_cast<double>(files.size()) / best_read);
  std::printf("read and check:    %.0f items/s\n", static_cast<double>(files.size()) / best_check);
  std::printf("ratio:             %.2f x reading alone\n", best_check / best_read);
  return legitimate == files.size() ? 0 : 1;
}
