// The Save Game window's changes to a save, through the presenter: putting
// the item on screen or item files into the save, taking an item out after
// asking, and refusals that write nothing. The saves are made by the test
// writer in a folder of their own, and changed on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/check.h"
#include "game/recreate.h"
#include "game/tables.h"
#include "io/path_text.h"
#include "item/item_file.h"
#include "save/save_items.h"
#include "save/save_writer.h"
#include "support/fake_ports.h"
#include "support/files.h"
#include "support/real_save.h"
#include "support/temp_folder.h"
#include "ui/presenter.h"

namespace itemview::ui {
namespace {

namespace fs = std::filesystem;
using save::testing::Bytes;
using save::testing::Encoded;
using save::testing::Packed;
using save::testing::PackedOf;

// A level 1 item as the game makes it from `seed`: what its seed makes.
ItemRecord Made(std::string_view base, std::uint32_t seed, bool multiplayer = false) {
  const auto row = std::find_if(game::kBaseItems.begin(), game::kBaseItems.end(),
                                [&](const game::BaseItem& b) { return b.name == base; });
  const auto made =
      game::Recreate({.seed = seed,
                      .create_info = 1,
                      .base_index = static_cast<std::uint16_t>(row - game::kBaseItems.begin())},
                     {.multiplayer = multiplayer});
  EXPECT_TRUE(made) << base;
  return made ? made.value() : ItemRecord{};
}

class PresenterPutTest : public testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    // A retail single-player hero with a saved game: a club and a cap in
    // the inventory.
    single = WriteHero("single_0.sv", {{7, Made("Club", 5)}, {8, Made("Cap", 6)}});
    // A multiplayer hero: only packed items, each what its seed makes.
    multi = Path("multi_0.sv");
    testing::WriteBytes(
        multi, save::testing::WriteArchive(
                   {Encoded("hero", save::testing::MakeHero("Mara", 1, 9, {}), "szqnlsk1")}));
  }

  // A retail single-player hero with a saved game holding `items` in its
  // slots (7 to 46 the inventory's list).
  fs::path WriteHero(const std::string& name, const std::map<int, ItemRecord>& items) {
    save::testing::GameContents contents;
    contents.hero = items;
    std::map<int, Packed> packed;
    for (const auto& [slot, record] : contents.hero) packed[slot] = PackedOf(record);
    fs::path path = Path(name);
    testing::WriteBytes(path,
                        save::testing::WriteArchive(
                            {Encoded("hero", save::testing::MakeHero("Aidan", 0, 2, packed)),
                             Encoded("game", save::testing::MakeGame(contents)),
                             Encoded("heroitems", save::testing::MakeHeroItems(contents.hero))}));
    return path;
  }

  fs::path WriteItem(const std::string& name, const ItemRecord& record) {
    fs::path path = Path(name);
    testing::WriteBytes(path, FileImage(ItemFormat::ITM, record));
    return path;
  }

  // The rows of the Save Game window as "id title".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const SaveGroup& group : view.save_window->groups)
      for (const SaveRow& row : group.rows) rows.push_back(row.id + " " + row.title);
    return rows;
  }

  fs::path single, multi;
  FakeView view;
  FakeDialog dialog;
  FakeMessages messages;
  FakeAsk ask;
  DiskFiles files;
  ItemViewPresenter presenter{PortsOf(view, dialog, messages, ask, files)};
};

// The item on screen goes in as it is shown, its unsaved edit too, without
// "Save changes?"; the list is read again from the file with the new row
// selected, and the status line names its place and the save kept as it was.
TEST_F(PresenterPutTest, TheItemOnScreenGoesInAsShown) {
  presenter.LoadByLastThree(PathText(WriteItem("bow.itm", Made("Short Bow", 7))));
  presenter.Run(Command::EditMode);
  ASSERT_TRUE(presenter.EditBox(BoxId("tbMaxDam"), "9"));
  const ItemRecord shown = presenter.CurrentItem();
  presenter.Saves().Open(single);
  EXPECT_EQ(view.save_window->selected, "");  // the first row

  presenter.PutIntoSave();
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_TRUE(ask.asked.empty());
  EXPECT_TRUE(dialog.shown.empty());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"inventory:0 Club", "inventory:1 Cap",
                                              "inventory:2 Short Bow"}));
  EXPECT_EQ(view.save_window->selected, "inventory:2");
  EXPECT_EQ(view.save_window->status,
            "Short Bow put into single_0.sv, inventory, 3rd item; the save as it was is kept as "
            "single_0.sv.bak.");
  EXPECT_TRUE(presenter.Saves().game()->items[2].record == shown);
  EXPECT_TRUE(fs::exists(Path("single_0.sv.bak")));
  EXPECT_TRUE(presenter.Document().modified());  // the item file is not written
}

