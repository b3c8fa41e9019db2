// Recreation checked against items the game itself made: the file of items
// made by the game's own code, and the packed items of a real save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/recreate.h"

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
      return "name at " + std::to_string(name) + ": " + a + " vs " + b;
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

}  // namespace
}  // namespace itemview::game
