// The Details window frmDetails ("Item Details"): the item drawn as the
// game's box above a table of every member of the game's item structure.
// It draws what ui::MakeDetails says; Ctrl+C copies the selected rows.
#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>

#include "io/result.h"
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
  // A value typed into the table for the member at `row`: taken, or why not.
  using EditMember = std::function<Status(std::size_t row, const std::string& text)>;

  // `closed` runs when the window closes (Esc, its close button, close()).
  frmDetails(QWidget* owner, EditMember edit, std::function<void()> closed);
  // A value still being typed goes with the window.
  ~frmDetails() override;

  // New contents; marks of refused values go.
  void SetDetails(const ui::Details& details);
  // In edit mode the value column takes typing (double-click, F2 or a key);
  // a value the editor refuses stays in its cell, marked, its tip the reason.
  void SetEditable(bool editable);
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
  void CommitCell(int row, int column);

  std::function<void()> closed_;
  ui::Details details_;
  EditMember edit_;
  bool editable_ = false;
  bool filling_ = false;  // the cells change because SetDetails fills them
  GameBoxArea* area_;
  QTableWidget* table_;
  bool shown_ = false;
};

}  // namespace itemview::qt
