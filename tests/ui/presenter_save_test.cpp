// The main window's logic with save games: the Save Game window's contents,
// an item of a save shown and saved as a loaded file's, Export All, and bad
// saves. The saves are made here, in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/path_text.h"
#include "item/item_file.h"
#include "save/save_writer.h"
#include "support/fake_ports.h"
#include "support/real_save.h"
#include "ui/file_filters.h"
#include "ui/presenter.h"

namespace itemview::ui {
namespace {

namespace fs = std::filesystem;
using save::testing::Bytes;
using save::testing::Encoded;
using save::testing::MakeRecord;

class PresenterSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.level = 3;
    game.hero = {{0, MakeRecord(50, "Helm", 100)},
                 {9, MakeRecord(135, "Club", 102)},
                 {47, MakeRecord(24, "Potion of Healing", 104)}};
    game.cursor = MakeRecord(138, "Short Bow", 106);
    game.ground = {MakeRecord(113, "A:B/C", 107)};
    game.premium = {{2, MakeRecord(54, "Cape", 109)}};
    files.folders.insert("/saves");
    files.files[full] = save::testing::WriteArchive(
        {Encoded("hero", save::testing::MakeHero("Aidan", 0, 12, {})),
         Encoded("game", save::testing::MakeGame(game)),
         Encoded("perml05", save::testing::MakeLevel(5, false, {MakeRecord(52, "Crown", 1)}))});
    files.files[packed] = save::testing::WriteArchive({Encoded(
        "hero", save::testing::MakeHero("Solo", 1, 7,
                                        {{4, {.seed = 77, .base_index = 1}},
                                         // Its flag word says Hellfire made it.
                                         {5, {.seed = 78, .base_index = 1, .flags = 1}}}))});
  }

  // The window's rows as "caption|place|title|color|greyed".
  static std::vector<std::string> Rows(const SaveWindow& window) {
    std::vector<std::string> rows;
    for (const SaveGroup& group : window.groups)
      for (const SaveRow& row : group.rows)
        rows.push_back(group.caption + "|" + row.place + "|" + row.title + "|" +
                       std::string(ColorName(row.color)) + (row.greyed ? "|greyed" : ""));
    return rows;
  }

  const fs::path full = "/saves/full.sv";
  const fs::path packed = "/saves/packed.sv";
  save::testing::GameContents game;
  FakeView view;
  FakeDialog dialog;
  FakeMessages messages;
  FakeAsk ask;
  FakeFiles files;
  ItemViewPresenter presenter{PortsOf(view, dialog, messages, ask, files)};
};

// File > Open Save Game asks for a save and shows the hero and every item in
// its group, in the game's colours; items held only packed are recreated and
// say so, those the game cannot make are greyed with the reason. The save's
// bytes stay as they were.
TEST_F(PresenterSaveTest, OpenSaveGameShowsTheHeroAndEveryItemInItsGroup) {
  const Bytes before = files.files[full];
  dialog.next = {full, 1};
  presenter.Run(Command::OpenSaveGame);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].form, FileDialog::Form::OpenSave);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  ASSERT_TRUE(view.save_window);
  EXPECT_EQ(view.save_window->title, "Save Game - full.sv");
  EXPECT_EQ(view.save_window->hero, "Aidan, Warrior, level 12");
  EXPECT_EQ(view.save_window->game, "retail, single player");
  EXPECT_EQ(Rows(*view.save_window),
            (std::vector<std::string>{
                "Equipped|head|Helm|white", "Inventory|3rd item|Club|white",
                "Belt|1st item|Potion of Healing|white", "Cursor||Short Bow|white",
                "Ground, level 3|1st item|A:B/C|white", "Ground, level 5|1st item|Crown|white",
                "Griswold|3rd item|Cape|white"}));
  EXPECT_EQ(files.files[full], before);
  EXPECT_EQ(view.title, "Quib's Item Viewer");  // no item is chosen yet

  // The next dialog starts beside the save.
  dialog.next = {packed, 1};
  presenter.Run(Command::OpenSaveGame);
  EXPECT_EQ(dialog.shown[1].folder, "/saves");
  EXPECT_EQ(Rows(*view.save_window),
            (std::vector<std::string>{"Equipped|left hand|Short Sword|white",
                                      "Equipped|right hand|Short Sword|white|greyed"}));
  const SaveRow& recreated = view.save_window->groups[0].rows[0];
  EXPECT_EQ(recreated.AccessibleName("Equipped"),
            "left hand: Short Sword (recreated from the hero's packed form)");
  EXPECT_EQ(recreated.rgb(), TitleRgb(TitleColor::White));
  const SaveRow& row = view.save_window->groups[0].rows[1];
  EXPECT_EQ(row.AccessibleName("Equipped"),
            "right hand: Short Sword (the game cannot make it: a Hellfire item)");
  EXPECT_EQ(row.rgb(), kPackedRowColor);
}

