#include "shell/windows_platform.h"

#include <windows.h>

#include "io/path_text.h"
#include "io/windows_text.h"
#include "item/item_file.h"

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
  const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, Widen(UserClassesKey(subKey)).c_str(), 0,
                                      nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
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
  const LONG status = RegCreateKeyW(ToHkey(root), Widen(subKey).c_str(), &key);
  if (ShouldUseUserClasses(root, status)) return CreateUserClassesKey(subKey, handle);
  if (status == ERROR_SUCCESS) handle = FromHkey(key);
  return status;
}

long WindowsRegistryApi::OpenKeyForWriting(std::uint32_t root, const std::string& subKey,
                                           std::uint32_t& handle) {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExW(ToHkey(root), Widen(subKey).c_str(), 0, KEY_WRITE, &key);
  if (ShouldUseUserClasses(root, status)) return CreateUserClassesKey(subKey, handle);
  if (status == ERROR_SUCCESS) handle = FromHkey(key);
  return status;
}

long WindowsRegistryApi::SetValue(std::uint32_t handle, const std::string& name, std::uint32_t type,
                                  std::span<const std::uint8_t> bytes) {
  if (type != kRegSz)
    return RegSetValueExW(ToHkey(handle), Widen(name).c_str(), 0, type, bytes.data(),
                          static_cast<DWORD>(bytes.size()));
  // The UTF-8 text with its NUL becomes the UTF-16 text with its NUL.
  const std::wstring text = Widen(std::string(bytes.begin(), bytes.end()));
  return RegSetValueExW(ToHkey(handle), Widen(name).c_str(), 0, type,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() * sizeof(wchar_t)));
}

long WindowsRegistryApi::CloseKey(std::uint32_t handle) { return RegCloseKey(ToHkey(handle)); }

long WindowsRegistryApi::ReadValue(std::uint32_t root, const std::string& subKey,
                                   const std::string& name, std::uint32_t& type,
                                   std::vector<std::uint8_t>& bytes) {
  const std::wstring key = Widen(subKey);
  const std::wstring value = Widen(name);
  constexpr DWORD kFlags = RRF_RT_ANY | RRF_NOEXPAND;
  DWORD kind = 0;
  DWORD size = 0;
  LONG status =
      RegGetValueW(ToHkey(root), key.c_str(), value.c_str(), kFlags, &kind, nullptr, &size);
  std::vector<std::uint8_t> data(size);
  if (status == ERROR_SUCCESS && size > 0)
    status =
        RegGetValueW(ToHkey(root), key.c_str(), value.c_str(), kFlags, &kind, data.data(), &size);
  if (status != ERROR_SUCCESS) return status;
  data.resize(size);
  type = kind;
  if (kind == REG_SZ || kind == REG_EXPAND_SZ) {
    // Up to the first NUL, however the text was stored, and then one NUL.
    const std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()), size / 2);
    const std::string utf8 = Narrow(text.substr(0, text.find(L'\0')));
    bytes.assign(utf8.begin(), utf8.end());
    bytes.push_back(0);
  } else {
    bytes = std::move(data);
  }
  return ERROR_SUCCESS;
}

std::string WindowsProcessApi::ModuleFileName() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) {
      name.resize(length);
      return Narrow(name);
    }
    name.resize(name.size() * 2);  // cut short: try again with more room
  }
}

std::filesystem::path WindowsProcessApi::FilePath(const std::string& text) {
  return PathFromUtf8(text);
}

}  // namespace itemview
