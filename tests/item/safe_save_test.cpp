// Saving never destroys what was there and never shows it to others. These
// cases make real writes fail (a file-size limit, a full tmpfs, a folder or
// file the writer may not write to, a process killed in the middle of a
// save) and check that the old file survives with its owner, mode and ACL.
#ifndef _WIN32

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>

#include "io/file_io.h"
#include "io/path_text.h"
#include "item/item_file.h"
#include "support/temp_folder.h"

namespace itemview {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

class SafeSave : public testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    old_ = Bytes(400, 0x5A);
    WriteBytes(Path("item.ITM"), old_);
  }

  // Runs `body` in a child process and returns its wait status, so that a
  // limit, a lost privilege or a kill stays in the child.
  static int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // Root may write anywhere: the child becomes the ordinary user nobody.
  static bool BecomeNobody() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
           setuid(nobody->pw_uid) == 0;
  }
  static passwd Nobody() { return *getpwnam("nobody"); }

  static void LimitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  }

  void ExpectOldFileWhole() { EXPECT_EQ(ReadBytes(Path("item.ITM")), old_); }

  // Saves over item.ITM in a child process that `prepare` sets up first (it
  // may drop privileges or set a limit; false when it cannot): the save must
  // fail naming the file and a reason that is, or with `part` holds,
  // `reason`, and leave the old file whole with nothing beside it.
  void ExpectRefused(const std::function<bool()>& prepare, const std::string& reason,
                     bool part = false) {
    const int status = InChild([&] {
      if (!prepare()) return 2;
      const Status saved = Save(ItemFormat::ITM, Path("item.ITM"), ItemRecord{});
      if (saved.ok() || saved.error().path != PathText(Path("item.ITM"))) return 1;
      return (part ? saved.error().reason.find(reason) != std::string::npos
                   : saved.error().reason == reason)
                 ? 0
                 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail, naming the path and " << reason;
    ExpectOldFileWhole();
    EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"});
  }

  Bytes old_;
};

TEST_F(SafeSave, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  ExpectRefused(
      [] {
        signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG
        LimitFileSize(100);
        return true;
      },
      "File too large", true);
}

TEST_F(SafeSave, AProcessKilledInTheMiddleOfASaveLeavesTheOldFileWhole) {
  const int status = InChild([&] {
    LimitFileSize(100);  // the system kills the writer at byte 100
    return Save(ItemFormat::ITM, Path("item.ITM"), ItemRecord{}).ok() ? 0 : 1;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  ExpectOldFileWhole();
  EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"}) << "the unfinished file has no name";
}

// A check runs once the written bytes read back as written, while the old
// file still has the name; its refusal is the save's and leaves the old file.
TEST_F(SafeSave, ACheckOfTheWrittenBytesRunsBeforeTheyTakeTheName) {
  const Bytes next(300, 0x33);
  int looks = 0;
  const auto look = [&]() -> Status {
    ++looks;
    ExpectOldFileWhole();
    return Error{ErrorCode::Io, "item.ITM", "refused"};
  };
  const Status refused = WriteFileSafely(Path("item.ITM"), next, nullptr, look);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().reason, "refused");
  EXPECT_EQ(looks, 1);
  ExpectOldFileWhole();
  EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"});

  ASSERT_TRUE(WriteFileSafely(Path("item.ITM"), next, nullptr, [] { return Status{Done{}}; }));
  EXPECT_EQ(ReadBytes(Path("item.ITM")), next);
  EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"});
}

TEST_F(SafeSave, AFolderTheUserMayNotWriteKeepsTheOldFile) {
  // The file is the user's to write; the folder is not.
  const passwd nobody = Nobody();
  ASSERT_EQ(chown(Path("item.ITM").c_str(), nobody.pw_uid, nobody.pw_gid), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  ExpectRefused(BecomeNobody, "Permission denied", true);
}

TEST_F(SafeSave, AFileTheUserMayNotWriteIsNotReplaced) {
  // The folder is the user's, the file is read-only: a rename would succeed,
  // but cp and other editors refuse, and so does the save.
  const passwd nobody = Nobody();
  ASSERT_EQ(chown(dir_.c_str(), nobody.pw_uid, nobody.pw_gid), 0);
  ASSERT_EQ(chown(Path("item.ITM").c_str(), nobody.pw_uid, nobody.pw_gid), 0);
  ASSERT_EQ(chmod(Path("item.ITM").c_str(), 0444), 0);
  ExpectRefused(BecomeNobody, "cannot be written: it is read-only");
  // Root could write it, but its owner marked it read-only: refused alike.
  ExpectRefused([] { return true; }, "cannot be written: it is read-only");
}

// A save gives the name it writes a new file: another hard link of the old
// file keeps the old bytes, as the README says.
TEST_F(SafeSave, OtherHardLinksKeepTheOldFile) {
  ASSERT_EQ(link(Path("item.ITM").c_str(), Path("other.ITM").c_str()), 0);
  ASSERT_TRUE(Save(ItemFormat::ITM, Path("item.ITM"), ItemRecord{}).ok());
  EXPECT_EQ(ReadBytes(Path("item.ITM")), FileImage(ItemFormat::ITM, ItemRecord{}));
  EXPECT_EQ(ReadBytes(Path("other.ITM")), old_);
}

TEST_F(SafeSave, AFullFileSystemKeepsTheOldFile) {
  const std::filesystem::path mounted = Path("tmpfs");
  std::filesystem::create_directory(mounted);
  if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::filesystem::path item = mounted / "item.ITM";
  WriteBytes(item, old_);
  {
    std::ofstream filler(mounted / "filler", std::ios::binary);
    const std::string page(4096, 'f');
    while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
    }
  }
  const Status saved = Save(ItemFormat::ITM, item, ItemRecord{});
  const Bytes after = ReadBytes(item);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mounted))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(umount(mounted.c_str()), 0);

  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().reason, "cannot be written: No space left on device");
  EXPECT_EQ(after, old_);
  EXPECT_EQ(names, (std::vector<std::string>{"filler", "item.ITM"}));
}

