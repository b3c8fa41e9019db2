// The Details window frmDetails ("Item Details"): the item drawn as the
// game's box above a table of every member of the game's item structure.
// It draws what ui::MakeDetails says; Ctrl+C copies the selected rows.
#pragma once

#include <QWidget>

#include <functional>

#include "ui/details.h"

class QTableWidget;

namespace itemview::qt {

// The game's boxes on their dark background, painted from the details.
class GameBoxArea final : public QWidget {
 public:
  explicit GameBoxArea(QWidget* parent);
  void SetDetails(const ui::Details* details);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ui::Details* details_ = nullptr;
};

class frmDetails final : public QWidget {
 public:
  // `closed` runs when the window closes (Esc, its close button, close()).
  frmDetails(QWidget* owner, std::function<void()> closed);

  void SetDetails(const ui::Details& details);
  // Shows the window, beside the main window when it is new, and brings it
  // to the front. Esc closes it.
  void ShowAgain();

  GameBoxArea* area() const { return area_; }
  QTableWidget* table() const { return table_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CopySelection();

  std::function<void()> closed_;
  ui::Details details_;
  GameBoxArea* area_;
  QTableWidget* table_;
  bool shown_ = false;
};

}  // namespace itemview::qt
