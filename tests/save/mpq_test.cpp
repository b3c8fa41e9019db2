// MPQ archives of the saves' layout and their PKWARE DCL sectors: several
// sectors, raw and imploded, empty files, names sharing a hash slot; and
// compressed data that ends early, runs past its size or refers before its
// start.
#include "save/mpq.h"

#include <gtest/gtest.h>

#include <random>

#include "save/explode.h"
#include "save/implode.h"
#include "save/save_writer.h"
#include "support/cases.h"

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

TEST(Explode, ImplodedDataComesBack) {
  for (const Bytes& data : {Bytes(4096, 0), Mixed(4096, 4), Mixed(517, 5), Bytes{1, 2}}) {
    const Bytes packed = Imploded(data);
    Bytes out(data.size());
    EXPECT_EQ(Explode(packed, out), "");
    EXPECT_EQ(out, data);
  }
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