// The shared stash: its gold on top, a group per page of each stash, each
// row with its place on the page's grid; an item chosen is judged under its
// stash's rules.
TEST_F(PresenterSaveTest, TheSharedStashShowsItsGoldAndAGroupPerPage) {
  const fs::path stash = "/saves/stash.sv";
  files.files[stash] = save::testing::WriteArchive(save::testing::ExampleStash());
  presenter.Saves().Open(stash);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  ASSERT_TRUE(view.save_window);
  EXPECT_EQ(view.save_window->hero, "Shared stash, 1200 gold single player, 50 gold multiplayer");
  EXPECT_EQ(view.save_window->game, "retail, single and multi player");
  EXPECT_EQ(Rows(*view.save_window),
            (std::vector<std::string>{"Stash, page 1|row 1 column 1|Potion of Healing|white",
                                      "Stash, page 3|row 2 column 5|Long Sword|white",
                                      "Multiplayer stash, page 1|row 4 column 3|Club|white"}));

  presenter.ShowSaveItem("stash:mp:1:0");
  EXPECT_EQ(view.title,
            "Quib's Item Viewer - Club (stash.sv, multiplayer stash page 1, row 4 column 3)");
  EXPECT_TRUE(presenter.Saves().RulesOf(presenter.Document().source()).multiplayer);
  presenter.ShowSaveItem("stash:sp:3:0");
  EXPECT_EQ(view.boxes["tbIname"], "Long Sword");
  EXPECT_FALSE(presenter.Saves().RulesOf(presenter.Document().source()).multiplayer);
}

// The Details window says whether the item on screen is what its seed makes,
// and follows each edit at once; undone, the item is legitimate again.
TEST_F(PresenterSaveTest, TheVerdictFollowsTheItemAndItsEdits) {
  presenter.Saves().Open(packed);
  presenter.ShowSaveItem("body:left-hand");
  presenter.Run(Command::Details);
  ASSERT_TRUE(view.details);
  EXPECT_EQ(view.details->verdict, "legitimate: its seed makes exactly this item");
  EXPECT_GT(view.details->verdict_top, view.details->boxes[0].frame.top);

  presenter.Run(Command::EditMode);
  ASSERT_TRUE(presenter.EditBox(BoxId("tbMaxDam"), "99"));
  EXPECT_TRUE(view.details->verdict.starts_with("not what its seed makes: "))
      << view.details->verdict;
  EXPECT_NE(view.details->verdict.find(": 99 here, "), std::string::npos) << view.details->verdict;
  presenter.Run(Command::Undo);
  EXPECT_EQ(view.details->verdict, "legitimate: its seed makes exactly this item");

  // A stored record no source of the game makes.
  presenter.Run(Command::EditMode);
  presenter.Saves().Open(full);
  presenter.ShowSaveItem("body:head");
  EXPECT_FALSE(view.details->verdict.starts_with("legitimate")) << view.details->verdict;
}

// A row chosen becomes the current item, shown in the boxes, the title and
// the Details window as a loaded file's; Save Item starts beside the save
// with extract's name for it. Ids of items the game cannot make or missing
// items change nothing, nor does Cancel in "Save changes?": the row to
// select stays the one on screen.
TEST_F(PresenterSaveTest, AChosenRowIsShownAndSavedAsALoadedItem) {
  presenter.Saves().Open(full);
  EXPECT_EQ(presenter.ShowSaveItem("inventory:2"), "inventory:2");
  EXPECT_EQ(presenter.CurrentItem(), game.hero[9]);
  EXPECT_EQ(view.title, "Quib's Item Viewer - Club (full.sv, inventory, 3rd item)");
  EXPECT_EQ(view.boxes["tbIname"], "Club");
  EXPECT_EQ(view.enabled(), true);
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "refresh details"), 1);
  EXPECT_EQ(presenter.Document().source(),
            ItemSource(SaveItemSource{full, "inventory:2", "inventory, 3rd item"}));

  for (const char* id : {"inventory:3", "", "body:head "}) {
    EXPECT_EQ(presenter.ShowSaveItem(id), "inventory:2") << id;
    EXPECT_EQ(presenter.CurrentItem(), game.hero[9]) << id;
  }
  presenter.Run(Command::EditMode);
  ASSERT_TRUE(presenter.EditBox(BoxId("tbMinDam"), "7"));
  ask.answers = {AskPort::Answer::Cancel};
  EXPECT_EQ(presenter.ShowSaveItem("body:head"), "inventory:2");
  EXPECT_EQ(ask.asked.size(), 1u);
  presenter.Run(Command::Undo);
  presenter.Run(Command::EditMode);
  presenter.Saves().Open(packed);
  EXPECT_EQ(presenter.ShowSaveItem("body:right-hand"), "")
      << "the item on screen is another save's";
  EXPECT_EQ(presenter.CurrentItem(), game.hero[9]);
  // A recreated item is shown like any other.
  presenter.ShowSaveItem("body:left-hand");
  EXPECT_EQ(view.title, "Quib's Item Viewer - Short Sword (packed.sv, left hand)");
  EXPECT_EQ(Int32FromBytes(ToImage(presenter.CurrentItem()).data()), 77);

  presenter.Saves().Open(full);
  presenter.ShowSaveItem("ground:3:0");
  dialog.next = {"/items/ground.die", 1};
  presenter.Run(Command::SaveAs);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0],
            (FakeDialog::Shown{FileDialog::Form::Save, "/saves", "ground-3-0-A_B_C.ITM", 1}));
  EXPECT_EQ(files.files["/items/ground.die"], FileImage(ItemFormat::DIE, game.ground[0]));
  EXPECT_EQ(presenter.Document().source(),
            ItemSource(FileSource{"/items/ground.die", ItemFormat::DIE}));
  EXPECT_EQ(view.title, "Quib's Item Viewer - A:B/C") << "the save no longer named";
}

