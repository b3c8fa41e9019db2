// The shared descriptions the front-ends draw: menus, file filters, the small
// windows and the rule that fits captions to their labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "item/display.h"
#include "item/field_table.h"
#include "support/items.h"
#include "ui/about_box.h"
#include "ui/details.h"
#include "ui/file_filters.h"
#include "ui/layout.h"
#include "ui/menus.h"
#include "ui/save_window.h"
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

// A name that ends in another format's extension takes the chosen filter's;
// other names, and names under All item files, stay.
TEST(FileFilters, ANameTakesTheChosenFiltersExtension) {
  using enum FileDialog::Form;
  const struct {
    std::filesystem::path name;
    FileDialog::Form form;
    int index;
    std::filesystem::path shown;
  } cases[] = {
      {"Sword.MIF", Save, 1, "Sword.ITM"},
      {"Sword.itm", Save, 2, "Sword.DIE"},
      {"my.items/Sword.die", Save, 3, "my.items/Sword.MIF"},
      {"Sword.mif", Save, 3, "Sword.mif"},  // already the filter's: its case stays
      {"Sword.ITM.bak", Save, 3, "Sword.ITM.bak"},
      {"Sword", Save, 1, "Sword"},  // the default extension adds it on saving
      {"Swordmif", Save, 1, "Swordmif"},
      {"Sword.DIE", Open, 1, "Sword.DIE"},  // all item files
      {"Sword.DIE", Open, 4, "Sword.MIF"},
      {"Sword.DIE", Save, 0, "Sword.DIE"},
      {"", Save, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameForFilter(c.name, c.form, c.index), c.shown) << c.name << " " << c.index;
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
  EXPECT_EQ(commands.size(), 12u);
  EXPECT_EQ(shortcuts.size(), 14u) << "Ctrl+O loads and Ctrl+Shift+Z redoes as well";
  EXPECT_EQ(ShortcutText(kFileMenu[0].also), "Ctrl+O");
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "&Load Item...\tCtrl+L", "Open Save &Game...\tCtrl+G", "&Save\tCtrl+S",
                       "Save &As...\tCtrl+Shift+S", "E&xit\tCtrl+Q", "&Undo\tCtrl+Z",
                       "&Redo\tCtrl+Y", "&Edit Item\tCtrl+E", "Copy &Description\tCtrl+Shift+C",
                       "Item &Details\tCtrl+D", "&About\tF1", "&Internet Sites To Visit\tF3"}));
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
    EXPECT_EQ(caption, kTabOrder.at(label).field().caption);
    return label == min_dam ? 2880.0 : 10.0;
  });
  EXPECT_DOUBLE_EQ(scale, 0.5);
  EXPECT_DOUBLE_EQ(FitScale(100, 400), 0.25);
  EXPECT_DOUBLE_EQ(FitScale(100, 50), 1.0);
}

// Tab runs through the boxes column by column, top to bottom in each column
// and frame; the windows follow kTabOrder.
TEST(Layout, TheTabOrderRunsColumnByColumn) {
  std::vector<std::string_view> order;
  for (const BoxId box : kTabOrder) order.push_back(box.name());
  EXPECT_EQ(order, (std::vector<std::string_view>{
                       "tbUName",  "tbIname",  "tbMinDam", "tbMaxDam", "tbToHit",  "tbDamBon",
                       "tbArmor",  "tbABon",   "tbStrBon", "tbMagBon", "tbDexBon", "tbVitBon",
                       "tbInvGfx", "tbUPrice", "tbIPrice", "tbSpell",  "tbDColor", "tbPut",
                       "tbDStat",  "tbHP",     "tbMana",   "tbPrefix", "tbSuffix", "tbTable",
                       "tbFir",    "tbLit",    "tbMag",    "tbFirMin", "tbFirMax", "tbLitMin",
                       "tbLitMax", "tbCurDur", "tbMaxDur", "tbCurChr", "tbMaxChr", "tbExtra"}));
}

// The client area holds every frame whole, its border too: a frame ends at
// least a pixel before the client area does.
TEST(Layout, TheClientAreaHoldsEveryFrameWhole) {
  for (const Frame& frame : kFrames) {
    EXPECT_LT(frame.left + frame.width, kClientWidth - kTwipsPerPixel) << frame.name;
    EXPECT_LT(frame.top + frame.height, kClientHeight - kTwipsPerPixel) << frame.name;
  }
}

TEST(TitleFor, AddsTheNameOnlyWhenThereIsOne) {
  EXPECT_EQ(TitleFor(""), "Quib's Item Viewer");
  EXPECT_EQ(TitleFor("Axe"), "Quib's Item Viewer - Axe");
}

