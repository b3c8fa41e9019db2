// Putting an item into a save against reading the save: put_bench SAVE
// copies SAVE into a temporary folder and times, each the best of several
// runs, reading the save whole (the file read and every item listed) and
// putting one of its own items (Griswold's second) into its hero, backup,
// read-back and safe save included. Putting should take no longer than two
// reads; the ratio printed is put / (2 x read).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/file_io.h"
#include "save/put_items.h"
#include "save/save_items.h"

namespace {

using namespace itemview;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

template <class Run>
double BestSeconds(int runs, Run run) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    if (!run()) return -1;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: put_bench SAVE\n");
    return 2;
  }
  const fs::path folder = fs::temp_directory_path() / "itemview-put-bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path save = folder / fs::path(argv[1]).filename();
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> original{std::istreambuf_iterator<char>(in), {}};
  const auto fresh = [&] {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    std::ofstream(save, std::ios::binary)
        .write(original.data(), static_cast<std::streamsize>(original.size()));
  };
  fresh();
  const auto read = save::ReadSaveFile(save, ReadPrefix);
  const save::SaveItem* item = read ? save::FindItem(read.value(), "premium:1") : nullptr;
  if (item == nullptr) {
    std::fprintf(stderr, "put_bench: %s: no item premium:1 to put\n", argv[1]);
    return 1;
  }
  const ItemRecord record = item->record;

  constexpr int kRuns = 15;
  const double reading =
      BestSeconds(kRuns, [&] { return save::ReadSaveFile(save, ReadPrefix).ok(); });
  double putting = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    fresh();
    const auto start = Clock::now();
    const auto put = save::PutItems(save, std::vector{record}, {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!put) {
      std::fprintf(stderr, "put_bench: %s\n", put.error().Message().c_str());
      return 1;
    }
    putting = std::min(putting, seconds);
  }
  fs::remove_all(folder);
  const double ratio = putting / (2 * reading);
  std::printf("read %.2f ms, put %.2f ms: put / (2 x read) = %.2f (%s)\n", reading * 1e3,
              putting * 1e3, ratio,
              ratio <= 1 ? "no longer than two reads" : "SLOWER than two reads");
  return 0;
}
