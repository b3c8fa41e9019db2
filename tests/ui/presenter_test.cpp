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
#include "item/game_layout.h"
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

  // Runs `open`, which brings a new item, discarding any changes to the
  // item before as answering Discard does.
  void OpenAnew(const std::function<void()>& open) {
    ask.answers = {AskPort::Answer::Discard};
    open();
    ask = {};
  }
  // Changes the item's Minimum Damage as a user does: in its box, in edit mode.
  void ChangeMinDam(int value) {
    const bool editing = presenter.EditMode();
    if (!editing) presenter.Run(Command::EditMode);
    EXPECT_TRUE(presenter.EditBox(BoxId("tbMinDam"), std::to_string(value)));
    if (!editing) presenter.Run(Command::EditMode);
  }

  const fs::path dir = "/items";
  FakeView view;
  FakeDialog dialog;
  FakeMessages messages;
  FakeAsk ask;
  FakeFiles files;
  ItemViewPresenter presenter{
      PortsOf(view, dialog, messages, ask, files, [this] { view.log.push_back("register"); })};
};

TEST_F(PresenterTest, ShowItemSetsTheTitleThenEveryBoxInItsOrder) {
  const auto image = FileImage(ItemFormat::ITM, Sword());
  presenter.Open(ItemFormat::ITM, image, "sword.itm");

  // The title follows the name as the box shows it, not the raw 64 bytes;
  // then the first item makes Save and editing possible.
  std::vector<std::string> expected = {"title Quib's Item Viewer - Brutal Long Sword of Gore"};
  for (const char* box : {"tbIname",  "tbUName",  "tbMinDam", "tbMaxDam", "tbToHit",  "tbDamBon",
                          "tbABon",   "tbArmor",  "tbStrBon", "tbMagBon", "tbDexBon", "tbVitBon",
                          "tbSpell",  "tbInvGfx", "tbUPrice", "tbIPrice", "tbDColor", "tbPut",
                          "tbDStat",  "tbHP",     "tbMana",   "tbPrefix", "tbSuffix", "tbTable",
                          "tbFir",    "tbLit",    "tbMag",    "tbFirMin", "tbFirMax", "tbLitMin",
                          "tbLitMax", "tbCurChr", "tbMaxChr", "tbCurDur", "tbMaxDur", "tbExtra"})
    expected.push_back("box " + std::string(box));
  expected.push_back("refresh details");  // an open Details window follows
  expected.insert(expected.end(),
                  {"enable Save", "enable SaveAs", "enable CopyDescription", "disable Undo",
                   "disable Redo", "enable EditMode", "not modified"});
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
      {.file = mif, .filter = 1},  // asks to open it as MIF; closing the question answers No
      {.file = die,
       .filter = 1,
       .message = ": the format cannot be told from the name, which does not end in .ITM, .DIE "
                  "or .MIF"},
      {.file = itm, .filter = 0},
      {.file = itm, .filter = 5},
      {.file = itm, .filter = -1},
      {.file = "", .filter = 1},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    FakeDialog chooser;
    FakeMessages said;
    ItemViewPresenter p(PortsOf(fresh, chooser, said, ask, files));
    chooser.next = {c.file, c.filter};
    p.Run(Command::Load);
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

// Whichever way a file with a wrong header that is no other format's comes
// (the Load dialog, a drop, the command line, bytes), the program says so in
// its own words, names the file, and goes on with the item it had.
TEST_F(PresenterTest, AWrongHeaderIsSaidAndKeepsTheItem) {
  struct Case {
    std::string what;
    Bytes bytes;
    ItemFormat read_as;
  };
  const Case cases[] = {
      {"a DIE file read as ITM", FileImage(ItemFormat::DIE, testing::MagicSword()),
       ItemFormat::ITM},
      {"30 bytes of x read as MIF", Bytes(30, 'x'), ItemFormat::MIF},
  };
  const auto load_sword = [&] {
    Choose(Write("sword.die", ItemFormat::DIE, Sword()), 3);
    presenter.Run(Command::Load);
    ASSERT_EQ(presenter.CurrentItem(), Sword());
  };
  const std::string extension[] = {"", ".ITM", ".DIE", ".MIF"};
  for (const Case& c : cases) {
    const fs::path file = dir / ("wrong" + extension[static_cast<int>(c.read_as)]);
    files.files[file] = c.bytes;
    const std::string expected = "Invalid File Format!\n" + PathText(file);
    const std::function<void()> ways[] = {
        [&] {
          Choose(file, static_cast<int>(c.read_as) + 1);
          presenter.Run(Command::Load);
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

// Bytes that begin with another format's header than the one asked for
// are that format's file. Whichever way they come, the program asks whether
// to open them as that format, and Yes does. DIE has no header: No (or
// closing the box) reads them as DIE as asked. For ITM and MIF the question
// is the wrong header's message, and No leaves everything as it was.
TEST_F(PresenterTest, BytesWithAnotherFormatsHeaderAskToOpenThemAsThatFormat) {
  const ItemRecord sword = Sword();
  const auto yes = AskPort::Answer::Yes;
  const auto no = AskPort::Answer::No;
  struct Case {
    ItemFormat asked, real;
    AskPort::Answer answer;
    std::string question;               // "%" stands for the file's name
    std::optional<ItemFormat> read_as;  // none: the item before stays
  };
  const std::string itm_for_die = "This file is a Trader Item Format file. Open it as one?";
  const std::string mif_for_die = "This file is a Mandrak's Item File. Open it as one?";
  const std::string itm_for_mif =
      "Invalid File Format!\n%: This file is a Trader Item Format file.\n"
      "Open it as a Trader Item Format file?";
  const std::string mif_for_itm =
      "Invalid File Format!\n%: This file is a Mandrak's Item File.\n"
      "Open it as a Mandrak's Item File?";
  const Case cases[] = {
      {ItemFormat::DIE, ItemFormat::ITM, yes, itm_for_die, ItemFormat::ITM},
      {ItemFormat::DIE, ItemFormat::ITM, no, itm_for_die, ItemFormat::DIE},
      {ItemFormat::DIE, ItemFormat::MIF, yes, mif_for_die, ItemFormat::MIF},
      {ItemFormat::DIE, ItemFormat::MIF, no, mif_for_die, ItemFormat::DIE},
      // The ITM file (400 bytes) is longer than what is read of a MIF (394).
      {ItemFormat::MIF, ItemFormat::ITM, yes, itm_for_mif, ItemFormat::ITM},
      {ItemFormat::MIF, ItemFormat::ITM, no, itm_for_mif, std::nullopt},
      {ItemFormat::ITM, ItemFormat::MIF, yes, mif_for_itm, ItemFormat::MIF},
      {ItemFormat::ITM, ItemFormat::MIF, no, mif_for_itm, std::nullopt},
  };
  const std::string extension[] = {"", "ITM", "DIE", "MIF"};
  const ItemRecord before = testing::MagicSword();
  for (const Case& c : cases) {
    const fs::path file = Write("other." + extension[static_cast<int>(c.asked)], c.real, sword);
    const Bytes bytes = files.files[file];
    const std::function<void()> ways[] = {
        [&] {
          Choose(file, static_cast<int>(c.asked) + 1);  // the asked format's filter
          presenter.Run(Command::Load);
        },
        [&] { presenter.Drop({file}); },
        [&] { presenter.LoadByLastThree(PathText(file)); },
        [&] { presenter.Open(c.asked, bytes, PathText(file)); },
    };
    for (const auto& way : ways) {
      ask = {};
      ask.answers = {c.answer};
      presenter.Open(ItemFormat::MIF, FileImage(ItemFormat::MIF, before), "before.mif");
      view.log.clear();
      way();
      const std::string what = extension[static_cast<int>(c.real)] + " as " +
                               extension[static_cast<int>(c.asked)] +
                               (c.answer == yes ? " Yes" : " No");
      std::string question = c.question;
      if (const auto at = question.find('%'); at != std::string::npos)
        question.replace(at, 1, PathText(file));
      const FakeAsk::Asked asked{"Other Item Format", question, {yes, no}};
      EXPECT_EQ(ask.asked, std::vector{asked}) << what;
      EXPECT_TRUE(messages.shown.empty()) << what;
      if (c.read_as) {
        EXPECT_EQ(presenter.Document().format(), c.read_as) << what;
        // The item itself, or the header read as record bytes.
        EXPECT_EQ(presenter.CurrentItem() == sword, c.read_as == c.real) << what;
      } else {
        EXPECT_EQ(presenter.Document().source(),
                  (ItemSource{BytesSource{"before.mif", ItemFormat::MIF}}))
            << what;
        EXPECT_EQ(presenter.CurrentItem(), before) << what;
        EXPECT_EQ(view.log, std::vector<std::string>{}) << what << ": nothing on screen changes";
      }
    }
  }
  // A file of the format asked for asks nothing.
  ask = {};
  for (const ItemFormat format : kFormats)
    presenter.Open(format, FileImage(format, sword), "sword");
  EXPECT_TRUE(ask.asked.empty());
  EXPECT_EQ(presenter.CurrentItem(), sword);

  // Yes to a format whose file would be longer than the bytes: the bytes are
  // too few for it, and that is said.
  const Bytes itm = FileImage(ItemFormat::ITM, sword);
  const Bytes header_only(itm.begin(), itm.begin() + 32);
  ask = {};
  ask.answers = {yes};
  presenter.Open(ItemFormat::MIF, header_only, "header.mif");
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{
                "header.mif: is 32 bytes; an ITM item file holds at least 400 bytes"});
  EXPECT_EQ(presenter.CurrentItem(), sword);
}

TEST_F(PresenterTest, AFileThatCannotBeReadIsReportedAndNothingChanges) {
  Choose(Write("sword.mif", ItemFormat::MIF, Sword()), 4);
  presenter.Run(Command::Load);
  const auto boxes = view.boxes;
  const std::string title = view.title;

  files.files[dir / "short.die"] = std::vector<std::uint8_t>(100, 7);
  const std::pair<fs::path, std::string> cases[] = {
      {dir / "missing.itm", PathText(dir / "missing.itm") + ": No such file or directory"},
      {dir / "short.die",
       PathText(dir / "short.die") + ": is 100 bytes; a DIE item file holds at least 368 bytes"},
      {dir, "/items: Is a directory"},
  };
  for (const auto& [bad, said] : cases) {
    messages = {};
    Choose(bad, bad.extension() == ".die" ? 3 : 2);
    presenter.Run(Command::Load);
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
  presenter.Run(Command::Load);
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
    presenter.Run(Command::SaveAs);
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
  presenter.Run(Command::Load);  // nothing yet: the dialog's own choice
  Choose(sword, 3);
  presenter.Run(Command::Load);
  Choose(dir / "other" / "missing.die", 3);
  presenter.Run(Command::Load);
  Choose(saved, 1);
  presenter.Run(Command::SaveAs);
  Choose(dir / "no such folder" / "x.ITM", 1);
  presenter.Run(Command::SaveAs);
  Choose({}, 0);
  presenter.Run(Command::SaveAs);
  presenter.Run(Command::Load);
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

  // A MIF file named .ITM, read with the MIF filter: the name offered ends
  // in .MIF, the filter's extension.
  dialog.shown.clear();
  Choose(Write("looks like.ITM", ItemFormat::MIF, Sword()), 4);
  presenter.Run(Command::Load);
  Choose({}, 0);
  presenter.Run(Command::SaveAs);
  EXPECT_EQ(dialog.shown.back(), (Shown{Save, dir, "looks like.MIF", 3}));
}

TEST_F(PresenterTest, SaveAndCopyDescriptionAreDisabledUntilAnItemIsLoaded) {
  presenter.Form_Load("");
  EXPECT_EQ(view.enabled(), false);
  EXPECT_EQ(view.enabled(Command::CopyDescription), false);
  presenter.Run(Command::SaveAs);  // the shortcut keys as well
  presenter.Run(Command::CopyDescription);
  EXPECT_TRUE(dialog.forms.empty());
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "copy"), 0) << "nothing copied";

  files.files[dir / "short.itm"] = {1, 2, 3};
  Choose(dir / "short.itm", 2);
  presenter.Run(Command::Load);
  EXPECT_EQ(view.enabled(), false) << "a failed load loads nothing";

  Choose(Write("sword.itm", ItemFormat::ITM, Sword()), 2);
  presenter.Run(Command::Load);
  presenter.Run(Command::Load);
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "enable SaveAs"), 1);
  EXPECT_EQ(view.enabled(), true);
  EXPECT_EQ(view.enabled(Command::CopyDescription), true);
  Choose(dir / "saved.DIE", 2);
  presenter.Run(Command::SaveAs);
  EXPECT_EQ(files.files[dir / "saved.DIE"].size(), 368u) << "a DIE file";
}

TEST_F(PresenterTest, SaveWritesNothingWithoutANameOrAKnownFilter) {
  Choose(Write("sword.itm", ItemFormat::ITM, Sword()), 2);
  presenter.Run(Command::Load);
  view.log.clear();
  const fs::path target = dir / "kept.ITM";
  files.files[target] = {1, 2, 3};
  for (const FileDialog::Choice& choice :
       {FileDialog::Choice{"", 1}, FileDialog::Choice{target, 0}, FileDialog::Choice{target, 4}}) {
    dialog.next = choice;
    presenter.Run(Command::SaveAs);
  }
  EXPECT_EQ(dialog.forms.size(), 4u);
  EXPECT_EQ(files.files[target], (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(view.log, std::vector<std::string>{});
}

TEST_F(PresenterTest, AFailedSaveIsReportedAndTheProgramGoesOn) {
  Choose(Write("sword.itm", ItemFormat::ITM, Sword()), 2);
  presenter.Run(Command::Load);
  const fs::path target = dir / "no such folder" / "x.ITM";
  Choose(target, 1);
  presenter.Run(Command::SaveAs);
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
  Write("Sword.txt", ItemFormat::ITM, Sword());
  const std::string base = PathText(dir) + "/";
  struct Case {
    std::string commandLine;
    bool quits = false;
    bool loads = false;
    bool says = false;  // that the file's format cannot be told from its name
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
      {.commandLine = base + "Sword.txt", .says = true},  // a file, but of no format by its name
      {.commandLine = base + "my items"},                 // a folder
      {.commandLine = base + "Sword.tx"},                 // no file
  };
  for (const Case& c : cases) {
    FakeView fresh;
    FakeMessages said;
    ItemViewPresenter p(
        PortsOf(fresh, dialog, said, ask, files, [&fresh] { fresh.log.push_back("register"); }));
    p.Form_Load(c.commandLine);
    ASSERT_FALSE(fresh.log.empty());
    EXPECT_EQ(fresh.log[0], "register") << c.commandLine;
    EXPECT_EQ(fresh.quits, c.quits ? 1 : 0) << c.commandLine;
    EXPECT_EQ(fresh.top.has_value(), !c.quits) << c.commandLine;
    EXPECT_EQ(!fresh.boxes.empty(), c.loads) << c.commandLine;
    EXPECT_EQ(fresh.enabled(), c.quits ? std::nullopt : std::optional(c.loads)) << c.commandLine;
    if (c.loads) {
      EXPECT_EQ(p.CurrentItem(), Sword()) << c.commandLine;
    }
    const std::vector<std::string> says = {
        c.commandLine +
        ": the format cannot be told from the name, which does not end in .ITM, .DIE or .MIF"};
    EXPECT_EQ(said.shown, c.says ? says : std::vector<std::string>{}) << c.commandLine;
  }
}

TEST_F(PresenterTest, FormLoadCentresTopFirstThenLeft) {
  struct Case {
    WindowPlacement::Size screen, outer;
    float top, left;
  };
  const Case cases[] = {
      {{19200, 14400}, {10815, 6450}, 3975, 4192.5f},
      {{9600, 7200}, {10815, 6450}, 375, -607.5f},  // narrower than the window
      {{4800, 3600}, {10815, 6451}, -1425.5f, -3007.5f},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    ItemViewPresenter p(PortsOf(fresh, dialog, messages, ask, files));
    fresh.screen = c.screen;
    fresh.outer = c.outer;
    p.Form_Load("");
    EXPECT_EQ(fresh.log,
              (std::vector<std::string>{"disable Save", "disable SaveAs", "disable CopyDescription",
                                        "disable Undo", "disable Redo", "disable EditMode",
                                        "not modified", "top", "left"}));
    EXPECT_FLOAT_EQ(*fresh.top, c.top);
    EXPECT_FLOAT_EQ(*fresh.left, c.left);
  }
}

TEST_F(PresenterTest, AWrongHeaderOnTheCommandLineOpensTheWindowEmpty) {
  const fs::path path = dir / "bad.MIF";
  files.files[path] = Bytes(400, 'x');
  presenter.Form_Load(PathText(path));
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid File Format!\n" + PathText(path)});
  EXPECT_EQ(view.quits, 0);
  EXPECT_TRUE(view.top.has_value());
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.title, "Quib's Item Viewer");
  EXPECT_EQ(view.enabled(), false);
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
    ItemViewPresenter p(PortsOf(fresh, dialog, said, ask, files));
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
      {Command::Details, {"details", "enable Details checked"}},
      {Command::CopyDescription, {"copy"}},
      {Command::Load, {}},
      {Command::SaveAs, {}},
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
  EXPECT_EQ(view.copied, "Long Sword\n");
}

// View > Item Details opens the Details window and is checked while it is
// open; the command again closes it. Closed any other way, it is unchecked.
TEST_F(PresenterTest, ItemDetailsIsCheckedWhileTheWindowIsOpen) {
  const std::pair<std::function<void()>, std::vector<std::string>> steps[] = {
      {[&] { presenter.Run(Command::Details); }, {"details", "enable Details checked"}},
      {[&] { presenter.Run(Command::Details); }, {"close details", "enable Details"}},
      {[&] { presenter.DetailsClosed(); }, {}},  // as the window goes, after its command
      {[&] { presenter.Run(Command::Details); }, {"details", "enable Details checked"}},
      {[&] { presenter.DetailsClosed(); }, {"enable Details"}},  // Esc, its close button
      {[&] { presenter.Run(Command::Details); }, {"details", "enable Details checked"}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    view.log.clear();
    steps[i].first();
    EXPECT_EQ(view.log, steps[i].second) << "step " << i;
  }
}

TEST_F(PresenterTest, BytesOpenLikeAFileAndTheirErrorsNameThem) {
  auto image = FileImage(ItemFormat::MIF, Sword());
  presenter.Open(ItemFormat::MIF, image, "dropped.mif");
  EXPECT_EQ(presenter.CurrentItem(), Sword());
  EXPECT_EQ(view.title, "Quib's Item Viewer - Brutal Long Sword of Gore");

  image.resize(100);
  presenter.Open(ItemFormat::MIF, image, "cut.mif");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], "cut.mif: is 100 bytes; an MIF item file holds at least 394 bytes");
  EXPECT_EQ(presenter.CurrentItem(), Sword()) << "the item on screen stays";
}

// The row of a member of the game's layout in the Details table.
std::size_t RowOf(std::string_view member) {
  return static_cast<std::size_t>(&testing::Member(member) - kGameLayout.data());
}

// A value typed in edit mode is checked by its field's kind. One that passes
// writes that field's bytes only and is shown everywhere: the boxes, the
// title, the Details window. One that does not changes nothing and says why.
TEST_F(PresenterTest, TypedValuesAreCheckedThenTakenOrRefused) {
  const auto image = FileImage(ItemFormat::ITM, Sword());
  presenter.Open(ItemFormat::ITM, image, "sword.itm");
  const Status off = presenter.EditBox(BoxId("tbMinDam"), "3");
  ASSERT_FALSE(off);
  EXPECT_EQ(off.error().reason, "Edit Item is off");
  EXPECT_EQ(presenter.CurrentItem(), Sword());
  presenter.Run(Command::EditMode);
  EXPECT_TRUE(view.editable);
  EXPECT_TRUE(view.checked(Command::EditMode));

  const auto set_member = [](std::string_view member, std::int64_t value) {
    return [member, value](ItemRecord& r) {
      RecordImage bytes = ToImage(r);
      testing::SetMember(bytes, member, value);
      r = FromImage(bytes);
    };
  };
  struct Case {
    std::optional<BoxId> box = {};  // else the row of the Details table
    std::size_t row = 0;
    std::string text;
    std::string reason = {};                       // empty when taken
    std::function<void(ItemRecord&)> change = {};  // of a value taken; none for the same value
    std::string shown_in = {}, shown = {};         // a box that shows it after
  };
  const Case cases[] = {
      {.box = BoxId("tbMinDam"),
       .text = "3",
       .change = [](ItemRecord& r) { r.MinDam = 3; },
       .shown_in = "tbMinDam",
       .shown = "3"},
      {.box = BoxId("tbHP"),
       .text = "24.5",
       .change = [](ItemRecord& r) { r.HP = 1568; },
       .shown_in = "tbHP",
       .shown = "24.5"},
      {.box = BoxId("tbIname"),
       .text = "Caf\xC3\xA9",
       .change = [](ItemRecord& r) { testing::SetText(r.IName, "Caf\xE9"); },
       .shown_in = "tbIname",
       .shown = "Caf\xC3\xA9"},
      {.box = BoxId("tbMinDam"), .text = "-1", .shown_in = "tbMinDam", .shown = "-1"},  // as it was
      {.row = RowOf("_iCurs"),
       .text = "61",
       .change = [](ItemRecord& r) { r.InvGfx = 61; },
       .shown_in = "tbInvGfx",
       .shown = "61"},
      {.row = RowOf("_iMagical"), .text = "-2", .change = set_member("_iMagical", -2)},  // hidden
      {.box = BoxId("tbMinDam"), .text = "3 ", .reason = "must not contain spaces"},
      {.box = BoxId("tbMinDam"),
       .text = "2147483648",
       .reason = "must be from -2147483648 to 2147483647"},
      {.box = BoxId("tbPrefix"), .text = "-1", .reason = "must not have a sign"},
      {.box = BoxId("tbHP"), .text = "24.51", .reason = "must be a multiple of 1/64"},
      {.box = BoxId("tbIname"),
       .text = "\xCE\xA9",
       .reason = "\"\xCE\xA9\" (U+03A9) is not a Windows-1252 character"},
      {.box = BoxId("tbIname"), .text = "a\nb", .reason = "must not contain a line break"},
      {.box = BoxId("tbIname"),
       .text = std::string(65, 'x'),
       .reason = "must be at most 64 characters"},
      {.row = RowOf("_iPrePower"), .text = "128", .reason = "must be from -128 to 127"},
      // A current durability or charge count stays within its maximum (0).
      {.box = BoxId("tbCurDur"),
       .text = "1",
       .reason = "must not be more than the maximum durability, 0"},
      {.row = RowOf("_iMaxCharges"),
       .text = "-1",
       .reason = "must not be less than the current charges, 0"},
      {.box = BoxId("tbMaxDur"),
       .text = "60",
       .change = [](ItemRecord& r) { r.MaxDur = 60; },
       .shown_in = "tbMaxDur",
       .shown = "60"},
      {.row = kGameLayout.size(), .text = "1", .reason = "no member at row 74"},
  };
  for (const Case& c : cases) {
    const std::string name = c.box ? std::string(c.box->name()) : "row " + std::to_string(c.row);
    OpenAnew([&] { presenter.Open(ItemFormat::ITM, image, "sword.itm"); });
    view.log.clear();
    const Status taken =
        c.box ? presenter.EditBox(*c.box, c.text) : presenter.EditMember(c.row, c.text);
    ItemRecord expected = Sword();
    if (!c.reason.empty()) {
      ASSERT_FALSE(taken) << name;
      EXPECT_EQ(taken.error().reason, c.reason) << name;
      EXPECT_EQ(view.log, std::vector<std::string>{}) << name << ": nothing shown anew";
    } else {
      ASSERT_TRUE(taken) << name << ": " << taken.error().reason;
      if (c.change) c.change(expected);
      ASSERT_TRUE(view.details);
      EXPECT_EQ(view.details->rows, MakeDetails(expected).rows) << name;
      if (!c.shown_in.empty()) {
        EXPECT_EQ(view.boxes[c.shown_in], c.shown) << name;
      }
      if (c.shown_in == "tbIname") {
        EXPECT_EQ(view.title, "Quib's Item Viewer - " + c.shown);
      }
    }
    EXPECT_EQ(presenter.CurrentItem(), expected) << name;
    EXPECT_EQ(presenter.Document().modified(), static_cast<bool>(c.change)) << name;
  }

  // Leaving edit mode shows the record again over what was typed.
  view.boxes["tbMinDam"] = "refused";
  presenter.Run(Command::EditMode);
  EXPECT_FALSE(view.editable);
  EXPECT_FALSE(view.checked(Command::EditMode));
  EXPECT_EQ(view.boxes["tbMinDam"], "-1");
}

// Undo and redo walk the edits of the boxes and of the table alike and go
// past neither end; the title's mark and the commands follow. Save writes
// the item back to its file, in its format, and the mark goes.
TEST_F(PresenterTest, UndoRedoAndSaveFollowEveryEdit) {
  const fs::path file = Write("sword.mif", ItemFormat::MIF, Sword());
  presenter.LoadByLastThree(PathText(file));
  presenter.Run(Command::EditMode);
  EXPECT_EQ(view.modified, false);
  EXPECT_EQ(view.enabled(Command::Save), false) << "nothing to save";
  enum class Step { EditBox, EditRow, Undo, Redo, Save };
  // Undo and Redo are enabled when they have an edit to name; the menu
  // item then names it: "Undo Minimum Damage".
  struct Case {
    Step step;
    std::int32_t min_dam, curs;
    bool modified;
    std::string_view undo, redo;  // what Undo and Redo name; "" when disabled
    bool nothing = false;         // the step does nothing
  };
  // clang-format off
  const Case cases[] = {
      {.step = Step::EditBox, .min_dam = 5,  .curs = 0,  .modified = true,  .undo = "Minimum Damage", .redo = ""},
      {.step = Step::EditRow, .min_dam = 5,  .curs = 61, .modified = true,  .undo = "_iCurs",         .redo = ""},
      {.step = Step::Undo,    .min_dam = 5,  .curs = 0,  .modified = true,  .undo = "Minimum Damage", .redo = "_iCurs"},
      {.step = Step::Undo,    .min_dam = -1, .curs = 0,  .modified = false, .undo = "",               .redo = "Minimum Damage"},
      {.step = Step::Undo,    .min_dam = -1, .curs = 0,  .modified = false, .undo = "",               .redo = "Minimum Damage", .nothing = true},
      {.step = Step::Redo,    .min_dam = 5,  .curs = 0,  .modified = true,  .undo = "Minimum Damage", .redo = "_iCurs"},
      {.step = Step::Save,    .min_dam = 5,  .curs = 0,  .modified = false, .undo = "Minimum Damage", .redo = "_iCurs"},
      {.step = Step::Redo,    .min_dam = 5,  .curs = 61, .modified = true,  .undo = "_iCurs",         .redo = ""},
      {.step = Step::Redo,    .min_dam = 5,  .curs = 61, .modified = true,  .undo = "_iCurs",         .redo = "", .nothing = true},
      {.step = Step::Undo,    .min_dam = 5,  .curs = 0,  .modified = false, .undo = "Minimum Damage", .redo = "_iCurs"},
  };
  // clang-format on
  int i = 0;
  for (const Case& c : cases) {
    view.log.clear();
    switch (c.step) {
      case Step::EditBox:
        ASSERT_TRUE(presenter.EditBox(BoxId("tbMinDam"), "5"));
        break;
      case Step::EditRow:
        ASSERT_TRUE(presenter.EditMember(RowOf("_iCurs"), "61"));
        break;
      case Step::Undo:
        presenter.Run(Command::Undo);
        break;
      case Step::Redo:
        presenter.Run(Command::Redo);
        break;
      case Step::Save:
        presenter.Run(Command::Save);
        break;
    }
    EXPECT_EQ(presenter.CurrentItem().MinDam, c.min_dam) << "step " << i;
    EXPECT_EQ(presenter.CurrentItem().InvGfx, c.curs) << "step " << i;
    EXPECT_EQ(view.boxes["tbMinDam"], std::to_string(c.min_dam)) << "step " << i;
    EXPECT_EQ(view.boxes["tbInvGfx"], std::to_string(c.curs)) << "step " << i;
    EXPECT_EQ(view.modified, c.modified) << "step " << i;
    EXPECT_EQ(view.enabled(Command::Save), c.modified) << "step " << i;
    EXPECT_EQ(view.enabled(Command::Undo), !c.undo.empty()) << "step " << i;
    EXPECT_EQ(view.enabled(Command::Redo), !c.redo.empty()) << "step " << i;
    const auto caption = [](std::string_view plain, std::string_view what) {
      return std::string(plain) + (what.empty() ? "" : " ") + std::string(what);
    };
    EXPECT_EQ(view.caption(Command::Undo), caption("&Undo", c.undo)) << "step " << i;
    EXPECT_EQ(view.caption(Command::Redo), caption("&Redo", c.redo)) << "step " << i;
    if (c.nothing) {
      EXPECT_EQ(view.log, std::vector<std::string>{}) << "step " << i;
    }
    ++i;
  }
  const Result<ItemRecord> saved = Parse(ItemFormat::MIF, files.files[file]);
  ASSERT_TRUE(saved);
  ItemRecord expected = Sword();
  expected.MinDam = 5;
  EXPECT_EQ(saved.value(), expected) << "written back as MIF";
  EXPECT_TRUE(dialog.forms.empty()) << "no Save dialog";
  EXPECT_TRUE(messages.shown.empty());
}

// Save back to the item's file asks first when the file changed on disk
// since it was loaded or saved (another program, itemtool set): No keeps
// both the file and the changes, Yes writes. An unchanged file is written
// without a question.
TEST_F(PresenterTest, SaveAsksBeforeOverwritingAFileChangedOnDisk) {
  using enum AskPort::Answer;
  const fs::path file = Write("sword.ITM", ItemFormat::ITM, Sword());
  presenter.LoadByLastThree(PathText(file));
  presenter.Run(Command::EditMode);
  ASSERT_TRUE(presenter.EditBox(BoxId("tbMinDam"), "5"));
  presenter.Run(Command::Save);
  EXPECT_TRUE(ask.asked.empty());
  ASSERT_TRUE(presenter.EditBox(BoxId("tbMinDam"), "6"));

  ItemRecord elsewhere = Sword();
  elsewhere.MaxDam = 7;
  const Bytes other = FileImage(ItemFormat::ITM, elsewhere);
  files.files[file] = other;
  ask.answers = {No};
  presenter.Run(Command::Save);
  const FakeAsk::Asked asked{"Save Changes",
                             PathText(file) + " changed on disk since it was loaded: overwrite?",
                             {Yes, No}};
  EXPECT_EQ(ask.asked, std::vector{asked});
  EXPECT_EQ(files.files[file], other);
  EXPECT_EQ(view.modified, true);

  ask.answers = {Yes};
  presenter.Run(Command::Save);
  EXPECT_EQ(ask.asked.size(), 2u);
  EXPECT_EQ(Parse(ItemFormat::ITM, files.files[file]).value().MinDam, 6);
  EXPECT_EQ(view.modified, false);
}

// An item without changes gives way without a question. One with changes
// asks whether to save them: Cancel keeps it, Discard lets it go, Save lets
// it go once it is written (back to its file, or where the Save dialog says
// for an item from elsewhere) and keeps it when the save does not happen.
TEST_F(PresenterTest, AClosingWindowAsksFirstWhenTheItemHasChanges) {
  using enum AskPort::Answer;
  EXPECT_TRUE(presenter.MayClose()) << "no item";
  const fs::path file = Write("sword.die", ItemFormat::DIE, Sword());
  Choose(file, 3);
  presenter.Run(Command::Load);
  EXPECT_TRUE(presenter.MayClose());
  presenter.Run(Command::Exit);
  EXPECT_EQ(view.quits, 1);
  EXPECT_TRUE(ask.asked.empty());

  ItemRecord changed = Sword();
  changed.MinDam = 7;
  struct Case {
    bool from_file = true;  // sword.die, else bytes
    bool folder = true;     // the folder of sword.die takes files
    AskPort::Answer answer;
    FileDialog::Choice save = {};  // the Save dialog's answer, when it shows
    bool closes = false;
    std::size_t dialogs = 0;  // Save dialogs shown
    fs::path written = {};    // the file that holds the changed item after
    bool fails = false;
  };
  const Case cases[] = {
      {.answer = Cancel},
      {.answer = Discard, .closes = true},
      {.answer = Save, .closes = true, .written = file},
      {.folder = false, .answer = Save, .fails = true},
      {.from_file = false, .answer = Save, .save = {"", 0}, .dialogs = 1},  // cancelled
      {.from_file = false,
       .answer = Save,
       .save = {"/nowhere/x.ITM", 1},
       .dialogs = 1,
       .fails = true},
      {.from_file = false,
       .answer = Save,
       .save = {"/items/changed.ITM", 1},
       .closes = true,
       .dialogs = 1,
       .written = "/items/changed.ITM"},
  };
  int i = 0;
  for (const Case& c : cases) {
    files.files[file] = FileImage(ItemFormat::DIE, Sword());
    if (!c.folder) files.folders.erase(dir);
    OpenAnew([&] {
      if (c.from_file)
        presenter.LoadByLastThree(PathText(file));
      else
        presenter.Open(ItemFormat::DIE, files.files[file], "sword.die");
    });
    ChangeMinDam(7);
    ask = {};
    ask.answers = {c.answer};
    messages = {};
    dialog.forms.clear();
    dialog.next = c.save;
    EXPECT_EQ(presenter.MayClose(), c.closes) << "case " << i;
    EXPECT_EQ(ask.asked, (std::vector<FakeAsk::Asked>{{"Save Changes",
                                                       "Save changes to Brutal Long Sword of Gore?",
                                                       {Save, Discard, Cancel}}}))
        << "case " << i;
    EXPECT_EQ(dialog.forms.size(), c.dialogs) << "case " << i;
    EXPECT_EQ(messages.shown.size(), c.fails ? 1u : 0u) << "case " << i;
    EXPECT_EQ(presenter.Document().modified(), c.written.empty()) << "case " << i;
    if (!c.written.empty()) {
      const Result<ItemRecord> saved = Parse(*FormatFromPath(c.written), files.files[c.written]);
      ASSERT_TRUE(saved) << "case " << i;
      EXPECT_EQ(saved.value(), changed) << "case " << i;
    }
    files.folders.insert(dir);
    ++i;
  }

  // File > Exit asks as well; closing the question keeps the program.
  ChangeMinDam(8);
  ask = {};
  presenter.Run(Command::Exit);
  EXPECT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(view.quits, 1);
}

// Every way to another item asks the same question first: Cancel keeps the
// changed item (the Load dialog does not even show), Discard and Save open
// the other one, Save after writing the changed one back.
TEST_F(PresenterTest, AnotherItemAsksFirstWhenTheItemHasChanges) {
  using enum AskPort::Answer;
  const fs::path sword = Write("sword.die", ItemFormat::DIE, Sword());
  ItemRecord buckler;
  testing::SetText(buckler.IName, "Buckler");
  const fs::path other = Write("buckler.itm", ItemFormat::ITM, buckler);
  const Bytes image = FileImage(ItemFormat::ITM, buckler);
  ItemRecord changed = Sword();
  changed.MinDam = 7;
  const std::pair<std::string, std::function<void()>> ways[] = {
      {"load",
       [&] {
         Choose(other, 1);
         presenter.Run(Command::Load);
       }},
      {"drop", [&] { presenter.Drop({other}); }},
      {"bytes", [&] { presenter.Open(ItemFormat::ITM, image, "buckler.itm"); }},
      {"command line", [&] { presenter.LoadByLastThree(PathText(other)); }},
  };
  for (const auto& [way, open] : ways) {
    for (const AskPort::Answer answer : {Cancel, Discard, Save}) {
      const std::string name = way + " " + std::to_string(static_cast<int>(answer));
      files.files[sword] = FileImage(ItemFormat::DIE, Sword());
      OpenAnew([&] { presenter.LoadByLastThree(PathText(sword)); });
      ChangeMinDam(7);
      ask = {};
      ask.answers = {answer};
      dialog.forms.clear();
      open();
      EXPECT_EQ(ask.asked.size(), 1u) << name;
      EXPECT_EQ(presenter.CurrentItem(), answer == Cancel ? changed : buckler) << name;
      EXPECT_EQ(Parse(ItemFormat::DIE, files.files[sword]).value().MinDam, answer == Save ? 7 : -1)
          << name;
      if (way == "load") {
        EXPECT_EQ(dialog.forms.size(), answer == Cancel ? 0u : 1u) << name;
      }
    }
  }
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace itemview::ui
