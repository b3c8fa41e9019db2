// Preloaded into itemtool by its tests: a save (a file named *.sv) that is
// mapped read-only is cut to nothing right after, as another program might
// cut it while itemtool reads it.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <string>

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd,
                      off_t offset) {
  using Mmap = void* (*)(void*, size_t, int, int, int, off_t);
  static const auto real = reinterpret_cast<Mmap>(dlsym(RTLD_NEXT, "mmap"));
  void* mapped = real(address, length, protection, flags, fd, offset);
  if (mapped == MAP_FAILED || fd < 0 || protection != PROT_READ) return mapped;
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target.data(), target.size() - 1);
  const std::string path(target.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
  if (path.ends_with(".sv")) static_cast<void>(truncate(path.c_str(), 0));
  return mapped;
}