// A save reaches the presenter by a drop, the command line and the page's
// bytes as well as by the menu.
TEST_F(PresenterSaveTest, ASaveOpensByDropCommandLineAndBytes) {
  files.files["/saves/notes.txt"] = {1};
  presenter.Drop({"/saves/notes.txt", "/saves/FULL.SV"});
  EXPECT_EQ(view.save_window, std::nullopt);  // the fake's names are exact
  files.files["/saves/FULL.SV"] = files.files[full];
  presenter.Drop({"/saves/notes.txt", "/saves/FULL.SV"});
  ASSERT_TRUE(view.save_window);
  EXPECT_EQ(view.save_window->title, "Save Game - FULL.SV");

  FakeView started;
  ItemViewPresenter atStart(PortsOf(started, dialog, messages, ask, files));
  atStart.Form_Load("\"/saves/packed.sv\"");
  ASSERT_TRUE(started.save_window);
  EXPECT_EQ(started.save_window->hero, "Solo, Rogue, level 7");

  FakeView page;
  // The page's ports: no placement and no application.
  ItemViewPresenter fromBytes(
      {page, page, page, nullptr, nullptr, dialog, messages, ask, files, {}});
  fromBytes.Saves().Open(files.files[full], "mine.sv");
  fromBytes.ShowSaveItem("premium:2");
  EXPECT_EQ(page.title, "Quib's Item Viewer - Cape (mine.sv, Griswold, 3rd item)");
  EXPECT_EQ(fromBytes.CurrentItem(), game.premium[2]);

  // File > Load Item with a save's name (DevilutionX's Hellfire ".hsv" too)
  // opens it as a save; the format filters still read any name as asked.
  files.files["/saves/hell.HSV"] = files.files[full];
  for (const fs::path& name : {full, fs::path("/saves/hell.HSV")}) {
    FakeView loaded;
    ItemViewPresenter byMenu(PortsOf(loaded, dialog, messages, ask, files));
    dialog.next = {name, 1};  // All item files
    byMenu.Run(Command::Load);
    ASSERT_TRUE(loaded.save_window) << name;
    EXPECT_EQ(loaded.save_window->title, "Save Game - " + name.filename().string());
  }
  EXPECT_TRUE(ItemViewPresenter::Droppable("/saves/hell.hsv"));
  EXPECT_EQ(ItemFileFilters(FileDialog::Form::OpenSave)[0].Description(';'),
            "Save games (*.sv;*.hsv)");
}

// A save that cannot be read is named with the inner file and the reason in
// one error; the item shown and the Save Game window stay as they were.
TEST_F(PresenterSaveTest, ABadSaveIsReportedAndNothingChanges) {
  presenter.Saves().Open(full);
  presenter.ShowSaveItem("cursor");
  const std::string title = view.title;
  const Bytes& whole = files.files[full];
  files.files["/saves/cut.sv"] = Bytes(whole.begin(), whole.begin() + 70000);
  files.files["/saves/text.sv"] = {'h', 'i', '\n'};
  files.files["/saves/huge.sv"] = Bytes(save::kMaxSaveSize + 1);
  const std::pair<fs::path, std::string> cases[] = {
      {"/saves/missing.sv", "/saves/missing.sv: No such file or directory"},
      {"/saves/cut.sv",
       "/saves/cut.sv: the save is damaged: its archive cannot be read (header: the archive is "
       "truncated: 70000 of " +
           std::to_string(whole.size()) + " bytes)"},
      {"/saves/text.sv",
       "/saves/text.sv: not a Diablo save game (header: the file is shorter than an MPQ header (3 "
       "bytes))"},
      {"/saves/huge.sv", "/saves/huge.sv: larger than any save game (67108865 bytes)"},
  };
  for (const auto& [path, error] : cases) {
    messages.shown.clear();
    presenter.Saves().Open(path);
    ASSERT_EQ(messages.shown.size(), 1u) << path;
    EXPECT_EQ(messages.shown[0], error);
    EXPECT_EQ(messages.titles[0], "Cannot Open Save Game");
    EXPECT_EQ(view.title, title);
    EXPECT_EQ(view.save_window->title, "Save Game - full.sv");
  }
  presenter.ShowSaveItem("premium:2");  // the open save is still the good one
  EXPECT_EQ(presenter.CurrentItem(), game.premium[2]);
}

