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

enum class Command {
  Load,
  OpenSaveGame,
  SaveItem,
  Exit,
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

inline constexpr std::array<MenuItem, 5> kFileMenu = {{
    {"mnLoad", "&Load Item...", {'L', 0}, Command::Load, {'O', 0}},
    {"mnOpenSaveGame", "Open Save &Game...", {'G', 0}, Command::OpenSaveGame},
    {"mnSaveItem", "&Save Item...", {'S', 0}, Command::SaveItem},
    {"mnSep", "", {}, Command::Exit},
    {"mnExit", "E&xit", {'Q', 0}, Command::Exit},
}};
// Copy Description puts the item's description, as `itemtool describe`
// prints it, on the clipboard.
inline constexpr std::array<MenuItem, 1> kEditMenu = {{
    {"mnCopyDescription", "Copy &Description", {'C', 0, true}, Command::CopyDescription},
}};
inline constexpr std::array<MenuItem, 1> kViewMenu = {{
    {"mnDetails", "Item &Details", {'D', 0}, Command::Details},
}};
inline constexpr std::array<MenuItem, 2> kHelpMenu = {{
    {"mnAbout", "&About", {0, 1}, Command::About},
    {"mnInternet", "&Internet Sites To Visit", {0, 3}, Command::Internet},
}};
inline constexpr std::array<Menu, 4> kMenus = {{
    {"mnFile", "&File", kFileMenu},
    {"mnEdit", "&Edit", kEditMenu},
    {"mnView", "&View", kViewMenu},
    {"mnHelp", "&Help", kHelpMenu},
}};

}  // namespace itemview::ui
