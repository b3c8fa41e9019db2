#include "shell/linux_desktop.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "io/file_io.h"
#include "io/path_text.h"
#include "item/item_file.h"
#include "shell/linux_desktop_data.h"

extern char** environ;

namespace itemview::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExecPlaceholder = "@ITEMVIEW_EXEC@";

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The most a file of the registration is read: far more than any holds.
constexpr std::size_t kMostRead = std::size_t{1} << 24;

// The whole file; nothing when it is not there, an error when it is there
// but cannot be read. Only a regular file is read, without waiting: a
// folder, a FIFO or a device where a file should be is an error.
Result<std::optional<std::string>> ReadIfThere(const fs::path& path) {
  std::error_code ec;
  if (fs::status(path, ec).type() == fs::file_type::not_found) return std::optional<std::string>();
  auto bytes = ReadPrefix(path, kMostRead);
  if (!bytes) return bytes.error();
  return std::optional<std::string>(std::in_place, bytes.value().begin(), bytes.value().end());
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAll(const fs::path& path) {
  auto text = ReadIfThere(path);
  return text ? std::move(text).value() : std::nullopt;
}

fs::path FromEnvironment(const char* name, const fs::path& fallback) {
  const char* value = std::getenv(name);
  // Relative values are invalid and ignored, as the base-directory rules say.
  if (value && *value == '/') return value;
  return fallback;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Runs a tool by name with a fixed argument list, no shell, its output
// discarded, and waits for it. True when it ran and succeeded.
bool RunQuietly(const char* tool, const std::string& argument) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string name(tool);
  std::string arg(argument);
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t child = 0;
  int status = -1;
  if (posix_spawnp(&child, tool, &actions, nullptr, argv, environ) == 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return status == 0;
}

// The file's lines, each with its own line end (the last may have none).
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t end = std::min(text.find('\n', position), text.size() - 1) + 1;
    lines.emplace_back(text.substr(position, end - position));
    position = end;
  }
  return lines;
}

// The line end of a file's first line: CRLF or LF.
std::string LineEnd(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

// A line of mimeapps.list without its line end and blanks.
std::string_view Text(const std::string& line) {
  std::string_view text = line;
  if (text.ends_with('\n')) text.remove_suffix(1);
  return Trim(text);
}

// The value of the item type's key in a line of [Default Applications].
std::optional<std::string_view> OurKeysValue(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || Trim(text.substr(0, equals)) != kMimeType)
    return std::nullopt;
  return Trim(text.substr(equals + 1));
}

std::string OurLine(std::string_view eol) {
  return std::string(kMimeType) + "=" + std::string(kDesktopId) + ";" + std::string(eol);
}

// Removes the file when it is there; true when it was.
bool RemoveIfThere(const fs::path& path, Changes& changes) {
  std::error_code ec;
  const bool removed = fs::remove(path, ec);
  if (ec)
    changes.failures.push_back(
        {ErrorCode::Io, PathText(path), "cannot be removed: " + ec.message()});
  return removed;
}

