#include "ui/menus.h"

namespace itemview::ui {

std::string ShortcutText(Shortcut shortcut) {
  if (shortcut.ctrl_letter) {
    std::string text = shortcut.shift ? "Ctrl+Shift+" : "Ctrl+";
    text.push_back(shortcut.ctrl_letter);
    return text;
  }
  if (shortcut.function_key) return std::string("F").append(std::to_string(shortcut.function_key));
  return {};
}

const MenuItem& MenuItemOf(Command command) {
  for (const Menu& menu : kMenus)
    for (const MenuItem& item : menu.items)
      if (!item.separator() && item.command == command) return item;
  // Every command has its menu item: kMenus is checked by the tests of the menus.
  return kMenus.front().items.front();
}

}  // namespace itemview::ui
