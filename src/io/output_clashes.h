// Before a run of conversions writes anything: the outputs that must not be
// written because they would destroy an input of the run or another output.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace itemview {

// One file to be written from another.
struct Conversion {
  std::filesystem::path input;
  std::filesystem::path output;
};

// A conversion refused, and why, naming both files.
struct Clash {
  std::size_t conversion;  // its index in the run
  std::string why;         // "its output b.ITM is the input a.ITM"
};

// Every conversion whose output is an input of the run, or the output of
// another conversion too (both are refused), in the order found. Files are
// compared as the system names them: by device and inode (volume and file
// ID on Windows) when they exist, else by their folder's and their own
// name, in upper case on Windows, where names ignore case. A folder that
// several outputs go to is listed once, and an output whose name is not
// there (in any case) is not looked up on its own; inputs are looked up only
// when an output exists.
std::vector<Clash> OutputClashes(std::span<const Conversion> conversions);

}  // namespace itemview
