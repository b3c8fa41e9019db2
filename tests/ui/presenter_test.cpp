// The main window's logic, driven through fakes of its ports; its files
// are in memory.
#include "ui/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "io/path_text.h"
#include "item/item_file.h"
#include "support/fake_ports.h"
#include "support/items.h"
#include "ui/layout.h"

namespace itemview::ui {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A sword with values that show each conversion's pitfalls.
ItemRecord Sword() {
  ItemRecord r;
  testing::SetText(r.IName, "Brutal Long Sword of Gore");
  testing::SetText(r.UName, "Long Sword");
  r.Table = 255;
  r.MinDam = -1;
  r.MaxDam = 10000;
  r.Armor = INT32_MIN;
  r.Mana = 64;  // 284, shown in tbMana
  r.HP = 96;    // 288, shown in tbHP
  r.Fir = 30;
  r.Mag = 40;
  r.Raw9[0] = 0xE9;  // unshown bytes travel too
  return r;
}

class PresenterTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, ItemFormat format, const ItemRecord& record) {
    fs::path path = dir / name;
    files.folders.insert(path.parent_path());
    files.files[path] = FileImage(format, record);
    return path;
  }

  void Choose(const fs::path& file, int filter) { dialog.next = {file, filter}; }

  const fs::path dir = "/items";
  FakeView view;
  FakeDialog dialog;
  FakeMessages messages;
  FakeAsk ask;
  FakeFiles files;
  ItemViewPresenter presenter{
      {view, dialog, messages, ask, files, [this] { view.log.push_back("register"); }}};
};

TEST_F(PresenterTest, ShowItemSetsTheTitleThenEveryBoxInItsOrder) {
  const auto image = FileImage(ItemFormat::ITM, Sword());
  presenter.Open(ItemFormat::ITM, image, "sword.itm");

  // The first item makes Save possible; the title follows the name as the
  // box shows it, not the raw 64 bytes.
  std::vector<std::string> expected = {"enable SaveItem",
                                       "title Quib's Item Viewer - Brutal Long Sword of Gore"};
  for (const BoxId box : kShowItemOrder) expected.push_back("box " + std::string(box.name()));
  expected.push_back("refresh details");  // an open Details window follows
  EXPECT_EQ(view.log, expected);
  ASSERT_TRUE(view.details);
  EXPECT_EQ(view.details->boxes.at(0).lines.at(0).text, "Long Sword");  // not identified
  EXPECT_EQ(view.title, "Quib's Item Viewer - Brutal Long Sword of Gore");

  const std::map<std::string, std::string> shown = {{"tbIname", "Brutal Long Sword of Gore"},
                                                    {"tbUName", "Long Sword"},
                                                    {"tbTable", "255"},
                                                    {"tbMinDam", "-1"},
                                                    {"tbMaxDam", "10000"},
                                                    {"tbArmor", "-2147483648"},
                                                    {"tbHP", "1.5"},
                                                    {"tbMana", "1"},
                                                    {"tbFir", "30"},
                                                    {"tbMag", "40"},
                                                    {"tbLit", "0"}};
  for (const auto& [box, text] : shown) EXPECT_EQ(view.boxes[box], text) << box;
  EXPECT_EQ(view.boxes.size(), 36u);
  EXPECT_EQ(presenter.CurrentItem(), Sword());
}

