// The registration on the real registry and file system, read back value by
// value. The test program lives in a folder whose name has a space, so the
// start-up entry point sees such a folder through GetModuleFileNameA.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "item/file_io.h"
#include "item/item_file.h"
#include "shell/file_type_registration.h"
#include "shell/windows_platform.h"
#include "shell/windows_registration.h"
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
// made 8-bit again here.
std::optional<Stored> ReadValue(const std::string& key, const std::string& name,
                                HKEY root = HKEY_CLASSES_ROOT) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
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
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, units, text.data(),
                                         static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<std::size_t>(length));
  return Stored{type, text};
}

// A text value as the registry keeps it. The program hands over the
// characters without a terminator; the registry adds the NUL that follows
// them in memory, as Windows does for a string that forgot to count it. An
// empty text stays a value of length 0.
Stored Sz(const std::string& text) { return Stored{REG_SZ, text.empty() ? text : text + '\0'}; }

bool KeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

// The test program's own path, straight from the system.
std::string ThisProgram() {
  char name[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
  return std::string(name, length);
}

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

// Every test starts without the file type and without a template.
class RealRegistry : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }

  static void Clear() {
    for (const char* key : kKeys) {
      RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
      RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Classes\\" + std::string(key)).c_str());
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

  RegisterFileTypesForThisProgram();

  ExpectFileType(exe);
  EXPECT_EQ(ReadValue(".ITM\\ShellNew", "FileName"), Sz(folder + "\\Item.ITM"));
  const std::filesystem::path blank = WindowsProcessApi().FilePath(folder + "\\Item.ITM");
  const Result<std::vector<std::uint8_t>> bytes = ReadPrefix(blank, 1000);
  ASSERT_TRUE(bytes.ok()) << bytes.error().Message();
  EXPECT_EQ(bytes.value(), FileImage(ItemFormat::ITM, ItemRecord{}));
  EXPECT_EQ(bytes.value().size(), 400u);
  const Result<ItemRecord> loaded = LoadITM(blank);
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
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "DiabloItem", &key), ERROR_SUCCESS);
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

}  // namespace
}  // namespace itemview
