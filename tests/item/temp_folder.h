// A fresh folder for one test, removed afterwards, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace itemview::testing {

using Bytes = std::vector<std::uint8_t>;

// Each test in a fixture built on this class gets its own folder: SetUp makes it, TearDown deletes
// it with everything in it, and Path joins a name onto it.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // Two random numbers in the name make it unlikely that two runs pick the same folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("itemview-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner permissions are added back first so that remove_all can enter a folder a test made
    // unreadable. The error_code overloads keep TearDown from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

  static void Write(const std::filesystem::path& path, const Bytes& bytes) {
    // trunc drops any earlier contents, so a file written shorter than before really shrinks.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the folder, to see that nothing was left behind.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    // Sorting makes the result independent of the order the directory yields its entries.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace itemview::testing
