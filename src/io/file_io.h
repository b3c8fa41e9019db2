// Binary file access with errors as values. No byte is ever translated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "io/result.h"

namespace itemview {

// Reads at most `count` bytes from the start of the file; fewer only when
// the file ends first. Only a regular file is read: a folder, a FIFO or a
// device is refused without waiting on it ("is not a regular file").
Result<std::vector<std::uint8_t>> ReadPrefix(const std::filesystem::path& path, std::size_t count);

// Writes `bytes` as the whole content of `path` without ever destroying or
// exposing what was there. The bytes go to a new file in the target's
// folder, readable by its owner only while it is written (on Linux an
// unnamed O_TMPFILE file; elsewhere a hidden ".<name>.<random>.tmp"). When
// complete it gets its final mode, the replaced file's owner, group and
// extended attributes (the POSIX ACL on Linux), is flushed to disk, takes the
// target's name in one step (a rename), and the folder is flushed as well;
// this holds for new files as for replaced ones. A new file gets the usual
// mode of a new file, a replaced one keeps its permission bits. A file the
// user may not write (mode 0444, the Windows read-only attribute) is not
// replaced, nor is one whose owner, group or attributes cannot be kept: the
// error says which. A symbolic link is followed and stays a link; a target
// that exists but is not a regular file (a device, a FIFO) is refused
// without being opened, so a FIFO never blocks the save. On failure the old file is unchanged and
// nothing is left behind. On Linux a save killed while it writes leaves nothing behind either: the
// new file has no name until it is complete. It then takes the target's name at once when there was
// no file; when it replaces one, it is linked under a hidden name that is renamed over the target,
// and only a kill between those two calls leaves that hidden file. Elsewhere a killed save can
// leave its hidden file.
//
// In a batch (`batch` given) the saves are made durable together, which is
// as safe and far quicker for many files: a file that replaces another is
// still flushed before its rename (that keeps the old data safe), a new file
// takes its name unflushed, and SaveBatch::Finish then flushes each file
// system written to once (syncfs) and each folder. On Linux a batch's new
// file is written unnamed in the folder the batch keeps open and gets the
// mode the system gives any new file (the umask, or the folder's default
// ACL) as it is created: no one can open it before it has its name. On
// Windows every file is flushed as in a single save.
//
// Outside a batch, with `check` the new file, once flushed, is read back from
// disk and compared with `bytes` (a difference fails the save: "it reads back
// differently"), and then `check` runs, just before the file takes the
// target's name; its error is the save's, and leaves the old file as it was.
class SaveBatch;
using CheckWritten = std::function<Status()>;
Status WriteFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       SaveBatch* batch = nullptr, const CheckWritten& check = {});

// Writes a new file `path` as WriteFileSafely writes one, only where the
// name is free: a file, folder, FIFO or link (even one that leads nowhere)
// of that name is kept as it is and the write refused ("exists already; it
// is kept as it is"). Nothing there is opened or followed, and a name taken
// while the bytes are written is not replaced either.
Status WriteNewFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Whether the file at `path` holds `expected` and nothing more: read in
// pieces and compared, no copy of the whole file is made. Errors as
// ReadPrefix's.
Result<bool> HoldsExactly(const std::filesystem::path& path,
                          std::span<const std::uint8_t> expected);

// Gives the file at `existing` (a link followed) the free name `path` as
// well, a hard link (flushed to disk with its folder): no byte is copied, and
// the file keeps its bytes when another takes the name `existing`. Where that cannot be (a file
// system without hard links, another file system), `bytes`, the file's content, are written to
// `path` by WriteNewFileSafely. A name taken is kept as it is and refused as there.
Status LinkOrWriteNew(const std::filesystem::path& existing, const std::filesystem::path& path,
                      std::span<const std::uint8_t> bytes);

// An exclusive lock on a folder, held while it lives: read-change-write runs
// on files in it that take it follow one another instead of losing each
// other's change. It waits for the lock; where none can be taken (Windows, a
// folder that cannot be opened) nothing is held.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  int fd_ = -1;
};

// Writes `bytes` to standard output (binary on Windows, where text mode
// would change line ends); an error names "standard output".
Status WriteStandardOutput(std::span<const std::uint8_t> bytes);

// The saves of one batch, made durable by Finish, which must run before the
// batch's success is reported.
class SaveBatch {
 public:
  SaveBatch() = default;
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;
  ~SaveBatch();

  // Flushes what the batch wrote to disk: each file system written to, once,
  // then each folder; the first failure names the folder.
  Status Finish();

 private:
  friend Status WriteFileSafely(const std::filesystem::path&, std::span<const std::uint8_t>,
                                SaveBatch*, const CheckWritten&);
  struct Folder {
    std::filesystem::path path;
    int fd = -1;           // open once for all the batch's files in it; -1 if it cannot be
    bool written = false;  // whether a file was saved in it
  };
  // The folder `path`, opened on its first use.
  Folder& Open(const std::filesystem::path& path);
  // Saves a new file `path` of `batch` on Linux, as a batch does; nothing
  // (and nothing written) without a batch, when the file exists, or when
  // this way is not open to it.
  static std::optional<Status> SaveNew(SaveBatch* batch, const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes);
  // Makes the name of a file just saved in `folder` durable: at once without
  // a batch, else at the batch's end.
  static void Named(SaveBatch* batch, const std::filesystem::path& folder);

  std::vector<Folder> folders_;
};

}  // namespace itemview