TEST_F(SafeSave, KeepsTheOwnerTheAclAndTheExtendedAttributes) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const passwd nobody = Nobody();
  const std::string item = Path("item.ITM").string();
  ASSERT_EQ(chown(item.c_str(), nobody.pw_uid, nobody.pw_gid), 0);
  ASSERT_EQ(chmod(item.c_str(), 0600), 0);
  ASSERT_EQ(std::system(("setfacl -m u:daemon:r " + item).c_str()), 0) << "setfacl (acl) missing?";
  ASSERT_EQ(setxattr(item.c_str(), "user.origin", "trade", 5, 0), 0);
  const auto acl = [&] {
    char text[256] = {};
    const ssize_t n = getxattr(item.c_str(), "system.posix_acl_access", text, sizeof text);
    return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  };
  const std::string aclBefore = acl();
  ASSERT_FALSE(aclBefore.empty());

  ASSERT_TRUE(Save(ItemFormat::DIE, Path("item.ITM"), ItemRecord{}).ok());
  struct stat st {};
  ASSERT_EQ(stat(item.c_str(), &st), 0);
  EXPECT_EQ(ReadBytes(Path("item.ITM")), Bytes(368, 0));
  EXPECT_EQ(st.st_uid, nobody.pw_uid);
  EXPECT_EQ(st.st_gid, nobody.pw_gid);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the ACL's mask shows as the group bits";
  EXPECT_EQ(acl(), aclBefore);
  char origin[16] = {};
  EXPECT_EQ(getxattr(item.c_str(), "user.origin", origin, sizeof origin), 5);
  EXPECT_STREQ(origin, "trade");
}

TEST_F(SafeSave, AnOwnerThatCannotBeKeptIsNamedAndTheOldFileStays) {
  // nobody may write root's file in nobody's folder, but cannot give the
  // new file to root: the save says so instead of changing the owner.
  const passwd nobody = Nobody();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set the scene";
  ASSERT_EQ(chown(dir_.c_str(), nobody.pw_uid, nobody.pw_gid), 0);
  ASSERT_EQ(chmod(Path("item.ITM").c_str(), 0666), 0);
  ExpectRefused(BecomeNobody, "cannot keep its owner and group: Operation not permitted");
}

