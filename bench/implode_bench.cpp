// Imploding a save's inner file against exploding it: implode_bench SAVE
// reads the inner file "game" of SAVE as the archive stores it before
// imploding (the codec's bytes), implodes it a 4096-byte sector at a time
// as a put stores it, and times that and exploding the sectors back, each
// the best of several runs. It prints both times, their ratio and the size
// imploded; every sector is checked to come back as it was.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "save/explode.h"
#include "save/implode.h"
#include "save/mpq.h"

namespace {

using namespace itemview;
using namespace itemview::save;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

template <class Run>
double BestSeconds(int runs, Run run) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: implode_bench SAVE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const Bytes save{std::istreambuf_iterator<char>(in), {}};
  const auto archive = MpqArchive::Open(save);
  const Result<Bytes> game = archive ? archive.value().Read("game") : archive.error();
  if (!game) {
    std::fprintf(stderr, "implode_bench: %s: %s\n", argv[1], game.error().Message().c_str());
    return 1;
  }
  const std::span<const std::uint8_t> file = game.value();
  std::vector<std::span<const std::uint8_t>> sectors;
  for (std::size_t at = 0; at < file.size(); at += kSectorSize)
    sectors.push_back(file.subspan(at, std::min<std::size_t>(kSectorSize, file.size() - at)));

  std::vector<Bytes> imploded(sectors.size());
  for (Bytes& sector : imploded) sector.reserve(std::size_t{2} * kSectorSize);
  Bytes exploded(kSectorSize);
  constexpr int kRuns = 30;
  const double imploding = BestSeconds(kRuns, [&] {
    for (std::size_t i = 0; i < sectors.size(); ++i) {
      imploded[i].clear();
      Implode(sectors[i], imploded[i]);
    }
  });
  const double exploding = BestSeconds(kRuns, [&] {
    for (std::size_t i = 0; i < sectors.size(); ++i)
      (void)Explode(imploded[i], std::span(exploded).first(sectors[i].size()));
  });
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    const std::span out = std::span(exploded).first(sectors[i].size());
    if (!Explode(imploded[i], out).empty() || !std::ranges::equal(out, sectors[i])) {
      std::fprintf(stderr, "implode_bench: sector %zu of game did not come back as it was\n", i);
      return 1;
    }
  }
  // As the archive stores them: a sector that does not shrink is stored raw.
  std::size_t size = 0;
  for (std::size_t i = 0; i < sectors.size(); ++i)
    size += std::min(imploded[i].size(), sectors[i].size());
  std::printf(
      "game: %zu bytes, stored %zu imploded; implode %.3f ms, explode %.3f ms: "
      "implode / explode = %.2f\n",
      file.size(), size, imploding * 1e3, exploding * 1e3, imploding / exploding);
  return 0;
}