// Export All writes every item that can be taken out into the folder chosen,
// named as extract names them; what cannot be written is listed in one
// message.
TEST_F(PresenterSaveTest, ExportAllWritesEveryItemOrListsWhatFailed) {
  presenter.Saves().Open(full);
  dialog.next = {"/out", 0};
  files.folders.insert("/out");
  presenter.Saves().ExportAll();
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0], (FakeDialog::Shown{FileDialog::Form::Folder, "/saves", "", 0}));
  ASSERT_EQ(messages.shown.size(), 1u) << "a confirmation";
  EXPECT_EQ(messages.kinds[0], MessageBoxPort::Kind::Information);
  EXPECT_EQ(messages.titles[0], "Items Exported");
  EXPECT_EQ(messages.shown[0], "7 items written to " + PathText(fs::path("/out")));
  messages = {};
  const std::map<fs::path, ItemRecord> expected = {
      {"/out/body-head-Helm.ITM", game.hero[0]},
      {"/out/inventory-2-Club.ITM", game.hero[9]},
      {"/out/belt-0-Potion of Healing.ITM", game.hero[47]},
      {"/out/cursor-Short Bow.ITM", *game.cursor},
      {"/out/ground-3-0-A_B_C.ITM", game.ground[0]},
      {"/out/ground-5-0-Crown.ITM", MakeRecord(52, "Crown", 1)},
      {"/out/premium-2-Cape.ITM", game.premium[2]}};
  for (const auto& [path, record] : expected)
    EXPECT_EQ(files.files[path], FileImage(ItemFormat::ITM, record)) << path;

  dialog.next = {"/gone", 0};
  presenter.Saves().ExportAll();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.titles[0], "Items Not Exported");
  EXPECT_EQ(messages.shown[0].substr(0, messages.shown[0].find('\n')),
            "7 of 7 items were not exported:");
  const std::string cape = PathText(fs::path("/gone") / "premium-2-Cape.ITM");
  EXPECT_NE(messages.shown[0].find(cape + ": No such file"), std::string::npos)
      << messages.shown[0];

  // A cancelled chooser writes nothing.
  const std::size_t count = files.files.size();
  dialog.next = {};
  presenter.Saves().ExportAll();
  EXPECT_EQ(files.files.size(), count);
}

// The real save: a shareware warrior's six items, eleven on level 1's ground
// and Griswold's six.
TEST_F(PresenterSaveTest, TheRealSaveListsItsItemsByGroup) {
  const auto found = testing::RealSave();
  if (!found) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const fs::path& real = *found;
  std::ifstream in(real, std::ios::binary);
  files.files[real] = Bytes(std::istreambuf_iterator<char>(in), {});
  presenter.Saves().Open(real);
  ASSERT_TRUE(view.save_window) << (messages.shown.empty() ? "" : messages.shown[0]);
  EXPECT_EQ(view.save_window->hero, "timedemo, Warrior, level 1");
  EXPECT_EQ(view.save_window->game, "shareware, single player");
  std::vector<std::pair<std::string, std::size_t>> groups;
  for (const SaveGroup& group : view.save_window->groups)
    groups.emplace_back(group.caption, group.rows.size());
  EXPECT_EQ(groups, (std::vector<std::pair<std::string, std::size_t>>{{"Equipped", 2},
                                                                      {"Inventory", 2},
                                                                      {"Belt", 2},
                                                                      {"Ground, level 1", 11},
                                                                      {"Griswold", 6}}));
  const SaveRow& cape = view.save_window->groups.back().rows[0];
  EXPECT_EQ(cape.title, "Fine Cape of strength");
  EXPECT_EQ(cape.color, TitleColor::Blue);
  presenter.ShowSaveItem(cape.id);
  EXPECT_EQ(view.title,
            "Quib's Item Viewer - Fine Cape of strength (spawn_0.sv, Griswold, 1st item)");
}

}  // namespace
}  // namespace itemview::ui
