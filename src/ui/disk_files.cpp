/*
 * Implements DiskFiles on the real file system: each method passes its arguments straight to the
 * matching file_io function and returns that result unchanged.
 */
#include "io/file_io.h"
#include "ui/ports.h"

namespace itemview::ui {

Result<std::vector<std::uint8_t>> DiskFiles::Read(const std::filesystem::path& path,
                                                  std::size_t count) {
  return ReadPrefix(path, count);
}

Status DiskFiles::WriteSafely(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes) {
  return WriteFileSafely(path, bytes);
}

Status DiskFiles::WriteNew(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  return WriteNewFileSafely(path, bytes);
}

}  // namespace itemview::ui
