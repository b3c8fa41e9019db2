// The real save game that some tests check: a shareware warrior's save,
// spawn_0.sv in SAVES_DIR (the project's ../shared/saves). A fresh clone
// without it skips those tests, each saying why; where CI is set (CI has
// it) a missing save is a failure, so that it is never silently absent.
//
//   const auto real = testing::RealSave();
//   if (!real) GTEST_SKIP() << "no real save in " SAVES_DIR;
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace itemview::testing {

inline std::optional<std::filesystem::path> RealSave() {
  const auto path = std::filesystem::path(SAVES_DIR) / "spawn_0.sv";
  if (std::filesystem::exists(path)) return path;
  if (std::getenv("CI") != nullptr) ADD_FAILURE() << "no real save at " << path << " under CI";
  return std::nullopt;
}

}  // namespace itemview::testing
