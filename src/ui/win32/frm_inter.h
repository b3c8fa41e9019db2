// The sites list frmInter ("Internet Sites To Visit..."): modeless, one
// instance, centred when opened.
#pragma once

#include "ui/sites_list.h"
#include "ui/win32/small_window.h"

namespace itemview::win32 {

class frmInter final : public SmallWindow {
 public:
  frmInter() : SmallWindow(ui::kSitesList) {}

 private:
  void Form_Load() override;
};

}  // namespace itemview::win32
