// The main window's menu bar, shared by every front-end: the menus, their
// captions with access keys ("&"), the shortcut keys and the command each
// item runs. A front-end builds its menu bar and shortcuts from kMenus and
// hands every chosen command to ItemViewPresenter::Run.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace itemview::ui {

// SaveAs: the Save dialog, whatever the item's source (its menu item keeps
// the historic control name mnSaveItem).
enum class Command {
  Load,
  OpenSaveGame,
  Save,
  SaveAs,
  Exit,
  Undo,
  Redo,
  EditMode,
  CopyDescription,
  About,
  Internet,
  Details
};

// Ctrl plus a letter (with Shift too where `shift`), or a function key alone.
struct Shortcut {
  char ctrl_letter = 0;  // 'L' for Ctrl+L
  int function_key = 0;  // 1 for F1
  bool shift = false;    // Ctrl+Shift+letter

  bool none() const { return ctrl_letter == 0 && function_key == 0; }
};

// "Ctrl+L", "Ctrl+Shift+C", "F1".
std::string ShortcutText(Shortcut shortcut);

struct MenuItem {
  std::string_view name;     // "mnLoad"
  std::string_view caption;  // "&Load Item..."; empty for a separator
  Shortcut shortcut;         // shown beside the caption
  Command command;
  Shortcut also{};  // a second key for the command, shown nowhere; none for most

  bool separator() const { return caption.empty(); }
};

struct Menu {
  std::string_view name;  // "mnFile"
  std::string_view caption;
  std::span<const MenuItem> items;
};

// Save writes the item back to its file; Save As (mnSaveItem) asks where.
inline constexpr std::array<MenuItem, 6> kFileMenu = {{
    {.name = "mnLoad",
     .caption = "&Load Item...",
     .shortcut = {.ctrl_letter = 'L'},
     .command = Command::Load,
     .also = {.ctrl_letter = 'O'}},
    {.name = "mnOpenSaveGame",
     .caption = "Open Save &Game...",
     .shortcut = {.ctrl_letter = 'G'},
     .command = Command::OpenSaveGame},
    {.name = "mnSave",
     .caption = "&Save",
     .shortcut = {.ctrl_letter = 'S'},
     .command = Command::Save},
    {.name = "mnSaveItem",
     .caption = "Save &As...",
     .shortcut = {.ctrl_letter = 'S', .shift = true},
     .command = Command::SaveAs},
    {.name = "mnSep", .caption = "", .shortcut = {}, .command = Command::Exit},
    {.name = "mnExit",
     .caption = "E&xit",
     .shortcut = {.ctrl_letter = 'Q'},
     .command = Command::Exit},
}};
// Edit Item is checked while the boxes and the Details table take typing.
// Copy Description puts the item's description, as `itemtool describe`
// prints it, on the clipboard.
inline constexpr std::array<MenuItem, 6> kEditMenu = {{
    {.name = "mnUndo",
     .caption = "&Undo",
     .shortcut = {.ctrl_letter = 'Z'},
     .command = Command::Undo},
    {.name = "mnRedo",
     .caption = "&Redo",
     .shortcut = {.ctrl_letter = 'Y'},
     .command = Command::Redo,
     .also = {.ctrl_letter = 'Z', .shift = true}},
    {.name = "mnEditSep", .caption = "", .shortcut = {}, .command = Command::EditMode},
    {.name = "mnEditItem",
     .caption = "&Edit Item",
     .shortcut = {.ctrl_letter = 'E'},
     .command = Command::EditMode},
    {.name = "mnCopySep", .caption = "", .shortcut = {}, .command = Command::CopyDescription},
    {.name = "mnCopyDescription",
     .caption = "Copy &Description",
     .shortcut = {.ctrl_letter = 'C', .shift = true},
     .command = Command::CopyDescription},
}};
inline constexpr std::array<MenuItem, 1> kViewMenu = {{
    {.name = "mnDetails",
     .caption = "Item &Details",
     .shortcut = {.ctrl_letter = 'D'},
     .command = Command::Details},
}};
inline constexpr std::array<MenuItem, 2> kHelpMenu = {{
    {.name = "mnAbout",
     .caption = "&About",
     .shortcut = {.function_key = 1},
     .command = Command::About},
    {.name = "mnInternet",
     .caption = "&Internet Sites To Visit",
     .shortcut = {.function_key = 3},
     .command = Command::Internet},
}};
inline constexpr std::array<Menu, 4> kMenus = {{
    {"mnFile", "&File", kFileMenu},
    {"mnEdit", "&Edit", kEditMenu},
    {"mnView", "&View", kViewMenu},
    {"mnHelp", "&Help", kHelpMenu},
}};

// The menu item that runs this command (not a separator).
const MenuItem& MenuItemOf(Command command);

}  // namespace itemview::ui
