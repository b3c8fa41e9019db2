// The sites list frmInter: modeless, one instance, centred at every opening.
#pragma once

#include "ui/win32/window.h"

namespace itemview::win32 {

class frmInter final : public Window {
 public:
  // Shows the sites list, creating it if it is not open.
  void Show(HWND owner);

  static constexpr int kLbSites = 110, kBtnOk = 101, kBtnVisit = 102;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout(UINT dpi) override;

  HFONT font_ = nullptr;
};

}  // namespace itemview::win32
