// The Save Game window frmSaveGame: the hero above a tree of the save's
// items, one top-level row per group, and "Put Item Into Save...", "Remove
// From Save" and "Export All...". It draws what ui::MakeSaveWindow says;
// choosing a row (selecting it with the mouse or the arrows, or Enter) shows
// that item in the main window; item files dropped on it are put into the
// save.
#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/save_window.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace itemview::qt {

class frmSaveGame final : public QWidget {
 public:
  using Handlers = ui::SaveWindowHandlers;
  frmSaveGame(QWidget* owner, Handlers handlers);

  void SetWindow(const ui::SaveWindow& window);
  // Shows the window, beside the main window when it is new, and brings it
  // to the front. Esc closes it.
  void ShowAgain();

  QTreeWidget* tree() const { return tree_; }
  QPushButton* exportAll() const { return export_; }
  QPushButton* put() const { return put_; }
  QPushButton* remove() const { return remove_; }
  QLabel* hero() const { return hero_; }
  QLabel* status() const { return status_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Choose(const QTreeWidgetItem* row);
  // Makes the row of the item `id` the selected one, choosing nothing; no
  // row is selected for an id of none.
  void Select(const std::string& id);
  // The reason a grey row shows nothing, under the list; nothing for others.
  void ShowReason(const QTreeWidgetItem* row);
  // Remove From Save is for a row of an item of a save that can be changed.
  void EnableRemove();

  Handlers handlers_;
  QLabel* hero_;
  QLabel* game_;
  QTreeWidget* tree_;
  QLabel* status_;  // why the grey row chosen shows nothing
  QPushButton* put_;
  QPushButton* remove_;
  QPushButton* export_;
  bool shown_ = false;
};

}  // namespace itemview::qt
