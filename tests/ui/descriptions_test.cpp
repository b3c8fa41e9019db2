// The shared descriptions the front-ends draw: menus, file filters, the small
// windows and the rule that fits captions to their labels.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "item/field_table.h"
#include "ui/about_box.h"
#include "ui/file_filters.h"
#include "ui/layout.h"
#include "ui/menus.h"
#include "ui/sites_list.h"

namespace itemview::ui {
namespace {

TEST(FileFilters, OnePerFormatInNumberOrderWithItsExtension) {
  const auto filters = ItemFileFilters();
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].description, "Trader Item Format (*.ITM)");
  EXPECT_EQ(filters[1].description, "Diablo Item Extractor (*.DIE)");
  EXPECT_EQ(filters[2].description, "Mandrak's Item File (*.MIF)");
  EXPECT_EQ(filters[2].pattern, "*.MIF");
  const std::pair<int, std::string_view> defaults[] = {{0, ""},    {1, "ITM"}, {2, "DIE"},
                                                       {3, "MIF"}, {4, ""},    {-1, ""}};
  for (const auto& [index, extension] : defaults)
    EXPECT_EQ(DefaultExtension(index), extension) << index;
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
      texts.push_back(std::string(item.caption) + "\t" + ShortcutText(item.shortcut));
    }
  }
  EXPECT_EQ(commands.size(), 5u);
  EXPECT_EQ(texts, (std::vector<std::string>{"&Load Item...\tCtrl+L", "&Save Item...\tCtrl+S",
                                             "E&xit\tCtrl+Q", "&About\tF1",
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
  // lbMinDam is 1455 twips wide; its caption twice that needs half the size.
  const std::size_t min_dam = TabIndex("tbMinDam");
  const double scale = LabelFitScale([&](std::size_t label, std::string_view caption) {
    EXPECT_EQ(caption, FieldByBox(TabOrder()[label])->caption);
    return label == min_dam ? 2910.0 : 10.0;
  });
  EXPECT_DOUBLE_EQ(scale, 0.5);
  EXPECT_DOUBLE_EQ(FitScale(100, 400), 0.25);
  EXPECT_DOUBLE_EQ(FitScale(100, 50), 1.0);
}

TEST(TitleFor, AddsTheNameOnlyWhenThereIsOne) {
  EXPECT_EQ(TitleFor(""), "Quib's Item Viewer");
  EXPECT_EQ(TitleFor("Axe"), "Quib's Item Viewer - Axe");
}

}  // namespace
}  // namespace itemview::ui
