// The main window's logic, driven through fakes of its ports.
#include "ui/presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "item/item_file.h"
#include "support/fake_ports.h"
#include "support/files.h"
#include "support/items.h"
#include "ui/layout.h"

namespace itemview::ui {
namespace {

namespace fs = std::filesystem;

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
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / "itemview ui" /
          (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  fs::path Write(const std::string& name, ItemFormat format, const ItemRecord& record) {
    fs::path path = dir / name;
    testing::WriteBytes(path, FileImage(format, record));
    return path;
  }

  void Choose(const fs::path& file, int filter) { dialog.next = {file, filter}; }

  FakeView view;
  FakeDialog dialog;
  FakeMessages messages;
  ItemViewPresenter presenter{{view, dialog, messages, [this] { view.log.push_back("register"); }}};
  fs::path dir;
};

TEST_F(PresenterTest, ShowItemSetsTheTitleThenEveryBoxInItsOrder) {
  const auto image = FileImage(ItemFormat::ITM, Sword());
  presenter.Open(ItemFormat::ITM, image, "sword.itm");

  std::vector<std::string> expected = {
      "title Quib's Item Viewer - Brutal Long Sword of Gore" + std::string(64 - 25, '\0'),
      "box tbIname", "title Quib's Item Viewer - Brutal Long Sword of Gore"};
  for (std::size_t i = 1; i < kShowItemOrder.size(); ++i)
    expected.push_back("box " + std::string(kShowItemOrder[i]));
  expected.push_back("refresh details");  // an open Details window follows
  EXPECT_EQ(view.log, expected);
  ASSERT_TRUE(view.details);
  EXPECT_EQ(view.details->lines.at(0).text, "Long Sword");  // not identified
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

TEST_F(PresenterTest, TypingIntoTheNameBoxRetitlesAtEveryChange) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "Quib's Item Viewer"}, {"A", "Quib's Item Viewer - A"}, {" ", "Quib's Item Viewer -  "}};
  for (const auto& [typed, title] : cases) {
    view.SetBoxText("tbIname", typed);
    presenter.tbIname_Change();  // as a front-end tells of the user's edit
    EXPECT_EQ(view.title, title);
  }
}

TEST_F(PresenterTest, TheFilterIndexAloneChoosesTheReader) {
  ItemRecord record = Sword();
  const fs::path itm = Write("looks like.DIE", ItemFormat::ITM, record);
  const fs::path mif = Write("looks like.ITM", ItemFormat::MIF, record);
  const fs::path die = Write("no extension", ItemFormat::DIE, record);
  struct Case {
    fs::path file;
    int filter;
    bool loads;
  };
  const Case cases[] = {
      {itm, 1, true},
      {die, 2, true},
      {mif, 3, true},
      // The DIE reader takes any file: an ITM file's header becomes record bytes.
      {itm, 2, true},
      {itm, 0, false},
      {itm, 4, false},
      {itm, -1, false},
      {"", 1, false},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    FakeDialog chooser;
    ItemViewPresenter p({fresh, chooser, messages, {}});
    chooser.next = {c.file, c.filter};
    p.mnLoad_Click();
    ASSERT_EQ(chooser.forms, std::vector<FileDialog::Form>{FileDialog::Form::Open});
    EXPECT_EQ(!fresh.boxes.empty(), c.loads) << c.file << " " << c.filter;
    if (c.loads) {
      const auto bytes = testing::ReadBytes(c.file);
      RecordImage tail{};
      std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kRecordSize),
                tail.begin());
      const ItemRecord expected = c.filter == 2 ? FromImage(tail) : record;
      EXPECT_EQ(p.CurrentItem(), expected) << c.file << " " << c.filter;
    }
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PresenterTest, AWrongHeaderSaysSoAndEnds) {
  Choose(Write("plain.itm", ItemFormat::DIE, Sword()), 1);  // no ITM header
  presenter.mnLoad_Click();
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid File Format!"});
  EXPECT_EQ(view.quits, 1);
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(presenter.CurrentItem(), ItemRecord{});
}

TEST_F(PresenterTest, AFileThatCannotBeReadIsReportedAndNothingChanges) {
  Choose(Write("sword.mif", ItemFormat::MIF, Sword()), 3);
  presenter.mnLoad_Click();
  view.SetBoxText("tbMinDam", "typed");
  const auto boxes = view.boxes;
  const std::string title = view.title;

  testing::WriteBytes(dir / "short.die", std::vector<std::uint8_t>(100, 7));
  for (const fs::path& bad : {dir / "missing.itm", dir / "short.die", dir}) {
    messages.shown.clear();
    Choose(bad, bad.extension() == ".die" ? 2 : 1);
    presenter.mnLoad_Click();
    ASSERT_EQ(messages.shown.size(), 1u) << bad;
    EXPECT_EQ(messages.shown[0].rfind(PathText(bad) + ": ", 0), 0u) << messages.shown[0];
    EXPECT_GT(messages.shown[0].size(), PathText(bad).size() + 2) << "a reason follows the path";
  }
  EXPECT_EQ(view.quits, 0);
  EXPECT_EQ(view.boxes, boxes);
  EXPECT_EQ(view.title, title);
  EXPECT_EQ(presenter.CurrentItem(), Sword());
}

