// The shared descriptions the front-ends draw: menus, file filters, the small
// windows and the rule that fits captions to their labels.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "item/field_table.h"
#include "support/items.h"
#include "ui/about_box.h"
#include "ui/details.h"
#include "ui/file_filters.h"
#include "ui/layout.h"
#include "ui/menus.h"
#include "ui/sites_list.h"

namespace itemview::ui {
namespace {

// The Open form starts with all item files, opened by extension; the Save
// form has the formats alone. An index counts in the form's own list.
TEST(FileFilters, OpenOffersAllItemFilesFirstSaveTheFormatsOnly) {
  using enum FileDialog::Form;
  const auto open = ItemFileFilters(Open), save = ItemFileFilters(Save);
  std::vector<std::string> descriptions;
  for (const FileFilter& filter : open) descriptions.push_back(filter.Description());
  EXPECT_EQ(descriptions, (std::vector<std::string>{
                              "All item files (*.ITM;*.DIE;*.MIF)", "Trader Item Format (*.ITM)",
                              "Diablo Item Extractor (*.DIE)", "Mandrak's Item File (*.MIF)"}));
  EXPECT_EQ(open[0].Description(' '), "All item files (*.ITM *.DIE *.MIF)");
  EXPECT_EQ(open[0].format, std::nullopt);
  ASSERT_EQ(save.size(), 3u);
  for (std::size_t i = 0; i < save.size(); ++i) {
    EXPECT_EQ(save[i].Description(), open[i + 1].Description());
    EXPECT_EQ(save[i].format, kFormats[i]);
  }
  struct Case {
    FileDialog::Form form;
    int index;
    std::optional<ItemFormat> format;  // of the filter found
    std::string_view extension;
  };
  const Case cases[] = {
      {Open, 1, std::nullopt, ""},       {Open, 2, ItemFormat::ITM, "ITM"},
      {Open, 4, ItemFormat::MIF, "MIF"}, {Save, 1, ItemFormat::ITM, "ITM"},
      {Save, 3, ItemFormat::MIF, "MIF"}, {Open, 0, std::nullopt, ""},
      {Open, 5, std::nullopt, ""},       {Save, 4, std::nullopt, ""},
      {Save, -1, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto filter = FilterAt(c.form, c.index);
    const bool exists = c.index >= 1 && c.index <= (c.form == Open ? 4 : 3);
    ASSERT_EQ(filter.has_value(), exists) << c.index;
    if (filter) {
      EXPECT_EQ(filter->format, c.format) << c.index;
    }
    EXPECT_EQ(DefaultExtension(c.form, c.index), c.extension) << c.index;
  }
}

TEST(Menus, EveryCommandOnceWithItsOwnShortcut) {
  std::set<Command> commands;
  std::set<std::string> shortcuts, names;
  std::vector<std::string> texts;
  for (const Menu& menu : kMenus) {
    EXPECT_TRUE(names.insert(std::string(menu.name)).second) << menu.name;
    for (const MenuItem& item : menu.items) {
      EXPECT_TRUE(names.insert(std::string(item.name)).second) << item.name;
      if (item.separator()) continue;
      EXPECT_TRUE(commands.insert(item.command).second) << item.name;
      EXPECT_TRUE(shortcuts.insert(ShortcutText(item.shortcut)).second) << item.name;
      if (!item.also.none()) {
        EXPECT_TRUE(shortcuts.insert(ShortcutText(item.also)).second) << item.name;
      }
      texts.push_back(std::string(item.caption) + "\t" + ShortcutText(item.shortcut));
    }
  }
  EXPECT_EQ(commands.size(), 6u);
  EXPECT_EQ(shortcuts.size(), 7u) << "Ctrl+O loads as well";
  EXPECT_EQ(ShortcutText(kFileMenu[0].also), "Ctrl+O");
  EXPECT_EQ(texts, (std::vector<std::string>{"&Load Item...\tCtrl+L", "&Save Item...\tCtrl+S",
                                             "E&xit\tCtrl+Q", "Item &Details\tCtrl+D", "&About\tF1",
                                             "&Internet Sites To Visit\tF3"}));
}

TEST(SmallWindows, CloseAndFocusNamedControls) {
  for (const SmallWindow* window : {&kAboutBox, &kSitesList}) {
    EXPECT_NE(FindControl(*window, window->focus), nullptr) << window->name;
    const Control* closes = FindControl(*window, window->closes);
    ASSERT_NE(closes, nullptr) << window->name;
    EXPECT_EQ(closes->kind, ControlKind::Button);
    EXPECT_EQ(FindControl(*window, "nothing"), nullptr);
  }
  EXPECT_FALSE(FindControl(kSitesList, "btnVisit")->enabled);
}

TEST(LabelFitScale, ShrinksByTheWorstCaptionAndNeverGrows) {
  // Every caption 100 twips wide fits every label: no change.
  EXPECT_EQ(LabelFitScale([](std::size_t, std::string_view) { return 100.0; }), 1.0);
  // lbMinDam is 1455 twips wide but its box covers all past 1440: a caption
  // twice that needs half the size.
  const std::size_t min_dam = TabIndex("tbMinDam");
  const double scale = LabelFitScale([&](std::size_t label, std::string_view caption) {
    EXPECT_EQ(caption, FieldByBox(TabOrder()[label])->caption);
    return label == min_dam ? 2880.0 : 10.0;
  });
  EXPECT_DOUBLE_EQ(scale, 0.5);
  EXPECT_DOUBLE_EQ(FitScale(100, 400), 0.25);
  EXPECT_DOUBLE_EQ(FitScale(100, 50), 1.0);
}

TEST(TitleFor, AddsTheNameOnlyWhenThereIsOne) {
  EXPECT_EQ(TitleFor(""), "Quib's Item Viewer");
  EXPECT_EQ(TitleFor("Axe"), "Quib's Item Viewer - Axe");
}

// An identified unique armor whose name has a Windows-1252 letter.
ItemRecord Bane() {
  return testing::Item({{"_iMagical", 2},
                        {"_iIdentified", 1},
                        {"_iClass", 2},
                        {"_iAC", 25},
                        {"_iDurability", 135},
                        {"_iMaxDur", 135},
                        {"_iUid", 70},
                        {"_iMinStr", 20},
                        {"_iMinDam", -7}},
                       "Studded Leather Armor", "The Gladiator's Ban\xE9");
}

TEST(Details, GameBoxesStackTheirCentredLinesTitleFirst) {
  const ItemRecord record = Bane();
  const Description description = Describe(record);
  ASSERT_TRUE(description.unique);
  const Details details = MakeDetails(record);

  // The item's box, then the unique box beneath it, a gap apart.
  ASSERT_EQ(details.boxes.size(), 2u);
  const GameBoxFrame item = details.boxes[0], unique = details.boxes[1];
  EXPECT_EQ(item.top, kDetailsMargin);
  EXPECT_EQ(item.height,
            2 * kGameBoxPadding + kGameLineHeight * static_cast<int>(description.lines.size() + 1));
  EXPECT_EQ(unique.top, item.top + item.height + kGameBoxGap);
  EXPECT_EQ(details.area_height, unique.top + unique.height + kDetailsMargin);

  std::vector<std::string> texts;
  for (const GameLine& line : details.lines) texts.push_back(line.text);
  std::vector<std::string> expected = {"The Gladiator's Ban\u00e9"};  // in UTF-8
  expected.insert(expected.end(), description.lines.begin(), description.lines.end());
  expected.push_back(description.unique->name);
  expected.insert(expected.end(), description.unique->lines.begin(),
                  description.unique->lines.end());
  EXPECT_EQ(texts, expected);

  // Titles bold in gold at the top of their boxes; every other line white,
  // one line height below the one before.
  const std::size_t unique_title = 1 + description.lines.size();
  for (std::size_t i = 0; i < details.lines.size(); ++i) {
    const GameLine& line = details.lines[i];
    const bool title = i == 0 || i == unique_title;
    EXPECT_EQ(line.bold, title) << i;
    EXPECT_EQ(line.color, title ? TitleRgb(TitleColor::Gold) : kGameTextColor) << i;
    if (title)
      EXPECT_EQ(line.top, (i ? unique.top : item.top) + kGameBoxPadding) << i;
    else
      EXPECT_EQ(line.top, details.lines[i - 1].top + kGameLineHeight) << i;
  }
}

TEST(Details, TitleColoursAreDistinctAndReadableOnTheDarkBox) {
  const Rgb white = TitleRgb(TitleColor::White), blue = TitleRgb(TitleColor::Blue),
            gold = TitleRgb(TitleColor::Gold);
  EXPECT_EQ(white, kGameTextColor);
  EXPECT_NE(blue, white);
  EXPECT_NE(gold, white);
  EXPECT_NE(gold, blue);
  for (const Rgb c : {white, blue, gold})
    EXPECT_GT(c.red + c.green + c.blue, 3 * (kGameBoxBackground.red + 100));
  // A magic item has one box, its title blue.
  const Details magic = MakeDetails(
      testing::Item({{"_iMagical", 1}, {"_iIdentified", 1}}, "Ring", "Ring of Testing"));
  EXPECT_EQ(magic.boxes.size(), 1u);
  EXPECT_EQ(magic.lines.at(0).text, "Ring of Testing");
  EXPECT_EQ(magic.lines.at(0).color, blue);
}

TEST(Details, OneRowPerMemberWithTheBoxThatShowsIt) {
  const Details details = MakeDetails(Bane());
  ASSERT_EQ(details.rows.size(), kGameLayout.size());
  const auto row = [&](std::string_view name) {
    for (const DetailsRow& r : details.rows)
      if (r[2] == name) return r;
    ADD_FAILURE() << name;
    return DetailsRow{};
  };
  EXPECT_EQ(row("_iMinDam"),
            (DetailsRow{"204", "4", "_iMinDam", "-7", "minimum damage", "Minimum Damage"}));
  EXPECT_EQ(row("_iIName")[3], "The Gladiator's Ban\u00e9");
  EXPECT_EQ(row("_iIName")[5], "Identified Name");
  EXPECT_EQ(row("_iSeed")[5], "") << "no box shows the seed";
  EXPECT_EQ(details.rows.back()[0], "364");
  for (const DetailsRow& r : details.rows) EXPECT_EQ(r.size(), kDetailsColumns.size());
}

TEST(Details, SelectedRowsCopyAsTabSeparatedLinesInTableOrder) {
  Details details;
  details.rows = {{"0", "4", "_iSeed", "7", "", ""},
                  {"4", "2", "_iCreateInfo", "9", "level 9", ""},
                  {"8", "4", "_itype", "1", "sword", "Box"}};
  const std::size_t picked[] = {2, 0, 2, 99};  // out of order, twice, and past the end
  EXPECT_EQ(RowsAsText(details, picked, "\r\n"),
            "0\t4\t_iSeed\t7\t\t\r\n8\t4\t_itype\t1\tsword\tBox\r\n");
  EXPECT_EQ(RowsAsText(details, {}, "\n"), "");
  // A tab or a line break in a value stays inside its cell, one row one line.
  details.rows[1][3] = "a\tb\nc\r\\d";
  const std::size_t second[] = {1};
  EXPECT_EQ(RowsAsText(details, second, "\n"),
            "4\t2\t_iCreateInfo\ta\\tb\\nc\\r\\\\d\tlevel 9\t\n");
}

}  // namespace
}  // namespace itemview::ui
