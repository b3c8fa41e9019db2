/*
 * Maps a regular file read-only into memory on Unix systems other than Emscripten; elsewhere Map
 * always returns nothing. A MappedFile owns its mapping, unmaps it when destroyed and hands it
 * over when moved. PrepareForWriting asks the system to fault in a buffer's whole pages before
 * writing.
 */
#include "io/mapped_file.h"

#include <cstdint>
#include <utility>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define ITEMVIEW_MAPS_FILES 1
#endif

namespace itemview {

// The source is left null, so its destructor unmaps nothing.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

#ifdef ITEMVIEW_MAPS_FILES

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

std::optional<MappedFile> MappedFile::Map(const std::filesystem::path& path, std::size_t most) {
  // Not blocking: a FIFO is refused below, never waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  void* mapped = MAP_FAILED;
  // Empty files, files that are not regular and files larger than `most` are not mapped.
  const bool fits = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                    static_cast<std::uintmax_t>(st.st_size) <= most;
  // The pages are mapped at once, each without a fault of its own.
  if (fits)
    mapped = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                    MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  // The mapping stays valid after its descriptor is closed.
  if (mapped == MAP_FAILED) return std::nullopt;
  return MappedFile(static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(st.st_size));
}

#else

MappedFile::~MappedFile() = default;

std::optional<MappedFile> MappedFile::Map(const std::filesystem::path&, std::size_t) {
  return std::nullopt;
}

#endif

void PrepareForWriting([[maybe_unused]] void* start, [[maybe_unused]] std::size_t size) {
#if defined(ITEMVIEW_MAPS_FILES) && defined(MADV_POPULATE_WRITE)
  // The whole pages within; an older system refuses and nothing is done.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Bytes up to the first page boundary: with 4096-byte pages and `start` 256 bytes into its page,
  // skip is 3840, and a size of 10000 then covers one whole page.
  const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(start) % page) % page;
  if (size < skip + page) return;
  static_cast<void>(::madvise(static_cast<char*>(start) + skip, (size - skip) / page * page,
                              MADV_POPULATE_WRITE));
#endif
}

}  // namespace itemview