// A save handed over as bytes (the page's): a put and a remove change the
// bytes held and write the new save as a new file under its name (the page
// downloads it), and the list shows the new save; the file it came from is
// not touched. A refusal writes nothing.
TEST_F(PresenterPutTest, ASaveFromBytesIsWrittenAsANewFile) {
  FakeFiles page_files;
  page_files.folders.insert(fs::path());  // a download is named by its name alone
  page_files.files["/items/bow.itm"] = FileImage(ItemFormat::ITM, Made("Short Bow", 7));
  ItemViewPresenter page{PortsOf(view, dialog, messages, ask, page_files)};
  page.LoadByLastThree("/items/bow.itm");
  page.Saves().Open(testing::ReadBytes(single), "single_0.sv");
  const auto written = [&page_files]() -> Result<save::SaveGame> {
    const auto file = page_files.files.extract("single_0.sv");
    if (file.empty()) return Error{ErrorCode::Io, "single_0.sv", "not written"};
    return save::ReadNamedSave(file.mapped(), "single_0.sv");
  };

  page.PutIntoSave();
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_TRUE(dialog.shown.empty());
  const auto put = written();
  ASSERT_TRUE(put) << put.error().Message();
  const save::SaveItem* bow = save::FindItem(put.value(), "inventory:2");
  ASSERT_NE(bow, nullptr);
  EXPECT_TRUE(bow->record == page.CurrentItem());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"inventory:0 Club", "inventory:1 Cap",
                                              "inventory:2 Short Bow"}));
  EXPECT_EQ(view.save_window->selected, "inventory:2");
  EXPECT_EQ(view.save_window->status,
            "Short Bow put into single_0.sv, inventory, 3rd item; the new save is downloaded as "
            "single_0.sv; the file you opened is not changed.");

  // Remove asks in the page's words; after Yes the new save lacks the club,
  // whose place the last item takes.
  ask.answers = {AskPort::Answer::Yes};
  page.Saves().Remove("inventory:0");
  ASSERT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(ask.asked[0].text,
            "Remove Club from single_0.sv? The new save is downloaded as single_0.sv; the file "
            "you opened is not changed.");
  const auto removed = written();
  ASSERT_TRUE(removed) << removed.error().Message();
  EXPECT_EQ(save::FindItem(removed.value(), "inventory:2"), nullptr);
  EXPECT_TRUE(save::FindItem(removed.value(), "inventory:0")->record == bow->record);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"inventory:0 Short Bow", "inventory:1 Cap"}));
  EXPECT_EQ(view.save_window->selected, "inventory:0");

  // A multiplayer hero keeps only what an item's seed makes: the edited bow
  // is refused, and nothing is written.
  page.Run(Command::EditMode);
  ASSERT_TRUE(page.EditBox(BoxId("tbMaxDam"), "9"));
  page.Saves().Open(testing::ReadBytes(multi), "multi_0.sv");
  const std::size_t shown = view.log.size();
  page.PutIntoSave();
  ASSERT_EQ(messages.titles, std::vector<std::string>{"Item Not Put Into Save"});
  EXPECT_EQ(messages.shown[0].rfind("multi_0.sv: ", 0), 0u) << messages.shown[0];
  EXPECT_EQ(page_files.files.size(), 1u);  // the bow's file alone
  EXPECT_EQ(view.log.size(), shown);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"multi_0.sv", "single_0.sv"}));
}

// With no item on screen the Open dialog asks for one beside the save; a
// cancelled dialog changes nothing.
TEST_F(PresenterPutTest, WithNoItemOnScreenAFileIsAskedFor) {
  presenter.Saves().Open(single);
  const Bytes before = testing::ReadBytes(single);
  presenter.PutIntoSave();
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].form, FileDialog::Form::Open);
  EXPECT_EQ(dialog.shown[0].folder, single.parent_path());
  EXPECT_EQ(testing::ReadBytes(single), before);

  dialog.next = {WriteItem("potion.itm", Made("Potion of Healing", 9)), 1};
  presenter.PutIntoSave();
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_EQ(view.save_window->selected, "inventory:2");
  EXPECT_EQ(Rows().back(), "inventory:2 Potion of Healing");
  EXPECT_EQ(view.title, "Quib's Item Viewer");  // nothing is shown by it
}