TEST_F(PresenterTest, TitleFollowsTheNameAsTheBoxShowsIt) {
  struct Case {
    std::string stored;  // IName bytes
    std::string box, title;
  };
  const std::string full(64, 'X');
  const Case cases[] = {
      {"", "", "Quib's Item Viewer"},
      {std::string("\0Hidden", 7), "", "Quib's Item Viewer"},
      {"Axe", "Axe", "Quib's Item Viewer - Axe"},
      {"  ", "  ", "Quib's Item Viewer -   "},
      {full, full, "Quib's Item Viewer - " + full},
      {"Caf\xE9", "Caf\xC3\xA9", "Quib's Item Viewer - Caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    ItemRecord record;
    testing::SetText(record.IName, c.stored);
    presenter.Open(ItemFormat::DIE, ToImage(record), "name.die");
    EXPECT_EQ(view.boxes["tbIname"], c.box);
    EXPECT_EQ(view.title, c.title);
  }
}

// In the Open form: 1 all item files (by extension), 2 ITM, 3 DIE, 4 MIF.
TEST_F(PresenterTest, TheLoadFilterChoosesTheReaderAndAllItemFilesTheExtension) {
  const ItemRecord record = Sword();
  const fs::path itm = Write("looks like.DIE", ItemFormat::ITM, record);
  const fs::path mif = Write("looks like.ITM", ItemFormat::MIF, record);
  const fs::path die = Write("no extension", ItemFormat::DIE, record);
  const fs::path upper = Write("sword.Mif", ItemFormat::MIF, record);
  struct Case {
    fs::path file;
    int filter;
    std::optional<ItemFormat> read_as = std::nullopt;  // none: nothing loads
    std::string table = "";                            // tbTable as read
    std::string message = "";                          // after the path, when one is shown
  };
  const Case cases[] = {
      {.file = itm, .filter = 2, .read_as = ItemFormat::ITM, .table = "255"},
      {.file = die, .filter = 3, .read_as = ItemFormat::DIE, .table = "255"},
      {.file = mif, .filter = 4, .read_as = ItemFormat::MIF, .table = "255"},
      // The DIE reader takes any file: an ITM file's header becomes record
      // bytes, and Table (byte 4) is the "1" (49) of "ITM01".
      {.file = itm, .filter = 3, .read_as = ItemFormat::DIE, .table = "49"},
      {.file = upper, .filter = 1, .read_as = ItemFormat::MIF, .table = "255"},
      {.file = itm, .filter = 1, .read_as = ItemFormat::DIE, .table = "49"},  // the name decides
      {.file = mif, .filter = 1, .message = ": This file is a Mandrak's Item File."},
      {.file = die, .filter = 1, .message = ": the name does not end in .ITM, .DIE or .MIF"},
      {.file = itm, .filter = 0},
      {.file = itm, .filter = 5},
      {.file = itm, .filter = -1},
      {.file = "", .filter = 1},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    FakeDialog chooser;
    FakeMessages said;
    ItemViewPresenter p({fresh, chooser, said, ask, files, {}});
    chooser.next = {c.file, c.filter};
    p.mnLoad_Click();
    ASSERT_EQ(chooser.forms, std::vector<FileDialog::Form>{FileDialog::Form::Open});
    EXPECT_EQ(!fresh.boxes.empty(), c.read_as.has_value()) << c.file << " " << c.filter;
    EXPECT_EQ(p.Document().format(), c.read_as) << c.file << " " << c.filter;
    if (c.read_as) {
      EXPECT_EQ(fresh.boxes["tbTable"], c.table) << c.file << " " << c.filter;
      EXPECT_EQ(p.Document().file(), c.file);
    }
    if (c.message.empty()) {
      EXPECT_TRUE(said.shown.empty()) << c.file << " " << c.filter;
    } else {
      ASSERT_EQ(said.shown.size(), 1u) << c.file << " " << c.filter;
      EXPECT_TRUE(said.shown[0].ends_with(PathText(c.file) + c.message)) << said.shown[0];
    }
  }
}

// Whichever way a file of the wrong format comes (the Load dialog, a drop,
// the command line, bytes), the program says so in its own words, names the
// file and the format it is, and goes on with the item it had.
TEST_F(PresenterTest, AWrongHeaderSaysWhatTheFileIsAndKeepsTheItem) {
  const ItemRecord other = testing::MagicSword();
  const auto itm = FileImage(ItemFormat::ITM, other);
  struct Case {
    std::string what;
    Bytes bytes;
    ItemFormat read_as;
    std::string after_path;
  };
  const Case cases[] = {
      {"a DIE file read as ITM", FileImage(ItemFormat::DIE, other), ItemFormat::ITM, ""},
      {"an MIF file read as ITM", FileImage(ItemFormat::MIF, other), ItemFormat::ITM,
       ": This file is a Mandrak's Item File."},
      {"an ITM file read as MIF", itm, ItemFormat::MIF, ": This file is a Trader Item Format."},
      {"the ITM header alone read as MIF", Bytes(itm.begin(), itm.begin() + 32), ItemFormat::MIF,
       ": This file is a Trader Item Format."},
      {"30 bytes of x read as MIF", Bytes(30, 'x'), ItemFormat::MIF, ""},
  };
  const auto load_sword = [&] {
    Choose(Write("sword.die", ItemFormat::DIE, Sword()), 3);
    presenter.mnLoad_Click();
    ASSERT_EQ(presenter.CurrentItem(), Sword());
  };
  const std::string extension[] = {"", ".ITM", ".DIE", ".MIF"};
  for (const Case& c : cases) {
    const fs::path file = dir / ("wrong" + extension[static_cast<int>(c.read_as)]);
    files.files[file] = c.bytes;
    const std::string expected = "Invalid File Format!\n" + PathText(file) + c.after_path;
    const std::function<void()> ways[] = {
        [&] {
          Choose(file, static_cast<int>(c.read_as) + 1);
          presenter.mnLoad_Click();
        },
        [&] { presenter.Drop({file}); },
        [&] { presenter.LoadByLastThree(PathText(file)); },
        [&] { presenter.Open(c.read_as, c.bytes, PathText(file)); },
    };
    for (const auto& way : ways) {
      load_sword();
      const auto boxes = view.boxes;
      const std::string title = view.title;
      view.log.clear();
      messages = {};
      way();
      EXPECT_EQ(messages.shown, std::vector<std::string>{expected}) << c.what;
      EXPECT_EQ(messages.kinds, std::vector{MessageBoxPort::Kind::Error}) << c.what;
      EXPECT_EQ(messages.titles, std::vector<std::string>{"Cannot Load Item"}) << c.what;
      EXPECT_EQ(view.log, std::vector<std::string>{}) << c.what << ": nothing on screen changes";
      EXPECT_EQ(view.boxes, boxes);
      EXPECT_EQ(view.title, title);
      EXPECT_EQ(view.quits, 0);
      EXPECT_EQ(presenter.CurrentItem(), Sword()) << c.what;
    }
  }
}

// DIE has no header: bytes asked for as DIE that begin with the ITM or MIF
// header are another format's file. Whichever way they come, the program
// asks; Yes reads them in their own format, No (or closing the box) as DIE.
TEST_F(PresenterTest, BytesOpenedAsDieWithAnotherFormatsHeaderAskWhichToUse) {
  const ItemRecord sword = Sword();
  struct Case {
    ItemFormat real;
    AskPort::Answer answer;
    std::string question;
    ItemFormat read_as;
  };
  const std::string itm = "This file is a Trader Item Format file. Open it as one?";
  const std::string mif = "This file is a Mandrak's Item File. Open it as one?";
  const Case cases[] = {
      {ItemFormat::ITM, AskPort::Answer::Yes, itm, ItemFormat::ITM},
      {ItemFormat::ITM, AskPort::Answer::No, itm, ItemFormat::DIE},
      {ItemFormat::MIF, AskPort::Answer::Yes, mif, ItemFormat::MIF},
      {ItemFormat::MIF, AskPort::Answer::No, mif, ItemFormat::DIE},
  };
  for (const Case& c : cases) {
    const fs::path file = Write("other.DIE", c.real, sword);
    const Bytes bytes = files.files[file];
    const std::function<void()> ways[] = {
        [&] {
          Choose(file, 3);  // the DIE filter
          presenter.mnLoad_Click();
        },
        [&] { presenter.Drop({file}); },
        [&] { presenter.LoadByLastThree(PathText(file)); },
        [&] { presenter.Open(ItemFormat::DIE, bytes, PathText(file)); },
    };
    for (const auto& way : ways) {
      ask = {};
      ask.answers = {c.answer};
      presenter.Open(ItemFormat::MIF, FileImage(ItemFormat::MIF, ItemRecord{}), "empty.mif");
      way();
      const std::string what = std::string(Info(c.real).extension) + " " +
                               (c.answer == AskPort::Answer::Yes ? "Yes" : "No");
      const FakeAsk::Asked asked{
          "Other Item Format", c.question, {AskPort::Answer::Yes, AskPort::Answer::No}};
      EXPECT_EQ(ask.asked, std::vector{asked}) << what;
      EXPECT_EQ(presenter.Document().format(), c.read_as) << what;
      // The header read as record bytes, or the item itself.
      EXPECT_EQ(presenter.CurrentItem() == sword, c.read_as == c.real) << what;
      EXPECT_TRUE(messages.shown.empty()) << what;
    }
  }
  // A DIE file and a header asked for by its own filter ask nothing.
  ask = {};
  presenter.Open(ItemFormat::DIE, FileImage(ItemFormat::DIE, sword), "sword.die");
  presenter.Open(ItemFormat::ITM, FileImage(ItemFormat::ITM, sword), "sword.itm");
  EXPECT_TRUE(ask.asked.empty());
  EXPECT_EQ(presenter.CurrentItem(), sword);
}

TEST_F(PresenterTest, AFileThatCannotBeReadIsReportedAndNothingChanges) {
  Choose(Write("sword.mif", ItemFormat::MIF, Sword()), 4);
  presenter.mnLoad_Click();
  const auto boxes = view.boxes;
  const std::string title = view.title;

  files.files[dir / "short.die"] = std::vector<std::uint8_t>(100, 7);
  const std::pair<fs::path, std::string> cases[] = {
      {dir / "missing.itm", PathText(dir / "missing.itm") + ": No such file or directory"},
      {dir / "short.die",
       PathText(dir / "short.die") + ": is 100 bytes; an DIE item file holds at least 368"},
      {dir, "/items: Is a directory"},
  };
  for (const auto& [bad, said] : cases) {
    messages = {};
    Choose(bad, bad.extension() == ".die" ? 3 : 2);
    presenter.mnLoad_Click();
    EXPECT_EQ(messages.shown, std::vector<std::string>{said});
    EXPECT_EQ(messages.kinds, std::vector{MessageBoxPort::Kind::Error});
    EXPECT_EQ(messages.titles, std::vector<std::string>{"Cannot Load Item"});
  }
  EXPECT_EQ(view.quits, 0);
  EXPECT_EQ(view.boxes, boxes);
  EXPECT_EQ(view.title, title);
  EXPECT_EQ(presenter.CurrentItem(), Sword());
}

// In the Save form: 1 ITM, 2 DIE, 3 MIF.
TEST_F(PresenterTest, SaveWritesInTheFormatTheNameEndsInElseTheFiltersOne) {
  Choose(Write("sword.die", ItemFormat::DIE, Sword()), 3);
  presenter.mnLoad_Click();
  // A file of each format is as long as no other: ITM 400 bytes, DIE 368,
  // MIF 394.
  struct Case {
    std::string name;
    int filter;
    ItemFormat written;
    std::size_t size;
  };
  const Case cases[] = {
      {.name = "Mismatch.ITM", .filter = 2, .written = ItemFormat::ITM, .size = 400},
      {.name = "lower.mif", .filter = 1, .written = ItemFormat::MIF, .size = 394},
      {.name = "Mixed.Die", .filter = 3, .written = ItemFormat::DIE, .size = 368},
      {.name = "notes.txt", .filter = 3, .written = ItemFormat::MIF, .size = 394},
      {.name = "no extension", .filter = 1, .written = ItemFormat::ITM, .size = 400},
      {.name = "sword.itm.bak", .filter = 2, .written = ItemFormat::DIE, .size = 368},
  };
  for (const Case& c : cases) {
    Choose(dir / c.name, c.filter);
    presenter.mnSaveItem_Click();
    const Bytes& written = files.files[dir / c.name];
    EXPECT_EQ(written.size(), c.size) << c.name;
    const Result<ItemRecord> read = Parse(c.written, written);
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read.value(), Sword()) << c.name;
  }
  EXPECT_EQ(dialog.forms.back(), FileDialog::Form::Save);
  EXPECT_TRUE(messages.shown.empty());
}