// The item's colours on the game's dark box.
constexpr Rgb kWhite = {255, 255, 255}, kBlue = {128, 128, 255}, kGold = {216, 184, 112};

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

// An identified magic staff with charges, a prefix and a suffix: five
// detail lines, one more than the game shows.
ItemRecord FiveLineStaff() {
  return testing::Item({{"_iMagical", 1},
                        {"_iIdentified", 1},
                        {"_iClass", 1},
                        {"_iMinDam", 2},
                        {"_iMaxDam", 4},
                        {"_iDurability", 25},
                        {"_iMaxDur", 25},
                        {"_iMiscId", 0x17},
                        {"_iCharges", 20},
                        {"_iMaxCharges", 40},
                        {"_iPrePower", 0x0F},
                        {"_iSufPower", 0x2F},
                        {"_iMinMag", 15}},
                       "Short Staff", "Plentiful Short Staff of Thorns");
}

std::vector<std::string> Texts(const GameBox& box) {
  std::vector<std::string> texts;
  for (const GameLine& line : box.lines) texts.push_back(line.text);
  return texts;
}

// A line's middle: half its height of 16 game pixels below its top.
int Middle(const GameLine& line) { return line.top + 120; }

// The info box is the game's, 288 by 60 pixels: the title and at most four
// detail lines, all in the item's colour, across the whole box, spread the
// less the more there are and centred on it; the lines the game drops are
// listed beneath it.
TEST(Details, TheInfoBoxShowsWhatTheGameShowsInTheItemsColour) {
  struct Case {
    ItemRecord record;
    std::vector<std::string> box;  // the title, then the detail lines in the box
    Rgb color;
  };
  const Case cases[] = {
      {.record = testing::Item({}, "Buckler", ""), .box = {"Buckler"}, .color = kWhite},
      {.record = testing::Item({{"_iClass", 2}, {"_iAC", 3}}, "Buckler", ""),
       .box = {"Buckler", "armor: 3  Dur: 0/0"},
       .color = kWhite},
      {.record = testing::Item({{"_iClass", 2}, {"_iAC", 3}, {"_iMinStr", 5}}, "Buckler", ""),
       .box = {"Buckler", "armor: 3  Dur: 0/0", "Required: 5 Str"},
       .color = kWhite},
      {.record = testing::Item({{"_iMagical", 1}, {"_iClass", 2}, {"_iMinStr", 5}}, "Buckler", ""),
       .box = {"Buckler", "armor: 0  Dur: 0/0", "Not Identified", "Required: 5 Str"},
       .color = kBlue},
      {.record = Bane(),
       .box = {"The Gladiator's Ban\u00e9", "armor: 25  Dur: 135/135", "unique item",
               "Required: 20 Str"},
       .color = kGold},
      {.record = FiveLineStaff(),
       .box = {"Plentiful Short Staff of Thorns", "damage: 2-4  Dur: 25/25", "Charges: 20/40",
               "Extra charges", "you can't heal"},
       .color = kBlue},
  };
  int last_spacing = 900;
  for (const Case& c : cases) {
    const Details details = MakeDetails(c.record);
    const GameBox& info = details.boxes.at(0);
    const std::string& title = c.box.front();
    const std::size_t shown = c.box.size() - 1;                       // detail lines
    EXPECT_EQ(info.frame, (GameRect{120, 120, 4320, 900})) << title;  // 288 by 60 game pixels
    EXPECT_FALSE(info.divider) << title;
    EXPECT_EQ(Texts(info), c.box) << title;
    for (const GameLine& line : info.lines) {
      EXPECT_EQ(line.color, c.color) << line.text;
      EXPECT_EQ(line.left, 0) << line.text;
      EXPECT_EQ(line.width, 4320) << line.text;
      EXPECT_GT(Middle(line), 0) << line.text;
      EXPECT_LT(Middle(line), 900) << line.text;
    }
    // Evenly spread (to a pixel), closer the more lines; the block centred.
    const int first = Middle(info.lines.front()), last = Middle(info.lines.back());
    EXPECT_LE(std::abs((first + last) / 2 - 450), 30) << title;  // two game pixels
    if (shown > 0 && c.record != Bane()) {  // Bane has as many as the buckler before it
      const int spacing = (last - first) / static_cast<int>(shown);
      EXPECT_LT(spacing, last_spacing) << title;
      last_spacing = spacing;
      for (std::size_t i = 1; i < info.lines.size(); ++i)
        EXPECT_NEAR(Middle(info.lines[i]) - Middle(info.lines[i - 1]), spacing, 15) << title;
    }
    EXPECT_EQ(details.dropped.empty(), c.record != FiveLineStaff()) << title;
  }

  // The staff's fifth line is listed beneath the box, the area holding it
  // and its caption.
  const Details staff = MakeDetails(FiveLineStaff());
  EXPECT_EQ(staff.dropped, std::vector<std::string>{"Required: 15 Mag"});
  EXPECT_EQ(staff.dropped_top, 1140);  // the box's bottom (1020) and the gap of 8 game pixels
  // Two lines of 16 game pixels, then the verdict's line a gap below them
  // (1740), and the margin of 120.
  EXPECT_EQ(staff.verdict_top, 1740);
  EXPECT_EQ(staff.area_height, 2100);
  EXPECT_EQ(staff.area_width, 4560);
}