// Removes the file when it holds exactly `ours`: a file of the same name
// that someone else wrote, or changed, stays. True when it was removed.
bool RemoveIfOurs(const fs::path& path, std::span<const std::uint8_t> ours, Changes& changes) {
  const std::optional<std::string> file = ReadAll(path);
  if (!file ||
      !std::equal(file->begin(), file->end(), ours.begin(), ours.end(),
                  [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
    return false;
  return RemoveIfThere(path, changes);
}

void Note(Changes& changes, const Result<bool>& result) {
  if (!result) changes.failures.push_back(result.error());
}

std::vector<std::uint8_t> BlankItem() { return FileImage(ItemFormat::ITM, ItemRecord{}); }

}  // namespace

std::string_view MimePackage() { return data::kMimePackage; }

std::string ExecArgument(std::string_view path) {
  if (!path.empty() && path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string_view::npos) {
    std::string bare;
    for (const char c : path) bare += c == '%' ? std::string("%%") : std::string(1, c);
    return bare;
  }
  // Inside double quotes the Exec rules want ", `, $ and \ escaped with a
  // backslash, and % doubled; the value as a whole is a string, so every
  // backslash is then doubled again, and a line break written as \n.
  std::string quoted = "\"";
  for (const char c : path) {
    switch (c) {
      case '"':
      case '`':
      case '$':
        quoted += "\\\\";
        quoted += c;
        break;
      case '\\':
        quoted += "\\\\\\\\";
        break;
      case '%':
        quoted += "%%";
        break;
      case '\n':
        quoted += "\\n";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

std::string DesktopEntry(const fs::path& program) {
  std::string entry(data::kDesktopTemplate);
  const std::size_t at = entry.find(kExecPlaceholder);
  const std::string path = program.string();
  const std::string exec = (path.find('%') != std::string::npos ? "env " : "") + ExecArgument(path);
  if (at != std::string::npos) entry.replace(at, kExecPlaceholder.size(), exec);
  return entry;
}

namespace {

// Whether the default the user has set for our type names an entry that
// exists: the first such key in [Default Applications] counts.
bool UsersChoiceStands(const std::vector<std::string>& lines,
                       const std::function<bool(std::string_view id)>& entry_exists) {
  bool in_defaults = false;
  for (const std::string& line : lines) {
    const std::string_view text = Text(line);
    if (text.starts_with('[')) in_defaults = text == "[Default Applications]";
    const auto value = in_defaults ? OurKeysValue(text) : std::nullopt;
    if (!value) continue;
    for (std::size_t start = 0; start < value->size();) {
      const std::size_t end = std::min(value->find(';', start), value->size());
      const std::string_view id = Trim(value->substr(start, end - start));
      if (!id.empty() && entry_exists(id)) return true;
      start = end + 1;
    }
    return false;
  }
  return false;
}

}  // namespace

std::string WithDefaultApplication(std::string_view mimeapps,
                                   const std::function<bool(std::string_view id)>& entry_exists) {
  const std::string eol = LineEnd(mimeapps);
  std::vector<std::string> lines = Lines(mimeapps);
  if (!lines.empty() && !lines.back().ends_with('\n')) lines.back() += eol;
  if (UsersChoiceStands(lines, entry_exists)) return std::string(mimeapps);

  std::string result;
  bool in_defaults = false;
  bool written = false;
  std::size_t insert_at = std::string::npos;  // after the section's last entry
  for (const std::string& line : lines) {
    const std::string_view text = Text(line);
    if (text.starts_with('[')) {
      in_defaults = text == "[Default Applications]";
    } else if (in_defaults && OurKeysValue(text)) {
      if (!written) result += OurLine(line.ends_with("\r\n") ? "\r\n" : "\n");  // once, in place
      written = true;
      continue;
    }
    result += line;
    if (in_defaults && insert_at == std::string::npos) insert_at = result.size();
    if (in_defaults && !text.empty() && !text.starts_with('#')) insert_at = result.size();
  }
  if (written) return result;
  if (insert_at != std::string::npos) return result.insert(insert_at, OurLine(eol));
  if (!result.empty()) result += eol;
  return result + "[Default Applications]" + eol + OurLine(eol);
}

std::string WithoutDefaultApplication(std::string_view mimeapps) {
  std::string result;
  bool in_defaults = false;
  // Where the current [Default Applications] section starts in `result`,
  // whether our line was taken out of it, and whether it holds anything but
  // blank lines.
  std::size_t section = std::string::npos;
  bool removed = false;
  bool holds = false;
  const auto close_section = [&] {
    if (section != std::string::npos && removed && !holds) result.resize(section);
    section = std::string::npos;
  };
  for (const std::string& line : Lines(mimeapps)) {
    const std::string_view text = Text(line);
    if (text.starts_with('[')) {
      close_section();
      in_defaults = text == "[Default Applications]";
      if (in_defaults) {
        section = result.size();
        removed = holds = false;
      }
      result += line;
      continue;
    }
    const auto value = in_defaults ? OurKeysValue(text) : std::nullopt;
    if (value && (*value == kDesktopId || *value == std::string(kDesktopId) + ";")) {
      removed = true;
      continue;
    }
    holds = holds || (in_defaults && !text.empty());
    result += line;
  }
  close_section();
  return result;
}

Result<Places> PlacesFromEnvironment() {
  Places places;
  places.home = FromEnvironment("HOME", {});
  if (places.home.empty()) {
    // No HOME (a service, sudo -i, env -i): the user database knows.
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/')
      return Error{ErrorCode::Io, "HOME", "is not set and the user database names no home folder"};
    places.home = user->pw_dir;
  }
  places.data_home = FromEnvironment("XDG_DATA_HOME", places.home / ".local/share");
  places.config_home = FromEnvironment("XDG_CONFIG_HOME", places.home / ".config");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  const std::string_view list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (list.substr(start, end - start).starts_with('/'))
      places.data_dirs.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return places;
}

std::optional<fs::path> TemplatesFolder(const Places& places, std::vector<Error>* failures) {
  const auto read = ReadIfThere(places.config_home / "user-dirs.dirs");
  if (!read && failures) failures->push_back(read.error());
  if (!read || !read.value()) return std::nullopt;
  const std::optional<std::string>& dirs = read.value();
  constexpr std::string_view kKey = "XDG_TEMPLATES_DIR=";
  std::optional<fs::path> folder;
  std::size_t position = 0;
  while (position < dirs->size()) {
    std::size_t end = dirs->find('\n', position);
    if (end == std::string::npos) end = dirs->size();
    std::string_view line = Trim(std::string_view(*dirs).substr(position, end - position));
    position = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    line = line.substr(1, line.size() - 2);
    if (line.starts_with("$HOME")) {
      line.remove_prefix(5);
      if (line.find_first_not_of('/') == std::string_view::npos) {
        folder.reset();  // the home folder itself: no templates folder
        continue;
      }
      folder = places.home / fs::path(line).relative_path();
    } else if (line.starts_with('/')) {
      folder = fs::path(line);
    }
  }
  return folder;
}

Result<bool> WriteIfChanged(const fs::path& path, std::span<const std::uint8_t> bytes) {
  return WriteIfChanged(path, bytes, ReadAll(path));
}

Result<bool> WriteIfChanged(const fs::path& path, std::span<const std::uint8_t> bytes,
                            const std::optional<std::string>& old) {
  if (old && old->size() == bytes.size() &&
      std::equal(bytes.begin(), bytes.end(), old->begin(),
                 [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); }))
    return false;
  std::error_code ec;
  // Something that is not a file (a FIFO, a device) is not written into: it
  // could block or swallow the bytes.
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
    return Error{ErrorCode::Io, PathText(path), "is not a regular file"};
  fs::create_directories(path.parent_path(), ec);
  if (ec)
    return Error{ErrorCode::Io, PathText(path.parent_path()), "cannot be created: " + ec.message()};
  Status written = WriteFileSafely(path, bytes);
  if (!written) return written.error();
  return true;
}

Changes RegisterForUser(const Places& places, const fs::path& program,
                        std::span<const std::uint8_t> icon_png) {
  Changes changes;
  const auto write = [&](const fs::path& path, std::span<const std::uint8_t> bytes) {
    Result<bool> written = WriteIfChanged(path, bytes);
    Note(changes, written);
    return written;
  };
  const auto mime = write(places.data_home / "mime/packages/itemview.xml", Bytes(MimePackage()));
  changes.mime = mime.ok() && mime.value();
  const fs::path entry = places.data_home / "applications" / kDesktopId;
  const auto entry_written = write(entry, Bytes(DesktopEntry(program)));
  changes.applications = entry_written.ok() && entry_written.value();
  (void)write(places.data_home / "icons/hicolor/32x32/apps" / (std::string(kIconName) + ".png"),
              icon_png);

  // The default names our entry only once it is there.
  const fs::path mimeapps = places.config_home / "mimeapps.list";
  const auto read = ReadIfThere(mimeapps);
  const std::optional<std::string> old = read ? read.value() : std::nullopt;
  std::error_code ec;
  const auto entry_exists = [&](std::string_view id) {
    return fs::exists(places.data_home / "applications" / id, ec) ||
           std::any_of(places.data_dirs.begin(), places.data_dirs.end(), [&](const fs::path& dir) {
             return fs::exists(dir / "applications" / id, ec);
           });
  };
  if (entry_written && !read) {
    changes.failures.push_back(
        {ErrorCode::Io, PathText(mimeapps), "cannot be read, so it is left as it is"});
  } else if (entry_written) {
    const std::string wanted = WithDefaultApplication(old.value_or(""), entry_exists);
    Note(changes, WriteIfChanged(mimeapps, Bytes(wanted), old));
  }

  if (const std::optional<fs::path> templates = TemplatesFolder(places, &changes.failures)) {
    const fs::path blank = *templates / "Item.ITM";
    if (!fs::exists(fs::symlink_status(blank, ec))) (void)write(blank, BlankItem());
  }
  return changes;
}

Changes UnregisterForUser(const Places& places, const fs::path& program,
                          std::span<const std::uint8_t> icon_png) {
  Changes changes;
  changes.mime =
      RemoveIfOurs(places.data_home / "mime/packages/itemview.xml", Bytes(MimePackage()), changes);
  changes.applications = RemoveIfOurs(places.data_home / "applications" / kDesktopId,
                                      Bytes(DesktopEntry(program)), changes);
  RemoveIfOurs(places.data_home / "icons/hicolor/32x32/apps" / (std::string(kIconName) + ".png"),
               icon_png, changes);

  const fs::path mimeapps = places.config_home / "mimeapps.list";
  if (const std::optional<std::string> old = ReadAll(mimeapps))
    Note(changes, WriteIfChanged(mimeapps, Bytes(WithoutDefaultApplication(*old)), old));

  if (const std::optional<fs::path> templates = TemplatesFolder(places)) {
    RemoveIfOurs(*templates / "Item.ITM", BlankItem(), changes);
  }
  return changes;
}

void RefreshDatabases(const Places& places, Changes& changes) {
  const auto run = [&](const char* tool, const fs::path& folder) {
    if (!RunQuietly(tool, folder.string()))
      changes.failures.push_back({ErrorCode::Io, PathText(folder), std::string(tool) + " failed"});
  };
  if (changes.mime) run("update-mime-database", places.data_home / "mime");
  if (changes.applications) run("update-desktop-database", places.data_home / "applications");
}

bool InstalledWithEntry(const fs::path& program, const Places& places) {
  const fs::path bin = program.parent_path();
  if (bin.filename() != "bin") return false;
  const fs::path applications = bin.parent_path() / "share/applications";
  std::error_code ec;
  if (fs::equivalent(applications, places.data_home / "applications", ec)) return false;
  return ReadAll(applications / kDesktopId) == DesktopEntry(program);
}

std::vector<Error> RegisterFileTypesForThisProgram(std::span<const std::uint8_t> icon_png) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {{ErrorCode::Io, "/proc/self/exe", "cannot be read: " + ec.message()}};
  const Result<Places> places = PlacesFromEnvironment();
  if (!places) return {places.error()};
  if (InstalledWithEntry(program, places.value())) return {};
  Changes changes = RegisterForUser(places.value(), program, icon_png);
  RefreshDatabases(places.value(), changes);
  return changes.failures;
}

std::vector<Error> UnregisterFileTypesForThisUser(std::span<const std::uint8_t> icon_png) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {{ErrorCode::Io, "/proc/self/exe", "cannot be read: " + ec.message()}};
  const Result<Places> places = PlacesFromEnvironment();
  if (!places) return {places.error()};
  Changes changes = UnregisterForUser(places.value(), program, icon_png);
  RefreshDatabases(places.value(), changes);
  return changes.failures;
}

}  // namespace itemview::desktop
