#include "shell/linux_desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "item/file_io.h"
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

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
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
// discarded, and waits for it. Whether it worked changes nothing.
void RunQuietly(const char* tool, const std::string& argument) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string name(tool);
  std::string arg(argument);
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, tool, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::string_view MimePackage() { return data::kMimePackage; }

std::string ExecArgument(std::string_view path) {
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
  if (at != std::string::npos)
    entry.replace(at, kExecPlaceholder.size(), ExecArgument(program.string()));
  return entry;
}

std::string WithDefaultApplication(std::string_view mimeapps) {
  const std::string ours = std::string(kMimeType) + "=" + std::string(kDesktopId) + ";\n";

  // The file's lines, each with its own line end (the last may have none).
  std::vector<std::string> lines;
  for (std::size_t position = 0; position < mimeapps.size();) {
    const std::size_t end = std::min(mimeapps.find('\n', position), mimeapps.size() - 1) + 1;
    lines.emplace_back(mimeapps.substr(position, end - position));
    position = end;
  }
  if (!lines.empty() && !lines.back().ends_with('\n')) lines.back() += '\n';

  std::string result;
  bool in_defaults = false;
  bool written = false;
  std::size_t insert_at = std::string::npos;  // after the section's last entry
  for (const std::string& line : lines) {
    const std::string_view text = Trim(std::string_view(line).substr(0, line.size() - 1));
    if (text.starts_with('[')) {
      in_defaults = text == "[Default Applications]";
    } else if (in_defaults && Trim(text.substr(0, text.find('='))) == kMimeType &&
               text.find('=') != std::string_view::npos) {
      if (!written) result += ours;  // our one key, once, where it was
      written = true;
      continue;
    }
    result += line;
    if (in_defaults && insert_at == std::string::npos) insert_at = result.size();
    if (in_defaults && !text.empty() && !text.starts_with('#')) insert_at = result.size();
  }
  if (written) return result;
  if (insert_at != std::string::npos) return result.insert(insert_at, ours);
  if (!result.empty()) result += '\n';
  return result + "[Default Applications]\n" + ours;
}

Places PlacesFromEnvironment() {
  Places places;
  places.home = FromEnvironment("HOME", "/");
  places.data_home = FromEnvironment("XDG_DATA_HOME", places.home / ".local/share");
  places.config_home = FromEnvironment("XDG_CONFIG_HOME", places.home / ".config");
  return places;
}

std::optional<fs::path> TemplatesFolder(const Places& places) {
  const std::optional<std::string> dirs = ReadAll(places.config_home / "user-dirs.dirs");
  if (!dirs) return std::nullopt;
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
  fs::create_directories(path.parent_path(), ec);
  const Status written = WriteFileSafely(path, bytes);
  if (!written) return written.error();
  return true;
}

Changes RegisterForUser(const Places& places, const fs::path& program,
                        std::span<const std::uint8_t> icon_png) {
  const auto wrote = [](const Result<bool>& result) { return result.ok() && result.value(); };
  Changes changes;
  changes.mime =
      wrote(WriteIfChanged(places.data_home / "mime/packages/itemview.xml", Bytes(MimePackage())));
  changes.applications = wrote(
      WriteIfChanged(places.data_home / "applications" / kDesktopId, Bytes(DesktopEntry(program))));
  (void)WriteIfChanged(
      places.data_home / "icons/hicolor/32x32/apps" / (std::string(kIconName) + ".png"), icon_png);

  const fs::path mimeapps = places.config_home / "mimeapps.list";
  const std::optional<std::string> old = ReadAll(mimeapps);
  (void)WriteIfChanged(mimeapps, Bytes(WithDefaultApplication(old.value_or(std::string()))), old);

  if (const std::optional<fs::path> templates = TemplatesFolder(places))
    (void)WriteIfChanged(*templates / "Item.ITM", FileImage(ItemFormat::ITM, ItemRecord{}));
  return changes;
}

void RefreshDatabases(const Places& places, Changes changes) {
  if (changes.mime) RunQuietly("update-mime-database", (places.data_home / "mime").string());
  if (changes.applications)
    RunQuietly("update-desktop-database", (places.data_home / "applications").string());
}

bool InstalledWithEntry(const fs::path& program, const Places& places) {
  const fs::path bin = program.parent_path();
  if (bin.filename() != "bin") return false;
  const fs::path applications = bin.parent_path() / "share/applications";
  std::error_code ec;
  if (fs::equivalent(applications, places.data_home / "applications", ec)) return false;
  return ReadAll(applications / kDesktopId) == DesktopEntry(program);
}

void RegisterFileTypesForThisProgram(std::span<const std::uint8_t> icon_png) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  const Places places = PlacesFromEnvironment();
  if (InstalledWithEntry(program, places)) return;
  RefreshDatabases(places, RegisterForUser(places, program, icon_png));
}

}  // namespace itemview::desktop
