// The About box frmAbout: modeless, one instance, centred at every opening,
// its labels filled from the executable's own version information.
#pragma once

#include "ui/win32/window.h"

namespace itemview::win32 {

class frmAbout final : public Window {
 public:
  // Shows the About box, creating and loading it if it is not open.
  void Show(HWND owner);

  static constexpr int kBtnOk = 101;
  static constexpr int kLbName = 110, kLbCopy = 111, kLbVer = 112, kLbDesc = 113, kPicIcon = 114;

 private:
  void Form_Load();
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout(UINT dpi) override;
  void SizeToText(HWND label, int left, int top, UINT dpi);

  HFONT name_font_ = nullptr, text_font_ = nullptr;
};

}  // namespace itemview::win32
