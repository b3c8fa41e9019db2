// The Save Game window, shared by the front-ends and the page: the hero (or
// the shared stash and its gold) on top, then every item of the save in
// groups (Equipped, Inventory, Belt, Cursor, Ground per level, Griswold; a
// stash page each), each row with its place and its title in the game's
// colour; items the save holds only packed are recreated as
// the game does and say so, and those the game cannot make are greyed and
// say why. Selecting a row shows that item in the main window; "Export
// All..." writes every item that can be taken out; "Put Item Into Save..."
// and "Remove From Save" change the save's file (the page's save: a new save
// to download). A front-end only draws what MakeSaveWindow says. Texts are
// UTF-8, sizes in twips.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "save/save_game.h"
#include "ui/details.h"

namespace itemview::ui {

inline constexpr std::string_view kSaveWindowName = "frmSaveGame";
// The names a screen reader gives the list and the button.
inline constexpr std::string_view kSaveListName = "Items in the save";
inline constexpr std::string_view kExportAllCaption = "&Export All...";
// Put: the item on screen, or an item file chosen, into the save; Remove:
// the selected row's item out of it.
inline constexpr std::string_view kPutCaption = "&Put Item Into Save...";
inline constexpr std::string_view kRemoveCaption = "&Remove From Save";

inline constexpr int kSaveClientWidth = 6000;
inline constexpr int kSaveClientHeight = 7200;
inline constexpr int kSaveMargin = 120;
// The list's columns, in the order every front-end shows them: where the
// item is, then the item.
inline constexpr std::array<std::string_view, 2> kSaveColumns = {"Place", "Item"};
// The first column, wide enough for "row 10 column 10"; the last takes the
// rest.
inline constexpr int kSavePlaceWidth = 2100;

// The list's rows are drawn in the game's colours on the game's dark
// background (kGameBoxBackground); packed-only rows in this grey.
inline constexpr Rgb kPackedRowColor = {128, 128, 128};

struct SaveRow {
  std::string id;     // "body:head": what the presenter is told when it is chosen
  std::string place;  // within its group: "head", "3", "" for the cursor
  std::string title;  // as describe gives it, or the base item's name when packed only
  TitleColor color = TitleColor::White;
  bool greyed = false;  // held only packed: it cannot be shown or exported
  // Its tooltip when not empty: why a greyed row is greyed; that the item was
  // recreated from the hero's packed form, and whether a full record differs.
  std::string reason;
  Rgb rgb() const { return greyed ? kPackedRowColor : TitleRgb(color); }
  // Its text in each of kSaveColumns.
  std::array<std::string, kSaveColumns.size()> Cells() const { return {place, title}; }
  // Each cell as a screen reader reads it: the place, or the group's caption
  // where it has none; the item with its reason after it.
  std::array<std::string, kSaveColumns.size()> AccessibleCells(std::string_view group) const;
  // "head: Cap", "Cursor: Short Bow": the whole row as a screen reader
  // reads it, its cells in the columns' order.
  std::string AccessibleName(std::string_view group) const;
};

struct SaveGroup {
  std::string caption;  // "Equipped", "Ground, level 1"
  std::vector<SaveRow> rows;
};

// What the Save Game window's controls do; the presenter makes them
// (ItemViewPresenter::SaveWindowHandlers) and each front-end calls them.
struct SaveWindowHandlers {
  // A row was chosen: gives the id of the row whose item is on screen
  // afterwards (ItemViewPresenter::ShowSaveItem).
  std::function<std::string(const std::string& id)> choose;
  std::function<void()> export_all;
  std::function<void()> put;
  std::function<void(const std::string& id)> remove;
  std::function<void(const std::vector<std::filesystem::path>& files)> drop;
};

struct SaveWindow {
  std::string title;  // "Save Game - spawn_0.sv"
  std::string hero;   // "Aidan, Warrior, level 12"; the shared stash: "Shared stash, 1200 gold"
  std::string game;   // "shareware, single player"
  std::vector<SaveGroup> groups;
  std::string selected;  // the row selected when shown; the first when empty
  std::string status;    // under the list: what was done to the save last
};

// Where the Save Game window opens: as DetailsPlace places the Details
// window, with left and right swapped, so that the two stand either side of
// the main window.
ScreenRect SaveGamePlace(const ScreenRect& main, Extent size, Extent least,
                         const ScreenRect& screen);

// What the Save Game window shows for a save read from the file `name`.
SaveWindow MakeSaveWindow(const save::SaveGame& game, std::string_view name);

}  // namespace itemview::ui
