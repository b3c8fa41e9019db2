#include "io/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "io/path_text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "io/windows_text.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace itemview {

namespace fs = std::filesystem;

namespace {

// The few file operations used here, on file descriptors of the C runtime
// (POSIX, or the Windows CRT's equivalents), binary and never inherited.
#ifdef _WIN32
constexpr int kRead = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
constexpr int kCreateNew = _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;
constexpr int kPrivateMode = _S_IREAD | _S_IWRITE;
int Open(const fs::path& path, int flags) { return _wopen(path.c_str(), flags, kPrivateMode); }
long long ReadSome(int fd, std::uint8_t* to, std::size_t n) {
  return _read(fd, to, static_cast<unsigned>(n));
}
long long WriteSome(int fd, const std::uint8_t* from, std::size_t n) {
  return _write(fd, from, static_cast<unsigned>(n));
}
int Close(int fd) { return _close(fd); }
int Sync(int fd) { return _commit(fd); }
#else
// Never blocks in open (a FIFO without a writer, a device); regular files
// ignore the flag.
constexpr int kRead = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
constexpr int kCreateNew = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kPrivateMode = 0600;  // only the owner reads what is not finished
int Open(const fs::path& path, int flags) { return ::open(path.c_str(), flags, kPrivateMode); }
long long ReadSome(int fd, std::uint8_t* to, std::size_t n) { return ::read(fd, to, n); }
long long WriteSome(int fd, const std::uint8_t* from, std::size_t n) {
  return ::write(fd, from, n);
}
int Close(int fd) { return ::close(fd); }
int Sync(int fd) { return ::fsync(fd); }
#endif

// Why an operation on `path` failed, in the system's own words: on Windows
// the text FormatMessageW gives for a Win32 error, and a folder is called a
// folder where Windows would only say that access is denied; elsewhere
// strerror's text.
std::string Reason(const fs::path& path, const std::error_code& ec) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return "is a folder";
  if (ec.category() == std::system_category()) {
    std::string text = SystemMessage(static_cast<DWORD>(ec.value()));
    if (!text.empty()) return text;
  }
#else
  (void)path;
#endif
  return ec.message();
}

Error SystemError(const fs::path& path, const std::string& what, const std::error_code& ec) {
  std::string reason = Reason(path, ec);
  if (!what.empty()) reason = what + ": " + reason;
  return Error{ErrorCode::Io, PathText(path), reason};
}