// Item files dropped on the window go in together; the other files are named
// in one warning. An unreadable item file puts nothing.
TEST_F(PresenterPutTest, DroppedItemFilesGoInTogether) {
  presenter.Saves().Open(single);
  const fs::path bow = WriteItem("bow.itm", Made("Short Bow", 7));
  const fs::path potion = WriteItem("potion.itm", Made("Potion of Healing", 9));
  testing::WriteBytes(Path("short.itm"), Bytes(10, 0));
  const Bytes before = testing::ReadBytes(single);
  presenter.DropOnSave({bow, Path("short.itm")});
  ASSERT_EQ(messages.titles.size(), 1u);
  EXPECT_EQ(messages.titles[0], "Item Not Put Into Save");
  EXPECT_NE(messages.shown[0].find("short.itm"), std::string::npos) << messages.shown[0];
  EXPECT_EQ(testing::ReadBytes(single), before);

  presenter.DropOnSave({bow, Path("notes.txt"), potion});
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.kinds[1], MessageBoxPort::Kind::Warning);
  EXPECT_EQ(messages.shown[1],
            "These are not item files (.ITM, .DIE, .MIF) and were not put into the save:\n" +
                PathText(Path("notes.txt")));
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"inventory:0 Club", "inventory:1 Cap",
                                      "inventory:2 Short Bow", "inventory:3 Potion of Healing"}));
  EXPECT_EQ(view.save_window->status,
            "Short Bow, Potion of Healing put into single_0.sv; the save as it was is kept as "
            "single_0.sv.bak.");
}

// A put the save refuses is shown with its reason, and nothing is written:
// an edited item is not what its seed makes, which a multiplayer hero does
// not keep.
TEST_F(PresenterPutTest, ARefusalWritesNothing) {
  presenter.LoadByLastThree(PathText(WriteItem("bow.itm", Made("Short Bow", 7, true))));
  presenter.Run(Command::EditMode);
  ASSERT_TRUE(presenter.EditBox(BoxId("tbMaxDam"), "9"));
  presenter.Saves().Open(multi);
  const Bytes before = testing::ReadBytes(multi);
  const std::size_t shown = view.log.size();
  presenter.PutIntoSave();
  ASSERT_EQ(messages.titles, std::vector<std::string>{"Item Not Put Into Save"});
  EXPECT_EQ(messages.kinds[0], MessageBoxPort::Kind::Error);
  EXPECT_NE(messages.shown[0].find("seed"), std::string::npos) << messages.shown[0];
  EXPECT_EQ(testing::ReadBytes(multi), before);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"bow.itm", "multi_0.sv", "single_0.sv"}));
  EXPECT_EQ(view.log.size(), shown);  // the list stays as it was
}

// Remove asks first, naming the item, the save and the copy kept; No changes
// nothing, Yes takes it out and selects the row that took its place.
TEST_F(PresenterPutTest, RemoveAsksAndTakesTheItemOut) {
  presenter.Saves().Open(single);
  const Bytes before = testing::ReadBytes(single);
  ask.answers = {AskPort::Answer::No};
  presenter.Saves().Remove("inventory:0");
  const FakeAsk::Asked asked{"Remove From Save",
                             "Remove Club from single_0.sv? The save as it was is kept as "
                             "single_0.sv.bak.",
                             {AskPort::Answer::Yes, AskPort::Answer::No}};
  ASSERT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(ask.asked[0].title, asked.title);
  EXPECT_EQ(ask.asked[0].text, asked.text);
  EXPECT_EQ(ask.asked[0].buttons, asked.buttons);
  EXPECT_EQ(testing::ReadBytes(single), before);
  EXPECT_FALSE(fs::exists(Path("single_0.sv.bak")));

  ask.answers = {AskPort::Answer::Yes};
  presenter.Saves().Remove("inventory:0");
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_EQ(Rows(), std::vector<std::string>{"inventory:0 Cap"});
  EXPECT_EQ(view.save_window->selected, "inventory:0");
  EXPECT_EQ(view.save_window->status,
            "Club removed from single_0.sv; the save as it was is kept as single_0.sv.bak.");
  EXPECT_EQ(testing::ReadBytes(Path("single_0.sv.bak")), before);

  // The last row removed: the one before it is selected; the next copy kept
  // takes the next free name.
  ask.answers = {AskPort::Answer::Yes};
  presenter.Saves().Remove("inventory:0");
  EXPECT_EQ(ask.asked.back().text,
            "Remove Cap from single_0.sv? The save as it was is kept as single_0.sv.1.bak.");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(view.save_window->selected, "");
}

