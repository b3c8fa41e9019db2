// The About box frmAbout: the program's name, icon, copyright, version and
// description. Modeless; "&Ok" closes it for good, and the next showing is
// a new window.
#pragma once

#include <QWidget>

class QLabel;

namespace itemview::qt {

class frmAbout final : public QWidget {
 public:
  explicit frmAbout(QWidget* owner);

  // Shows the window, centred when it is new, and brings it to the front.
  void ShowAgain();

 private:
  void Form_Load();

  QLabel* lbName_;
  QLabel* lbCopy_;
  QLabel* lbVer_;
  QLabel* lbDesc_;
  bool shown_ = false;
};

}  // namespace itemview::qt
