// A small modeless window of the program (the About box, the sites list),
// made and laid out from its shared description: one instance, created when
// first shown and centred then, closed by its closing button.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/win32/window.h"

namespace itemview::win32 {

// The control id of the control `name` of a described window; 0 for none.
int ControlId(const ui::SmallWindow& window, std::string_view name);

class SmallWindow : public Window {
 public:
  explicit SmallWindow(const ui::SmallWindow& description) : description_(description) {}
  ~SmallWindow() override;

  // Shows the window, creating it (and running Form_Load) if it is not open.
  void Show(HWND owner);
  int Id(std::string_view name) const { return ControlId(description_, name); }
  HWND Control(std::string_view name) const { return GetDlgItem(hwnd(), Id(name)); }

 protected:
  // Fills the controls once the window is created; then it is laid out.
  virtual void Form_Load() {}
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout(UINT dpi) override;

 private:
  void ReleaseFonts();

  const ui::SmallWindow& description_;
  std::vector<HFONT> fonts_;
};

}  // namespace itemview::win32
