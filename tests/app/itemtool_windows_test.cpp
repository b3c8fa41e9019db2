// itemtool.exe on Windows (under Wine): output names that differ only in
// letter case name one file, and files are compared by their file IDs, so
// that a convert never writes over its own input or one output twice; the
// arguments arrive as UTF-8 whatever the code page; a save the game holds
// open is read and its items extracted.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "item/item_file.h"
#include "save/codec.h"
#include "save/save_writer.h"
#include "support/temp_folder.h"

namespace itemview {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::WriteBytes;

class ItemtoolOnWindows : public testing::TempFolder {
 protected:
  // Runs itemtool.exe with a command line; gives its exit status.
  static DWORD Run(const std::wstring& arguments) {
    std::wstring program = std::filesystem::path(ITEMTOOL).wstring();
    if (program.starts_with(L"/")) program = L"Z:" + program;  // the build's Unix path
    std::wstring command = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
      return 999;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
  }
  std::wstring Arg(const std::string& name) const { return L"\"" + Path(name).wstring() + L"\""; }
};

TEST_F(ItemtoolOnWindows, RefusesOutputsThatAreOneFileWhateverTheirSpelling) {
  std::filesystem::create_directories(Path("a"));
  std::filesystem::create_directories(Path("b"));
  ASSERT_TRUE(Save(ItemFormat::DIE, Path("a/ring.DIE"), ItemRecord{}).ok());
  ItemRecord other{};
  other.IName[0] = 'X';
  ASSERT_TRUE(Save(ItemFormat::DIE, Path("b/RING.DIE"), other).ok());
  ASSERT_TRUE(Save(ItemFormat::ITM, Path("Sword.ITM"), other).ok());
  ASSERT_TRUE(Save(ItemFormat::DIE, Path("sword.die"), ItemRecord{}).ok());
  ASSERT_TRUE(CreateHardLinkW(Path("Hard.DIE").c_str(), Path("sword.die").c_str(), nullptr));
  const Bytes die = ReadBytes(Path("sword.die"));

  // a\ring.DIE and b\RING.DIE would both write out\ring.ITM.
  EXPECT_EQ(Run(L"convert --to itm --out-dir " + Arg("out") + L" " + Arg("a/ring.DIE") + L" " +
                Arg("b/RING.DIE")),
            1u);
  EXPECT_FALSE(std::filesystem::exists(Path("out/ring.ITM")));

  // Sword.DIE, the output of Sword.ITM, is the input sword.die.
  EXPECT_EQ(Run(L"convert --to die --out-dir " + Arg(".") + L" " + Arg("Sword.ITM") + L" " +
                Arg("sword.die")),
            1u);
  EXPECT_EQ(ReadBytes(Path("sword.die")), die);

  // Hard.DIE is another name of the input: the same file ID.
  EXPECT_EQ(Run(L"convert --to itm " + Arg("sword.die") + L" " + Arg("Hard.DIE")), 1u);
  EXPECT_EQ(ReadBytes(Path("sword.die")), die);
}

// Paths outside the ANSI code page reach itemtool.exe whole: it reads and
// writes them.
TEST_F(ItemtoolOnWindows, OpensAndWritesPathsOutsideTheCodePage) {
  const std::filesystem::path folder = Path(".") / L"T\u00f6\u00f6ls \u2603";
  std::filesystem::create_directories(folder);
  ItemRecord item{};
  item.IName[0] = 'Q';
  ASSERT_TRUE(Save(ItemFormat::DIE, folder / L"Blade \u2603.DIE", item).ok());
  const std::wstring input = L"\"" + (folder / L"Blade \u2603.DIE").wstring() + L"\"";
  const std::wstring output = L"\"" + (folder / L"Blade \u2603.MIF").wstring() + L"\"";

  EXPECT_EQ(Run(L"show " + input), 0u);
  EXPECT_EQ(Run(L"convert " + input + L" " + output), 0u);
  const Result<ItemRecord> converted = Load(ItemFormat::MIF, folder / L"Blade \u2603.MIF");
  ASSERT_TRUE(converted.ok()) << converted.error().Message();
  EXPECT_EQ(converted.value(), item);
}

// A value outside the ANSI code page reaches set whole, as UTF-8: "Épée €"
// is written as its Windows-1252 bytes, the euro sign as 0x80.
TEST_F(ItemtoolOnWindows, SetTakesANameOutsideTheCodePage) {
  ASSERT_TRUE(Save(ItemFormat::DIE, Path("w.DIE"), ItemRecord{}).ok());
  EXPECT_EQ(Run(L"set " + Arg("w.DIE") + L" \"tbIname=\u00c9p\u00e9e \u20ac\" tbMinDam=3"), 0u);
  ItemRecord expected{};
  const std::uint8_t name[] = {0xC9, 'p', 0xE9, 'e', ' ', 0x80};
  std::copy(std::begin(name), std::end(name), expected.IName.begin());
  expected.MinDam = 3;
  const Result<ItemRecord> written = Load(ItemFormat::DIE, Path("w.DIE"));
  ASSERT_TRUE(written.ok()) << written.error().Message();
  EXPECT_EQ(written.value(), expected);
}

// A save that the game holds open for writing is read (itemtool shares it),
// and its items become files with names Windows takes: the ':' of an id and
// a title's '?' and '*' become others.
TEST_F(ItemtoolOnWindows, ExtractsFromASaveTheGameHoldsOpen) {
  using namespace save::testing;
  GameContents game;
  game.cursor = MakeRecord(138, "Bow? Yes*", 7);
  const std::filesystem::path folder = Path(".") / L"Saves \u2603";
  std::filesystem::create_directories(folder);
  WriteBytes(folder / L"single_0.sv",
             WriteArchive({{"hero", save::Encode(MakeHero("A", 0, 1, {}), "xrgyrkj1")},
                           {"game", save::Encode(MakeGame(game), "xrgyrkj1")}}));
  const HANDLE held = CreateFileW((folder / L"single_0.sv").c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::wstring save = L"\"" + (folder / L"single_0.sv").wstring() + L"\"";
  EXPECT_EQ(Run(L"items " + save), 0u);
  EXPECT_EQ(Run(L"extract --to mif --out-dir " + Arg("out") + L" " + save), 0u);
  CloseHandle(held);
  const Result<ItemRecord> extracted = Load(ItemFormat::MIF, Path("out/cursor-Bow_ Yes_.MIF"));
  ASSERT_TRUE(extracted.ok()) << extracted.error().Message();
  EXPECT_EQ(extracted.value(), *game.cursor);
  EXPECT_EQ(Run(L"show " + Arg("out/cursor-Bow_ Yes_.MIF")), 0u);
}

}  // namespace
}  // namespace itemview
