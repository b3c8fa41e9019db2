// The registration on the real registry and file system, read back value by
// value. The test program lives in a folder whose name has a space, so the
// start-up entry point sees such a folder through GetModuleFileNameW; copies
// of ItemView.exe run from a folder whose name is outside the ANSI code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/file_io.h"
#include "io/path_text.h"
#include "item/item_file.h"
#include "shell/file_type_registration.h"
#include "shell/windows_platform.h"
#include "shell/windows_registration.h"
#include "support/items.h"
#include "support/recording_registry.h"

namespace itemview {
namespace {

using testing::Quoted;

constexpr const char* kKeys[] = {".ITM", ".DIE", ".MIF", "DiabloItem"};

struct Stored {
  DWORD type;
  std::string data;
  friend bool operator==(const Stored&, const Stored&) = default;
};

void PrintTo(const Stored& stored, std::ostream* out) {
  *out << "type " << stored.type << ", " << Quoted(stored.data);
}

// A value as HKEY_CLASSES_ROOT shows it, or nothing when key or value is
// missing. The registry keeps texts in 16 bits: they are read in that form,
// so that the stored length shows exactly (an 8-bit read may add a NUL), and
// made UTF-8 here.
std::optional<Stored> ReadValue(const std::string& key, const std::string& name,
                                HKEY root = HKEY_CLASSES_ROOT) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, PathFromUtf8(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring wideName(name.begin(), name.end());  // the names are ASCII
  DWORD type = 0;
  DWORD size = 0;
  LONG status = RegQueryValueExW(handle, wideName.c_str(), nullptr, &type, nullptr, &size);
  std::vector<BYTE> bytes(size);
  if (status == ERROR_SUCCESS && size > 0)
    status = RegQueryValueExW(handle, wideName.c_str(), nullptr, &type, bytes.data(), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return std::nullopt;
  bytes.resize(size);
  if (type != REG_SZ) return Stored{type, std::string(bytes.begin(), bytes.end())};
  if (size % 2 != 0) return Stored{type, "(odd length)"};
  const auto* wide = reinterpret_cast<const wchar_t*>(bytes.data());
  const int units = static_cast<int>(size / 2);
  std::string text(static_cast<std::size_t>(units) * 4, '\0');
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, units, text.data(),
                                         static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<std::size_t>(length));
  return Stored{type, text};
}

// A text value as the registry keeps it: its characters and the NUL after
// them, an empty text included.
Stored Sz(const std::string& text) { return Stored{REG_SZ, text + '\0'}; }

bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, PathFromUtf8(key).c_str(), 0, KEY_READ, &handle) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

// The test program's own path, straight from the system.
std::string ThisProgram() { return WindowsProcessApi().ModuleFileName(); }

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// The program at a path the test chooses, with the system's own path texts.
class PlacedProcess : public ProcessApi {
 public:
  explicit PlacedProcess(std::string exe) : exe_(std::move(exe)) {}
  std::string ModuleFileName() override { return exe_; }
  std::filesystem::path FilePath(const std::string& text) override { return real_.FilePath(text); }

 private:
  std::string exe_;
  WindowsProcessApi real_;
};

// Creates the key, and lets anyone do anything with it but set its values.
void CloseToValues(HKEY root, const char* name) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(root, name, &key), ERROR_SUCCESS);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(
      AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  std::vector<std::uint8_t> aclBytes(256);
  auto* acl = reinterpret_cast<ACL*>(aclBytes.data());
  ASSERT_TRUE(InitializeAcl(acl, static_cast<DWORD>(aclBytes.size()), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS & ~KEY_SET_VALUE, everyone));
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
  ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
  RegCloseKey(key);
  FreeSid(everyone);
}