// The unique box is the game's, 271 by 303 pixels, beside the info box: the
// name in gold, the divider under it, then the effects in white two text
// rows (24 pixels) apart, centred on the same row whatever their count,
// which is the table row's count of powers.
TEST(Details, TheUniqueBoxIsLaidOutAsTheGameLaysIt) {
  const auto unique_box = [](std::int64_t uid) {
    RecordImage image = ToImage(Bane());
    testing::SetMember(image, "_iUid", uid);
    return MakeDetails(FromImage(image));
  };
  const Details bane = unique_box(70);     // four powers
  const Details aut = unique_box(72);      // five
  const Details rainbow = unique_box(71);  // six, the last writing no line
  for (const Details* details : {&bane, &aut, &rainbow}) {
    ASSERT_EQ(details->boxes.size(), 2u);
    const GameBox &info = details->boxes[0], &unique = details->boxes[1];
    EXPECT_EQ(info.frame, (GameRect{120, 120, 4320, 900}));
    // 8 game pixels right of the info box; 271 by 303 game pixels.
    EXPECT_EQ(unique.frame, (GameRect{4560, 120, 4065, 4545}));
    EXPECT_EQ(details->area_width, 8745);  // the margin of 120 on the right
    // The verdict's line a gap below the unique box, then the margin.
    EXPECT_EQ(details->verdict_top, 4785);
    EXPECT_EQ(details->area_height, 5145);
    ASSERT_TRUE(unique.divider);
    const GameLine& name = unique.lines.at(0);
    EXPECT_EQ(name.color, kGold);
    EXPECT_LT(Middle(name), unique.divider->top);
    EXPECT_GT(unique.lines.at(1).top, unique.divider->top + unique.divider->height);
    for (std::size_t i = 1; i < unique.lines.size(); ++i) {
      EXPECT_EQ(unique.lines[i].color, kWhite) << unique.lines[i].text;
      if (i > 1) {
        EXPECT_EQ(unique.lines[i].top - unique.lines[i - 1].top, 360);  // 24 game pixels
      }
    }
    for (const GameLine& line : unique.lines) {
      EXPECT_EQ(line.left, 120) << line.text;    // 8 game pixels
      EXPECT_EQ(line.width, 3855) << line.text;  // 257
    }
  }
  EXPECT_EQ(
      Texts(bane.boxes[1]),
      (std::vector<std::string>{"The Gladiator's Bane", "armor class: 25", "+0 damage from enemies",
                                "high durability", "+0 to all attributes"}));
  // The rows' middle is the same for four and five powers; six powers of
  // which five write a line put the five where six would go.
  const auto middle = [](const GameBox& box) {
    return (box.lines[1].top + box.lines.back().top) / 2;
  };
  EXPECT_EQ(middle(bane.boxes[1]), middle(aut.boxes[1]));
  ASSERT_EQ(rainbow.boxes[1].lines.size(), 6u);
  EXPECT_EQ(rainbow.boxes[1].lines[1].top, middle(aut.boxes[1]) - 900);  // 60 game pixels
}

// Copy Description: the text `itemtool describe` prints, in UTF-8.
TEST(Details, DescriptionTextIsDescribesOutput) {
  EXPECT_EQ(DescriptionText(Bane()),
            "The Gladiator's Ban\u00e9\narmor: 25  Dur: 135/135\nunique item\nRequired: 20 Str\n"
            "\nThe Gladiator's Bane\narmor class: 25\n+0 damage from enemies\nhigh durability\n"
            "+0 to all attributes\n");
  EXPECT_EQ(DescriptionText(testing::Item({}, "Buckler", "")), "Buckler\n");
}