// The Load dialog opens in the folder of the item on screen, the Save dialog
// there as well with the item's file name and the filter of its format; a
// save makes the new file the item's, a failed load or save changes nothing.
TEST_F(PresenterTest, TheDialogsStartAtTheCurrentItemsFile) {
  using Shown = FakeDialog::Shown;
  using enum FileDialog::Form;
  files.folders.insert(dir / "other");
  const fs::path sword = Write("sword.die", ItemFormat::DIE, Sword());
  const fs::path saved = dir / "other" / "Copy.ITM";
  Choose({}, 0);
  presenter.mnLoad_Click();  // nothing yet: the dialog's own choice
  Choose(sword, 3);
  presenter.mnLoad_Click();
  Choose(dir / "other" / "missing.die", 3);
  presenter.mnLoad_Click();
  Choose(saved, 1);
  presenter.mnSaveItem_Click();
  Choose(dir / "no such folder" / "x.ITM", 1);
  presenter.mnSaveItem_Click();
  Choose({}, 0);
  presenter.mnSaveItem_Click();
  presenter.mnLoad_Click();
  // The Open form keeps its last filter (0); the Save form starts at the
  // item's format: DIE (2) as loaded, then ITM (1) as saved.
  EXPECT_EQ(dialog.shown, (std::vector<Shown>{{Open, "", "", 0},
                                              {Open, "", "", 0},
                                              {Open, dir, "", 0},
                                              {Save, dir, "sword.die", 2},
                                              {Save, dir / "other", "Copy.ITM", 1},
                                              {Save, dir / "other", "Copy.ITM", 1},
                                              {Open, dir / "other", "", 0}}));
  EXPECT_EQ(messages.shown.size(), 2u) << "the missing file and the missing folder";
}

