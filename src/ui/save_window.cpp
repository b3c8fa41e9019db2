/*
 * Turns a save game read into the `SaveWindow` description that every front-end draws. It places
 * that window on the side of the main window opposite the Details window, and builds the text a
 * screen reader gives for each row. `MakeSaveWindow` builds the groups from the save's items in
 * order.
 */
#include "ui/save_window.h"

#include "item/display.h"
#include "save/save_items.h"

namespace itemview::ui {

std::array<std::string, kSaveColumns.size()> SaveRow::AccessibleCells(
    std::string_view group) const {
  // The cursor's row has no place, so its group caption stands in; a reason is added in
  // parentheses after the title.
  return {place.empty() ? std::string(group) : place,
          reason.empty() ? title : title + " (" + reason + ")"};
}

std::string SaveRow::AccessibleName(std::string_view group) const {
  const auto cells = AccessibleCells(group);
  return cells[0] + ": " + cells[1];
}

ScreenRect SaveGamePlace(const ScreenRect& main, Extent size, Extent least,
                         const ScreenRect& screen) {
  const auto mirrored = [&screen](ScreenRect rect) {
    // This reflects the rectangle across the screen's vertical middle. With a screen spanning 0 to
    // 1000, a rect from 100 to 300 becomes 700 to 900. Mirroring twice gives the rect back.
    rect.left = screen.left + screen.right() - rect.right();
    return rect;
  };
  // Main is mirrored, the Details window is placed beside that, and the result is mirrored back,
  // so it lands on main's other side.
  return mirrored(DetailsPlace(mirrored(main), size, least, screen));
}

SaveWindow MakeSaveWindow(const save::SaveGame& game, std::string_view name) {
  SaveWindow window;
  window.title = "Save Game - " + std::string(name);
  window.hero = game.IsStash() ? save::StashLine(game)
                               : Windows1252ToUtf8(game.hero.name) + ", " +
                                     save::ClassName(game.hero.class_code) + ", level " +
                                     std::to_string(game.hero.level);
  window.game = save::GameLine(game);
  // The items come in group order: a new caption starts a new group.
  for (const save::SaveItem& item : game.items) {
    const std::string caption = save::GroupCaption(item);
    // Only adjacent items with the same caption share a group; the same caption coming again later
    // would start a second group.
    if (window.groups.empty() || window.groups.back().caption != caption)
      window.groups.push_back({caption, {}});
    const save::ItemTitle title = save::TitleOf(item);
    window.groups.back().rows.push_back({.id = item.id,
                                         .place = save::Slot(item),
                                         .title = Windows1252ToUtf8(title.text),
                                         .color = title.color,
                                         .greyed = !item.extractable,
                                         .reason = item.reason});
  }
  return window;
}

}  // namespace itemview::ui