// Beside the main window, never over it: right, else left, else below;
// where no side has room, the side that lacks least, made smaller; over it
// only where even that leaves too little.
TEST(Details, OpensBesideTheMainWindow) {
  const ScreenRect screen{0, 0, 1920, 1040};
  struct Case {
    const char* what;
    ScreenRect main;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"right", {600, 300, 720, 430}, {1320, 300, 600, 500}},
      {"right, pushed up", {600, 800, 720, 200}, {1320, 540, 600, 500}},
      {"left", {1300, 100, 600, 430}, {700, 100, 600, 500}},
      {"below", {20, 10, 1880, 430}, {20, 440, 600, 500}},
      {"no room: below lacks least, lower", {400, 200, 1200, 500}, {400, 700, 600, 340}},
      {"no room: right lacks least, narrower", {200, 0, 1250, 1040}, {1450, 0, 470, 500}},
      {"no room: left lacks least, narrower", {500, 0, 1100, 1040}, {0, 0, 500, 500}},
      {"too little room: over it, in the screen", {100, 0, 1700, 900}, {100, 540, 600, 500}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetailsPlace(c.main, {600, 500}, {0, 0}, screen), c.expected) << c.what;
  // A screen not at the origin.
  EXPECT_EQ(DetailsPlace({-1000, 50, 500, 400}, {400, 300}, {0, 0}, {-1920, 0, 1920, 1040}),
            (ScreenRect{-500, 50, 400, 300}));
}

// On the screens of laptops and small monitors (a 1366 x 768 or 1600 x 1000
// screen less a 40-pixel panel), with the windows' real sizes: the Details
// window is made smaller only as far as its least size, else it goes over
// the main window; it is always whole within the work area.
TEST(Details, FitsTheWorkAreaOfSmallScreens) {
  const Extent main{737, 499}, details{856, 639}, least{620, 560};
  for (const ScreenRect screen : {ScreenRect{0, 0, 1366, 728}, ScreenRect{0, 0, 1600, 960},
                                  ScreenRect{0, 40, 1600, 960}, ScreenRect{0, 0, 800, 560}}) {
    for (const auto& [x, y] : {std::pair{0.5, 0.5}, std::pair{0.0, 0.0}, std::pair{1.0, 1.0}}) {
      const ScreenRect at{screen.left + static_cast<int>(x * (screen.width - main.width)),
                          screen.top + static_cast<int>(y * (screen.height - main.height)),
                          main.width, main.height};
      const ScreenRect placed = DetailsPlace(at, details, least, screen);
      const auto where = ::testing::Message() << screen.width << "x" << screen.height << " at "
                                              << at.left << "," << at.top;
      EXPECT_TRUE(placed.left >= screen.left && placed.top >= screen.top &&
                  placed.right() <= screen.right() && placed.bottom() <= screen.bottom())
          << where;
      EXPECT_GE(placed.width, std::min(least.width, screen.width)) << where;
      EXPECT_GE(placed.height, std::min(least.height, screen.height)) << where;
    }
  }
}

// The Save Game window takes the other side: left, else right, else below.
TEST(SaveGameWindow, OpensBesideTheMainWindowOppositeTheDetails) {
  const ScreenRect screen{0, 0, 1920, 1040};
  const std::pair<ScreenRect, ScreenRect> cases[] = {
      {{600, 300, 720, 430}, {0, 300, 600, 500}},
      {{300, 100, 720, 430}, {1020, 100, 600, 500}},
      {{20, 10, 1880, 430}, {1300, 440, 600, 500}},
  };
  for (const auto& [main, expected] : cases) {
    EXPECT_EQ(SaveGamePlace(main, {600, 500}, {0, 0}, screen), expected);
    EXPECT_FALSE(expected.left < main.right() && main.left < expected.right() &&
                 expected.top < main.bottom() && main.top < expected.bottom());
  }
}

TEST(Details, TitleColoursAreDistinctAndReadableOnTheDarkBox) {
  EXPECT_EQ(TitleRgb(TitleColor::White), kWhite);
  EXPECT_EQ(TitleRgb(TitleColor::Blue), kBlue);
  EXPECT_EQ(TitleRgb(TitleColor::Gold), kGold);
  EXPECT_EQ(kGameBoxBackground, (Rgb{16, 16, 16}));
  for (const TitleColor color : {TitleColor::White, TitleColor::Blue, TitleColor::Gold}) {
    const Rgb c = TitleRgb(color);  // each part 100 brighter than the box's, on average
    EXPECT_GT(c.red + c.green + c.blue, 3 * (16 + 100)) << ColorName(color);
  }
  // A magic item has one box, its title blue.
  const Details magic = MakeDetails(
      testing::Item({{"_iMagical", 1}, {"_iIdentified", 1}}, "Ring", "Ring of Testing"));
  EXPECT_EQ(magic.boxes.size(), 1u);
  EXPECT_EQ(magic.boxes.at(0).lines.at(0).text, "Ring of Testing");
  EXPECT_EQ(magic.boxes.at(0).lines.at(0).color, kBlue);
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