TEST_F(PresenterTest, SaveWritesTheLoadedRecordInTheChosenFiltersFormat) {
  // Before any load: the all-zero record.
  Choose(dir / "empty.ITM", 2);
  presenter.mnSaveItem_Click();
  EXPECT_EQ(testing::ReadBytes(dir / "empty.ITM"), FileImage(ItemFormat::DIE, ItemRecord{}));

  Choose(Write("sword.die", ItemFormat::DIE, Sword()), 2);
  presenter.mnLoad_Click();
  view.SetBoxText("tbMinDam", "99");  // the boxes are a display only
  for (const int filter : {1, 2, 3}) {
    const fs::path target = dir / ("saved" + std::to_string(filter) + ".ITM");
    Choose(target, filter);
    presenter.mnSaveItem_Click();
    EXPECT_EQ(testing::ReadBytes(target), FileImage(*FormatFromIndex(filter), Sword())) << filter;
  }
  EXPECT_EQ(dialog.forms.back(), FileDialog::Form::Save);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PresenterTest, SaveWritesNothingWithoutANameOrAKnownFilter) {
  const fs::path target = dir / "kept.ITM";
  testing::WriteBytes(target, {1, 2, 3});
  for (const FileDialog::Choice& choice :
       {FileDialog::Choice{"", 1}, FileDialog::Choice{target, 0}, FileDialog::Choice{target, 4}}) {
    dialog.next = choice;
    presenter.mnSaveItem_Click();
  }
  EXPECT_EQ(testing::ReadBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(view.log, std::vector<std::string>{});
}

TEST_F(PresenterTest, AFailedSaveIsReportedAndTheProgramGoesOn) {
  const fs::path target = dir / "no such folder" / "x.ITM";
  Choose(target, 1);
  presenter.mnSaveItem_Click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].rfind(PathText(target) + ": ", 0), 0u) << messages.shown[0];
  EXPECT_EQ(view.quits, 0);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(PresenterTest, FormLoadRegistersFirstThenEndsOrCentresAndLoads) {
  fs::create_directories(dir / "my items");
  Write("my items/Sword.itm", ItemFormat::ITM, Sword());
  Write("my items/Sword.DIE", ItemFormat::DIE, Sword());
  Write("Swordmif", ItemFormat::MIF, Sword());
  const std::string base = PathText(dir) + "/";
  struct Case {
    std::string commandLine;
    bool quits, loads;
  };
  const Case cases[] = {
      {"", false, false},
      {"/SETUP", true, false},
      {"/setup", true, false},
      {"/SeTuP", true, false},
      {"/SETUP ", false, false},
      {" /SETUP", false, false},
      {"/SETUPx", false, false},
      {base + "my items/Sword.itm", false, true},  // lower case, spaces, no quotes
      {base + "my items/Sword.DIE", false, true},
      {base + "Swordmif", false, true},                       // no dot before the tag
      {"\"" + base + "my items/Sword.itm\"", false, true},    // one quoted path
      {"\"" + base + "my items/Sword.itm\" ", false, false},  // ends in a blank
      {base + "my items/Sword.itm ", false, false},           // ends in a blank
      {"/x", false, false},
      {"M", false, false},
  };
  for (const Case& c : cases) {
    FakeView fresh;
    ItemViewPresenter p({fresh, dialog, messages, [&fresh] { fresh.log.push_back("register"); }});
    p.Form_Load(c.commandLine);
    ASSERT_FALSE(fresh.log.empty());
    EXPECT_EQ(fresh.log[0], "register") << c.commandLine;
    EXPECT_EQ(fresh.quits, c.quits ? 1 : 0) << c.commandLine;
    EXPECT_EQ(fresh.top.has_value(), !c.quits) << c.commandLine;
    EXPECT_EQ(!fresh.boxes.empty(), c.loads) << c.commandLine;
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
    ItemViewPresenter p({fresh, dialog, messages, {}});
    fresh.screen = c.screen;
    fresh.outer = c.outer;
    p.Form_Load("");
    EXPECT_EQ(fresh.log, (std::vector<std::string>{"top", "left"}));
    EXPECT_FLOAT_EQ(*fresh.top, c.top);
    EXPECT_FLOAT_EQ(*fresh.left, c.left);
  }
}

TEST_F(PresenterTest, AWrongHeaderOnTheCommandLineEndsBeforeAnythingShows) {
  const fs::path path = Write("bad.MIF", ItemFormat::ITM, Sword());
  presenter.Form_Load(PathText(path));
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid File Format!"});
  EXPECT_EQ(view.quits, 1);
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(PresenterTest, EachMenuCommandRunsItsHandler) {
  Choose({}, 0);  // the dialogs are cancelled
  const std::pair<Command, std::vector<std::string>> cases[] = {
      {Command::About, {"about"}}, {Command::Internet, {"sites"}},
      {Command::Exit, {"quit"}},   {Command::Details, {"details"}},
      {Command::Load, {}},         {Command::SaveItem, {}},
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
  EXPECT_EQ(view.details->lines.at(0).text, "Long Sword");
  EXPECT_EQ(view.details->rows.at(0)[2], "_iSeed");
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

}  // namespace
}  // namespace itemview::ui
