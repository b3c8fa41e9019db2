// Parameterised tests whose cases carry their name in `what`: the case's
// name becomes the test's ("KeyPaths/FullPathSetsRootAndLeavesTheSubKey"),
// and a failure prints it instead of the case's raw bytes.
#pragma once

#include <ostream>
#include <string>

namespace itemview::testing {

template <class Case>
requires requires(const Case& c) { c.what; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// INSTANTIATE_TEST_SUITE_P(..., ::testing::Values(...), testing::CaseName).
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.what); };

}  // namespace itemview::testing