// The item on screen taken out of the save by Remove (as every front-end
// calls it) stays on screen, but no longer claims a place in the save: the
// title says it was removed, Save As suggests its own name beside the save
// (not that of the item that took its place), no row is given to select for
// it, and it goes back in as shown. It keeps the rules of its save.
TEST_F(PresenterPutTest, AnItemRemovedStaysOnScreenOutOfTheSave) {
  const fs::path three = WriteHero(
      "three_0.sv", {{7, Made("Club", 5)}, {8, Made("Cap", 6)}, {9, Made("Short Bow", 7)}});
  presenter.Saves().Open(three);
  presenter.ShowSaveItem("inventory:0");
  const ItemRecord club = presenter.CurrentItem();
  ask.answers = {AskPort::Answer::Yes};
  presenter.SaveHandlers().remove("inventory:0");
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"inventory:0 Short Bow", "inventory:1 Cap"}));
  EXPECT_TRUE(presenter.CurrentItem() == club);
  EXPECT_EQ(view.title, "Quib's Item Viewer - Club (removed from three_0.sv)");
  presenter.Run(Command::SaveAs);  // cancelled
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0], (FakeDialog::Shown{FileDialog::Form::Save, three.parent_path(),
                                                "inventory-0-Club.ITM", 1}));

  presenter.Run(Command::EditMode);
  ASSERT_TRUE(presenter.EditBox(BoxId("tbMaxDam"), "9"));
  ask.answers = {AskPort::Answer::Cancel};
  EXPECT_EQ(presenter.ShowSaveItem("inventory:1"), "") << "the bow holds its id now";
  EXPECT_TRUE(presenter.Document().modified());
  presenter.PutIntoSave();
  EXPECT_EQ(Rows().back(), "inventory:2 Club");
  EXPECT_TRUE(presenter.Saves().game()->items.back().record == presenter.CurrentItem());

  // A multiplayer hero's item is judged under multiplayer rules, there or
  // taken out.
  const fs::path mara = Path("mara_0.sv");
  testing::WriteBytes(
      mara,
      save::testing::WriteArchive({Encoded(
          "hero", save::testing::MakeHero("Mara", 1, 9, {{7, PackedOf(Made("Club", 5, true))}}),
          "szqnlsk1")}));
  presenter.Saves().Open(mara);
  ask.answers = {AskPort::Answer::Discard, AskPort::Answer::Yes};
  presenter.ShowSaveItem("inventory:0");
  presenter.SaveHandlers().remove("inventory:0");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(view.title, "Quib's Item Viewer - Club (removed from mara_0.sv)");
  EXPECT_TRUE(presenter.Saves().RulesOf(presenter.Document().source()).multiplayer);
}

