// The registry and the process as Windows provides them.
#pragma once

#include "shell/process_api.h"
#include "shell/registry_api.h"

namespace itemview {

// advapi32's RegCreateKeyW, RegOpenKeyExW, RegSetValueExW, RegCloseKey and
// RegGetValueW, with texts converted between UTF-8 and UTF-16.
//
// A standard user may not create keys below HKEY_CLASSES_ROOT: new keys
// there go to the machine-wide hive. When a create or open below
// HKEY_CLASSES_ROOT is refused with ERROR_ACCESS_DENIED, the same key is
// created (or opened) below HKEY_CURRENT_USER\Software\Classes instead, which
// HKEY_CLASSES_ROOT shows to this user and which takes precedence there.
class WindowsRegistryApi final : public RegistryApi {
 public:
  long CreateKey(std::uint32_t root, const std::string& subKey, std::uint32_t& handle) override;
  long OpenKeyForWriting(std::uint32_t root, const std::string& subKey,
                         std::uint32_t& handle) override;
  long SetValue(std::uint32_t handle, const std::string& name, std::uint32_t type,
                std::span<const std::uint8_t> bytes) override;
  long CloseKey(std::uint32_t handle) override;
  long ReadValue(std::uint32_t root, const std::string& subKey, const std::string& name,
                 std::uint32_t& type, std::vector<std::uint8_t>& bytes) override;
};

// GetModuleFileNameW for the executable; path texts in UTF-8.
class WindowsProcessApi final : public ProcessApi {
 public:
  std::string ModuleFileName() override;
  std::filesystem::path FilePath(const std::string& text) override;
};

}  // namespace itemview
