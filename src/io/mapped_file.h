// A regular file's bytes mapped read-only into memory, shared with the
// system's cache of the file: nothing is copied and no memory is cleared for
// them, which costs less than reading a large file into memory of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace itemview {

class MappedFile {
 public:
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile();

  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

  // The whole file at `path` when it is a regular file of 1 to `most`
  // bytes and the system maps files (not on Windows nor on the web page);
  // otherwise nothing, and the caller reads it as usual, with the usual
  // errors. A program that cuts the file short while it is mapped makes
  // reading its lost bytes raise SIGBUS.
  static std::optional<MappedFile> Map(const std::filesystem::path& path, std::size_t most);

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  const std::uint8_t* data_;
  std::size_t size_;
};

// Has the system give the `size` bytes of memory from `start` (allocated, not
// yet written) their pages at once, in one call, where it can (Linux):
// otherwise the first write to each page faults on its own, which costs much
// on some virtual machines. Elsewhere, or where the system cannot, nothing.
void PrepareForWriting(void* start, std::size_t size);

}  // namespace itemview
