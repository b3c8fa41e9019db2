// Registration with the Linux desktop for the current user, the way
// freedesktop file managers expect it: the item-file type in the MIME
// database, a desktop entry that opens it with this program (also the
// type's default application), the program's icon in the hicolor theme and
// the blank Item.ITM among the user's templates. Free of any window toolkit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "item/result.h"

namespace itemview::desktop {

inline constexpr std::string_view kMimeType = "application/x-diablo-item";
inline constexpr std::string_view kDesktopId = "itemview.desktop";
inline constexpr std::string_view kIconName = "itemview";

// The shared-mime-info package (itemview.xml): the type, its globs and the
// two item-file signatures.
std::string_view MimePackage();

// The desktop entry that starts `program` on one file.
std::string DesktopEntry(const std::filesystem::path& program);

// A path as one argument of a desktop entry's Exec key: in double quotes,
// with the characters the Exec rules reserve escaped, then escaped once more
// as a string value.
std::string ExecArgument(std::string_view path);

// mimeapps.list with this program as the item type's default application:
// only that one line of [Default Applications] is added or replaced, every
// other line stays exactly as it was.
std::string WithDefaultApplication(std::string_view mimeapps);

// The user's folders, as the XDG base directories name them.
struct Places {
  std::filesystem::path home;
  std::filesystem::path data_home;    // $XDG_DATA_HOME, else ~/.local/share
  std::filesystem::path config_home;  // $XDG_CONFIG_HOME, else ~/.config
};
Places PlacesFromEnvironment();

// XDG_TEMPLATES_DIR of the user's user-dirs.dirs; none when the user has no
// such entry or it names the home folder itself (which means "disabled").
std::optional<std::filesystem::path> TemplatesFolder(const Places& places);

// Writes `bytes` as the whole file, creating its folders, only when the file
// does not already hold exactly them. True when it wrote.
Result<bool> WriteIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The same, given what the file holds now (nothing: it cannot be read).
Result<bool> WriteIfChanged(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            const std::optional<std::string>& old);

// What a registration changed, and so which databases need refreshing.
struct Changes {
  bool mime = false;          // the MIME package
  bool applications = false;  // the desktop entry
};

// Writes every file of the registration that is missing or differs. A file
// that cannot be written is passed over; the others are still written.
Changes RegisterForUser(const Places& places, const std::filesystem::path& program,
                        std::span<const std::uint8_t> icon_png);

// Runs update-mime-database and update-desktop-database on the user's
// folders, for what changed. Silent; waits for them.
void RefreshDatabases(const Places& places, Changes changes);

// True when `program` runs from an installed prefix (<prefix>/bin) whose
// share/applications, not the user's own, holds exactly the entry this
// program would write for itself: the installation registered everything.
bool InstalledWithEntry(const std::filesystem::path& program, const Places& places);

// The start-up registration: for the executable that runs (/proc/self/exe),
// in the user's folders, unless installed with its entry. Never fails
// visibly.
void RegisterFileTypesForThisProgram(std::span<const std::uint8_t> icon_png);

}  // namespace itemview::desktop