// The last inventory item on screen, moved by Remove into the place freed,
// is known by its new id and place, its edits kept; an item whose id did not
// change stays as it was. The same for a save from a file and one handed
// over as bytes (the page's).
TEST_F(PresenterPutTest, TheItemOnScreenFollowsItsMove) {
  const fs::path three = WriteHero(
      "three_0.sv", {{7, Made("Club", 5)}, {8, Made("Cap", 6)}, {9, Made("Short Bow", 7)}});
  FakeFiles page_files;
  page_files.folders.insert(fs::path());
  ItemViewPresenter page{PortsOf(view, dialog, messages, ask, page_files)};
  page.Saves().Open(testing::ReadBytes(three), "three_0.sv");
  presenter.Saves().Open(three);
  for (ItemViewPresenter* shown : {&presenter, &page}) {
    const fs::path save = shown->Saves().path();
    SCOPED_TRACE(PathText(save));
    shown->ShowSaveItem("inventory:2");
    shown->Run(Command::EditMode);
    ASSERT_TRUE(shown->EditBox(BoxId("tbMaxDam"), "9"));
    ask.answers = {AskPort::Answer::Yes};
    shown->SaveHandlers().remove("inventory:0");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"inventory:0 Short Bow", "inventory:1 Cap"}));
    EXPECT_EQ(shown->Document().source(),
              ItemSource(SaveItemSource{save, "inventory:0", "inventory, 1st item"}));
    EXPECT_EQ(view.title,
              "Quib's Item Viewer - Dull Short Bow of disease (three_0.sv, inventory, 1st item)");
    EXPECT_TRUE(shown->Document().CanUndo());
    EXPECT_TRUE(shown->Document().modified());
    dialog.shown.clear();
    shown->Run(Command::SaveAs);  // cancelled
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].name, "inventory-0-Short Bow.ITM");
    ask.answers = {AskPort::Answer::Cancel};
    EXPECT_EQ(shown->ShowSaveItem("inventory:1"), "inventory:0");

    ask.answers = {AskPort::Answer::Yes};
    shown->SaveHandlers().remove("inventory:1");
    EXPECT_EQ(shown->Document().source(),
              ItemSource(SaveItemSource{save, "inventory:0", "inventory, 1st item"}));
    EXPECT_EQ(view.title,
              "Quib's Item Viewer - Dull Short Bow of disease (three_0.sv, inventory, 1st item)");
    shown->Run(Command::EditMode);
  }
}

// A stash numbers a page's items in reading order: an item on screen whose
// neighbour before it is removed, or that an item put before it moves on,
// is known by its new id; its place stays.
TEST_F(PresenterPutTest, AStashItemOnScreenFollowsItsNumber) {
  const fs::path stash = Path("stash.sv");
  testing::WriteBytes(
      stash, save::testing::WriteArchive({Encoded(
                 "spstashitems",
                 save::testing::MakeStash(
                     {1200,
                      {{save::testing::MakeRecord(79, "Potion of Mana", 204), 1, 1, 4, 1, 1},
                       {save::testing::MakeRecord(77, "Potion of Healing", 202), 1, 10, 10, 1, 1}},
                      0,
                      false}))}));
  presenter.Saves().Open(stash);
  presenter.ShowSaveItem("stash:sp:1:1");
  const std::string place = "stash page 1, row 10 column 10";
  ask.answers = {AskPort::Answer::Yes};
  presenter.SaveHandlers().remove("stash:sp:1:0");
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_EQ(presenter.Document().source(),
            ItemSource(SaveItemSource{stash, "stash:sp:1:0", place}));
  presenter.Run(Command::SaveAs);  // cancelled
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].name, "stash-sp-1-0-Potion of Healing.ITM");

  presenter.DropOnSave({WriteItem("sword.itm", Made("Short Sword", 8))});
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"stash:sp:1:0 Short Sword",
                                              "stash:sp:1:1 Potion of Healing"}));
  EXPECT_EQ(presenter.Document().source(),
            ItemSource(SaveItemSource{stash, "stash:sp:1:1", place}));
  EXPECT_EQ(view.title, "Quib's Item Viewer - Potion of Healing (stash.sv, " + place + ")");
}

// On a copy of the real save: the gold on screen follows the club's removal
// into its place, and taken out itself keeps the shareware rules of its save.
TEST_F(PresenterPutTest, TheRealSavesGoldFollowsAndLeaves) {
  const auto real = testing::RealSave();
  if (!real) GTEST_SKIP() << "no real save in " SAVES_DIR;
  const fs::path copy = Path("spawn_0.sv");
  testing::WriteBytes(copy, testing::ReadBytes(*real));
  presenter.Saves().Open(copy);
  presenter.ShowSaveItem("inventory:1");
  const std::string gold = view.boxes["tbIname"];
  ask.answers = {AskPort::Answer::Yes, AskPort::Answer::Yes};
  presenter.SaveHandlers().remove("inventory:0");
  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  EXPECT_EQ(presenter.Document().source(),
            ItemSource(SaveItemSource{copy, "inventory:0", "inventory, 1st item"}));
  EXPECT_EQ(view.title, "Quib's Item Viewer - " + gold + " (spawn_0.sv, inventory, 1st item)");

  presenter.SaveHandlers().remove("inventory:0");
  EXPECT_EQ(view.title, "Quib's Item Viewer - " + gold + " (removed from spawn_0.sv)");
  EXPECT_EQ(presenter.Saves().RulesOf(presenter.Document().source()).edition,
            game::Edition::Shareware);
}
}  // namespace
}  // namespace itemview::ui
