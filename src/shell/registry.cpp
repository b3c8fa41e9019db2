#include "shell/registry.h"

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

std::uint32_t RootKeyFromName(std::string_view name) {
  for (const auto& [rootName, value] : kRootKeys)
    if (name == rootName) return value;
  return 0;
}

void ParseKeyPath(std::string& path, std::uint32_t& root) {
  if (!path.starts_with("HKEY_") || path.ends_with('\\')) return;
  const std::size_t backslash = path.find('\\');
  if (backslash == std::string::npos) {
    root = RootKeyFromName(path);
    path.clear();
  } else {
    root = RootKeyFromName(std::string_view(path).substr(0, backslash));
    path.erase(0, backslash + 1);
  }
}

void Registry::CreateKey(std::string& path) {
  ParseKeyPath(path, RootHandle_);
  if (RootHandle_ == 0) return;
  LastStatus_ = api_.CreateKey(RootHandle_, path, KeyHandle_);
  if (LastStatus_ == 0) LastStatus_ = api_.CloseKey(KeyHandle_);
}

bool Registry::OpenForWriting(std::string& path) {
  ParseKeyPath(path, RootHandle_);
  if (RootHandle_ == 0) return false;
  LastStatus_ = api_.OpenKeyForWriting(RootHandle_, path, KeyHandle_);
  return LastStatus_ == 0;
}

// The close replaces the write's result: the key is closed either way.
void Registry::WriteAndClose(const std::string& valueName, std::uint32_t type,
                             std::span<const std::uint8_t> bytes) {
  LastStatus_ = api_.SetValue(KeyHandle_, valueName, type, bytes);
  LastStatus_ = api_.CloseKey(KeyHandle_);
}

void Registry::SetStringValue(std::string& path, const std::string& valueName,
                              const std::string& data) {
  if (!OpenForWriting(path)) return;
  // The characters only, without a terminating NUL.
  WriteAndClose(valueName, kRegSz,
                {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
}

void Registry::SetBinaryValue(std::string& path, const std::string& valueName,
                              const std::string& bytes) {
  if (!OpenForWriting(path)) return;
  ByteCount_ = static_cast<std::int32_t>(bytes.size());
  ByteBuffer_.assign(bytes.size() + 1, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    ByteBuffer_[i + 1] = static_cast<std::uint8_t>(bytes[i]);
  WriteAndClose(valueName, kRegBinary, std::span(ByteBuffer_).subspan(1));
}

}  // namespace itemview