// Every test starts without the file type and without a template.
class RealRegistry : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }

  static void Clear() {
    for (const char* key : kKeys) {
      RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
      RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
      RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Classes\\" + std::string(key)).c_str());
      RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Classes\\" + std::string(key)).c_str());
    }
    std::error_code ec;
    std::filesystem::remove(WindowsProcessApi().FilePath(FolderOf(ThisProgram()) + "\\Item.ITM"),
                            ec);
  }

  // Each value of the file type, as it must read back.
  static void ExpectFileType(const std::string& exe) {
    const std::string base = exe.substr(0, exe.rfind('.'));
    const Stored icon = Sz(base + ".EXE,0");
    const Stored command = Sz("\"" + base + ".EXE\" %1");
    for (const char* extension : {".ITM", ".DIE", ".MIF"}) {
      SCOPED_TRACE(extension);
      EXPECT_EQ(ReadValue(extension, ""), Sz("DiabloItem"));
      EXPECT_EQ(ReadValue(extension, "Content Type"), Sz("diablo/item"));
    }
    EXPECT_EQ(ReadValue("DiabloItem", ""), Sz("Diablo Item"));
    EXPECT_EQ(ReadValue("DiabloItem", "EditFlags"), (Stored{REG_BINARY, std::string(4, '\0')}));
    EXPECT_EQ(ReadValue("DiabloItem\\DefaultIcon", ""), icon);
    EXPECT_EQ(ReadValue("DiabloItem\\Shell", ""), Sz(""));
    EXPECT_EQ(ReadValue("DiabloItem\\Shell\\Open", ""), Sz("&Open"));
    EXPECT_EQ(ReadValue("DiabloItem\\Shell\\Open", "EditFlags"),
              (Stored{REG_BINARY, std::string("\x01\0\0\0", 4)}));
    EXPECT_EQ(ReadValue("DiabloItem\\Shell\\Open\\command", ""), command);
    EXPECT_FALSE(KeyExists(".DIE\\ShellNew"));
    EXPECT_FALSE(KeyExists(".MIF\\ShellNew"));
  }
};

TEST_F(RealRegistry, StartUpRegistersTheProgramWhereItLives) {
  const std::string exe = ThisProgram();
  const std::string folder = FolderOf(exe);
  ASSERT_NE(folder.find(' '), std::string::npos) << "the test needs a folder with a space";
  ASSERT_TRUE(exe.ends_with(".exe")) << "the test needs an extension in small letters";

  EXPECT_TRUE(RegisterFileTypesForThisProgram().empty());

  ExpectFileType(exe);
  EXPECT_EQ(ReadValue(".ITM\\ShellNew", "FileName"), Sz(folder + "\\Item.ITM"));
  const std::filesystem::path blank = WindowsProcessApi().FilePath(folder + "\\Item.ITM");
  const Result<std::vector<std::uint8_t>> bytes = ReadPrefix(blank, 1000);
  ASSERT_TRUE(bytes.ok()) << bytes.error().Message();
  EXPECT_EQ(bytes.value(), FileImage(ItemFormat::ITM, ItemRecord{}));
  EXPECT_EQ(bytes.value().size(), 400u);
  const Result<ItemRecord> loaded = Load(ItemFormat::ITM, blank);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
  EXPECT_EQ(loaded.value(), ItemRecord{});
}

// A program folder where "Item.ITM" cannot be written: a folder that does not
// exist, and a folder named "Item.ITM" in the way of the file.
TEST_F(RealRegistry, UnwritableTemplateLeavesOutOnlyTheShellNewKey) {
  const std::string here = FolderOf(ThisProgram());
  const std::string inTheWay = here + "\\Folder In The Way";
  std::filesystem::create_directories(WindowsProcessApi().FilePath(inTheWay + "\\Item.ITM"));
  for (const std::string& folder : {here + "\\Missing Folder", inTheWay}) {
    SCOPED_TRACE(folder);
    Clear();
    WindowsRegistryApi api;
    Registry registry(api);
    PlacedProcess process(folder + "\\ItemView.exe");
    RegisterITM(registry, process);
    RegisterDIE(registry, process);
    RegisterMIF(registry, process);
    EXPECT_FALSE(CreateItemTemplate(registry, process).ok());

    ExpectFileType(folder + "\\ItemView.exe");
    EXPECT_FALSE(KeyExists(".ITM\\ShellNew"));
  }
  std::filesystem::remove_all(WindowsProcessApi().FilePath(inTheWay));
}

