// Recreation checked against items the game itself made: the file of items
// made by the game's own code, and the packed items of a real save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/recreate.h"
#include "save/codec.h"
#include "save/mpq.h"
#include "save/save_game.h"

namespace itemview::game {
namespace {

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The text of `"key": "..."` in one line of the file.
std::string Field(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\": \"";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  const std::size_t start = at + tag.size();
  return line.substr(start, line.find('"', start) - start);
}

// Whether a record byte is one the packed form fixes.
bool Fixed(std::size_t offset) {
  return !((offset >= 12 && offset < 24) || (offset >= 28 && offset < 36) ||
           (offset >= 48 && offset < 52) || (offset >= 356 && offset < 360));
}

// The first difference between two records over the bytes the packed form
// fixes, names compared up to their NUL; "" when there is none.
std::string FirstDifference(const RecordImage& made, const std::vector<std::uint8_t>& expected) {
  for (const std::size_t name : {std::size_t{61}, std::size_t{125}}) {
    const std::string a(reinterpret_cast<const char*>(&made[name]));
    const std::string b(reinterpret_cast<const char*>(&expected[name]));
    if (a.substr(0, 64) != b.substr(0, 64))
      return std::string("name at ")
          .append(std::to_string(name))
          .append(": ")
          .append(a)
          .append(" vs ")
          .append(b);
  }
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    if ((i >= 61 && i < 189) || !Fixed(i)) continue;
    if (made[i] != expected[i]) {
      return "byte " + std::to_string(i) + ": " + std::to_string(made[i]) + " vs " +
             std::to_string(expected[i]);
    }
  }
  return "";
}

TEST(RecreateTest, EveryItemTheGameMadeRecreatesExactly) {
  std::ifstream in(std::string(ITEMS_DIR) + "/recreated.jsonl");
  if (!in) {
    if (std::getenv("CI") != nullptr) FAIL() << "recreated.jsonl is missing from " ITEMS_DIR;
    GTEST_SKIP() << "recreated.jsonl is not in " ITEMS_DIR;
  }
  int total = 0;
  std::map<std::string, int> failures;  // by rules and source
  std::string line;
  while (std::getline(in, line)) {
    const std::string game = Field(line, "game");
    const std::vector<std::uint8_t> packed_bytes = FromHex(Field(line, "packed"));
    const std::vector<std::uint8_t> expected = FromHex(Field(line, "record"));
    ASSERT_EQ(packed_bytes.size(), kPackedSize) << line;
    ASSERT_EQ(expected.size(), kRecordSize) << line;
    ++total;
    const Rules rules{.edition = game == "shareware" ? Edition::Shareware : Edition::Retail,
                      .multiplayer = game == "retail-multiplayer"};
    const auto made = Recreate(
        PackedItem::FromBytes(std::span<const std::uint8_t, kPackedSize>(packed_bytes)), rules);
    const std::string where = game + " " + Field(line, "source") + " " + Field(line, "name");
    if (!made) {
      ADD_FAILURE() << where << ": " << made.error().reason;
      ++failures[game + " " + Field(line, "source")];
      continue;
    }
    const std::string difference = FirstDifference(ToImage(made.value()), expected);
    if (!difference.empty()) {
      ADD_FAILURE() << where << ": " << difference;
      ++failures[game + " " + Field(line, "source")];
    }
  }
  int failed = 0;
  for (const auto& [source, count] : failures) failed += count;
  std::cout << total - failed << " of " << total << " items recreate exactly\n";
  EXPECT_EQ(total, 773);
}

// The hero of a real shareware save: each packed item of its body,
// inventory and belt recreates the full record the save's game file holds.
TEST(RecreateTest, ThePackedHeroItemsOfARealSaveRecreateTheirFullRecords) {
  std::ifstream in(std::string(SAVES_DIR) + "/spawn_0.sv", std::ios::binary);
  if (!in) {
    if (std::getenv("CI") != nullptr) FAIL() << "spawn_0.sv is missing from " SAVES_DIR;
    GTEST_SKIP() << "spawn_0.sv is not in " SAVES_DIR;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto save = save::ReadSave(bytes);
  ASSERT_TRUE(save.ok()) << save.error().reason;
  const auto archive = save::MpqArchive::Open(bytes);
  ASSERT_TRUE(archive.ok());
  const auto encoded = archive.value().Read("hero");
  ASSERT_TRUE(encoded.ok());
  const auto hero = save::Decode(encoded.value(), "adslhfb1");  // shareware, single player
  ASSERT_TRUE(hero.has_value());

  constexpr std::size_t kBody = 124, kInventory = kBody + 7 * kPackedSize,
                        kBelt = kInventory + 40 * kPackedSize + 41;
  std::vector<std::size_t> slots;
  for (std::size_t n = 0; n < 7; ++n) slots.push_back(kBody + n * kPackedSize);
  // The inventory holds as many items as the byte after its grid says; the slots after them are
  // zero.
  const std::size_t inventory_count = (*hero)[kBelt - 1];
  for (std::size_t n = 0; n < inventory_count; ++n) slots.push_back(kInventory + n * kPackedSize);
  for (std::size_t n = 0; n < 8; ++n) slots.push_back(kBelt + n * kPackedSize);
  int compared = 0;
  for (const std::size_t at : slots) {
    const auto packed = PackedItem::FromBytes(
        std::span<const std::uint8_t, kPackedSize>(hero->data() + at, kPackedSize));
    if (packed.base_index == 0xFFFF) continue;
    const auto made = Recreate(packed, Rules{.edition = Edition::Shareware});
    ASSERT_TRUE(made.ok()) << made.error().reason;
    const auto stored = std::find_if(
        save.value().items.begin(), save.value().items.end(), [&](const save::SaveItem& item) {
          return item.group != save::Group::Ground && item.group != save::Group::Premium &&
                 static_cast<std::uint32_t>(item.record.Raw0 | item.record.Raw1 << 8 |
                                            item.record.Raw2 << 16 | item.record.Raw3 << 24) ==
                     packed.seed;
        });
    ASSERT_NE(stored, save.value().items.end())
        << "no full record of the item with seed " << packed.seed;
    const RecordImage image = ToImage(stored->record);
    EXPECT_EQ(FirstDifference(ToImage(made.value()), {image.begin(), image.end()}), "")
        << stored->id;
    ++compared;
  }
  EXPECT_EQ(compared, 6);  // the hero's six items
}

}  // namespace
}  // namespace itemview::game
