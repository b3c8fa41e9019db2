#include "shell/windows_platform.h"

#include <windows.h>

namespace itemview {

namespace {

// Key handles travel as 32-bit values: handles of 64-bit Windows carry
// only 32 significant bits and are sign-extended back, which also turns the
// root-key values 0x80000000 to 0x80000006 into the predefined HKEYs.
HKEY ToHkey(std::uint32_t value) {
  return static_cast<HKEY>(LongToHandle(static_cast<LONG>(value)));
}

std::uint32_t FromHkey(HKEY key) { return HandleToULong(key); }

// Where this user's own file types live.
std::string UserClassesKey(const std::string& subKey) {
  return subKey.empty() ? "Software\\Classes" : "Software\\Classes\\" + subKey;
}

// Creates or opens the user's own copy of a key of HKEY_CLASSES_ROOT.
long CreateUserClassesKey(const std::string& subKey, std::uint32_t& handle) {
  HKEY key = nullptr;
  const LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, UserClassesKey(subKey).c_str(), 0, nullptr,
                                      0, KEY_WRITE, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) handle = FromHkey(key);
  return status;
}

bool ShouldUseUserClasses(std::uint32_t root, LONG status) {
  return status == ERROR_ACCESS_DENIED && root == kHkeyClassesRoot;
}

}  // namespace

long WindowsRegistryApi::CreateKey(std::uint32_t root, const std::string& subKey,
                                   std::uint32_t& handle) {
  HKEY key = nullptr;
  const LONG status = RegCreateKeyA(ToHkey(root), subKey.c_str(), &key);
  if (ShouldUseUserClasses(root, status)) return CreateUserClassesKey(subKey, handle);
  if (status == ERROR_SUCCESS) handle = FromHkey(key);
  return status;
}

long WindowsRegistryApi::OpenKeyForWriting(std::uint32_t root, const std::string& subKey,
                                           std::uint32_t& handle) {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExA(ToHkey(root), subKey.c_str(), 0, KEY_WRITE, &key);
  if (ShouldUseUserClasses(root, status)) return CreateUserClassesKey(subKey, handle);
  if (status == ERROR_SUCCESS) handle = FromHkey(key);
  return status;
}

long WindowsRegistryApi::SetValue(std::uint32_t handle, const std::string& name, std::uint32_t type,
                                  std::span<const std::uint8_t> bytes) {
  return RegSetValueExA(ToHkey(handle), name.c_str(), 0, type, bytes.data(),
                        static_cast<DWORD>(bytes.size()));
}

long WindowsRegistryApi::CloseKey(std::uint32_t handle) { return RegCloseKey(ToHkey(handle)); }

std::string WindowsProcessApi::ModuleFileName() {
  std::string name(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);  // cut short: try again with more room
  }
}

std::filesystem::path WindowsProcessApi::FilePath(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace itemview