TEST_F(PresenterTest, SaveIsDisabledUntilAnItemIsLoaded) {
  presenter.Form_Load("");
  EXPECT_EQ(view.save_enabled(), false);
  presenter.Run(Command::SaveItem);  // the shortcut key as well
  EXPECT_TRUE(dialog.forms.empty());

  files.files[dir / "short.itm"] = {1, 2, 3};
  Choose(dir / "short.itm", 2);
  presenter.mnLoad_Click();
  EXPECT_EQ(view.save_enabled(), false) << "a failed load loads nothing";

  Choose(Write("sword.itm", ItemFormat::ITM, Sword()), 2);
  presenter.mnLoad_Click();
  presenter.mnLoad_Click();
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "enable SaveItem"), 1);
  EXPECT_EQ(view.save_enabled(), true);
  Choose(dir / "saved.DIE", 2);
  presenter.Run(Command::SaveItem);
  EXPECT_EQ(files.files[dir / "saved.DIE"].size(), 368u) << "a DIE file";
}

TEST_F(PresenterTest, SaveWritesNothingWithoutANameOrAKnownFilter) {
  Choose(Write("sword.itm", ItemFormat::ITM, Sword()), 2);
  presenter.mnLoad_Click();
  view.log.clear();
  const fs::path target = dir / "kept.ITM";
  files.files[target] = {1, 2, 3};
  for (const FileDialog::Choice& choice :
       {FileDialog::Choice{"", 1}, FileDialog::Choice{target, 0}, FileDialog::Choice{target, 4}}) {
    dialog.next = choice;
    presenter.mnSaveItem_Click();
  }
  EXPECT_EQ(dialog.forms.size(), 4u);
  EXPECT_EQ(files.files[target], (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(view.log, std::vector<std::string>{});
}

TEST_F(PresenterTest, AFailedSaveIsReportedAndTheProgramGoesOn) {
  Choose(Write("sword.itm", ItemFormat::ITM, Sword()), 2);
  presenter.mnLoad_Click();
  const fs::path target = dir / "no such folder" / "x.ITM";
  Choose(target, 1);
  presenter.mnSaveItem_Click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].rfind(PathText(target) + ": ", 0), 0u) << messages.shown[0];
  EXPECT_EQ(messages.kinds[0], MessageBoxPort::Kind::Error);
  EXPECT_EQ(messages.titles[0], "Cannot Save Item");
  EXPECT_EQ(view.quits, 0);
  EXPECT_FALSE(files.files.contains(target));
}

