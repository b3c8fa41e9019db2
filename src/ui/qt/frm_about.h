// The About box frmAbout: the program's name, icon, copyright, version and
// description, filled from the program's own version information.
#pragma once

#include "ui/about_box.h"
#include "ui/qt/small_window.h"

namespace itemview::qt {

class frmAbout final : public SmallWindow {
 public:
  explicit frmAbout(QWidget* owner);

 private:
  void Form_Load();
};

}  // namespace itemview::qt
