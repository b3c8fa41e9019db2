// Registration with the Linux desktop for the current user, the way
// freedesktop file managers expect it: the item-file type in the MIME
// database, a desktop entry that opens it with this program (also the
// type's default application), the program's icon in the hicolor theme and
// the blank Item.ITM among the user's templates. Free of any window toolkit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/result.h"

namespace itemview::desktop {

inline constexpr std::string_view kMimeType = "application/x-diablo-item";
inline constexpr std::string_view kDesktopId = "itemview.desktop";
inline constexpr std::string_view kIconName = "itemview";

// The shared-mime-info package (itemview.xml): the type, its globs and the
// two item-file signatures.
std::string_view MimePackage();

// The desktop entry that starts `program` on one file. A program whose
// path holds a % is started through env: GLib looks for the Exec key's
// first word as it stands, before %% becomes %.
std::string DesktopEntry(const std::filesystem::path& program);

// A path as one argument of a desktop entry's Exec key: as it is when no
// character of it is reserved by the Exec rules (xdg-open without a desktop
// takes the first word literally), else in double quotes with the reserved
// characters escaped, then escaped once more as a string value; % doubled.
std::string ExecArgument(std::string_view path);

// mimeapps.list with this program as the item type's default application,
// unless the user's choice stands: the type already has a default naming a
// desktop entry that exists (`entry_exists` tells). Only that one line of
// [Default Applications] is added or replaced, every other line stays
// exactly as it was, and a new line ends as the file's lines do (CRLF).
std::string WithDefaultApplication(std::string_view mimeapps,
                                   const std::function<bool(std::string_view id)>& entry_exists);
// mimeapps.list without this program's default line, and without the
// [Default Applications] section when nothing but blank lines is left in it.
std::string WithoutDefaultApplication(std::string_view mimeapps);

// The user's folders, as the XDG base directories name them.
struct Places {
  std::filesystem::path home;                    // $HOME, else the user database's
  std::filesystem::path data_home;               // $XDG_DATA_HOME, else ~/.local/share
  std::filesystem::path config_home;             // $XDG_CONFIG_HOME, else ~/.config
  std::vector<std::filesystem::path> data_dirs;  // $XDG_DATA_DIRS
};
// Fails only when the user has no home folder at all.
Result<Places> PlacesFromEnvironment();

// XDG_TEMPLATES_DIR of the user's user-dirs.dirs; none when the user has no
// such entry or it names the home folder itself (which means "disabled").
// A user-dirs.dirs that is there but cannot be read (a folder, a FIFO) is
// added to `failures`.
std::optional<std::filesystem::path> TemplatesFolder(const Places& places,
                                                     std::vector<Error>* failures = nullptr);

// Writes `bytes` as the whole file, creating its folders, only when the file
// does not already hold exactly them. True when it wrote. Something there
// that is not a regular file (a FIFO, a device) is not written into.
Result<bool> WriteIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The same, given what the file holds now (nothing: it cannot be read).
Result<bool> WriteIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            const std::optional<std::string>& old);

// What a registration changed, and so which databases need refreshing, and
// what it could not do.
struct Changes {
  bool mime = false;          // the MIME package
  bool applications = false;  // the desktop entry
  std::vector<Error> failures;
};

// Writes every file of the registration that is missing or differs. A file
// that cannot be written is passed over; the others are still written. The
// default application is written only once the desktop entry is in place,
// never over the user's own choice, and never into a mimeapps.list that
// cannot be read; the template only where there is none (a different
// Item.ITM is the user's file). A file of the registration that is a folder,
// a FIFO or a device is named among the failures and never waited on.
Changes RegisterForUser(const Places& places, const std::filesystem::path& program,
                        std::span<const std::uint8_t> icon_png);

// Removes what RegisterForUser wrote for `program`, each file only while it
// holds what the registration wrote (a file of the same name with other
// content is someone else's): the MIME package, the desktop entry, the icon,
// this program's default line and a template that is still the blank item.
// Files that are not there are no failure.
Changes UnregisterForUser(const Places& places, const std::filesystem::path& program,
                          std::span<const std::uint8_t> icon_png);

// Runs update-mime-database and update-desktop-database on the user's
// folders, for what changed. Silent; waits for them; a tool that cannot be
// run or fails is added to the failures.
void RefreshDatabases(const Places& places, Changes& changes);

// True when `program` runs from an installed prefix (<prefix>/bin) whose
// share/applications, not the user's own, holds exactly the entry this
// program would write for itself: the installation registered everything.
bool InstalledWithEntry(const std::filesystem::path& program, const Places& places);

// The start-up registration: for the executable that runs (/proc/self/exe),
// in the user's folders, unless installed with its entry. Gives what
// failed; the caller decides whether anyone is told.
std::vector<Error> RegisterFileTypesForThisProgram(std::span<const std::uint8_t> icon_png);

// Undoes the registration of the executable that runs in the user's
// folders; gives what failed.
std::vector<Error> UnregisterFileTypesForThisUser(std::span<const std::uint8_t> icon_png);

}  // namespace itemview::desktop
