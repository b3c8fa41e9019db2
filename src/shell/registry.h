// Registry access by key path: create a key, or write a string or binary
// value, with one call each. A key is named by one text:
//
// - A full key path begins with "HKEY_", does not end with a backslash, and
//   is a root-key name, optionally followed by a backslash and a sub-key
//   ("HKEY_CLASSES_ROOT\.ITM"). It sets the root for this call and the ones
//   after it, and the caller's text is replaced by its sub-key part (".ITM").
// - Any other text is a sub-key below the root of the most recent full key
//   path, taken whole and left unchanged. Before any root, nothing is done.
//
// Every call opens and closes its own key. A value is read first and written
// only when it differs from what is stored; Changed() tells whether any
// write was made. Results are kept in LastStatus(), and each call that
// failed is listed in Failures() for the caller to report: the helpers go on
// whatever happened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/registry_api.h"

namespace itemview {

// The value of the root key with exactly this name ("HKEY_CLASSES_ROOT" ->
// 0x80000000), or 0 when no root has that name. Case-sensitive.
std::uint32_t RootKeyFromName(std::string_view name);

// Splits a full key path into its root and sub-key: `root` becomes the root's
// value (0 for an unknown root name) and `path` the part after the first
// backslash, or "" for a root name alone. A text that is not a full key path
// leaves both unchanged.
void ParseKeyPath(std::string& path, std::uint32_t& root);

// The registry helpers and their working state, one object for the whole run:
// the root of the last full key path carries over from call to call.
class Registry {
 public:
  explicit Registry(RegistryApi& api) : api_(api) {}

  void CreateKey(std::string& path);
  // The UTF-8 text `data`, stored with its terminating NUL.
  void SetStringValue(std::string& path, const std::string& valueName, const std::string& data);
  // One byte per character of `bytes`, first character first.
  void SetBinaryValue(std::string& path, const std::string& valueName, const std::string& bytes);
  // A value of no type and no data, as OpenWithProgids lists its types.
  void SetEmptyValue(std::string& path, const std::string& valueName);
  // The text of a string value, or nothing when there is none.
  std::optional<std::string> StringValue(std::string& path, const std::string& valueName);

  // Whether any value was written since this object was made.
  bool Changed() const { return Changed_; }

  // A call that failed: its key as a full key path, the value it was to write
  // (none for a key it was to create), and the platform's error code.
  struct Failure {
    std::string key;
    std::optional<std::string> value_name;
    long status = 0;
  };
  // Every call that failed since this object was made, in order.
  const std::vector<Failure>& Failures() const { return Failures_; }

  // The working state, for inspection.
  std::uint32_t KeyHandle() const { return KeyHandle_; }
  std::uint32_t RootHandle() const { return RootHandle_; }
  long LastStatus() const { return LastStatus_; }
  std::int32_t ByteCount() const { return ByteCount_; }
  // Index 0 is unused; the value of the last binary write is at 1 to ByteCount().
  const std::vector<std::uint8_t>& ByteBuffer() const { return ByteBuffer_; }

 private:
  // Whether the value already holds exactly these bytes of this type.
  bool Holds(const std::string& subKey, const std::string& valueName, std::uint32_t type,
             std::span<const std::uint8_t> bytes);
  void Fail(const std::string& subKey, std::optional<std::string> valueName, long status);
  void Write(std::string& path, const std::string& valueName, std::uint32_t type,
             std::span<const std::uint8_t> bytes);

  RegistryApi& api_;
  std::uint32_t KeyHandle_ = 0;
  std::uint32_t RootHandle_ = 0;
  long LastStatus_ = 0;
  std::int32_t ByteCount_ = 0;
  std::vector<std::uint8_t> ByteBuffer_;
  bool Changed_ = false;
  std::vector<Failure> Failures_;
};

}  // namespace itemview
