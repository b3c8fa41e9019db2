// A small modeless window of the program (the About box, the sites list),
// made and laid out from its shared description: owned by the main window,
// created when first shown and centred then; its closing button (the default
// button: Enter presses it) or Esc closes it for good, and the next showing is
// a new window.
#pragma once

#include <QWidget>

#include "ui/controls.h"

namespace itemview::qt {

class SmallWindow : public QWidget {
 public:
  SmallWindow(const ui::SmallWindow& description, QWidget* owner);

  // Shows the window, centred when it is new, and brings it to the front.
  void ShowAgain();

 protected:
  // The described control `name`.
  template <class T>
  T* Control(std::string_view name) const {
    return findChild<T*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  // Lays a label out again after its text changed.
  void Refit(std::string_view label);
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const ui::SmallWindow& description_;
  bool shown_ = false;
};

}  // namespace itemview::qt
