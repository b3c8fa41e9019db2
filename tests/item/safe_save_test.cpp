// Saving never destroys what was there. These cases make real writes fail
// (a file-size limit, a folder the writer may not write to, a process
// killed in the middle of a save) and check that the old file survives.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <thread>

#include "item/file_io.h"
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

  static void LimitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  }

  void ExpectOldFileWhole() { EXPECT_EQ(ReadBytes(Path("item.ITM")), old_); }

  Bytes old_;
};

TEST_F(SafeSave, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  const int status = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG
    LimitFileSize(100);
    const Status saved = SaveITM(Path("item.ITM"), ItemRecord{});
    return !saved.ok() && saved.error().path == PathText(Path("item.ITM")) &&
                   saved.error().reason.find("File too large") != std::string::npos
               ? 0
               : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail, naming the path and the reason";
  ExpectOldFileWhole();
  EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"});
}

TEST_F(SafeSave, AProcessKilledInTheMiddleOfASaveLeavesTheOldFileWhole) {
  const int status = InChild([&] {
    LimitFileSize(100);  // the system kills the writer at byte 100
    return SaveITM(Path("item.ITM"), ItemRecord{}).ok() ? 0 : 1;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  ExpectOldFileWhole();
}

TEST_F(SafeSave, AFolderTheUserMayNotWriteKeepsTheOldFile) {
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  const int status = InChild([&] {
    if (geteuid() == 0) {  // root may write anywhere: become an ordinary user
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return 2;
    }
    const Status saved = SaveITM(Path("item.ITM"), ItemRecord{});
    return !saved.ok() && saved.error().reason.find("Permission denied") != std::string::npos ? 0
                                                                                              : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectOldFileWhole();
  EXPECT_EQ(Listing(), std::vector<std::string>{"item.ITM"});
}

TEST_F(SafeSave, KeepsThePermissionBitsOfTheFileItReplaces) {
  ASSERT_EQ(chmod(Path("item.ITM").c_str(), 0640), 0);
  ASSERT_TRUE(SaveDIE(Path("item.ITM"), ItemRecord{}).ok());
  struct stat st {};
  ASSERT_EQ(stat(Path("item.ITM").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(Path("item.ITM")), Bytes(368, 0));

  // A new file gets the usual mode of a new file.
  const mode_t mask = umask(022);
  ASSERT_TRUE(SaveDIE(Path("new.DIE"), ItemRecord{}).ok());
  umask(mask);
  ASSERT_EQ(stat(Path("new.DIE").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SafeSave, WritesThroughASymbolicLinkAndLeavesItALink) {
  std::filesystem::create_symlink("item.ITM", Path("link.ITM"));
  std::filesystem::create_symlink("later.ITM", Path("dangling.ITM"));
  ASSERT_TRUE(SaveITM(Path("link.ITM"), ItemRecord{}).ok());
  ASSERT_TRUE(SaveITM(Path("dangling.ITM"), ItemRecord{}).ok());

  const Bytes blank = FileImage(ItemFormat::ITM, ItemRecord{});
  for (const char* name : {"link.ITM", "dangling.ITM"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(Path(name))) << name;
    EXPECT_EQ(ReadBytes(Path(name)), blank) << name;
  }
  EXPECT_EQ(ReadBytes(Path("item.ITM")), blank);
  EXPECT_EQ(ReadBytes(Path("later.ITM")), blank);
}

TEST_F(SafeSave, WritesDirectlyIntoAFifoInsteadOfReplacingIt) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  Bytes received;
  std::thread reader([&] { received = ReadBytes(Path("pipe")); });
  const Status saved = SaveDIE(Path("pipe"), ItemRecord{});
  reader.join();
  EXPECT_TRUE(saved.ok());
  EXPECT_EQ(received, Bytes(368, 0));
  EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));
}

TEST_F(SafeSave, RefusesAFolderAsTarget) {
  std::filesystem::create_directory(Path("folder"));
  const Status saved = SaveDIE(Path("folder"), ItemRecord{});
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().reason.find("Is a directory"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
}

}  // namespace
}  // namespace itemview

#endif
