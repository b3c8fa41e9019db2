// Binary file access with errors as values. No byte is ever translated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "item/result.h"

namespace itemview {

// Reads at most `count` bytes from the start of the file; fewer only when
// the file ends first.
Result<std::vector<std::uint8_t>> ReadPrefix(const std::filesystem::path& path, std::size_t count);

// Writes `bytes` as the whole content of `path` without ever destroying what
// was there: the bytes go to a new temporary file in the target's folder,
// which is then renamed over the target. When it replaces an existing,
// non-empty file it is flushed to disk first. The old file's permission bits
// are kept; a symbolic link is followed and stays a link; a target that
// exists but is not a regular file (a device, a FIFO) is written directly.
// On failure the old file is unchanged and no temporary file is left.
Status WriteFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace itemview
