#include "io/output_clashes.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "io/path_text.h"

namespace itemview {

namespace fs = std::filesystem;

namespace {

// Names one file whatever its spelling: device and inode (volume and file
// ID on Windows) of a file that exists; for a file still to be written, its
// folder's and its name, in upper case on Windows, where names ignore case.
struct FileKey {
  std::uint64_t device = 0, file = 0;
  std::string name;
  friend bool operator<(const FileKey& a, const FileKey& b) {
    return std::tie(a.device, a.file, a.name) < std::tie(b.device, b.file, b.name);
  }
};

std::optional<FileKey> Identity(const fs::path& path) {
#ifdef _WIN32
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileKey{info.dwVolumeSerialNumber,
                 (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                 {}};
#else
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileKey{st.st_dev, st.st_ino, {}};
#endif
}

// A name as the folders of this system compare names: in upper case on
// Windows, where names ignore case; as it is elsewhere.
fs::path Folded(const fs::path& name) {
#ifdef _WIN32
  std::wstring upper = name.wstring();
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  return upper;
#else
  return name;
#endif
}

// The name in ASCII lower case, or nothing when it holds a character outside
// ASCII, whose case a folder may or may not ignore.
std::optional<std::string> AsciiLower(const fs::path& name) {
  std::string text = PathText(name);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// One folder outputs go to: its identity, looked up once, and for a folder
// that several outputs go to, one listing of the names in it, which tells
// which of them cannot be there (and so need no look of their own).
struct Folder {
  std::size_t outputs = 0;
  std::optional<FileKey> key;
  bool listed = false;          // whether `names` holds every name there
  std::set<std::string> names;  // in ASCII lower case, so that a folder that ignores case is served

  void List(const fs::path& path) {
    std::error_code ec;
    fs::directory_iterator entry(path, ec);
    if (ec) {  // no such folder: nothing is in it; another failure: nothing is known
      listed = ec == std::errc::no_such_file_or_directory;
      return;
    }
    for (; entry != fs::directory_iterator{}; entry.increment(ec)) {
      if (ec) return;
      const auto name = AsciiLower(entry->path().filename());
      if (!name) return;  // the case of such a name may be ignored in ways not followed here
      names.insert(*name);
    }
    listed = true;
  }
  bool MayHold(const fs::path& name) const {
    if (!listed) return true;
    const auto lower = AsciiLower(name);
    return !lower || names.count(*lower) != 0;
  }
};

fs::path FolderOf(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

// Each output's key: its identity when it exists, else its folder's
// identity and its name.
std::vector<FileKey> OutputKeys(std::span<const Conversion> conversions) {
  std::map<fs::path, Folder> folders;
  for (const Conversion& conversion : conversions) ++folders[FolderOf(conversion.output)].outputs;
  for (auto& [path, folder] : folders)
    if (folder.outputs > 1) folder.List(path);
  std::vector<FileKey> keys;
  for (const Conversion& conversion : conversions) {
    const fs::path path = FolderOf(conversion.output);
    Folder& folder = folders[path];
    const fs::path name = conversion.output.filename();
    std::optional<FileKey> key;
    if (folder.MayHold(name)) key = Identity(conversion.output);
    if (!key) {
      if (!folder.key)
        folder.key = Identity(path).value_or(FileKey{0, 0, PathText(fs::absolute(path))});
      key = *folder.key;
      key->name += '/';
      key->name += PathText(Folded(name));
    }
    keys.push_back(*key);
  }
  return keys;
}

}  // namespace

std::vector<Clash> OutputClashes(std::span<const Conversion> conversions) {
  const std::vector<FileKey> keys = OutputKeys(conversions);
  // Only an output that exists (one known by its identity, not its name)
  // can be an input.
  std::map<FileKey, std::size_t> inputs;
  if (std::any_of(keys.begin(), keys.end(), [](const FileKey& key) { return key.name.empty(); })) {
    for (std::size_t i = 0; i < conversions.size(); ++i)
      if (const auto key = Identity(conversions[i].input)) inputs.emplace(*key, i);
  }
  std::vector<Clash> clashes;
  std::vector<bool> refused(conversions.size());
  const auto refuse = [&](std::size_t i, const std::string& why) {
    clashes.push_back({i, why});
    refused[i] = true;
  };
  std::map<FileKey, std::size_t> outputs;
  for (std::size_t i = 0; i < conversions.size(); ++i) {
    const Conversion& conversion = conversions[i];
    const FileKey& key = keys[i];
    if (const auto input = inputs.find(key); input != inputs.end()) {
      refuse(i, "its output " + PathText(conversion.output) + " is the input " +
                    PathText(conversions[input->second].input));
    }
    const auto [earlier, fresh] = outputs.emplace(key, i);
    if (!fresh) {
      const std::size_t first = earlier->second;
      const std::string both = PathText(conversions[first].input) + " and " +
                               PathText(conversion.input) + " would both be written to " +
                               PathText(conversion.output);
      if (!refused[first]) refuse(first, both);
      if (!refused[i]) refuse(i, both);
    }
  }
  return clashes;
}

}  // namespace itemview
