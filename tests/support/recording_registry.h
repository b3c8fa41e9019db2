// Test doubles: a registry that records every call it is asked to make, and
// a process placed wherever the test says.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/process_api.h"
#include "shell/registry_api.h"

namespace itemview::testing {

// Bytes as a quoted text, with every byte outside printable ASCII as \xNN, so
// that a stray NUL or a missing byte shows.
inline std::string Quoted(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text + "\"";
}

inline std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Records each call as one line of text with all its arguments:
//   CreateKey(0x80000000, ".ITM") -> 1
//   OpenKeyForWriting(0x80000000, ".ITM") -> 2
//   SetValue(2, "", 1, "DiabloItem")
//   CloseKey(2)
// A create or open that succeeds hands out the next handle, 1 upwards.
// `result` decides each call's result from its line (without the handle).
// Values written are kept, and ReadValue reads them back; reads are recorded
// apart, in `reads`:
//   ReadValue(0x80000000, ".ITM", "")
// Key names are compared as the registry does: in any letter case, a
// trailing backslash left out.
class RecordingRegistry : public RegistryApi {
 public:
  struct Value {
    std::string key;  // the sub-key text the value's key was opened with
    std::string name;
    std::uint32_t type;
    std::string data;
  };

  std::vector<std::string> calls;
  std::vector<std::string> reads;
  std::vector<Value> values;  // every value written, in order
  // What the registry holds, by root, key and value name.
  struct Stored {
    std::uint32_t type;
    std::string data;
  };
  std::map<std::string, Stored> stored;
  std::function<long(const std::string& call)> result = [](const std::string&) { return 0L; };

  long CreateKey(std::uint32_t root, const std::string& subKey, std::uint32_t& handle) override {
    return Open("CreateKey(" + Hex(root) + ", " + Quoted(subKey) + ")", root, subKey, handle);
  }
  long OpenKeyForWriting(std::uint32_t root, const std::string& subKey,
                         std::uint32_t& handle) override {
    return Open("OpenKeyForWriting(" + Hex(root) + ", " + Quoted(subKey) + ")", root, subKey,
                handle);
  }
  long SetValue(std::uint32_t handle, const std::string& name, std::uint32_t type,
                std::span<const std::uint8_t> bytes) override {
    const std::string data(bytes.begin(), bytes.end());
    values.push_back({keys_[handle].second, name, type, data});
    const long status = Record("SetValue(" + std::to_string(handle) + ", " + Quoted(name) + ", " +
                               std::to_string(type) + ", " + Quoted(data) + ")");
    if (status == 0) stored[Where(keys_[handle].first, keys_[handle].second, name)] = {type, data};
    return status;
  }
  long CloseKey(std::uint32_t handle) override {
    return Record("CloseKey(" + std::to_string(handle) + ")");
  }
  long ReadValue(std::uint32_t root, const std::string& subKey, const std::string& name,
                 std::uint32_t& type, std::vector<std::uint8_t>& bytes) override {
    reads.push_back("ReadValue(" + Hex(root) + ", " + Quoted(subKey) + ", " + Quoted(name) + ")");
    const auto found = stored.find(Where(root, subKey, name));
    if (found == stored.end()) return kNotFound;
    type = found->second.type;
    bytes.assign(found->second.data.begin(), found->second.data.end());
    return 0;
  }

  // What HKEY_CLASSES_ROOT holds as this value, a string value without its
  // terminating NUL, or "(none)".
  std::string StoredText(const std::string& key, const std::string& name) const {
    const auto found = stored.find(Where(kHkeyClassesRoot, key, name));
    if (found == stored.end()) return "(none)";
    const std::string& data = found->second.data;
    return found->second.type == kRegSz && data.ends_with('\0') ? data.substr(0, data.size() - 1)
                                                                : data;
  }

  // Puts a value in place as if another program had written it.
  void Store(std::uint32_t root, const std::string& subKey, const std::string& name,
             std::uint32_t type, const std::string& data) {
    stored[Where(root, subKey, name)] = {type, data};
  }

  // The data of the last value written with this name into the key opened
  // as `key`, a string value without its terminating NUL, or "(none)".
  std::string ValueOf(const std::string& key, const std::string& name) const {
    std::string found = "(none)";
    for (const Value& value : values)
      if (value.key == key && value.name == name)
        found = value.type == kRegSz && value.data.ends_with('\0')
                    ? value.data.substr(0, value.data.size() - 1)
                    : value.data;
    return found;
  }

 private:
  long Record(const std::string& call) {
    calls.push_back(call);
    return result(call);
  }
  static std::string Where(std::uint32_t root, std::string key, const std::string& name) {
    while (key.ends_with('\\')) key.pop_back();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Hex(root) + "\\" + key + "\n" + name;
  }
  long Open(const std::string& call, std::uint32_t root, const std::string& subKey,
            std::uint32_t& handle) {
    const long status = result(call);
    if (status != 0) {
      calls.push_back(call + " failed");
      return status;
    }
    handle = ++lastHandle_;
    keys_[handle] = {root, subKey};
    calls.push_back(call + " -> " + std::to_string(handle));
    return 0;
  }

  std::uint32_t lastHandle_ = 0;
  std::map<std::uint32_t, std::pair<std::uint32_t, std::string>> keys_;  // root, sub-key
};

// A process whose executable is `moduleFileName`, a Windows path text on
// drive C:, which stands for the folder `driveC` of the real file system.
class FakeProcess : public ProcessApi {
 public:
  std::function<std::string()> moduleFileName;
  std::filesystem::path driveC;
  std::vector<std::string> filePaths;  // every text turned into a file path

  std::string ModuleFileName() override { return moduleFileName(); }
  std::filesystem::path FilePath(const std::string& text) override {
    filePaths.push_back(text);
    // One name after another; empty ones, as between two backslashes, do
    // not count, as on Windows.
    std::filesystem::path path = driveC;
    std::string name;
    for (const char c : (text.starts_with("C:") ? text.substr(2) : text) + "\\") {
      if (c != '\\') {
        name += c;
      } else if (!name.empty()) {
        path /= name;
        name.clear();
      }
    }
    return path;
  }
};

}  // namespace itemview::testing
