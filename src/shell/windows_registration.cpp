#include "shell/windows_registration.h"

#include <windows.h>

#include <shlobj.h>

#include "io/file_io.h"
#include "io/path_text.h"
#include "io/windows_text.h"
#include "item/item_file.h"
#include "shell/file_type_registration.h"
#include "shell/windows_platform.h"

namespace itemview {

namespace {

// SHChangeNotify, from shell32 loaded only when associations changed: that
// library and the ones it brings are not needed on the way to the window.
void TellTheShellAssociationsChanged() {
  HMODULE shell = LoadLibraryW(L"shell32.dll");
  if (shell == nullptr) return;
  using Notify = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
  const auto notify = reinterpret_cast<Notify>(
      reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHChangeNotify")));
  if (notify) notify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  FreeLibrary(shell);
}

std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

// One hive's classes: the user's own, or the machine's that every user shares.
struct Classes {
  HKEY root;
  const char* prefix;
};
const Classes kClasses[] = {{HKEY_CURRENT_USER, "Software\\Classes\\"},
                            {HKEY_LOCAL_MACHINE, "Software\\Classes\\"}};

class Remover {
 public:
  explicit Remover(const Classes& classes) : classes_(classes) {}

  std::string Key(const std::string& subKey) const { return classes_.prefix + subKey; }

  bool ValueIs(const std::string& subKey, const char* name, const std::string& text) {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
    return api_.ReadValue(HandleToULong(classes_.root), Key(subKey), name, type, bytes) == 0 &&
           type == kRegSz && std::string(bytes.begin(), bytes.end()) == text + '\0';
  }

  void DeleteValue(const std::string& subKey, const char* name) {
    Count(RegDeleteKeyValueW(classes_.root, Wide(Key(subKey)).c_str(), Wide(name).c_str()));
  }

  void DeleteTree(const std::string& subKey) {
    Count(RegDeleteTreeW(classes_.root, Wide(Key(subKey)).c_str()));
    Count(RegDeleteKeyW(classes_.root, Wide(Key(subKey)).c_str()));
  }

  // Deletes the key when it holds no value and no key.
  void DeleteIfEmpty(const std::string& subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(classes_.root, Wide(Key(subKey)).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return;
    DWORD keys = 0;
    DWORD values = 0;
    const LONG status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr,
                                         &values, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && keys == 0 && values == 0)
      Count(RegDeleteKeyW(classes_.root, Wide(Key(subKey)).c_str()));
  }

  bool removed() const { return removed_; }

 private:
  void Count(LONG status) { removed_ = removed_ || status == ERROR_SUCCESS; }

  Classes classes_;
  WindowsRegistryApi api_;
  bool removed_ = false;
};

}  // namespace

std::vector<Error> RegisterFileTypesForThisProgram() {
  WindowsRegistryApi api;
  Registry registry(api);
  WindowsProcessApi process;
  RegisterFormats(registry, process);
  // A folder the user may not write to keeps no template: that is all.
  const Status made = CreateItemTemplate(registry, process);
  if (registry.Changed()) TellTheShellAssociationsChanged();
  std::vector<Error> failures;
  for (const Registry::Failure& failure : registry.Failures()) {
    const std::string what = !failure.value_name ? "cannot be created"
                             : failure.value_name->empty()
                                 ? "its default value cannot be written"
                                 : "its value \"" + *failure.value_name + "\" cannot be written";
    failures.push_back({ErrorCode::Io, failure.key,
                        what + ": " + SystemMessage(static_cast<DWORD>(failure.status))});
  }
  if (!made) failures.push_back(made.error());
  return failures;
}

void UnregisterFileTypesForThisProgram() {
  WindowsProcessApi process;
  const std::string templatePath = TemplatePath(process);
  bool removed = false;
  for (const Classes& classes : kClasses) {
    Remover remover(classes);
    // The file type is this program's when its command starts this program:
    // one of the same name that starts another is left with what names it.
    const bool ours =
        remover.ValueIs(std::string(kProgId) + "\\Shell\\Open\\command", "", CommandText(process));
    if (ours) remover.DeleteTree(kProgId);
    for (const ItemFormat format : kFormats) {
      const std::string extension = std::string(".").append(Info(format).extension);
      if (ours && remover.ValueIs(extension, "", kProgId)) {
        remover.DeleteValue(extension, "");
        if (remover.ValueIs(extension, "Content Type", "diablo/item"))
          remover.DeleteValue(extension, "Content Type");
      }
      if (ours) {
        remover.DeleteValue(extension + "\\OpenWithProgids", kProgId);
        remover.DeleteIfEmpty(extension + "\\OpenWithProgids");
      }
      if (remover.ValueIs(extension + "\\ShellNew", "FileName", templatePath))
        remover.DeleteTree(extension + "\\ShellNew");
      remover.DeleteIfEmpty(extension);
    }
    removed = removed || remover.removed();
  }
  // The template goes while it is still the blank item.
  const std::filesystem::path file = process.FilePath(templatePath);
  const std::vector<std::uint8_t> blank = FileImage(ItemFormat::ITM, ItemRecord{});
  const auto current = ReadPrefix(file, blank.size() + 1);
  std::error_code ignored;
  if (current.ok() && current.value() == blank) std::filesystem::remove(file, ignored);
  if (removed) TellTheShellAssociationsChanged();
}

}  // namespace itemview
