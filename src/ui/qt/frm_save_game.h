// The Save Game window frmSaveGame: the hero above a tree of the save's
// items, one top-level row per group, and "Export All...". It draws what
// ui::MakeSaveWindow says; choosing a row (selecting it with the mouse or
// the arrows, or Enter) shows that item in the main window.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "ui/save_window.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace itemview::qt {

class frmSaveGame final : public QWidget {
 public:
  struct Handlers {
    // A row was chosen: gives the id of the row whose item is on screen
    // afterwards (ItemViewPresenter::ShowSaveItem).
    std::function<std::string(const std::string& id)> choose;
    std::function<void()> export_all;
  };
  frmSaveGame(QWidget* owner, Handlers handlers);

  void SetWindow(const ui::SaveWindow& window);
  // Shows the window, beside the main window when it is new, and brings it
  // to the front. Esc closes it.
  void ShowAgain();

  QTreeWidget* tree() const { return tree_; }
  QPushButton* exportAll() const { return export_; }
  QLabel* hero() const { return hero_; }
  QLabel* status() const { return status_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose(const QTreeWidgetItem* row);
  // Makes the row of the item `id` the selected one, choosing nothing; no
  // row is selected for an id of none.
  void Select(const std::string& id);
  // The reason a grey row shows nothing, under the list; nothing for others.
  void ShowReason(const QTreeWidgetItem* row);

  Handlers handlers_;
  QLabel* hero_;
  QLabel* game_;
  QTreeWidget* tree_;
  QLabel* status_;  // why the grey row chosen shows nothing
  QPushButton* export_;
  bool shown_ = false;
};

}  // namespace itemview::qt