TEST_F(PresenterTest, FormLoadRegistersFirstThenEndsOrCentresAndLoads) {
  Write("my items/Sword.itm", ItemFormat::ITM, Sword());
  Write("my items/Sword.DIE", ItemFormat::DIE, Sword());
  Write("Swordmif", ItemFormat::MIF, Sword());
  const std::string base = PathText(dir) + "/";
  struct Case {
    std::string commandLine;
    bool quits = false;
    bool loads = false;
  };
  const Case cases[] = {
      {.commandLine = ""},
      {.commandLine = "/SETUP", .quits = true},
      {.commandLine = "/setup", .quits = true},
      {.commandLine = "/SeTuP", .quits = true},
      {.commandLine = "/SETUP "},
      {.commandLine = " /SETUP"},
      {.commandLine = "/SETUPx"},
      {.commandLine = base + "my items/Sword.itm", .loads = true},  // lower case, spaces, no quotes
      {.commandLine = base + "my items/Sword.DIE", .loads = true},
      {.commandLine = base + "Swordmif", .loads = true},  // no dot before the tag
      {.commandLine = "\"" + base + "my items/Sword.itm\"", .loads = true},  // one quoted path
      {.commandLine = "\"" + base + "my items/Sword.itm\" "},                // ends in a blank
      {.commandLine = base + "my items/Sword.itm "},                         // ends in a blank
      {.commandLine = "/x"},
      {.commandLine = "M"},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    ItemViewPresenter p(
        {fresh, dialog, messages, ask, files, [&fresh] { fresh.log.push_back("register"); }});
    p.Form_Load(c.commandLine);
    ASSERT_FALSE(fresh.log.empty());
    EXPECT_EQ(fresh.log[0], "register") << c.commandLine;
    EXPECT_EQ(fresh.quits, c.quits ? 1 : 0) << c.commandLine;
    EXPECT_EQ(fresh.top.has_value(), !c.quits) << c.commandLine;
    EXPECT_EQ(!fresh.boxes.empty(), c.loads) << c.commandLine;
    EXPECT_EQ(fresh.save_enabled(), c.quits ? std::nullopt : std::optional(c.loads))
        << c.commandLine;
    if (c.loads) {
      EXPECT_EQ(p.CurrentItem(), Sword()) << c.commandLine;
    }
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PresenterTest, FormLoadCentresTopFirstThenLeft) {
  struct Case {
    MainView::Size screen, outer;
    float top, left;
  };
  const Case cases[] = {
      {{19200, 14400}, {10815, 6450}, 3975, 4192.5f},
      {{9600, 7200}, {10815, 6450}, 375, -607.5f},  // narrower than the window
      {{4800, 3600}, {10815, 6451}, -1425.5f, -3007.5f},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    ItemViewPresenter p({fresh, dialog, messages, ask, files, {}});
    fresh.screen = c.screen;
    fresh.outer = c.outer;
    p.Form_Load("");
    EXPECT_EQ(fresh.log, (std::vector<std::string>{"disable SaveItem", "top", "left"}));
    EXPECT_FLOAT_EQ(*fresh.top, c.top);
    EXPECT_FLOAT_EQ(*fresh.left, c.left);
  }
}

TEST_F(PresenterTest, AWrongHeaderOnTheCommandLineOpensTheWindowEmpty) {
  const fs::path path = Write("bad.MIF", ItemFormat::ITM, Sword());
  presenter.Form_Load(PathText(path));
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid File Format!\n" + PathText(path) +
                                                     ": This file is a Trader Item Format."});
  EXPECT_EQ(view.quits, 0);
  EXPECT_TRUE(view.top.has_value());
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.title, "Quib's Item Viewer");
  EXPECT_EQ(view.save_enabled(), false);
}