// The same for a call of the C runtime that failed with errno `err`; on
// Windows the runtime keeps the Win32 error behind it in _doserrno.
Error SystemError(const fs::path& path, const std::string& what, int err) {
#ifdef _WIN32
  const auto code = static_cast<int>(_doserrno);
  _doserrno = 0;  // so that no later failure takes it for its own
  if (code != 0) return SystemError(path, what, {code, std::system_category()});
#endif
  return SystemError(path, what, {err, std::generic_category()});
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
  return SystemError(path, "cannot follow the link",
                     std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

// A hidden name beside the target for the temporary file, recognisable as
// belonging to it: ".<name>.<8 hex digits>.tmp".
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

#ifndef _WIN32
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
#endif

// Moves the finished temporary file over the target, in one step. On
// Windows a file that is there is replaced as ReplaceFileW does it, which
// gives the new file the old one's attributes (hidden, system, ...), ACL and
// alternate streams; a new file is moved into place.
std::error_code Replace(const fs::path& temporary, const fs::path& target_as_given) {
#ifdef _WIN32
  // Wine's ReplaceFileW refuses a name relative to the current folder
  // ("x.DIE", "w/x.DIE": "Directory name invalid"): it is given the whole
  // name, with the system's own separator.
  std::error_code whole;
  fs::path target = fs::absolute(target_as_given, whole);
  if (whole) target = target_as_given;
  target.make_preferred();
  if (const DWORD old = GetFileAttributesW(target.c_str()); old != INVALID_FILE_ATTRIBUTES) {
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
      // Where ReplaceFileW merges no attributes (Wine), they are set here.
      constexpr DWORD kKept =
          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
      const DWORD now = GetFileAttributesW(target.c_str());
      if (now != INVALID_FILE_ATTRIBUTES && (old & kKept & ~now) != 0)
        SetFileAttributesW(target.c_str(), (now | (old & kKept)) & ~DWORD{FILE_ATTRIBUTE_NORMAL});
      return {};
    }
  } else if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return {static_cast<int>(GetLastError()), std::system_category()};
#else
  const fs::path& target = target_as_given;
  if (::rename(temporary.c_str(), target.c_str()) == 0) return {};
  return {errno, std::generic_category()};
#endif
}

// The file a save writes before it takes the target's place. On Linux it
// has no name until it is complete (O_TMPFILE); elsewhere, or where the
// file system cannot do that, it has a hidden name from the start.
struct Temporary {
  int fd = -1;
  fs::path name;  // empty while it has none
};

#ifdef __linux__
// Whether an unnamed file can be given a name later, which goes through
// /proc/self/fd.
bool CanNameLater() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Links the open unnamed file `fd` under `name` in the folder open as `dir`;
// or returns the errno of the failure (EEXIST when the name is taken).
int LinkUnnamed(int fd, int dir, const char* name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), dir, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// A batch's save of a new file into the folder open as `dir`: the bytes go
// to an unnamed file there, made with the mode the system gives a new file
// (no one can open it before it has a name), which then takes the name
// `path` ends with, unflushed. Nothing (and nothing written) when the name
// is taken or the folder cannot hold unnamed files: the general save then
// does the work, with its own reasons for any failure.
std::optional<Status> WriteNewFile(int dir, const fs::path& path,
                                   std::span<const std::uint8_t> bytes) {
  if (!CanNameLater()) return std::nullopt;
  const int fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  int err = WriteAll(fd, bytes);
  if (err == 0) err = LinkUnnamed(fd, dir, path.filename().c_str());
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (err == EEXIST) return std::nullopt;
  if (err == 0) err = closed;
  if (err != 0) return SystemError(path, "cannot be written", err);
  return Done{};
}
#endif

// Creates the temporary file in the target's folder, readable and writable
// by its owner only; or returns the errno of the failure.
int CreateTemporary(const fs::path& target, Temporary& temporary) {
#ifdef __linux__
  if (CanNameLater()) {
    const fs::path folder = target.parent_path().empty() ? "." : target.parent_path();
    temporary.fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kPrivateMode);
    if (temporary.fd >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary.name = TemporaryName(target);
    temporary.fd = Open(temporary.name, kCreateNew);
    if (temporary.fd >= 0) return 0;
    if (errno != EEXIST) break;
  }
  temporary.name.clear();
  return errno;
}

// Gives the complete temporary file the target's name, replacing what was
// there in one step.
std::error_code Publish(Temporary& temporary, const fs::path& target) {
#ifdef __linux__
  if (temporary.name.empty()) {
    const int linked = LinkUnnamed(temporary.fd, AT_FDCWD, target.c_str());
    if (linked == 0) return {};
    if (linked != EEXIST) return {linked, std::generic_category()};
    // A file is there: a link cannot replace it, a rename can. The hidden
    // name lives only for the two calls between here and the rename.
    for (int attempt = 0; temporary.name.empty(); ++attempt) {
      const fs::path name = TemporaryName(target);
      const int err = LinkUnnamed(temporary.fd, AT_FDCWD, name.c_str());
      if (err == 0)
        temporary.name = name;
      else if (err != EEXIST || attempt == 100)
        return {err, std::generic_category()};
    }
  }
#endif
  return Replace(temporary.name, target);
}

#ifndef _WIN32
#ifdef __linux__
// The bytes a listxattr- or getxattr-like call gives, asking for their size
// first and again when they grew meanwhile; nothing on failure (errno says
// why).
template <class Get>
std::optional<std::vector<char>> XattrBytes(Get get) {
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    const ssize_t got = get(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return bytes;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// Copies every extended attribute of `target` to the open new file.
Status CopyExtendedAttributes(int fd, const fs::path& shown, const fs::path& target) {
  const auto names =
      XattrBytes([&](char* to, std::size_t n) { return ::listxattr(target.c_str(), to, n); });
  if (!names) {
    if (errno == ENOTSUP || errno == ENOSYS) return Done{};
    return SystemError(shown, "cannot read its extended attributes", errno);
  }
  for (std::size_t at = 0; at < names->size(); at += std::strlen(names->data() + at) + 1) {
    const char* name = names->data() + at;
    const auto wanted = XattrBytes(
        [&](char* to, std::size_t n) { return ::getxattr(target.c_str(), name, to, n); });
    if (!wanted) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return SystemError(shown, std::string("cannot read its extended attribute ") + name, errno);
    }
    if (::fsetxattr(fd, name, wanted->data(), wanted->size(), 0) == 0) continue;
    const int err = errno;
    // Some attributes (a security label) the system sets itself: the same
    // value is as good as a copy.
    if (XattrBytes([&](char* to, std::size_t n) { return ::fgetxattr(fd, name, to, n); }) == wanted)
      continue;
    return SystemError(shown, std::string("cannot keep its extended attribute ") + name, err);
  }
  return Done{};
}
#endif

// Gives the new file what the replaced one had beside its bytes: owner and
// group (where the system lets this user give them) and, on Linux, its
// extended attributes, which carry the POSIX ACL.
Status KeepAttributes(int fd, const fs::path& shown, const fs::path& target,
                      const struct stat& old) {
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return SystemError(shown, "cannot keep its owner and group", errno);
#ifdef __linux__
  return CopyExtendedAttributes(fd, shown, target);
#else
  (void)target;
  return Done{};
#endif
}

// The mode a new file gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
#endif

// Whether the user may not write the existing file: a save does not replace
// what the user could not change in place, nor a file without any write
// permission, which root could write but its owner marked read-only.
bool ReadOnly(const fs::path& target) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(target.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) return true;
  struct stat st {};
  return ::stat(target.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
#endif
}

// Closes the temporary file if it is open: 0, or the system's reason.
int CloseTemporary(Temporary& temporary) {
  if (temporary.fd < 0) return 0;
  const int closed = Close(temporary.fd);
  temporary.fd = -1;
  return closed == 0 ? 0 : errno;
}

#ifdef _WIN32
struct OldFile {};
#else
using OldFile = struct stat;
#endif

// Fills the temporary file: the bytes, then what the replaced file `old` had
// beside them (none for a new file), then the final mode, and flushes it to
// disk: the bytes reach the disk before the name does, for a new file as
// well, so after a power cut the name never stands for an empty file. In a
// batch a new file is left to the batch's one flush at its end: no old data
// depends on it.
Status FillTemporary(int fd, const fs::path& path, const fs::path& target,
                     std::span<const std::uint8_t> bytes, const OldFile* old, bool flush) {
  if (const int err = WriteAll(fd, bytes); err != 0)
    return SystemError(path, "cannot be written", err);
#ifdef _WIN32
  (void)target;
  (void)old;
#else
  if (old) {
    if (Status kept = KeepAttributes(fd, path, target, *old); !kept) return kept;
  }
  // The final mode only now that the content is complete.
  if (::fchmod(fd, old ? old->st_mode & 07777 : NewFileMode()) != 0)
    return SystemError(path, "cannot be written", errno);
#endif
  if (flush && Sync(fd) != 0) return SystemError(path, "cannot be written", errno);
  return Done{};
}

// Whether the open file, from where it is read next, holds `expected` and
// nothing more, read in pieces of one small buffer; false also when a read
// fails, with `err` its errno.
bool ReadsAs(int fd, std::span<const std::uint8_t> expected, int& err) {
  std::vector<std::uint8_t> piece(std::size_t{64} << 10);
  std::size_t done = 0;
  for (;;) {
    const long long n = ReadSome(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    if (n == 0) return done == expected.size();
    const auto got = static_cast<std::size_t>(n);
    if (got > expected.size() - done ||
        !std::equal(piece.data(), piece.data() + got, expected.data() + done))
      return false;
    done += got;
  }
}

// Compares the temporary file as it is on disk with the bytes written to
// it, then runs `check`; nothing without a check.
Status CheckTemporary(int fd, const fs::path& path, std::span<const std::uint8_t> written,
                      const CheckWritten& check) {
  if (!check) return Done{};
#ifdef _WIN32
  const bool rewound = _lseeki64(fd, 0, SEEK_SET) == 0;
#else
  const bool rewound = ::lseek(fd, 0, SEEK_SET) == 0;
#endif
  int err = rewound ? 0 : errno;
  if (rewound && !ReadsAs(fd, written, err) && err == 0)
    return Error{ErrorCode::Io, PathText(path),
                 "cannot be written: it reads back differently from what was written"};
  if (err != 0) return SystemError(path, "cannot be read back", err);
  return check();
}

// Why a save does not write over what is there: a folder, or another file
// that is not a regular one (a FIFO, which could block it forever, a device).
Error NotRegular(const fs::path& path, const fs::file_status& status) {
  if (fs::is_directory(status)) return SystemError(path, "cannot be written", EISDIR);
  return Error{ErrorCode::Io, PathText(path), "cannot be written: it is not a regular file"};
}

// Gives the complete temporary file the target's name only while no file
// has it: a name taken (even by a link) is neither replaced nor followed.
std::error_code PublishNew(Temporary& temporary, const fs::path& target) {
#ifdef __linux__
  if (temporary.name.empty()) {
    const int linked = LinkUnnamed(temporary.fd, AT_FDCWD, target.c_str());
    return linked == 0 ? std::error_code{} : std::error_code{linked, std::generic_category()};
  }
#endif
#ifdef _WIN32
  if (!MoveFileExW(temporary.name.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD err = GetLastError();
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
      return std::make_error_code(std::errc::file_exists);
    return {static_cast<int>(err), std::system_category()};
  }
#else
  if (::link(temporary.name.c_str(), target.c_str()) != 0) return {errno, std::generic_category()};
  std::error_code ec;
  fs::remove(temporary.name, ec);
#endif
  temporary.name.clear();
  return {};
}

// The file a save writes and what is there now (`status`, with `ec` from
// the look at it): a path that is no link is its own target, and one look
// at it does.
Result<fs::path> Target(const fs::path& path, fs::file_status& status, std::error_code& ec) {
  status = fs::symlink_status(path, ec);
  if (!fs::is_symlink(status)) return path;
  auto followed = FollowLinks(path);
  if (followed) status = fs::status(followed.value(), ec);
  return followed;
}

// Whether the open file is a regular file, the only kind read as an item: a
// FIFO or a device could block forever or never end.
Status CheckRegular(int fd, const fs::path& path) {
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (GetFileType(handle) == FILE_TYPE_DISK) return Done{};
#else
  struct stat st {};
  if (::fstat(fd, &st) != 0) return SystemError(path, "", errno);
  if (S_ISREG(st.st_mode)) return Done{};
  if (S_ISDIR(st.st_mode)) return SystemError(path, "", EISDIR);
#endif
  return Error{ErrorCode::Io, PathText(path), "is not a regular file"};
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadPrefix(const fs::path& path, std::size_t count) {
  const int fd = Open(path, kRead);
  if (fd < 0) return SystemError(path, "", errno);
  if (Status regular = CheckRegular(fd, path); !regular) {
    Close(fd);
    return regular.error();
  }
  // Room for the file as large as it is now and one byte more, to see it
  // end, in one step; then in steps, so that a large count costs only what
  // the file holds.
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  const std::size_t first =
      ec ? 4096 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, count) + 1);
  std::vector<std::uint8_t> bytes;
  std::size_t done = 0;
  while (done < count) {
    if (done == bytes.size()) bytes.resize(std::min(count, std::max(first, 2 * done)));
    const long long n = ReadSome(fd, bytes.data() + done, bytes.size() - done);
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

Status WriteFileSafely(const fs::path& path, std::span<const std::uint8_t> bytes, SaveBatch* batch,
                       const CheckWritten& check) {
  if (check) batch = nullptr;
  if (auto saved = SaveBatch::SaveNew(batch, path, bytes)) return *std::move(saved);
  std::error_code ec;
  fs::file_status status;
  auto followed = Target(path, status, ec);
  if (!followed) return followed.error();
  const fs::path& target = followed.value();
  const bool exists = fs::exists(status);
  if (ec && exists) return SystemError(path, "cannot be written", ec);
  if (exists && !fs::is_regular_file(status)) return NotRegular(path, status);

  if (exists && ReadOnly(target))
    return Error{ErrorCode::Io, PathText(path), "cannot be written: it is read-only"};
  OldFile old{};
#ifndef _WIN32
  if (exists && ::stat(target.c_str(), &old) != 0)
    return SystemError(path, "cannot be written", errno);
#endif

  Temporary temporary;
  if (const int err = CreateTemporary(target, temporary); err != 0)
    return SystemError(path, "cannot be written", err);
  // Closes the temporary file and removes it if it has a name; the old file
  // stays as it was.
  const auto abandon = [&](Status failure) {
    if (temporary.fd >= 0) Close(temporary.fd);
    if (!temporary.name.empty()) fs::remove(temporary.name, ec);
    return failure;
  };

#ifdef _WIN32
  (void)batch;
  const bool flush = true;  // Windows has no flush of a whole file system for every user
#else
  const bool flush = exists || batch == nullptr;
#endif
  if (Status filled =
          FillTemporary(temporary.fd, path, target, bytes, exists ? &old : nullptr, flush);
      !filled)
    return abandon(filled);
  if (Status checked = CheckTemporary(temporary.fd, path, bytes, check); !checked)
    return abandon(checked);
  // A named file is closed before the rename (Windows moves no open file);
  // an unnamed one must stay open until it has its name.
  if (!temporary.name.empty()) {
    if (const int err = CloseTemporary(temporary); err != 0)
      return abandon(SystemError(path, "cannot be written", err));
  }
  if (const std::error_code named = Publish(temporary, target))
    return abandon(SystemError(path, "cannot be written", named));
  const int err = CloseTemporary(temporary);
  SaveBatch::Named(batch, target.parent_path());
  if (err != 0) return SystemError(path, "cannot be written", err);
  return Done{};
}

Status WriteNewFileSafely(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const auto kept = [&path] {
    return Error{ErrorCode::Io, PathText(path), "exists already; it is kept as it is"};
  };
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) return kept();
  Temporary temporary;
  if (const int err = CreateTemporary(path, temporary); err != 0)
    return SystemError(path, "cannot be written", err);
  const auto abandon = [&](Status failure) {
    if (temporary.fd >= 0) Close(temporary.fd);
    if (!temporary.name.empty()) fs::remove(temporary.name, ec);
    return failure;
  };
  if (Status filled = FillTemporary(temporary.fd, path, path, bytes, nullptr, true); !filled)
    return abandon(filled);
  if (!temporary.name.empty()) {
    if (const int err = CloseTemporary(temporary); err != 0)
      return abandon(SystemError(path, "cannot be written", err));
  }
  if (const std::error_code named = PublishNew(temporary, path)) {
    if (named == std::errc::file_exists) return abandon(kept());
    return abandon(SystemError(path, "cannot be written", named));
  }
  const int err = CloseTemporary(temporary);
#ifndef _WIN32
  SyncFolder(path.parent_path());
#endif
  if (err != 0) return SystemError(path, "cannot be written", err);
  return Done{};
}

Result<bool> HoldsExactly(const fs::path& path, std::span<const std::uint8_t> expected) {
  const int fd = Open(path, kRead);
  if (fd < 0) return SystemError(path, "", errno);
  if (Status regular = CheckRegular(fd, path); !regular) {
    Close(fd);
    return regular.error();
  }
  int err = 0;
  const bool same = ReadsAs(fd, expected, err);
  Close(fd);
  if (err != 0) return SystemError(path, "", err);
  return same;
}

Status LinkOrWriteNew(const fs::path& existing, const fs::path& path,
                      std::span<const std::uint8_t> bytes) {
  // The file a link leads to, not the link: the link's target is what is
  // replaced later, and a second name for the link would lead to the new
  // bytes.
#ifdef _WIN32
  const auto target = FollowLinks(existing);
  if (target && CreateHardLinkW(path.c_str(), target.value().c_str(), nullptr)) return Done{};
#else
  if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    SyncFolder(path.parent_path());
    return Done{};
  }
#endif
  return WriteNewFileSafely(path, bytes);
}

FolderLock::FolderLock(const fs::path& folder) {
#ifndef _WIN32
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
#else
  (void)folder;
#endif
}

FolderLock::~FolderLock() {
#ifndef _WIN32
  if (fd_ >= 0) ::close(fd_);  // releases the lock
#endif
}

Status WriteStandardOutput(std::span<const std::uint8_t> bytes) {
#ifdef _WIN32
  _setmode(1, _O_BINARY);
#endif
  if (const int err = WriteAll(1, bytes); err != 0)
    return Error{ErrorCode::Io, "standard output",
                 "cannot be written: " + std::error_code(err, std::generic_category()).message()};
  return Done{};
}

SaveBatch::Folder& SaveBatch::Open(const fs::path& path) {
  const fs::path name = path.empty() ? fs::path(".") : path;
  for (Folder& folder : folders_)
    if (folder.path == name) return folder;
  Folder& folder = folders_.emplace_back(Folder{name});
#ifndef _WIN32
  folder.fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
  return folder;
}

std::optional<Status> SaveBatch::SaveNew(SaveBatch* batch, const fs::path& path,
                                         std::span<const std::uint8_t> bytes) {
#ifdef __linux__
  if (batch == nullptr || path.filename().empty()) return std::nullopt;
  Folder& folder = batch->Open(path.parent_path());
  if (folder.fd < 0) return std::nullopt;
  auto saved = WriteNewFile(folder.fd, path, bytes);
  if (saved) folder.written = true;
  return saved;
#else
  (void)batch;
  (void)path;
  (void)bytes;
  return std::nullopt;
#endif
}

void SaveBatch::Named(SaveBatch* batch, const fs::path& folder) {
#ifdef _WIN32
  (void)batch;
  (void)folder;
#else
  if (batch)
    batch->Open(folder).written = true;
  else
    SyncFolder(folder);
#endif
}

SaveBatch::~SaveBatch() {
#ifndef _WIN32
  for (const Folder& folder : folders_)
    if (folder.fd >= 0) ::close(folder.fd);
#endif
}

Status SaveBatch::Finish() {
  std::vector<Folder> folders;
  folders.swap(folders_);
  Status result = Done{};
#ifndef _WIN32
  std::vector<dev_t> synced;
  for (Folder& folder : folders) {
    if (!folder.written || !result) continue;
    // A folder that could not be opened at first is tried again, for the reason.
    if (folder.fd < 0) folder.fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0) {
      result = SystemError(folder.path, "cannot be flushed", errno);
      continue;
    }
    struct stat st {};
    int failed = ::fstat(folder.fd, &st) != 0 ? errno : 0;
#ifdef __linux__
    // The whole file system once: the new files' bytes and names.
    if (failed == 0 && std::find(synced.begin(), synced.end(), st.st_dev) == synced.end()) {
      if (::syncfs(folder.fd) != 0) failed = errno;
      synced.push_back(st.st_dev);
    }
#endif
    if (failed == 0 && ::fsync(folder.fd) != 0) failed = errno;
    if (failed != 0) result = SystemError(folder.path, "cannot be flushed", failed);
  }
  for (const Folder& folder : folders)
    if (folder.fd >= 0) ::close(folder.fd);
#endif
  return result;
}

}  // namespace itemview