// Where the shared classes may not be written, as for a standard user, the
// values go to the user's own classes instead. Here the key DiabloItem
// exists and lets anyone do anything with it but set its values.
TEST_F(RealRegistry, WritesTheUsersOwnClassesWhereTheSharedOnesAreClosed) {
  ASSERT_NO_FATAL_FAILURE(CloseToValues(HKEY_CLASSES_ROOT, "DiabloItem"));
  HKEY denied = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "DiabloItem", 0, KEY_WRITE, &denied),
            ERROR_ACCESS_DENIED)
      << "the system must refuse the shared key for this test to mean anything";

  WindowsRegistryApi api;
  Registry registry(api);
  PlacedProcess process(FolderOf(ThisProgram()) + "\\ItemView.exe");
  RegisterITM(registry, process);

  EXPECT_EQ(ReadValue("Software\\Classes\\DiabloItem", "", HKEY_CURRENT_USER), Sz("Diablo Item"));
  EXPECT_EQ(ReadValue("Software\\Classes\\DiabloItem", "EditFlags", HKEY_CURRENT_USER),
            (Stored{REG_BINARY, std::string(4, '\0')}));
  EXPECT_EQ(ReadValue(".ITM", ""), Sz("DiabloItem")) << "open keys are written where they are";
  EXPECT_EQ(ReadValue("DiabloItem\\Shell\\Open", ""), Sz("&Open"));
}

// ---- ItemView.exe itself ----------------------------------------------------

std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

// Runs a command line and waits up to a minute for it to end; its exit code,
// or nothing when it did not start or end.
std::optional<DWORD> RunAndWait(const std::wstring& commandLine) {
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return std::nullopt;
  std::optional<DWORD> code;
  DWORD exitCode = 0;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.hProcess, &exitCode))
    code = exitCode;
  else
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// Runs a command line, its standard error going to a pipe, and waits for it
// to end: its exit code (nothing when it did not start) and what it wrote.
struct Ended {
  std::optional<DWORD> code;
  std::string error;
};
Ended RunReadingErrors(const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES inherited{.nLength = sizeof(SECURITY_ATTRIBUTES),
                                .lpSecurityDescriptor = nullptr,
                                .bInheritHandle = TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherited, 0)) return {};
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = writing;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process) != 0;
  CloseHandle(writing);
  Ended ended;
  char buffer[512];
  DWORD got = 0;
  while (started && ReadFile(reading, buffer, sizeof buffer, &got, nullptr) && got > 0)
    ended.error.append(buffer, got);
  CloseHandle(reading);
  if (!started) return ended;
  DWORD exitCode = 0;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.hProcess, &exitCode))
    ended.code = exitCode;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended;
}

// The item windows open now, with their titles.
std::vector<std::pair<HWND, std::wstring>> ItemWindows() {
  std::vector<std::pair<HWND, std::wstring>> windows;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring_view(name) != L"frmItemView") return TRUE;
        std::wstring title(256, L'\0');
        title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), 256)));
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the list passed as the parameter
        reinterpret_cast<std::vector<std::pair<HWND, std::wstring>>*>(data)->emplace_back(window,
                                                                                          title);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Waits up to 20 seconds for an item window whose title holds `text`; then
// closes every item window and waits for their programs to end. Whether the
// window showed.
bool ItemWindowShows(const std::wstring& text) {
  bool shown = false;
  for (int tries = 0; tries < 200 && !shown; ++tries) {
    Sleep(100);
    for (const auto& [window, title] : ItemWindows())
      shown = shown || title.find(text) != std::wstring::npos;
  }
  for (const auto& [window, title] : ItemWindows()) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (process) {
      WaitForSingleObject(process, 30000);
      CloseHandle(process);
    }
  }
  return shown;
}

