// MPQ archives of the saves' layout and their PKWARE DCL sectors: several
// sectors, raw and imploded, empty files, names sharing a hash slot; data
// imploded and exploded back, and the real save's hero file imploded as
// small as before; and compressed data that ends early, runs past its size
// or refers before its start.
#include "save/mpq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "save/explode.h"
#include "save/implode.h"
#include "save/save_writer.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/real_save.h"

namespace itemview::save {
namespace {

using namespace testing;
using itemview::testing::PrintTo;

Bytes Mixed(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i % 512 < 256 ? random() % 4 : random());
  return bytes;
}

Bytes Imploded(const Bytes& data) {
  Bytes packed = {0xAA};  // what is there already stays
  Implode(data, packed);
  EXPECT_EQ(packed.front(), 0xAA);
  return {packed.begin() + 1, packed.end()};
}

TEST(MpqArchive, ReadsWhatWasStored) {
  std::vector<InnerFile> files = {{"empty", {}},
                                  {"one", {42}},
                                  {"sector", Bytes(4096, 7)},
                                  {"several", Mixed(3 * 4096 + 100, 1)},
                                  {"noise", Mixed(9000, 2)}};
  // Enough names for some to share a hash slot and be found by probing.
  for (int i = 0; i < 300; ++i)
    files.push_back({"perml" + std::to_string(i), Mixed(static_cast<std::size_t>(i), 3)});
  for (const bool raw : {false, true}) {
    const Bytes archive_bytes = WriteArchive(files, raw);
    const auto archive = MpqArchive::Open(archive_bytes);
    ASSERT_TRUE(archive) << archive.error().Message();
    for (const InnerFile& file : files) {
      const auto read = archive.value().Read(file.name);
      ASSERT_TRUE(read) << read.error().Message();
      EXPECT_EQ(read.value(), file.bytes) << file.name;
    }
    EXPECT_FALSE(archive.value().Has("game"));
    EXPECT_EQ(archive.value().Read("game").error().Message(), "game: is not in the archive");
  }
}

// Random bytes, each from `period` bytes on a copy of the one that far back.
Bytes Periodic(std::size_t size, std::size_t period, unsigned seed) {
  Bytes bytes = Mixed(size, seed);
  for (std::size_t i = period; i < size; ++i) bytes[i] = bytes[i - period];
  return bytes;
}

// Zeros as the game's codec leaves them: in each 64-byte block a 20-byte
// pattern of its own, repeated.
Bytes EncodedZeros(std::size_t blocks, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(blocks * 64);
  for (std::size_t block = 0; block < blocks; ++block) {
    std::array<std::uint8_t, 20> pattern{};
    for (std::uint8_t& byte : pattern) byte = static_cast<std::uint8_t>(random());
    for (std::size_t i = 0; i < 64; ++i) bytes[block * 64 + i] = pattern[i % 20];
  }
  return bytes;
}

// Zeros but for the same two bytes 64 KiB apart: the match finder keeps
// places as 16 bits, so there the earlier one reads as the place itself.
Bytes PairAfter64KiB() {
  Bytes bytes(70000, 0);
  for (const std::size_t at : {std::size_t{10}, std::size_t{10 + 65536}}) {
    bytes[at] = 1;
    bytes[at + 1] = 2;
  }
  return bytes;
}

TEST(Implode, DataComesBack) {
  const std::vector<std::pair<std::string_view, Bytes>> cases = {
      {"empty", {}},
      {"one byte", {7}},
      {"two bytes", {1, 2}},
      {"zeros", Bytes(4096, 0)},
      {"mixed", Mixed(4096, 4)},
      {"shorter than the longest match", Mixed(517, 5)},
      {"repeated the dictionary's size back", Periodic(12288, 4096, 9)},
      {"repeated a byte further back", Periodic(12288, 4097, 10)},
      {"encoded zeros", EncodedZeros(64, 11)},
      {"longer than 64 KiB", Mixed(200000, 12)},
      {"a pair 64 KiB after its like", PairAfter64KiB()},
  };
  for (const auto& [what, data] : cases) {
    const Bytes packed = Imploded(data);
    Bytes out(data.size());
    EXPECT_EQ(Explode(packed, out), "") << what;
    EXPECT_TRUE(out == data) << what;
  }
}

// The hero's file of the real save, a sector at a time as an archive stores
// it: no larger than 1% over what the earlier finder made of it (109,838
// bytes, every place entered), so that speed is not bought with size.
TEST(Implode, RealSaveStaysAsSmall) {
  const auto path = itemview::testing::RealSave();
  if (!path) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const Bytes save = itemview::testing::ReadBytes(*path);
  const auto archive = MpqArchive::Open(save);
  ASSERT_TRUE(archive) << archive.error().Message();
  const auto game = archive.value().Read("game");
  ASSERT_TRUE(game) << game.error().Message();
  const std::span<const std::uint8_t> file = game.value();
  std::size_t stored = 0;
  for (std::size_t at = 0; at < file.size(); at += kSectorSize) {
    const auto sector = file.subspan(at, std::min<std::size_t>(kSectorSize, file.size() - at));
    const Bytes packed = Imploded({sector.begin(), sector.end()});
    Bytes out(sector.size());
    ASSERT_EQ(Explode(packed, out), "") << "sector at " << at;
    ASSERT_TRUE(std::ranges::equal(out, sector)) << "sector at " << at;
    stored += std::min(packed.size(), sector.size());
  }
  EXPECT_LE(stored, 109838 * 101 / 100);
}

struct BadStream {
  std::string_view what;
  Bytes in;
  std::size_t out_size;
  std::string reason;
};

class ExplodeBad : public ::testing::TestWithParam<BadStream> {};

TEST_P(ExplodeBad, SaysWhy) {
  Bytes out(GetParam().out_size);
  EXPECT_EQ(Explode(GetParam().in, out), GetParam().reason);
}

Bytes Cut(Bytes bytes, std::size_t cut) {
  bytes.resize(bytes.size() - cut);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExplodeBad,
    ::testing::Values(
        BadStream{"NoHeader", {0}, 1, "the compressed data is shorter than its header"},
        BadStream{"TextLiterals",
                  {1, 6, 0},
                  1,
                  "the compressed data codes its literals as text, which saves do not use"},
        BadStream{
            "UnknownLiterals", {2, 6, 0}, 1, "the compressed data has an unknown literal coding"},
        BadStream{"UnknownDictionary",
                  {0, 7, 0},
                  1,
                  "the compressed data has an unknown dictionary size"},
        BadStream{"EndsEarly", Cut(Imploded(Mixed(4096, 6)), 2), 4096,
                  "the compressed data ends before its end mark"},
        BadStream{"PastSize", Imploded(Mixed(4096, 7)), 4095,
                  "the compressed data decompresses past its size"},
        BadStream{"LiteralPastSize", Imploded(Bytes{1, 2, 3}), 2,
                  "the compressed data decompresses past its size"},
        BadStream{"ShortOfSize", Imploded(Mixed(4096, 8)), 4097,
                  "the compressed data decompresses to fewer bytes than its size"},
        // A match of length 3 at distance 1 before any byte.
        BadStream{
            "BeforeStart", {0, 4, 0x1F, 0}, 3, "the compressed data refers back before its start"}),
    itemview::testing::CaseName);

}  // namespace
}  // namespace itemview::save
