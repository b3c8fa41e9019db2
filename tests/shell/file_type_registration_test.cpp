#include "shell/file_type_registration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "item/item_file.h"
#include "support/cases.h"
#include "support/recording_registry.h"
#include "support/temp_folder.h"

namespace itemview {
namespace {

using testing::PrintTo;

using testing::FakeProcess;
using testing::Quoted;
using testing::ReadBytes;
using testing::RecordingRegistry;
using testing::WriteBytes;
using Calls = std::vector<std::string>;

constexpr char kExe[] = "C:\\Program Files\\Quib Item Viewer\\ItemView.exe";
constexpr char kIcon[] = "C:\\Program Files\\Quib Item Viewer\\ItemView.EXE,0";
constexpr char kCommand[] = "\"C:\\Program Files\\Quib Item Viewer\\ItemView.EXE\" %1";
constexpr char kTemplate[] = "C:\\Program Files\\Quib Item Viewer\\Item.ITM";

// One step of a registration: a key created, or a value written into a key
// opened for it. Each step takes the next handle.
struct Step {
  const char* key;             // "%" stands for the extension's key
  const char* name = nullptr;  // nullptr: the step creates the key
  std::uint32_t type = 0;
  std::string data = "";
};

// The calls of `steps` for one extension; `handle` is the last handle
// handed out before them, and afterwards. Values of the file type's own keys
// are left out when `typeWritten`: an earlier extension wrote them already.
Calls Expected(const std::vector<Step>& steps, const std::string& extension, std::uint32_t& handle,
               bool typeWritten = false) {
  Calls calls;
  for (const Step& step : steps) {
    std::string key = step.key;
    if (key == "%") key = extension;
    if (step.name != nullptr && typeWritten && key.starts_with("DiabloItem")) continue;
    const std::string h = std::to_string(++handle);
    if (step.name == nullptr) {
      calls.push_back("CreateKey(0x80000000, " + Quoted(key) + ") -> " + h);
    } else {
      // A text with its terminating NUL.
      const std::string data = step.type == kRegSz ? step.data + '\0' : step.data;
      calls.push_back("OpenKeyForWriting(0x80000000, " + Quoted(key) + ") -> " + h);
      calls.push_back("SetValue(" + h + ", " + Quoted(step.name) + ", " +
                      std::to_string(step.type) + ", " + Quoted(data) + ")");
    }
    calls.push_back("CloseKey(" + h + ")");
  }
  return calls;
}

const std::vector<Step> kRegistration = {
    {"%"},
    {"%", "", 1, "DiabloItem"},
    {"%", "Content Type", 1, "diablo/item"},
    {"DiabloItem"},
    {"DiabloItem", "", 1, "Diablo Item"},
    {"DiabloItem", "EditFlags", 3, std::string(4, '\0')},
    {"DiabloItem\\DefaultIcon"},
    {"DiabloItem\\DefaultIcon", "", 1, kIcon},
    {"DiabloItem\\Shell"},
    {"DiabloItem\\Shell\\Open\\"},
    {"DiabloItem\\Shell\\Open\\command"},
    {"DiabloItem\\Shell", "", 1, ""},
    {"DiabloItem\\Shell\\Open", "", 1, "&Open"},
    {"DiabloItem\\Shell\\Open", "EditFlags", 3, std::string("\x01\0\0\0", 4)},
    {"DiabloItem\\Shell\\Open\\command", "", 1, kCommand},
};

const std::vector<Step> kTemplateSteps = {
    {".ITM\\ShellNew"},
    {".ITM\\ShellNew", "FileName", 1, kTemplate},
};

class FileTypeRegistration : public testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    process_.driveC = dir_;
    process_.moduleFileName = [this] { return exe_; };
    std::filesystem::create_directories(dir_ / "Program Files" / "Quib Item Viewer");
  }

  void RunAll() {
    RegisterFormats(registry_, process_);
    status_ = CreateItemTemplate(registry_, process_).ok();
  }

  std::filesystem::path ProgramFolder() const {
    return dir_ / "Program Files" / "Quib Item Viewer";
  }

  std::string exe_ = kExe;
  RecordingRegistry api_;
  Registry registry_{api_};
  FakeProcess process_;
  bool status_ = false;
};