// A copy of ItemView.exe in a folder of its own below the test program's.
class ItemViewProgram : public RealRegistry {
 protected:
  void SetUp() override {
    RealRegistry::SetUp();
    folder_ = FolderOf(ThisProgram()) + "\\" + FolderName();
    std::filesystem::create_directories(PathFromUtf8(folder_));
    exe_ = folder_ + "\\ItemView.exe";
    std::filesystem::copy_file(ITEMVIEW_EXE, PathFromUtf8(exe_),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    RealRegistry::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(PathFromUtf8(folder_), ec);
  }
  virtual std::string FolderName() const { return "Program"; }

  std::optional<DWORD> ItemView(const std::string& arguments) {
    return RunAndWait(L"\"" + Wide(exe_) + L"\" " + Wide(arguments));
  }

  // An item file named `name` in the program's folder; its path.
  std::string WriteItem(const std::string& name) {
    ItemRecord item{};
    testing::SetText(item.IName, "Snowman Blade");
    std::string path = folder_ + "\\" + name;
    EXPECT_TRUE(WriteFileSafely(PathFromUtf8(path), FileImage(ItemFormat::ITM, item)).ok());
    return path;
  }

  std::string folder_;
  std::string exe_;
};

class ProgramOutsideTheCodePage : public ItemViewProgram {
  std::string FolderName() const override { return "T\xC3\xB6\xC3\xB6ls \xE2\x98\x83"; }
};

// "Tööls ☃": the registration reads back with the folder's own characters,
// the template is written, and the item opens from the shell (as a
// double-click does, through start) and from a quoted command line.
TEST_F(ProgramOutsideTheCodePage, RegistersAndOpensItsItems) {
  ASSERT_EQ(ItemView("/SETUP"), 0u);
  ExpectFileType(exe_);
  EXPECT_EQ(ReadValue(".ITM\\ShellNew", "FileName"), Sz(folder_ + "\\Item.ITM"));
  const auto blank = ReadPrefix(PathFromUtf8(folder_ + "\\Item.ITM"), 1000);
  ASSERT_TRUE(blank.ok()) << blank.error().Message();
  EXPECT_EQ(blank.value(), FileImage(ItemFormat::ITM, ItemRecord{}));

  const std::string item = WriteItem("Blade \xE2\x98\x83.ITM");
  ASSERT_TRUE(RunAndWait(L"start.exe \"" + Wide(item) + L"\"").has_value());
  EXPECT_TRUE(ItemWindowShows(L"Snowman Blade")) << "a double-click on the item";

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = L"\"" + Wide(exe_) + L"\" \"" + Wide(item) + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_TRUE(ItemWindowShows(L"Snowman Blade")) << "the item's path in double quotes";
}

// "/SETUP" where neither the shared file type nor the user's own one may be
// given its values: the rest is registered, and the program says which
// values failed and why, and ends with status 1.
TEST_F(ItemViewProgram, SetupThatCannotRegisterSaysWhatFailed) {
  ASSERT_NO_FATAL_FAILURE(CloseToValues(HKEY_CLASSES_ROOT, "DiabloItem"));
  ASSERT_NO_FATAL_FAILURE(CloseToValues(HKEY_CURRENT_USER, "Software\\Classes\\DiabloItem"));
  for (const auto& [root, key] : {std::pair{HKEY_CLASSES_ROOT, "DiabloItem"},
                                  std::pair{HKEY_CURRENT_USER, "Software\\Classes\\DiabloItem"}}) {
    HKEY denied = nullptr;
    ASSERT_EQ(RegOpenKeyExA(root, key, 0, KEY_WRITE, &denied), ERROR_ACCESS_DENIED)
        << key << ": the system must refuse it for this test to mean anything";
  }
  const Ended ended = RunReadingErrors(L"\"" + Wide(exe_) + L"\" /setup");
  EXPECT_EQ(ended.code, 1u);
  EXPECT_TRUE(ended.error.starts_with(
      "ItemView: HKEY_CLASSES_ROOT\\DiabloItem: its default value cannot be written: "))
      << ended.error;
  EXPECT_NE(ended.error.find("ItemView: HKEY_CLASSES_ROOT\\DiabloItem: its value \"EditFlags\" "
                             "cannot be written: "),
            std::string::npos)
      << ended.error;
  EXPECT_EQ(ReadValue(".ITM", ""), Sz("DiabloItem")) << "what can be written is";
  EXPECT_EQ(ReadValue("DiabloItem\\Shell\\Open", ""), Sz("&Open"));
}

// FrameMaker's .MIF stays FrameMaker's, with DiabloItem in its "Open with"
// list; /UNINSTALL then takes out everything of this program's and leaves
// FrameMaker's values and another program's value in .DIE where they were.
TEST_F(ItemViewProgram, AnotherProgramsMifStaysItsOwnAndUninstallLeavesTheRest) {
  const auto set = [](const char* key, const wchar_t* name, const wchar_t* text) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, Wide(key).c_str(), &handle), ERROR_SUCCESS);
    RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
  };
  set(".MIF", L"", L"FrameMaker.Document");
  set(".MIF", L"Content Type", L"application/x-mif");
  set(".DIE", L"PerceivedType", L"document");

  ASSERT_EQ(ItemView("/SETUP"), 0u);
  EXPECT_EQ(ReadValue(".MIF", ""), Sz("FrameMaker.Document"));
  EXPECT_EQ(ReadValue(".MIF", "Content Type"), Sz("application/x-mif"));
  EXPECT_EQ(ReadValue(".MIF\\OpenWithProgids", "DiabloItem"), (Stored{REG_NONE, ""}));
  EXPECT_EQ(ReadValue(".ITM", ""), Sz("DiabloItem"));
  EXPECT_EQ(ReadValue(".DIE", ""), Sz("DiabloItem"));
  EXPECT_EQ(ReadValue("DiabloItem\\Shell\\Open\\command", ""),
            Sz("\"" + folder_ + "\\ItemView.EXE\" %1"));
  ASSERT_TRUE(std::filesystem::exists(PathFromUtf8(folder_ + "\\Item.ITM")));

  EXPECT_EQ(ItemView("/uninstall"), 0u);
  for (const char* gone : {"DiabloItem", ".ITM", ".MIF\\OpenWithProgids"})
    EXPECT_FALSE(KeyExists(gone)) << gone;
  EXPECT_EQ(ReadValue(".MIF", ""), Sz("FrameMaker.Document"));
  EXPECT_EQ(ReadValue(".MIF", "Content Type"), Sz("application/x-mif"));
  EXPECT_EQ(ReadValue(".DIE", "PerceivedType"), Sz("document"));
  EXPECT_EQ(ReadValue(".DIE", ""), std::nullopt);
  EXPECT_EQ(ReadValue(".DIE", "Content Type"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(folder_ + "\\Item.ITM")));
  EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(exe_)));
}

