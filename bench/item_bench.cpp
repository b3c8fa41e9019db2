// Loading, saving and the display conversions.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "item/display.h"
#include "item/field_table.h"
#include "item/item_file.h"

namespace {

using namespace itemview;
namespace fs = std::filesystem;

// The sample item file is taken from the folder that the SAMPLES definition names; LoadSample,
// SaveNew, SaveOverExisting and AllBoxTexts all read it.
const fs::path kSample = fs::path(SAMPLES) / "TopazGreatHelmOfTheLion.ITM";

void LoadSample(benchmark::State& state) {
  // Each iteration reads the file from disk again, and DoNotOptimize keeps the returned Result
  // from being optimized away.
  for (auto _ : state) benchmark::DoNotOptimize(Load(ItemFormat::ITM, kSample));
}
BENCHMARK(LoadSample);

// A reader reads its header and record only: a huge file loads as fast.
void LoadHugeFile(benchmark::State& state) {
  const fs::path huge = fs::temp_directory_path() / "itemview-bench-huge.ITM";
  {
    std::ofstream out(huge, std::ios::binary);
    // The file starts as a complete ITM image of an empty record, so that Load succeeds on it.
    const auto bytes = FileImage(ItemFormat::ITM, ItemRecord{});
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Seeking to 256 << 20 = 268435456 and writing one byte makes the file that long; where the
    // file system keeps sparse files, the gap takes no disk space.
    out.seekp(256 << 20);  // a sparse 256 MiB tail
    out.put('\0');
  }
  for (auto _ : state) benchmark::DoNotOptimize(Load(ItemFormat::ITM, huge));
  fs::remove(huge);
}
BENCHMARK(LoadHugeFile);

void SaveNew(benchmark::State& state) {
  const ItemRecord record = Load(ItemFormat::ITM, kSample).value();
  const fs::path target = fs::temp_directory_path() / "itemview-bench-save.DIE";
  for (auto _ : state) {
    benchmark::DoNotOptimize(Save(ItemFormat::DIE, target, record));
    // Timing is paused during the removal, so that only Save is measured and each timed Save
    // writes a new file.
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
  }
}
BENCHMARK(SaveNew);

// Replacing an existing file flushes it to disk first: the safe, slow path.
void SaveOverExisting(benchmark::State& state) {
  const ItemRecord record = Load(ItemFormat::ITM, kSample).value();
  const fs::path target = fs::temp_directory_path() / "itemview-bench-over.DIE";
  // This untimed first save creates the target, so that every timed Save in the loop replaces an
  // existing file.
  benchmark::DoNotOptimize(Save(ItemFormat::DIE, target, record));
  for (auto _ : state) benchmark::DoNotOptimize(Save(ItemFormat::DIE, target, record));
  fs::remove(target);
}
BENCHMARK(SaveOverExisting);

void AllBoxTexts(benchmark::State& state) {
  const ItemRecord record = Load(ItemFormat::ITM, kSample).value();
  // Only fields with shown() set are converted, matching the boxes the window fills.
  for (auto _ : state)
    for (const FieldDesc& field : kFields)
      if (field.shown()) benchmark::DoNotOptimize(DisplayText(record, field));
}
BENCHMARK(AllBoxTexts);

void SixtyFourths(benchmark::State& state) {
  // The value starts near the lowest int32 and moves by 7919 each iteration, so the conversion
  // sees a different input every time.
  std::int32_t value = -2147483647;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SixtyFourthsText(value));
    value += 7919;
  }
}
BENCHMARK(SixtyFourths);

}  // namespace
