// The game's codec: what it encodes decodes with the same password only, a
// changed byte fails the check, and lengths keep to the byte.
#include "save/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "save/game_kinds.h"

namespace itemview::save {
namespace {

TEST(Codec, DecodesWithItsOwnPasswordOnly) {
  // Whole blocks of 64 bytes, then 8 more.
  const std::pair<std::size_t, std::size_t> sizes[] = {
      {1, 72}, {63, 72}, {64, 72}, {65, 136}, {1266, 1288}};
  for (const auto& [size, encoded_size] : sizes) {
    std::vector<std::uint8_t> plain(size);
    std::iota(plain.begin(), plain.end(), std::uint8_t{7});
    for (const SaveKind& kind : kDiabloKinds) {
      const auto encoded = Encode(plain, kind.password);
      EXPECT_EQ(encoded.size(), encoded_size);
      for (const SaveKind& other : kDiabloKinds) {
        const auto decoded = Decode(encoded, other.password);
        if (other.password == kind.password) {
          ASSERT_TRUE(decoded) << size << " " << kind.password;
          EXPECT_EQ(*decoded, plain);
        } else {
          EXPECT_FALSE(decoded) << size << " " << kind.password << " opened by " << other.password;
        }
      }
    }
  }
}

// Made a sector of 4096 bytes at a time, as the archive stores it, the
// encoding is the whole one: the trailer alone may be the last piece.
TEST(Codec, EncodesInPiecesAsWhole) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{4096},
                                 std::size_t{4097}, std::size_t{8192}, std::size_t{10000}}) {
    std::vector<std::uint8_t> plain(size);
    std::iota(plain.begin(), plain.end(), std::uint8_t{3});
    Encoder encoder(plain, kDiabloKinds[2].password);
    std::vector<std::uint8_t> pieces(encoder.Size(), 0xEE);
    for (std::size_t at = 0; at < pieces.size(); at += 4096)
      encoder.Next(std::span(pieces).subspan(at, std::min<std::size_t>(4096, pieces.size() - at)));
    EXPECT_EQ(pieces, Encode(plain, kDiabloKinds[2].password)) << size;
  }
}

TEST(Codec, RefusesChangedOrMisshapenData) {
  const std::vector<std::uint8_t> plain(200, 0x5A);
  const auto encoded = Encode(plain, kSaveKinds[0].password);
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{100}, encoded.size() - 8, encoded.size() - 4}) {
    auto changed = encoded;
    changed[at] ^= 1;
    EXPECT_FALSE(Decode(changed, kSaveKinds[0].password)) << at;
  }
  auto last_too_long = encoded;
  last_too_long[encoded.size() - 3] = 65;  // the last block's length
  EXPECT_FALSE(Decode(last_too_long, kSaveKinds[0].password));
  EXPECT_FALSE(Decode(std::span(encoded).first(encoded.size() - 1), kSaveKinds[0].password));
  EXPECT_FALSE(Decode(std::span(encoded).first(8), kSaveKinds[0].password));
}

// Files decoded side by side come out as each alone: lengths that differ,
// more files than lanes, a file of another password and one of no encoded
// length among them.
TEST(Codec, DecodesManyAsEachAlone) {
  const std::string_view password = kSaveKinds[2].password;
  std::vector<std::vector<std::uint8_t>> plain, encoded;
  for (const std::size_t size : {5000U, 64U, 1U, 700U, 3000U, 200U, 9999U}) {
    plain.emplace_back(size);
    std::iota(plain.back().begin(), plain.back().end(), static_cast<std::uint8_t>(size));
    encoded.push_back(Encode(plain.back(), password));
  }
  encoded.push_back(Encode(plain[0], kSaveKinds[3].password));
  encoded.push_back({1, 2, 3});
  const std::vector<bool> decoded = DecodeInPlace(encoded, password);
  ASSERT_EQ(decoded.size(), encoded.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_TRUE(decoded[i]) << i;
    EXPECT_EQ(encoded[i], plain[i]) << i;
  }
  EXPECT_FALSE(decoded[plain.size()]);
  EXPECT_FALSE(decoded[plain.size() + 1]);
}

}  // namespace
}  // namespace itemview::save