// The file type of the same name that another copy of the program (or
// another program) wrote is not this program's: /UNINSTALL leaves it, and
// the extension that names it. A user's own Item.ITM beside the program is
// kept by /SETUP and gets no ShellNew entry.
TEST_F(ItemViewProgram, UninstallLeavesAFileTypeThatStartsAnotherProgram) {
  const std::string item = WriteItem("Item.ITM");
  const auto mine = ReadPrefix(PathFromUtf8(item), 1000);
  ASSERT_EQ(ItemView("/SETUP"), 0u);
  EXPECT_EQ(ReadPrefix(PathFromUtf8(item), 1000).value(), mine.value());
  EXPECT_FALSE(KeyExists(".ITM\\ShellNew"));

  HKEY command = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, L"DiabloItem\\Shell\\Open\\command", &command),
            ERROR_SUCCESS);
  const wchar_t other[] = L"\"C:\\Other\\ItemView.EXE\" %1";
  RegSetValueExW(command, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other);
  RegCloseKey(command);
  EXPECT_EQ(ItemView("/UNINSTALL"), 0u);
  EXPECT_EQ(ReadValue("DiabloItem\\Shell\\Open\\command", ""),
            Sz("\"C:\\Other\\ItemView.EXE\" %1"));
  EXPECT_EQ(ReadValue(".ITM", ""), Sz("DiabloItem"));
  EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(item)));
}

}  // namespace
}  // namespace itemview
