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

}  // namespace itemview::ui