TEST_F(PresenterTest, OnlyNamesEndingInAFormatsOrASavesExtensionMayBeDropped) {
  const std::pair<fs::path, bool> cases[] = {
      {"a/Sword.ITM", true}, {"sword.itm", true}, {"Ring.Mif", true},      {"x.dIe", true},
      {"notes.txt", false},  {"Swordmif", false}, {"a.itm.bak", false},    {"a.itm/folder", false},
      {"ITM", false},        {"", false},         {"Caf\u00e9.DIE", true}, {"hero.sv", true},
      {"b/HERO.Sv", true},   {"sv", false},       {"a.sv.bak", false},     {"asv", false},
  };
  for (const auto& [file, droppable] : cases)
    EXPECT_EQ(ItemViewPresenter::Droppable(file), droppable) << file;
}

// The first file that may be dropped opens; one warning names every other
// file, whatever its name.
TEST_F(PresenterTest, ADropOpensTheFirstItemFileAndNamesTheRest) {
  const fs::path sword = Write("sword.Die", ItemFormat::DIE, Sword());
  const fs::path ring = Write("ring.itm", ItemFormat::ITM, testing::MagicSword());
  const fs::path notes = dir / "notes.txt";
  files.files[notes] = {1};
  const std::string kOthers = "One item opens at a time. These files were not opened:";
  const std::string kNone =
      "These are not item files (.ITM, .DIE, .MIF) or saves (.sv) and were not opened:";
  struct Case {
    std::vector<fs::path> files;
    std::optional<ItemRecord> opened;
    std::string warning;
    std::size_t errors = 0;  // before the warning
  };
  const Case cases[] = {
      {{sword}, Sword(), ""},
      {{notes, sword, ring}, Sword(), kOthers + "\n" + PathText(notes) + "\n" + PathText(ring)},
      {{ring, sword}, testing::MagicSword(), kOthers + "\n" + PathText(sword)},
      {{notes}, std::nullopt, kNone + "\n" + PathText(notes)},
      // The first item file is the one tried, even when it cannot be read.
      {{dir / "missing.mif", sword}, std::nullopt, kOthers + "\n" + PathText(sword), 1},
      {{}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    FakeMessages said;
    ItemViewPresenter p({fresh, dialog, said, ask, files, {}});
    p.Drop(c.files);
    EXPECT_EQ(p.CurrentItem(), c.opened.value_or(ItemRecord{})) << c.warning;
    ASSERT_EQ(said.shown.size(), c.errors + (c.warning.empty() ? 0 : 1)) << c.warning;
    if (c.warning.empty()) continue;
    EXPECT_EQ(said.shown.back(), c.warning);
    EXPECT_EQ(said.kinds.back(), MessageBoxPort::Kind::Warning);
    EXPECT_EQ(said.titles.back(), "Files Not Opened");
  }
}

TEST_F(PresenterTest, EachMenuCommandRunsItsHandler) {
  Choose({}, 0);  // the dialogs are cancelled
  const std::pair<Command, std::vector<std::string>> cases[] = {
      {Command::About, {"about"}},
      {Command::Internet, {"sites"}},
      {Command::Exit, {"quit"}},
      {Command::Details, {"details"}},
      {Command::CopyDescription, {"copy"}},
      {Command::Load, {}},
      {Command::SaveItem, {}},
  };
  const auto image = FileImage(ItemFormat::DIE, Sword());
  presenter.Open(ItemFormat::DIE, image, "sword.die");
  for (const auto& [command, log] : cases) {
    view.log.clear();
    dialog.forms.clear();
    presenter.Run(command);
    EXPECT_EQ(view.log, log) << static_cast<int>(command);
  }
  EXPECT_EQ(dialog.forms, std::vector<FileDialog::Form>{FileDialog::Form::Save});
  // The Details window shows the current item.
  ASSERT_TRUE(view.details);
  EXPECT_EQ(view.details->boxes.at(0).lines.at(0).text, "Long Sword");
  EXPECT_EQ(view.details->rows.at(0)[2], "_iSeed");
  EXPECT_EQ(view.copied, DescriptionText(Sword()));
}

TEST_F(PresenterTest, BytesOpenLikeAFileAndTheirErrorsNameThem) {
  auto image = FileImage(ItemFormat::MIF, Sword());
  presenter.Open(ItemFormat::MIF, image, "dropped.mif");
  EXPECT_EQ(presenter.CurrentItem(), Sword());
  EXPECT_EQ(view.title, "Quib's Item Viewer - Brutal Long Sword of Gore");

  image.resize(100);
  presenter.Open(ItemFormat::MIF, image, "cut.mif");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], "cut.mif: is 100 bytes; an MIF item file holds at least 394");
  EXPECT_EQ(presenter.CurrentItem(), Sword()) << "the item on screen stays";
}

