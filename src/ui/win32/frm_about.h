// The About box frmAbout: modeless, one instance, centred when opened, its
// labels filled from the executable's own version information.
#pragma once

#include "ui/about_box.h"
#include "ui/win32/small_window.h"

namespace itemview::win32 {

class frmAbout final : public SmallWindow {
 public:
  frmAbout() : SmallWindow(ui::kAboutBox) {}

 private:
  void Form_Load() override;
};

}  // namespace itemview::win32