TEST_F(SafeSave, KeepsThePermissionBitsOfTheFileItReplaces) {
  ASSERT_EQ(chmod(Path("item.ITM").c_str(), 0640), 0);
  ASSERT_TRUE(Save(ItemFormat::DIE, Path("item.ITM"), ItemRecord{}).ok());
  struct stat st {};
  ASSERT_EQ(stat(Path("item.ITM").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(Path("item.ITM")), Bytes(368, 0));

  // A new file gets the usual mode of a new file.
  const mode_t mask = umask(022);
  ASSERT_TRUE(Save(ItemFormat::DIE, Path("new.DIE"), ItemRecord{}).ok());
  umask(mask);
  ASSERT_EQ(stat(Path("new.DIE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SafeSave, WritesThroughASymbolicLinkAndLeavesItALink) {
  std::filesystem::create_symlink("item.ITM", Path("link.ITM"));
  std::filesystem::create_symlink("later.ITM", Path("dangling.ITM"));
  ASSERT_TRUE(Save(ItemFormat::ITM, Path("link.ITM"), ItemRecord{}).ok());
  ASSERT_TRUE(Save(ItemFormat::ITM, Path("dangling.ITM"), ItemRecord{}).ok());

  const Bytes blank = FileImage(ItemFormat::ITM, ItemRecord{});
  for (const char* name : {"link.ITM", "dangling.ITM"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(Path(name))) << name;
    EXPECT_EQ(ReadBytes(Path(name)), blank) << name;
  }
  EXPECT_EQ(ReadBytes(Path("item.ITM")), blank);
  EXPECT_EQ(ReadBytes(Path("later.ITM")), blank);
}

// A FIFO as the target is refused without being opened: opening it to
// write would wait for a reader.
TEST_F(SafeSave, RefusesAFifoWithoutWaitingForAReader) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  auto saved = std::async(std::launch::async,
                          [&] { return Save(ItemFormat::DIE, Path("pipe"), ItemRecord{}); });
  if (saved.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ReadBytes(Path("pipe"));  // lets the waiting save go on
    FAIL() << "the save waited on the FIFO";
  }
  const Status status = saved.get();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().reason, "cannot be written: it is not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));
}

TEST_F(SafeSave, RefusesAFolderAsTarget) {
  std::filesystem::create_directory(Path("folder"));
  const Status saved = Save(ItemFormat::DIE, Path("folder"), ItemRecord{});
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().reason.find("Is a directory"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
}

}  // namespace
}  // namespace itemview

#else  // Windows

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <iterator>

#include "io/file_io.h"
#include "io/path_text.h"
#include "item/item_file.h"
#include "support/system_text.h"
#include "support/temp_folder.h"

namespace itemview {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

class SafeSaveOnWindows : public testing::TempFolder {};

// A file with the read-only attribute is not replaced, as Explorer and cp
// would not; without it the same save replaces the file and leaves nothing
// else behind.
TEST_F(SafeSaveOnWindows, AReadOnlyFileIsNotReplaced) {
  const Bytes old(400, 0x5A);
  WriteBytes(Path("item.ITM"), old);
  ASSERT_TRUE(SetFileAttributesW(Path("item.ITM").c_str(), FILE_ATTRIBUTE_READONLY));
  const Status refused = Save(ItemFormat::ITM, Path("item.ITM"), ItemRecord{});
  ASSERT_TRUE(SetFileAttributesW(Path("item.ITM").c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().reason, "cannot be written: it is read-only");
  EXPECT_EQ(ReadBytes(Path("item.ITM")), old);
  EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"});

  ASSERT_TRUE(Save(ItemFormat::ITM, Path("item.ITM"), ItemRecord{}).ok());
  EXPECT_EQ(ReadBytes(Path("item.ITM")), FileImage(ItemFormat::ITM, ItemRecord{}));
  EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"});
}

// A name relative to the current folder as a player types it ("x.DIE", or
// "w/x.DIE" with '/' between its names) replaces the file it names.
TEST_F(SafeSaveOnWindows, ReplacesAFileNamedRelativeToTheCurrentFolder) {
  std::filesystem::create_directory(Path("w"));
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(Path(""));
  for (const char* name : {"w/x.DIE", "x.DIE"}) {
    WriteBytes(Path(name), Bytes(400, 0x5A));
    const Status saved = Save(ItemFormat::DIE, name, ItemRecord{});
    if (!saved.ok()) ADD_FAILURE() << name << ": " << saved.error().Message();
    EXPECT_EQ(ReadBytes(Path(name)), FileImage(ItemFormat::DIE, ItemRecord{})) << name;
  }
  std::filesystem::current_path(here);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("w")), {}), 1);
}

// A save keeps what the replaced file had beside its bytes: the hidden and
// system attributes and an alternate data stream.
TEST_F(SafeSaveOnWindows, KeepsTheAttributesAndStreamsOfTheFileItReplaces) {
  WriteBytes(Path("item.ITM"), Bytes(400, 0x5A));
  WriteBytes(Path("item.ITM:note"), Bytes(3, 'n'));
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesW(Path("item.ITM").c_str(), kept));
  ASSERT_TRUE(Save(ItemFormat::ITM, Path("item.ITM"), ItemRecord{}).ok());
  EXPECT_EQ(GetFileAttributesW(Path("item.ITM").c_str()) & kept, kept);
  EXPECT_EQ(ReadBytes(Path("item.ITM")), FileImage(ItemFormat::ITM, ItemRecord{}));
  EXPECT_EQ(ReadBytes(Path("item.ITM:note")), Bytes(3, 'n'));
  SetFileAttributesW(Path("item.ITM").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Loads and saves that fail say why in the system's own words (Wine's
// wording here, which is shorter than Windows'); a folder with an item
// file's name is called a folder, not a file access is denied to.
TEST_F(SafeSaveOnWindows, FailuresGiveTheSystemsReason) {
  WriteBytes(Path("held.ITM"), Bytes(400, 0));
  const HANDLE held = CreateFileW(Path("held.ITM").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CreateDirectoryW(Path("folder.ITM").c_str(), nullptr));
  const struct {
    const char* name;
    std::string load;
    std::string save;
  } cases[] = {
      {"missing.ITM", testing::SystemText(ERROR_FILE_NOT_FOUND), ""},
      {"folder.ITM", "is a folder", "cannot be written: is a folder"},
      {"held.ITM", testing::SystemText(ERROR_SHARING_VIOLATION),
       "cannot be written: " + testing::SystemText(ERROR_SHARING_VIOLATION)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto loaded = Load(ItemFormat::ITM, Path(c.name));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().Message(), PathText(Path(c.name)) + ": " + c.load);
    if (c.save.empty()) continue;
    const Status saved = Save(ItemFormat::ITM, Path(c.name), ItemRecord{});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().reason, c.save);
  }
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(Path("held.ITM")), Bytes(400, 0));
}

}  // namespace
}  // namespace itemview

#endif