// An item without changes closes without a question. One with changes asks
// whether to save them: Cancel keeps the window, Discard closes it, Save
// closes it once the item is written and keeps it when the save does not
// happen.
TEST_F(PresenterTest, AClosingWindowAsksFirstWhenTheItemHasChanges) {
  using enum AskPort::Answer;
  EXPECT_TRUE(presenter.MayClose()) << "no item";
  Choose(Write("sword.die", ItemFormat::DIE, Sword()), 3);
  presenter.mnLoad_Click();
  EXPECT_TRUE(presenter.MayClose());
  presenter.mnExit_Click();
  EXPECT_EQ(view.quits, 1);
  EXPECT_TRUE(ask.asked.empty());

  ItemRecord changed = Sword();
  changed.MinDam = 7;
  struct Case {
    AskPort::Answer answer;
    FileDialog::Choice save = {};  // the Save dialog's answer, when it shows
    bool closes = false;
    std::size_t saves = 0;  // Save dialogs shown
  };
  const Case cases[] = {
      {.answer = Cancel, .closes = false},
      {.answer = Discard, .closes = true},
      {.answer = Save, .save = {"", 0}, .closes = false, .saves = 1},                // cancelled
      {.answer = Save, .save = {"/nowhere/x.ITM", 1}, .closes = false, .saves = 1},  // failed
      {.answer = Save, .save = {"/items/changed.DIE", 1}, .closes = true, .saves = 1},
  };
  for (const Case& c : cases) {
    presenter.Document().Change(changed);
    ask = {};
    ask.answers = {c.answer};
    dialog.forms.clear();
    dialog.next = c.save;
    EXPECT_EQ(presenter.MayClose(), c.closes) << static_cast<int>(c.answer);
    EXPECT_EQ(ask.asked,
              (std::vector<FakeAsk::Asked>{{"Save Changes",
                                            "Save the changes to Brutal Long Sword of Gore?",
                                            {Save, Discard, Cancel}}}));
    EXPECT_EQ(dialog.forms.size(), c.saves);
    presenter.Document().Undo();
  }
  const Result<ItemRecord> saved = Parse(ItemFormat::DIE, files.files["/items/changed.DIE"]);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.value().MinDam, 7) << "the changed item was saved";

  // File > Exit asks as well; the answer Cancel keeps the program.
  presenter.Document().Change(changed);
  ask = {};
  presenter.mnExit_Click();
  EXPECT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(view.quits, 1);
}

}  // namespace
}  // namespace itemview::ui
