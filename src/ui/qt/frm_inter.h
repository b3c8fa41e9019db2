// The sites list frmInter: five web addresses, "&Ok" and a "&Visit" that
// cannot be pressed. Modeless; "&Ok" closes it for good.
#pragma once

#include <QWidget>

namespace itemview::qt {

class frmInter final : public QWidget {
 public:
  explicit frmInter(QWidget* owner);

  // Shows the window, centred when it is new, and brings it to the front.
  void ShowAgain();

 private:
  bool shown_ = false;
};

}  // namespace itemview::qt
