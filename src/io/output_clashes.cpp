#include "io/output_clashes.h"

#include <cstdint>
#include <map>
#include <optional>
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

FileKey KeyOf(const fs::path& path) {
  if (auto key = Identity(path)) return *key;
  fs::path name = path.filename();
#ifdef _WIN32
  std::wstring upper = name.wstring();
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  name = upper;
#endif
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  FileKey key = Identity(folder).value_or(FileKey{0, 0, PathText(fs::absolute(folder))});
  key.name += '/';
  key.name += PathText(name);
  return key;
}

}  // namespace

std::vector<Clash> OutputClashes(std::span<const Conversion> conversions) {
  std::vector<Clash> clashes;
  std::vector<bool> refused(conversions.size());
  std::map<FileKey, std::size_t> inputs, outputs;
  for (std::size_t i = 0; i < conversions.size(); ++i)
    if (const auto key = Identity(conversions[i].input)) inputs.emplace(*key, i);
  const auto refuse = [&](std::size_t i, const std::string& why) {
    clashes.push_back({i, why});
    refused[i] = true;
  };
  for (std::size_t i = 0; i < conversions.size(); ++i) {
    const Conversion& conversion = conversions[i];
    const FileKey key = KeyOf(conversion.output);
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
