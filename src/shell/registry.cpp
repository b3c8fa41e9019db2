/*
 * Turns one key-path text into a root and a sub-key, then creates keys or reads and writes values
 * through the RegistryApi, opening and closing a key inside each call. ParseKeyPath keeps
 * RootHandle_ as the state shared between calls, so a relative sub-key works only after a full key
 * path has named a known root. Write first compares with the stored value through Holds and skips
 * equal data. Each failing step is turned back into a full key path by Fail and appended to
 * Failures_.
 */
#include "shell/registry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace itemview {

namespace {

// In the order in which they are tried.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 7> kRootKeys{{
    {"HKEY_CLASSES_ROOT", kHkeyClassesRoot},
    {"HKEY_CURRENT_USER", kHkeyCurrentUser},
    {"HKEY_LOCAL_MACHINE", kHkeyLocalMachine},
    {"HKEY_USERS", kHkeyUsers},
    {"HKEY_PERFORMANCE_DATA", kHkeyPerformanceData},
    {"HKEY_CURRENT_CONFIG", kHkeyCurrentConfig},
    {"HKEY_DYN_DATA", kHkeyDynData},
}};

}  // namespace

// Linear search over the seven names. An unknown or differently cased name gives 0, which every
// caller here takes as "no root".
std::uint32_t RootKeyFromName(std::string_view name) {
  for (const auto& [rootName, value] : kRootKeys)
    if (name == rootName) return value;
  return 0;
}

void ParseKeyPath(std::string& path, std::uint32_t& root) {
  // A trailing backslash makes the text relative rather than a full key path, so "HKEY_USERS\" is
  // used whole as a sub-key below the previous root.
  if (!path.starts_with("HKEY_") || path.ends_with('\\')) return;
  const std::size_t backslash = path.find('\\');
  if (backslash == std::string::npos) {
    root = RootKeyFromName(path);
    path.clear();
  } else {
    // "HKEY_CURRENT_USER\Software\X" gives root 0x80000001 and path "Software\X". An unknown root
    // such as "HKEY_FOO\x" still sets root to 0, so later relative paths are skipped until a valid
    // root is named.
    root = RootKeyFromName(std::string_view(path).substr(0, backslash));
    path.erase(0, backslash + 1);
  }
}

void Registry::CreateKey(std::string& path) {
  ParseKeyPath(path, RootHandle_);
  // With no root, nothing is done and nothing is added to LastStatus_ or Failures_.
  if (RootHandle_ == 0) return;
  LastStatus_ = api_.CreateKey(RootHandle_, path, KeyHandle_);
  // Close only after a successful create, since only then does KeyHandle_ hold an open key. One
  // status is recorded, from the create or from the close.
  if (LastStatus_ == 0) LastStatus_ = api_.CloseKey(KeyHandle_);
  if (LastStatus_ != 0) Fail(path, std::nullopt, LastStatus_);
}

void Registry::Fail(const std::string& subKey, std::optional<std::string> valueName, long status) {
  std::string key;
  for (const auto& [rootName, value] : kRootKeys)
    if (value == RootHandle_) key = rootName;
  if (!subKey.empty()) key += "\\" + subKey;
  Failures_.push_back({std::move(key), std::move(valueName), status});
}

bool Registry::Holds(const std::string& subKey, const std::string& valueName, std::uint32_t type,
                     std::span<const std::uint8_t> bytes) {
  std::uint32_t storedType = 0;
  std::vector<std::uint8_t> stored;
  // Any read failure, such as kNotFound for a missing key or value, counts as a difference, so the
  // value gets written.
  return api_.ReadValue(RootHandle_, subKey, valueName, storedType, stored) == 0 &&
         storedType == type && std::ranges::equal(stored, bytes);
}

void Registry::Write(std::string& path, const std::string& valueName, std::uint32_t type,
                     std::span<const std::uint8_t> bytes) {
  ParseKeyPath(path, RootHandle_);
  // Equal data costs no open and no write, which keeps Changed_ false on a run where nothing
  // differs.
  if (RootHandle_ == 0 || Holds(path, valueName, type, bytes)) return;
  LastStatus_ = api_.OpenKeyForWriting(RootHandle_, path, KeyHandle_);
  if (LastStatus_ != 0) return Fail(path, valueName, LastStatus_);
  // The close replaces the write's result: the key is closed either way.
  const long written = api_.SetValue(KeyHandle_, valueName, type, bytes);
  if (written == 0) Changed_ = true;
  LastStatus_ = api_.CloseKey(KeyHandle_);
  // The write's own error is reported in preference to the close's.
  if (written != 0 || LastStatus_ != 0) Fail(path, valueName, written != 0 ? written : LastStatus_);
}

void Registry::SetStringValue(std::string& path, const std::string& valueName,
                              const std::string& data) {
  // The UTF-8 text and its terminating NUL.
  std::vector<std::uint8_t> bytes(data.begin(), data.end());
  // "ab" becomes 61 62 00, the form ReadValue returns for a string, so Holds can match it on the
  // next run.
  bytes.push_back(0);
  Write(path, valueName, kRegSz, bytes);
}

void Registry::SetBinaryValue(std::string& path, const std::string& valueName,
                              const std::string& bytes) {
  ByteCount_ = static_cast<std::int32_t>(bytes.size());
  // "ab" fills ByteBuffer_ as 00 61 62 with ByteCount_ 2; the subspan from index 1 passes only the
  // two value bytes.
  ByteBuffer_.assign(bytes.size() + 1, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    ByteBuffer_[i + 1] = static_cast<std::uint8_t>(bytes[i]);
  Write(path, valueName, kRegBinary, std::span(ByteBuffer_).subspan(1));
}

void Registry::SetEmptyValue(std::string& path, const std::string& valueName) {
  // An empty span, so Holds matches only a stored kRegNone value with no bytes.
  Write(path, valueName, kRegNone, {});
}

std::optional<std::string> Registry::StringValue(std::string& path, const std::string& valueName) {
  ParseKeyPath(path, RootHandle_);
  if (RootHandle_ == 0) return std::nullopt;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> bytes;
  if (api_.ReadValue(RootHandle_, path, valueName, type, bytes) != 0 || type != kRegSz ||
      bytes.empty())
    return std::nullopt;
  // Drops the single trailing NUL; the empty check keeps end() - 1 in range.
  return std::string(bytes.begin(), bytes.end() - 1);
}

}  // namespace itemview