TEST_F(FileTypeRegistration, MakesEveryCallInOrder) {
  RunAll();
  Calls expected;
  std::uint32_t handle = 0;
  for (const char* extension : {".ITM", ".DIE", ".MIF"}) {
    const Calls registration =
        Expected(kRegistration, extension, handle, std::string_view(extension) != ".ITM");
    expected.insert(expected.end(), registration.begin(), registration.end());
  }
  const Calls shellNew = Expected(kTemplateSteps, ".ITM", handle);
  expected.insert(expected.end(), shellNew.begin(), shellNew.end());

  EXPECT_TRUE(status_);
  ASSERT_EQ(api_.calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(api_.calls[i], expected[i]) << "call " << i;
  EXPECT_EQ(registry_.RootHandle(), 0x80000000u);
}

// An Item.ITM that is not the blank item is the user's (an item saved under
// the suggested name): it is kept, and New does not offer it as the template.
// Where there is none, the blank one is written.
TEST_F(FileTypeRegistration, KeepsTheUsersOwnItemAndOffersNoTemplateThen) {
  const std::filesystem::path file = ProgramFolder() / "Item.ITM";
  WriteBytes(file, testing::Bytes(1000, 0x41));
  RunAll();
  ASSERT_TRUE(status_);
  EXPECT_EQ(ReadBytes(file), testing::Bytes(1000, 0x41));
  for (const std::string& call : api_.calls) EXPECT_EQ(call.find("ShellNew"), std::string::npos);

  std::filesystem::remove(file);
  api_.calls.clear();
  RunAll();
  ASSERT_TRUE(status_);
  EXPECT_EQ(ReadBytes(file), FileImage(ItemFormat::ITM, ItemRecord{}));
  const Result<ItemRecord> loaded = Load(ItemFormat::ITM, file);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), ItemRecord{});
  EXPECT_EQ(api_.ValueOf(".ITM\\ShellNew", "FileName"), kTemplate);
}

// A template that already is the blank file is not written again, and its
// ShellNew entry still is.
TEST_F(FileTypeRegistration, LeavesATemplateThatIsAlreadyBlank) {
  const std::filesystem::path file = ProgramFolder() / "Item.ITM";
  WriteBytes(file, FileImage(ItemFormat::ITM, ItemRecord{}));
  const auto old = std::filesystem::last_write_time(file) - std::chrono::hours(24);
  std::filesystem::last_write_time(file, old);
  RunAll();
  ASSERT_TRUE(status_);
  EXPECT_EQ(std::filesystem::last_write_time(file), old);
  EXPECT_EQ(ReadBytes(file), FileImage(ItemFormat::ITM, ItemRecord{}));
  EXPECT_EQ(api_.ValueOf(".ITM\\ShellNew", "FileName"), kTemplate);
}

// A template that cannot be written leaves out the ShellNew entry and
// nothing else.
TEST_F(FileTypeRegistration, UnwritableTemplateSkipsOnlyTheShellNewKey) {
  for (const std::string blocked : {"no such folder", "Item.ITM is a folder"}) {
    SCOPED_TRACE(blocked);
    api_.calls.clear();
    if (blocked == "no such folder") {
      exe_ = "C:\\Nowhere\\ItemView.exe";
    } else {
      exe_ = kExe;
      std::filesystem::create_directories(ProgramFolder() / "Item.ITM");
    }
    api_.stored.clear();
    RunAll();
    EXPECT_FALSE(status_);
    std::uint32_t handle = 0;
    std::size_t calls = 0;
    for (const char* extension : {".ITM", ".DIE", ".MIF"})
      calls +=
          Expected(kRegistration, extension, handle, std::string_view(extension) != ".ITM").size();
    ASSERT_EQ(api_.calls.size(), calls);
    for (const std::string& call : api_.calls) EXPECT_EQ(call.find("ShellNew"), std::string::npos);
  }
}

// A second start finds everything in place: it reads and writes nothing.
TEST_F(FileTypeRegistration, AnUnchangedRegistrationWritesNothing) {
  RunAll();
  ASSERT_TRUE(status_);
  const std::filesystem::path file = ProgramFolder() / "Item.ITM";
  const auto old = std::filesystem::last_write_time(file) - std::chrono::hours(24);
  std::filesystem::last_write_time(file, old);
  Registry again(api_);
  api_.calls.clear();
  api_.reads.clear();
  RegisterFormats(again, process_);
  EXPECT_TRUE(CreateItemTemplate(again, process_).ok());
  EXPECT_FALSE(again.Changed());
  EXPECT_FALSE(api_.reads.empty());
  for (const std::string& call : api_.calls)
    EXPECT_TRUE(call.starts_with("CreateKey") || call.starts_with("CloseKey")) << call;
  EXPECT_EQ(std::filesystem::last_write_time(file), old);
}

