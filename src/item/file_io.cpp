#include "item/file_io.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "item/item_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace itemview {

namespace fs = std::filesystem;

namespace {

// The few file operations used here, on file descriptors of the C runtime
// (POSIX, or the Windows CRT's equivalents), binary and never inherited.
#ifdef _WIN32
constexpr int kRead = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
constexpr int kCreateNew = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;
constexpr int kTruncate = _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT;
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
int Open(const fs::path& path, int flags) { return _wopen(path.c_str(), flags, kNewFileMode); }
long long ReadSome(int fd, std::uint8_t* to, std::size_t n) {
  return _read(fd, to, static_cast<unsigned>(n));
}
long long WriteSome(int fd, const std::uint8_t* from, std::size_t n) {
  return _write(fd, from, static_cast<unsigned>(n));
}
int Close(int fd) { return _close(fd); }
int Sync(int fd) { return _commit(fd); }
#else
constexpr int kRead = O_RDONLY | O_CLOEXEC;
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr int kTruncate = O_WRONLY | O_TRUNC | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
int Open(const fs::path& path, int flags) { return ::open(path.c_str(), flags, kNewFileMode); }
long long ReadSome(int fd, std::uint8_t* to, std::size_t n) { return ::read(fd, to, n); }
long long WriteSome(int fd, const std::uint8_t* from, std::size_t n) {
  return ::write(fd, from, n);
}
int Close(int fd) { return ::close(fd); }
int Sync(int fd) { return ::fsync(fd); }
#endif

Error SystemError(const fs::path& path, const std::string& what, int err) {
  std::string reason = std::generic_category().message(err);
  if (!what.empty()) reason = what + ": " + reason;
  return Error{ErrorCode::Io, PathText(path), reason};
}

Error SystemError(const fs::path& path, const std::string& what, const std::error_code& ec) {
  return Error{ErrorCode::Io, PathText(path), what + ": " + ec.message()};
}

// Writes all of `bytes`, or returns the errno of the failure.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long long n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The file a path finally names: symbolic links are followed, so that a
// save replaces the link's target and leaves the link itself a link.
Result<fs::path> FollowLinks(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
    const fs::path target = fs::read_symlink(current, ec);
    if (ec) return SystemError(path, "cannot follow the link", ec);
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return SystemError(path, "cannot follow the link", ELOOP);
}

fs::path TemporaryName(const fs::path& target) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix = ".";
  for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 16];
  suffix += ".tmp";
  fs::path name = target.filename();
  if (name.native().size() > 200) name = "itemview";
  fs::path folder = target.parent_path();
  fs::path temporary = folder / ".";
  temporary += name;
  temporary += suffix;
  return temporary;
}

// Writes over a target that exists but is not a regular file (a device, a
// FIFO): such a file cannot be replaced by renaming, and nothing in it can be
// lost by writing.
Status WriteDirectly(const fs::path& shown, const fs::path& target,
                     std::span<const std::uint8_t> bytes) {
  const int fd = Open(target, kTruncate);
  if (fd < 0) return SystemError(shown, "cannot be written", errno);
  const int err = WriteAll(fd, bytes);
  const int closed = Close(fd);
  if (err != 0) return SystemError(shown, "cannot be written", err);
  if (closed != 0) return SystemError(shown, "cannot be written", errno);
  return Done{};
}

#ifndef _WIN32
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
#endif

// Moves the finished temporary file over the target, in one step.
std::error_code Replace(const fs::path& temporary, const fs::path& target) {
#ifdef _WIN32
  if (MoveFileExW(temporary.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return {static_cast<int>(GetLastError()), std::system_category()};
#else
  if (::rename(temporary.c_str(), target.c_str()) == 0) return {};
  return {errno, std::generic_category()};
#endif
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadPrefix(const fs::path& path, std::size_t count) {
  const int fd = Open(path, kRead);
  if (fd < 0) return SystemError(path, "", errno);
  std::vector<std::uint8_t> bytes(count);
  std::size_t done = 0;
  while (done < count) {
    const long long n = ReadSome(fd, bytes.data() + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      Close(fd);
      return SystemError(path, "", err);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  Close(fd);
  bytes.resize(done);
  return bytes;
}

Status WriteFileSafely(const fs::path& path, std::span<const std::uint8_t> bytes) {
  auto followed = FollowLinks(path);
  if (!followed) return followed.error();
  const fs::path& target = followed.value();

  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  const bool exists = fs::exists(status);
  if (ec && exists) return SystemError(path, "cannot be written", ec);
  if (exists && !fs::is_regular_file(status)) {
    if (fs::is_directory(status)) return SystemError(path, "cannot be written", EISDIR);
    return WriteDirectly(path, target, bytes);
  }

  bool replacesContent = false;
#ifndef _WIN32
  struct stat old {};
  if (exists) {
    if (::stat(target.c_str(), &old) != 0) return SystemError(path, "cannot be written", errno);
    replacesContent = old.st_size > 0;
  }
#else
  if (exists) replacesContent = fs::file_size(target, ec) > 0 || ec;
#endif

  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = TemporaryName(target);
    fd = Open(temporary, kCreateNew);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return SystemError(path, "cannot be written", errno);

  int err = 0;
#ifndef _WIN32
  if (exists) {
    // Keep the old file's permission bits and, where allowed, its owner.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) [[maybe_unused]]
      const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  }
#endif
  if (err == 0) err = WriteAll(fd, bytes);
  // A new file needs no flush: there is nothing of the user's to lose if the
  // machine stops before the data reaches the disk.
  if (err == 0 && replacesContent && Sync(fd) != 0) err = errno;
  if (Close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    fs::remove(temporary, ec);
    return SystemError(path, "cannot be written", err);
  }
  if (const std::error_code replaced = Replace(temporary, target)) {
    fs::remove(temporary, ec);
    return SystemError(path, "cannot be written", replaced);
  }
#ifndef _WIN32
  if (replacesContent) SyncFolder(target.parent_path());
#endif
  return Done{};
}

}  // namespace itemview
