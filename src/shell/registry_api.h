// The registry calls the program makes to register itself, behind an
// interface so that the logic above them runs against the real registry on
// Windows and against a recording fake in tests. Every text (key and value
// names, string data) is UTF-8; the real registry gets it through the wide
// ("W") entry points. Nothing here enumerates or deletes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace itemview {

// The predefined root keys, as the 32-bit values that stand for them.
inline constexpr std::uint32_t kHkeyClassesRoot = 0x80000000;
inline constexpr std::uint32_t kHkeyCurrentUser = 0x80000001;
inline constexpr std::uint32_t kHkeyLocalMachine = 0x80000002;
inline constexpr std::uint32_t kHkeyUsers = 0x80000003;
inline constexpr std::uint32_t kHkeyPerformanceData = 0x80000004;
inline constexpr std::uint32_t kHkeyCurrentConfig = 0x80000005;
inline constexpr std::uint32_t kHkeyDynData = 0x80000006;

// Value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegBinary = 3;

// The access mask for opening a key to write its values.
inline constexpr std::uint32_t kKeyWrite = 0x20006;

// ERROR_FILE_NOT_FOUND: a key or value that is not there.
inline constexpr long kNotFound = 2;

// Every call returns the registry's result code: 0 for success, else the
// system error code.
class RegistryApi {
 public:
  virtual ~RegistryApi() = default;

  // Creates the key `subKey` below `root`, or opens it if it exists
  // (RegCreateKeyW); on success `handle` receives the open key.
  virtual long CreateKey(std::uint32_t root, const std::string& subKey, std::uint32_t& handle) = 0;
  // Opens the existing key `subKey` below `root` for writing (RegOpenKeyExW
  // with options 0 and KEY_WRITE); on success `handle` receives the open key.
  virtual long OpenKeyForWriting(std::uint32_t root, const std::string& subKey,
                                 std::uint32_t& handle) = 0;
  // Creates or replaces the value `name` of an open key (RegSetValueExW). The
  // bytes of a string value are its UTF-8 text followed by one NUL.
  virtual long SetValue(std::uint32_t handle, const std::string& name, std::uint32_t type,
                        std::span<const std::uint8_t> bytes) = 0;
  // Releases an open key (RegCloseKey).
  virtual long CloseKey(std::uint32_t handle) = 0;
  // Reads the value `name` of the key `subKey` below `root` (RegGetValueW,
  // as HKEY_CLASSES_ROOT shows it): its type and its bytes, a string value in
  // the form SetValue takes it. kNotFound when the key or the value is not
  // there.
  virtual long ReadValue(std::uint32_t root, const std::string& subKey, const std::string& name,
                         std::uint32_t& type, std::vector<std::uint8_t>& bytes) = 0;
};

}  // namespace itemview