// An extension whose default names another program's type (FrameMaker's
// .MIF) keeps it and its content type; DiabloItem is added to its
// OpenWithProgids. When that extension is .ITM, no template is made either.
// Unregistered and already own extensions are written as usual.
TEST_F(FileTypeRegistration, AnotherProgramsExtensionKeepsItsDefault) {
  for (const char* taken : {".MIF", ".ITM"}) {
    SCOPED_TRACE(taken);
    RecordingRegistry api;
    Registry registry(api);
    api.Store(kHkeyClassesRoot, taken, "", kRegSz, std::string("FrameMaker.Document\0", 20));
    api.Store(kHkeyClassesRoot, ".DIE", "", kRegSz, std::string("DiabloItem\0", 11));
    std::filesystem::remove(ProgramFolder() / "Item.ITM");
    RegisterFormats(registry, process_);
    EXPECT_TRUE(CreateItemTemplate(registry, process_).ok());

    for (const char* extension : {".ITM", ".DIE", ".MIF"}) {
      const bool foreign = std::string(extension) == taken;
      EXPECT_EQ(api.StoredText(extension, ""), foreign ? "FrameMaker.Document" : "DiabloItem")
          << extension;
      EXPECT_EQ(api.StoredText(extension, "Content Type"), foreign ? "(none)" : "diablo/item");
      EXPECT_EQ(api.ValueOf(std::string(extension) + "\\OpenWithProgids", "DiabloItem"),
                foreign ? "" : "(none)");
    }
    for (const auto& value : api.values) {
      if (value.name == "DiabloItem") {
        EXPECT_EQ(value.type, kRegNone);
      }
    }
    EXPECT_EQ(api.ValueOf("DiabloItem\\Shell\\Open\\command", ""), kCommand);
    const bool itmTaken = std::string(taken) == ".ITM";
    EXPECT_EQ(api.ValueOf(".ITM\\ShellNew", "FileName"), itmTaken ? "(none)" : kTemplate);
    EXPECT_EQ(std::filesystem::exists(ProgramFolder() / "Item.ITM"), !itmTaken);
  }
}

// The texts written for the executable, from the path the process reports.
struct PlaceCase {
  const char* what;
  const char* exe;
  const char* icon;
  const char* command;
  const char* templatePath;
};

class Places : public FileTypeRegistration, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Places, GiveIconCommandAndTemplateTexts) {
  const PlaceCase& c = GetParam();
  exe_ = c.exe;
  std::filesystem::create_directories(process_.FilePath(c.templatePath).parent_path());
  process_.filePaths.clear();
  RunAll();
  EXPECT_TRUE(status_);
  EXPECT_EQ(api_.ValueOf("DiabloItem\\DefaultIcon", ""), c.icon);
  EXPECT_EQ(api_.ValueOf("DiabloItem\\Shell\\Open\\command", ""), c.command);
  EXPECT_EQ(api_.ValueOf(".ITM\\ShellNew", "FileName"), c.templatePath);
}

INSTANTIATE_TEST_SUITE_P(
    FileTypeRegistration, Places,
    ::testing::Values(PlaceCase{"FolderWithSpaces", kExe, kIcon, kCommand, kTemplate},
                      PlaceCase{"DriveRoot", "C:\\ItemView.EXE", "C:\\\\ItemView.EXE,0",
                                "\"C:\\\\ItemView.EXE\" %1", "C:\\\\Item.ITM"},
                      PlaceCase{"SmallLetterExtension", "C:\\Program Files\\itemview.exe",
                                "C:\\Program Files\\itemview.EXE,0",
                                "\"C:\\Program Files\\itemview.EXE\" %1",
                                "C:\\Program Files\\Item.ITM"},
                      PlaceCase{"DotsInTheName", "C:\\Quib.Tools\\Item.View.exe",
                                "C:\\Quib.Tools\\Item.View.EXE,0",
                                "\"C:\\Quib.Tools\\Item.View.EXE\" %1",
                                "C:\\Quib.Tools\\Item.ITM"}),
    testing::CaseName);

// Each use of the executable's path asks the process again, so a change
// between two uses shows.
TEST_F(FileTypeRegistration, AsksForTheExecutableAtEveryUse) {
  int asked = 0;
  process_.moduleFileName = [&asked] {
    return "C:\\Program Files\\Quib Item Viewer\\ItemView" + std::to_string(++asked / 2) + ".exe";
  };
  RunAll();
  ASSERT_TRUE(status_);
  std::set<std::string> texts;
  for (const auto& value : api_.values)
    if (value.key == "DiabloItem\\DefaultIcon" || value.key == "DiabloItem\\Shell\\Open\\command")
      texts.insert(value.data);
  EXPECT_EQ(texts.size(), 6u) << "three icon and three command texts, each asked for";
  EXPECT_EQ(api_.ValueOf(".ITM\\ShellNew", "FileName"), kTemplate);
  EXPECT_EQ(process_.filePaths, std::vector<std::string>{kTemplate});
}

}  // namespace
}  // namespace itemview
