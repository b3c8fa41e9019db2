// The registration with the Linux desktop, in a private home folder: the
// files it writes, that it leaves unchanged files alone, and what the real
// desktop tools make of the result.
#include <gtest/gtest.h>

#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "io/path_text.h"
#include "item/item_file.h"
#include "shell/linux_desktop.h"
#include "support/files.h"

// Declared so RunTool can pass the test's own environment, with the changes made by setenv, to
// each tool it starts.
extern char** environ;

namespace itemview::desktop {
namespace {

namespace fs = std::filesystem;

// Only a few bytes that start like a PNG signature; they are copied and compared, never decoded.
const std::vector<std::uint8_t> kIcon = {0x89, 'P', 'N', 'G', 1, 2, 3};

using testing::ReadText;
using testing::WriteText;

// ---- texts -------------------------------------------------------------------

TEST(ExecArgument, QuotesAndEscapesAsDesktopEntriesRequire) {
  // Each case pairs a path with the Exec text it should give. A path with nothing special stays
  // bare, and one with a space, quote, semicolon or tilde is quoted. Each ", $ and ` gets a
  // backslash, which is then doubled along with any backslash already there. A % is doubled
  // whether or not the path is quoted.
  const struct {
    std::string_view path, exec;
  } cases[] = {
      {"/usr/bin/itemview", "/usr/bin/itemview"},  // as it is: xdg-open takes it literally
      {"/opt/my games/itemview", R"("/opt/my games/itemview")"},
      {R"(/a"b/$c/`d)", R"("/a\\"b/\\$c/\\`d")"},  // \" in the argument, then \ doubled as a string
      {R"(/back\slash)", R"("/back\\\\slash")"},
      {"/100%/itemview", "/100%%/itemview"},
      {"/it's/item view", R"("/it's/item view")"},
      {"/a;b/~c", R"("/a;b/~c")"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecArgument(c.path), c.exec) << c.path;
  // GLib looks for the Exec key's first word before it turns %% into %.
  EXPECT_NE(DesktopEntry("/100%/itemview").find("\nExec=env /100%%/itemview %f\n"),
            std::string::npos);
}

// Each line is looked for with a newline on both sides, so it matches a whole line and not part of
// another.
TEST(DesktopEntry, StartsTheProgramOnOneFile) {
  const std::string entry = DesktopEntry("/home/u/bin/item view");
  EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
  for (const char* line :
       {"\nExec=\"/home/u/bin/item view\" %f\n", "\nMimeType=application/x-diablo-item;\n",
        "\nIcon=itemview\n", "\nNoDisplay=false\n", "\nType=Application\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
}

TEST(WithDefaultApplication, EditsOnlyTheItemTypesLine) {
  const std::string ours = "application/x-diablo-item=itemview.desktop;\n";
  // before is the mimeapps.list text handed in and after is the text expected back; what names the
  // rule the case holds.
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"no file", "", "[Default Applications]\n" + ours},
      {"section added after the others, last line without its end",
       "[Added Associations]\nimage/png=eog.desktop;",
       "[Added Associations]\nimage/png=eog.desktop;\n\n"
       "[Default Applications]\n" +
           ours},
      {"added after the section's last entry, blank line and next section kept",
       "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added "
       "Associations]\nx/y=z.desktop;\n",
       "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n" + ours +
           "\n[Added Associations]\nx/y=z.desktop;\n"},
      {"replaced in place, once",
       "[Default Applications]\na/b=c.desktop;\napplication/x-diablo-item = "
       "other.desktop;\nd/e=f.desktop;\n"
       "application/x-diablo-item=again.desktop;\n",
       "[Default Applications]\na/b=c.desktop;\n" + ours + "d/e=f.desktop;\n"},
      {"the same key in another section is not ours to change",
       "[Added Associations]\napplication/x-diablo-item=other.desktop;\n[Default Applications]\n",
       "[Added Associations]\napplication/x-diablo-item=other.desktop;\n[Default Applications]\n" +
           ours},
      {"CRLF line ends are kept, and the new lines end the same way",
       "[Default Applications]\r\ntext/plain=gedit.desktop;\r\n",
       "[Default Applications]\r\ntext/plain=gedit.desktop;\r\n"
       "application/x-diablo-item=itemview.desktop;\r\n"},
      {"a new section in a CRLF file", "[Added Associations]\r\nimage/png=eog.desktop;",
       "[Added Associations]\r\nimage/png=eog.desktop;\r\n\r\n[Default Applications]\r\n"
       "application/x-diablo-item=itemview.desktop;\r\n"},
      {"the user's choice of an entry that exists stands",
       "[Default Applications]\r\napplication/x-diablo-item=gone.desktop;mine.desktop;\r\n",
       "[Default Applications]\r\napplication/x-diablo-item=gone.desktop;mine.desktop;\r\n"},
      {"a choice whose entries are all gone is replaced, its line end kept",
       "[Default Applications]\na/b=c.desktop;\r\napplication/x-diablo-item=gone.desktop\r\n",
       "[Default Applications]\na/b=c.desktop;\r\napplication/x-diablo-item=itemview.desktop;\r\n"},
  };
  // Only mine.desktop and our own entry exist.
  const auto exists = [](std::string_view id) {
    // Stands in for the lookup of installed desktop entries, so gone.desktop counts as missing.
    return id == "mine.desktop" || id == "itemview.desktop";
  };
  // Feeding each result in again must give it back unchanged, so a second start finds nothing to
  // edit.
  for (const auto& c : cases) {
    EXPECT_EQ(WithDefaultApplication(c.before, exists), c.after) << c.what;
    EXPECT_EQ(WithDefaultApplication(c.after, exists), c.after) << c.what << " (again)";
  }
  // Our line goes only from [Default Applications]; the same line under [Added Associations]
  // stays, and the other line keeps its CRLF end.
  EXPECT_EQ(WithoutDefaultApplication("[Default Applications]\r\na/b=c.desktop;\r\n" + ours +
                                      "[Added Associations]\n" + ours),
            "[Default Applications]\r\na/b=c.desktop;\r\n[Added Associations]\n" + ours);
  // A default naming another entry is not ours and is kept.
  EXPECT_EQ(WithoutDefaultApplication(
                "[Default Applications]\napplication/x-diablo-item=mine.desktop;\n"),
            "[Default Applications]\napplication/x-diablo-item=mine.desktop;\n");
}

// ---- in a private home -------------------------------------------------------

class Registration : public ::testing::Test {
 protected:
  // Each test gets its own home under the temp folder, named by two random numbers, so tests never
  // see each other's files.
  void SetUp() override {
    std::random_device random;
    home_ = fs::temp_directory_path() /
            ("itemview-desktop-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(home_);
    // The fields are the home, data home and config home, and an empty list of data directories.
    places_ = {home_, home_ / "data", home_ / "config", {}};
  }
  void TearDown() override { fs::remove_all(home_); }

  fs::path home_;
  Places places_;
  // The path has a space, so the Exec line written for it is quoted.
  const fs::path program_ = "/opt/item viewer/bin/itemview";
};

// With HOME set and the XDG variables unset or relative, the folders fall back to
// HOME/.local/share and HOME/.config, and the data directories to the two standard system folders.
TEST_F(Registration, TakesTheBaseDirectoriesFromTheEnvironment) {
  ASSERT_EQ(setenv("HOME", home_.c_str(), 1), 0);
  unsetenv("XDG_DATA_HOME");
  // A relative XDG_CONFIG_HOME counts as unset.
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  unsetenv("XDG_DATA_DIRS");
  Places places = PlacesFromEnvironment().value();
  EXPECT_EQ(places.data_home, home_ / ".local/share");
  EXPECT_EQ(places.config_home, home_ / ".config");
  EXPECT_EQ(places.data_dirs, (std::vector<fs::path>{"/usr/local/share/", "/usr/share/"}));

  setenv("XDG_DATA_HOME", "/x/data", 1);
  setenv("XDG_CONFIG_HOME", "/x/config", 1);
  // Relative entries of XDG_DATA_DIRS are dropped and the absolute ones kept in order.
  setenv("XDG_DATA_DIRS", "/a:relative:/b", 1);
  places = PlacesFromEnvironment().value();
  EXPECT_EQ(places.data_home, "/x/data");
  EXPECT_EQ(places.config_home, "/x/config");
  EXPECT_EQ(places.data_dirs, (std::vector<fs::path>{"/a", "/b"}));

  // No HOME: the user database's home folder, never /.
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  places = PlacesFromEnvironment().value();
  // With HOME unset, the home comes from the password entry of the current user.
  EXPECT_EQ(places.home, fs::path(getpwuid(getuid())->pw_dir));
  EXPECT_EQ(places.data_home, places.home / ".local/share");
  // The remaining XDG variables are unset so they do not reach later tests in this process.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_DIRS");
}

TEST_F(Registration, FindsTheTemplatesFolderInUserDirs) {
  // Without a user-dirs.dirs there is no templates folder.
  EXPECT_EQ(TemplatesFolder(places_), std::nullopt);  // no user-dirs.dirs
  // $HOME/Vorlagen expands to the home's Vorlagen, and an absolute path stands as it is. "$HOME/"
  // alone, the home itself, gives no folder, and so does a file without XDG_TEMPLATES_DIR.
  const struct {
    const char* dirs;
    std::optional<fs::path> folder;
  } cases[] = {
      {"# written by "
       "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"$HOME/"
       "Vorlagen\"\n",
       home_ / "Vorlagen"},
      {"XDG_TEMPLATES_DIR=\"/srv/templates\"\n", fs::path("/srv/templates")},
      {"XDG_TEMPLATES_DIR=\"$HOME/\"\n", std::nullopt},  // switched off
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", std::nullopt},
  };
  for (const auto& c : cases) {
    WriteText(places_.config_home / "user-dirs.dirs", c.dirs);
    EXPECT_EQ(TemplatesFolder(places_), c.folder) << c.dirs;
  }
}

// One registration writes the MIME package, desktop entry, icon, default line and blank template;
// a second writes none of them.
TEST_F(Registration, WritesEveryFileOnceAndThenLeavesThemAlone) {
  WriteText(places_.config_home / "user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n");
  const std::string others =
      "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\n"
      "image/png=eog.desktop;\n";
  // Other defaults and another section are already there, so the new line must go into the
  // existing section.
  WriteText(places_.config_home / "mimeapps.list", others);

  const Changes first = RegisterForUser(places_, program_, kIcon);
  EXPECT_TRUE(first.mime);
  EXPECT_TRUE(first.applications);

  const fs::path mime = places_.data_home / "mime/packages/itemview.xml";
  const fs::path entry = places_.data_home / "applications/itemview.desktop";
  const fs::path icon = places_.data_home / "icons/hicolor/32x32/apps/itemview.png";
  const fs::path mimeapps = places_.config_home / "mimeapps.list";
  const fs::path blank = home_ / "Templates/Item.ITM";

  EXPECT_EQ(ReadText(mime), ReadText(fs::path(ITEMVIEW_SOURCE_DIR) / "data/itemview.xml"));
  EXPECT_EQ(ReadText(entry), DesktopEntry(program_));
  EXPECT_EQ(ReadText(icon), std::string(kIcon.begin(), kIcon.end()));
  // The line is added after the section's last entry, before the blank line and the next section.
  EXPECT_EQ(ReadText(mimeapps),
            "[Default Applications]\ntext/plain=gedit.desktop;\n"
            "application/x-diablo-item=itemview.desktop;\n\n[Added Associations]\n"
            "image/png=eog.desktop;\n");
  const std::vector<std::uint8_t> image = FileImage(ItemFormat::ITM, ItemRecord{});
  // A blank ITM image is 400 bytes, and the template must hold exactly that.
  ASSERT_EQ(image.size(), 400u);
  EXPECT_EQ(ReadText(blank), std::string(image.begin(), image.end()));

  // Nothing changed: nothing is written again, not even the same bytes.
  struct Stamp {
    // A file replaced by a new one gets a new inode, and one rewritten in place gets a new
    // modification time, so both are kept to catch either.
    ino_t inode;
    timespec mtime;
  };
  const auto stamp = [](const fs::path& path) {
    struct stat s {};
    EXPECT_EQ(stat(path.c_str(), &s), 0) << path;
    return Stamp{s.st_ino, s.st_mtim};
  };
  std::vector<Stamp> before;
  const std::array files = {mime, entry, icon, mimeapps, blank};
  for (const fs::path& file : files) before.push_back(stamp(file));

  // With the same program and the same icon, no part reports a change.
  const Changes second = RegisterForUser(places_, program_, kIcon);
  EXPECT_FALSE(second.mime);
  EXPECT_FALSE(second.applications);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Stamp after = stamp(files[i]);
    EXPECT_EQ(after.inode, before[i].inode) << files[i];
    EXPECT_EQ(after.mtime.tv_sec, before[i].mtime.tv_sec) << files[i];
    EXPECT_EQ(after.mtime.tv_nsec, before[i].mtime.tv_nsec) << files[i];
  }

  // Moved elsewhere: the entry follows the program, the rest stays.
  const Changes moved = RegisterForUser(places_, "/usr/local/bin/itemview", kIcon);
  EXPECT_FALSE(moved.mime);
  EXPECT_TRUE(moved.applications);
  EXPECT_NE(ReadText(entry).find("\nExec=/usr/local/bin/itemview %f\n"), std::string::npos);
}

TEST_F(Registration, AFileThatCannotBeWrittenDoesNotStopTheOthers) {
  // A plain file where the mime folder should be makes the packages folder impossible to create.
  WriteText(places_.data_home / "mime", "a file where a folder should be");
  const Changes changes = RegisterForUser(places_, program_, kIcon);
  EXPECT_FALSE(changes.mime);
  EXPECT_TRUE(changes.applications);
  EXPECT_TRUE(fs::exists(places_.config_home / "mimeapps.list"));
  // Only the MIME part fails, and the applications part and mimeapps.list still go ahead.
  ASSERT_EQ(changes.failures.size(), 1u);
  // The folder that could not be made is named, with its own reason.
  EXPECT_EQ(changes.failures[0].Message(),
            PathText(places_.data_home / "mime/packages") + ": cannot be created: Not a directory");
}

// A file of the registration that is a folder or a FIFO is named among the
// failures, and the rest is registered (each start runs in a child that an
// alarm would end if it waited).
TEST_F(Registration, AFolderOrAFifoWhereAFileShouldBeIsReportedAndPassedOver) {
  // Each of the three files is tried once as a folder and once as a FIFO, with a fresh home every
  // time.
  const fs::path files[] = {places_.config_home / "mimeapps.list",
                            places_.config_home / "user-dirs.dirs",
                            places_.data_home / "applications/itemview.desktop"};
  for (const fs::path& file : files) {
    for (const bool fifo : {false, true}) {
      SCOPED_TRACE(file.string() + (fifo ? " as a FIFO" : " as a folder"));
      fs::remove_all(home_);
      fs::create_directories(file.parent_path());
      if (fifo)
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
      else
        fs::create_directories(file);
      // Opening a FIFO for reading blocks until a writer comes, so the registration runs in a
      // child, and alarm(5) ends it with SIGALRM if it waits.
      const pid_t child = fork();
      if (child == 0) {
        alarm(5);
        const Changes changes = RegisterForUser(places_, program_, kIcon);
        // The child's exit status carries the result: 0 only when the single failure names this
        // very file and the MIME part was still written.
        _exit(changes.failures.size() == 1 && changes.failures[0].path == PathText(file) &&
                      changes.mime
                  ? 0
                  : 1);
      }
      int status = 0;
      waitpid(child, &status, 0);
      // A child ended by a signal, such as the alarm's, is told apart from a wrong result in the
      // message.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                  : "not exactly that one failure");
      // Checked in the parent from the files the child left.
      EXPECT_TRUE(fs::exists(places_.data_home / "mime/packages/itemview.xml"));
    }
  }
}

// Uninstalling takes only what holds what the registration wrote: files of
// the same names with other content stay. The default line goes, and with it
// a [Default Applications] section that held nothing else.
TEST_F(Registration, UninstallRemovesOnlyWhatIsOurs) {
  const fs::path mime = places_.data_home / "mime/packages/itemview.xml";
  const fs::path entry = places_.data_home / "applications/itemview.desktop";
  const fs::path icon = places_.data_home / "icons/hicolor/32x32/apps/itemview.png";
  const fs::path mimeapps = places_.config_home / "mimeapps.list";
  // mimeapps.list did not exist before, so it now holds only the new section with our line.
  ASSERT_TRUE(RegisterForUser(places_, program_, kIcon).failures.empty());
  ASSERT_EQ(ReadText(mimeapps),
            "[Default Applications]\napplication/x-diablo-item=itemview.desktop;\n");
  // The entry and icon now hold other content, so uninstalling must leave them.
  WriteText(entry, "[Desktop Entry]\nName=Another program's\n");
  WriteText(icon, "another icon");
  EXPECT_TRUE(UnregisterForUser(places_, program_, kIcon).failures.empty());
  EXPECT_FALSE(fs::exists(mime));
  EXPECT_EQ(ReadText(entry), "[Desktop Entry]\nName=Another program's\n");
  EXPECT_EQ(ReadText(icon), "another icon");
  // The section held nothing but our line, so it goes too and the file is left empty.
  EXPECT_EQ(ReadText(mimeapps), "");

  // Between two other sections, the emptied section goes with one blank line, leaving a single
  // blank line between its neighbours.
  EXPECT_EQ(WithoutDefaultApplication("[Added Associations]\na/b=c.desktop;\n\n"
                                      "[Default Applications]\n"
                                      "application/x-diablo-item=itemview.desktop;\n\n"
                                      "[Other]\nx=y\n"),
            "[Added Associations]\na/b=c.desktop;\n\n[Other]\nx=y\n");
}

TEST_F(Registration, NoDefaultWithoutTheDesktopEntry) {
  // With a file where the applications folder should be, the desktop entry cannot be written.
  WriteText(places_.data_home / "applications", "a file where a folder should be");
  const Changes changes = RegisterForUser(places_, program_, kIcon);
  EXPECT_FALSE(changes.applications);
  // A default would name an entry that was never written, so mimeapps.list is not even made.
  EXPECT_FALSE(fs::exists(places_.config_home / "mimeapps.list"))
      << "no default to a missing entry";
  EXPECT_FALSE(changes.failures.empty());
}

TEST_F(Registration, TheUsersOwnTemplateIsLeftAlone) {
  // The templates folder is set, and the user's file there has the template's name but not its
  // content.
  WriteText(places_.config_home / "user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n");
  const fs::path item = home_ / "Templates/Item.ITM";
  WriteText(item, "my own item");
  EXPECT_TRUE(RegisterForUser(places_, program_, kIcon).failures.empty());
  EXPECT_EQ(ReadText(item), "my own item");
  (void)UnregisterForUser(places_, program_, kIcon);
  EXPECT_EQ(ReadText(item), "my own item");
}

// A mimeapps.list the user cannot read (only root could): never rewritten,
// and the failure is named.
TEST_F(Registration, AMimeappsListThatCannotBeReadIsNeverRewritten) {
  // Needed to drop root below; without root, the file's mode alone makes it unreadable.
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const fs::path mimeapps = places_.config_home / "mimeapps.list";
  WriteText(mimeapps, "[Default Applications]\ntext/plain=secret.desktop;\n");
  // Mode 0200 lets the owner write but not read.
  ASSERT_EQ(chmod(mimeapps.c_str(), 0200), 0);
  // Root can read the file whatever its mode, so under root the home is handed to nobody and the
  // child becomes nobody before registering.
  if (geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(home_))
      ASSERT_EQ(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown(home_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  const pid_t child = fork();
  if (child == 0) {
    // The group changes first, because after setuid the process could no longer change it. Exit 2
    // tells a failed drop apart from a wrong result.
    if (geteuid() == 0 && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(2);
    const Changes changes = RegisterForUser(places_, program_, kIcon);
    // 0 only when the one failure is mimeapps.list, with the reason that it could not be read.
    _exit(changes.failures.size() == 1 && changes.failures[0].path == PathText(mimeapps) &&
                  changes.failures[0].reason == "cannot be read, so it is left as it is"
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The mode is restored so the parent can read the file and see it unchanged.
  ASSERT_EQ(chmod(mimeapps.c_str(), 0600), 0);
  EXPECT_EQ(ReadText(mimeapps), "[Default Applications]\ntext/plain=secret.desktop;\n");
  // The rest of the registration went ahead despite the unreadable file.
  EXPECT_TRUE(fs::exists(places_.data_home / "applications/itemview.desktop"));
}

TEST_F(Registration, AnInstallationWithItsEntryNeedsNoRegistration) {
  const fs::path prefix = home_ / "usr";
  const fs::path program = prefix / "bin/itemview";
  const fs::path entry = prefix / "share/applications/itemview.desktop";
  // The program lies under prefix/bin, but prefix/share/applications has no entry yet.
  EXPECT_FALSE(InstalledWithEntry(program, places_));  // no entry

  WriteText(entry, DesktopEntry(program));
  // An entry holding exactly DesktopEntry(program) in prefix/share/applications counts as the
  // installation's own.
  EXPECT_TRUE(InstalledWithEntry(program, places_));
  // A program outside prefix/bin does not match the entry under prefix/share.
  EXPECT_FALSE(InstalledWithEntry(prefix / "libexec/itemview", places_));  // not in <prefix>/bin

  WriteText(entry, DesktopEntry("/elsewhere/bin/itemview"));  // another program's entry
  EXPECT_FALSE(InstalledWithEntry(program, places_));

  // The user's own applications folder holds what the registration wrote:
  // that is no installation.
  const Places own = {home_, prefix / "share", home_ / "config", {}};
  WriteText(entry, DesktopEntry(program));
  EXPECT_FALSE(InstalledWithEntry(program, own));
}

// ---- with the real desktop tools ---------------------------------------------

// Runs a command (no shell) and gives its standard output, trimmed, and its
// exit status.
struct Output {
  std::string text;
  int status;
};
// The child's standard output, and its standard error when with_stderr is set, go to the pipe's
// write end. The parent reads to end of file before it waits, so a child with much output does not
// stall on a full pipe.
Output RunTool(std::vector<std::string> args, bool with_stderr = false) {
  std::array<int, 2> pipe_ends{};
  EXPECT_EQ(pipe(pipe_ends.data()), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  if (with_stderr) posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  // The child closes the read end it inherited.
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  // argv points into args, which this call holds by value until the spawn is done.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must close, or read would never see end of file.
  close(pipe_ends[1]);
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t n; (n = read(pipe_ends[0], buffer.data(), buffer.size())) > 0;)
    text.append(buffer.data(), static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  int status = -1;
  // When spawning failed there is no child to wait for, and status stays -1.
  if (spawned == 0) waitpid(child, &status, 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // The text has lost its trailing newlines and spaces by now. A failed spawn, or a child ended by
  // a signal, gives -1 as its status.
  return {text, spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Takes the value after the key up to the end of its line, so "standard::content-type:
// application/x-mif" gives "application/x-mif". Without the key the whole output is returned, and
// it then shows in the failed comparison.
std::string GioContentType(const fs::path& file) {
  const std::string info =
      RunTool({"gio", "info", "--attributes=standard::content-type", file.string()}).text;
  const std::string key = "standard::content-type: ";
  const std::size_t at = info.find(key);
  return at == std::string::npos
             ? info
             : info.substr(at + key.size(), info.find('\n', at) - at - key.size());
}

// Uses the standard folders under the private home and points the environment at them, so the
// tools started by RunTool read and write there.
class DesktopTools : public Registration {
 protected:
  void SetUp() override {
    Registration::SetUp();
    places_ = {home_, home_ / ".local/share", home_ / ".config", {}};
    // A headless machine with no desktop running: the tools' generic ways.
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_DATA_HOME", places_.data_home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", places_.config_home.c_str(), 1);
    // Any desktop or system directory variable from the machine running the tests is removed, so
    // the tools look nowhere else.
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
      unsetenv(name);
  }

  // Copies a sample from the source tree under a new name, so the same item is seen with different
  // extension cases.
  fs::path Sample(const char* name, const char* as) const {
    fs::path copy = home_ / "items" / as;
    fs::create_directories(copy.parent_path());
    fs::copy_file(fs::path(ITEMVIEW_SOURCE_DIR) / "samples" / name, copy);
    return copy;
  }
};

TEST_F(DesktopTools, RecogniseItemFilesOfAllThreeNamesAndOpenThemWithThisProgram) {
  Changes changes = RegisterForUser(places_, program_, kIcon);
  // The databases are rebuilt from what the registration changed; the two caches checked below
  // show that they were.
  RefreshDatabases(places_, changes);
  EXPECT_TRUE(changes.failures.empty());
  ASSERT_TRUE(fs::exists(places_.data_home / "mime/mime.cache"))
      << "update-mime-database did not run";
  ASSERT_TRUE(fs::exists(places_.data_home / "applications/mimeinfo.cache"))
      << "update-desktop-database did not run";

  // The extension appears in capitals, small letters and mixed case, and .MIF comes from two
  // samples.
  const fs::path items[] = {Sample("GladiatorsBane.ITM", "a.ITM"),
                            Sample("GladiatorsBane.DIE", "b.die"),
                            Sample("GladiatorsBane.MIF", "c.Mif"),
                            Sample("ShortSword.MIF", "d.MIF"), Sample("ShortSword.MIF", "e.mif")};
  for (const fs::path& item : items) {
    EXPECT_EQ(RunTool({"xdg-mime", "query", "filetype", item.string()}).text, kMimeType) << item;
    EXPECT_EQ(GioContentType(item), kMimeType) << item;
  }
  // FrameMaker's files stay FrameMaker's, for both tools, in any case.
  for (const char* name : {"drawing.mif", "DRAWING.MIF"}) {
    const fs::path frame = home_ / "items" / name;
    // The content is FrameMaker's, so the shared .mif extension must not turn it into an item.
    WriteText(frame, "<MIFFile 7.00> # Generated by FrameMaker\n<Units Uin>\n");
    EXPECT_EQ(RunTool({"xdg-mime", "query", "filetype", frame.string()}).text, "application/x-mif")
        << name;
    EXPECT_EQ(GioContentType(frame), "application/x-mif") << name;
  }

  EXPECT_EQ(RunTool({"xdg-mime", "query", "default", std::string(kMimeType)}).text, kDesktopId);
  // desktop-file-validate prints nothing and ends with 0 for a valid entry.
  const Output valid = RunTool(
      {"desktop-file-validate", (places_.data_home / "applications/itemview.desktop").string()});
  EXPECT_EQ(valid.status, 0) << valid.text;
  EXPECT_EQ(valid.text, "");
}

// The real openers start the program on an item file: xdg-open without a
// desktop (it takes Exec's first word literally) and GLib's gio open (which
// needs the first word to exist before %% becomes %).
TEST_F(DesktopTools, TheOpenersStartTheProgramOnAnItemFile) {
  const fs::path log = home_ / "opened";
  // Writes a shell script at path that appends its arguments as one line to the log, and makes it
  // executable for its owner.
  const auto opener = [&](const fs::path& path) {
    WriteText(path, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log.string() + "'\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  };
  const auto opened = [&] {
    // The opener may finish after the tool returns, so this waits up to 100 × 50 ms = 5 s for the
    // log. It then removes the log for the next case.
    for (int tries = 0; tries < 100 && !fs::exists(log); ++tries) usleep(50'000);
    std::string text = ReadText(log);
    fs::remove(log);
    return text;
  };
  const fs::path item = Sample("ShortSword.ITM", "Short Sword.ITM");
  const struct {
    fs::path program;
    bool xdg_open;  // xdg-open without a desktop can start it
  } cases[] = {{opener(home_ / "bin/itemview"), true},
               {opener(home_ / "100%/itemview"), false},
               {opener(home_ / "my games/itemview"), false}};
  for (const auto& c : cases) {
    // Each case registers again, so the entry follows the new program.
    Changes changes = RegisterForUser(places_, c.program, kIcon);
    RefreshDatabases(places_, changes);
    ASSERT_TRUE(changes.failures.empty()) << c.program;
    const Output gio = RunTool({"gio", "open", item.string()}, true);
    EXPECT_EQ(gio.status, 0) << c.program << "\n" << gio.text;
    EXPECT_EQ(opened(), item.string() + "\n") << c.program << " with gio open";
    if (c.xdg_open) {
      // A display, but no desktop environment: xdg-open's generic way.
      const Output xdg = RunTool({"env", "DISPLAY=:9", "xdg-open", item.string()}, true);
      EXPECT_EQ(xdg.status, 0) << c.program << "\n" << xdg.text;
      EXPECT_EQ(opened(), item.string() + "\n") << c.program << " with xdg-open";
    }
  }
}

// A default the user chose survives every start; one naming an entry that
// no longer exists is replaced.
TEST_F(DesktopTools, TheUsersDefaultApplicationSurvivesEveryStart) {
  // Lets the program run without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  WriteText(places_.data_home / "applications/mine.desktop",
            "[Desktop Entry]\nType=Application\nName=Mine\nExec=true %f\n"
            "MimeType=application/x-diablo-item;\n");
  // The user makes mine.desktop the default through xdg-mime itself.
  ASSERT_EQ(RunTool({"xdg-mime", "default", "mine.desktop", std::string(kMimeType)}).status, 0);
  // Two starts in a row, so a default kept once must be kept again.
  for (int start = 0; start < 2; ++start) {
    EXPECT_EQ(RunTool({ITEMVIEW_PROGRAM, "/SETUP"}).status, 0);
    EXPECT_EQ(RunTool({"xdg-mime", "query", "default", std::string(kMimeType)}).text,
              "mine.desktop");
  }
  fs::remove(places_.data_home / "applications/mine.desktop");
  // With mine.desktop gone, the next start puts its own entry back as the default.
  EXPECT_EQ(RunTool({ITEMVIEW_PROGRAM, "/SETUP"}).status, 0);
  EXPECT_EQ(RunTool({"xdg-mime", "query", "default", std::string(kMimeType)}).text, kDesktopId);
}

// "/SETUP" that cannot register says what failed and ends with 1. Here the
// user is nobody and HOME is not set: the home folder comes from the user
// database (/nonexistent), not /, and cannot be written.
TEST_F(DesktopTools, SetupThatCannotRegisterSaysWhyAndFails) {
  const passwd* nobody = getpwnam("nobody");
  // Only root can become nobody.
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root to become nobody";
  const std::string home = nobody->pw_dir;
  ASSERT_FALSE(fs::exists(home)) << "nobody's home must not exist for this test";
  // setpriv drops to nobody, and env clears HOME and the XDG home variables, so the program has
  // only the user database to find its home.
  const Output setup = RunTool({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                "env", "-u", "HOME", "-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME",
                                "QT_QPA_PLATFORM=offscreen", ITEMVIEW_PROGRAM, "/SETUP"},
                               true);
  EXPECT_EQ(setup.status, 1) << setup.text;
  EXPECT_NE(setup.text.find("itemview: " + home +
                            "/.local/share/mime/packages: cannot be created: Permission denied\n"),
            std::string::npos)
      << setup.text;
  // No message may name a path under / itself, which would mean an empty home was used.
  EXPECT_EQ(setup.text.find("itemview: /.local"), std::string::npos) << setup.text;

  // An ordinary start with the same failure shows its window and says
  // nothing (ended here after two seconds).
  const Output start =
      RunTool({"timeout", "2", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
               "env", "-u", "HOME", "QT_QPA_PLATFORM=offscreen", ITEMVIEW_PROGRAM},
              true);
  // 124 is the status timeout gives when it ends the command, so the window was still running, and
  // nothing was printed.
  EXPECT_EQ(start.status, 124) << "the window ran until the timeout\n" << start.text;
  EXPECT_EQ(start.text.find("itemview:"), std::string::npos) << start.text;
}

// "/UNINSTALL" (any case) takes back what the registration wrote, and only
// that.
TEST_F(DesktopTools, UninstallRemovesWhatTheRegistrationWrote) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A templates folder is set so the blank item is written and later taken back.
  WriteText(places_.config_home / "user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n");
  // CRLF defaults that must come back byte for byte after uninstalling.
  const std::string others = "[Default Applications]\r\ntext/plain=gedit.desktop;\r\n";
  WriteText(places_.config_home / "mimeapps.list", others);
  // The switch is given in small letters here; the uninstall below uses mixed case, then capitals.
  ASSERT_EQ(RunTool({ITEMVIEW_PROGRAM, "/setup"}).status, 0);
  const fs::path item = Sample("ShortSword.ITM", "a.ITM");
  ASSERT_EQ(RunTool({"xdg-mime", "query", "filetype", item.string()}).text, kMimeType);
  ASSERT_TRUE(fs::exists(home_ / "Templates/Item.ITM"));

  const Output uninstall = RunTool({ITEMVIEW_PROGRAM, "/Uninstall"}, true);
  EXPECT_EQ(uninstall.status, 0) << uninstall.text;
  for (const char* gone : {"mime/packages/itemview.xml", "applications/itemview.desktop",
                           "icons/hicolor/32x32/apps/itemview.png"})
    EXPECT_FALSE(fs::exists(places_.data_home / gone)) << gone;
  EXPECT_FALSE(fs::exists(home_ / "Templates/Item.ITM"));
  // Only our line was added and removed, so the file returns to what it was, CRLF and all.
  EXPECT_EQ(ReadText(places_.config_home / "mimeapps.list"), others);
  EXPECT_NE(RunTool({"xdg-mime", "query", "filetype", item.string()}).text, kMimeType);
  EXPECT_NE(GioContentType(item), kMimeType);
  // No default remains for the type.
  EXPECT_EQ(RunTool({"xdg-mime", "query", "default", std::string(kMimeType)}).text, "");
  // Nothing left to remove is no failure.
  EXPECT_EQ(RunTool({ITEMVIEW_PROGRAM, "/UNINSTALL"}).status, 0);
}

// The program itself registers at start and ends at once with "/SETUP".
TEST_F(DesktopTools, SetupRegistersTheRunningProgramAndEnds) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const Output setup = RunTool({ITEMVIEW_PROGRAM, "/setup"});
  EXPECT_EQ(setup.status, 0);
  const std::string entry = ReadText(places_.data_home / "applications/itemview.desktop");
  // The entry names the program by its canonical path, so the expected text is built from the
  // resolved path too.
  EXPECT_EQ(entry, DesktopEntry(fs::canonical(ITEMVIEW_PROGRAM)));
  // update-mime-database ran as part of the setup.
  EXPECT_TRUE(fs::exists(places_.data_home / "mime/mime.cache"));
  EXPECT_EQ(RunTool({"xdg-mime", "query", "default", std::string(kMimeType)}).text, kDesktopId);
}

// "--help" and "--version" print and end before Qt starts: no display is
// needed, and nothing is registered.
TEST_F(DesktopTools, HelpAndVersionPrintWithoutADisplayOrARegistration) {
  // env removes every display setting, so a start that needed Qt would fail.
  const std::vector<std::string> no_display = {
      "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", ITEMVIEW_PROGRAM};
  std::vector<std::string> help = no_display, version = no_display;
  help.push_back("--help");
  version.push_back("--version");
  const Output usage = RunTool(help, true);
  EXPECT_EQ(usage.status, 0) << usage.text;
  EXPECT_TRUE(usage.text.starts_with("Usage: itemview [FILE]\n")) << usage.text;
  for (const char* name : {"/SETUP", "/UNINSTALL", "--version"})
    EXPECT_NE(usage.text.find(name), std::string::npos) << name;
  const Output shown = RunTool(version, true);
  EXPECT_EQ(shown.status, 0);
  // The version is a single line starting with the program's name.
  EXPECT_TRUE(shown.text.starts_with("itemview ") && shown.text.find('\n') == std::string::npos)
      << shown.text;
  // No mime folder means nothing was registered.
  EXPECT_FALSE(fs::exists(places_.data_home / "mime")) << "registered";
}

// Of several arguments the first existing file is opened, not their joined
// text: seen in the files the running window opens (ended after three
// seconds).
TEST_F(DesktopTools, OfSeveralArgumentsTheFirstExistingFileOpens) {
  // Skipped where strace is not installed.
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace missing";
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path first = Sample("ShortSword.DIE", "First.DIE");
  const fs::path second = Sample("ShortSword.ITM", "Second.ITM");
  const fs::path missing = home_ / "items/Missing.ITM";
  const fs::path trace = home_ / "trace";
  // strace follows every child (-f) and logs each openat to the trace file, while timeout ends the
  // window after three seconds.
  const Output run =
      RunTool({"strace", "-f", "-qq", "-e", "trace=openat", "-o", trace.string(), "timeout", "3",
               ITEMVIEW_PROGRAM, missing.string(), first.string(), second.string()},
              true);
  EXPECT_EQ(run.status, 124) << "the window ran until the timeout\n" << run.text;
  const std::string opened = ReadText(trace);
  // The first existing argument is opened read-only; the missing file before it and the file after
  // it never appear at all.
  EXPECT_NE(opened.find('"' + first.string() + "\", O_RDONLY"), std::string::npos) << opened;
  for (const fs::path& other : {second, missing})
    EXPECT_EQ(opened.find(other.string()), std::string::npos) << other << '\n' << opened;
}

}  // namespace
}  // namespace itemview::desktop
