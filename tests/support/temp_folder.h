// A fresh folder for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"

namespace itemview::testing {

// Each test derived from this fixture gets its own folder under the system temp directory, made in
// SetUp and removed with everything in it in TearDown.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // The name joins two random numbers, so tests running at the same time are unlikely to share a
    // folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("itemview-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are added back first, so a test that took them away does not block the removal;
    // errors land in ec and are ignored, so TearDown never throws.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

  // The names in the folder, to see that nothing was left behind.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator gives no set order.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace itemview::testing
