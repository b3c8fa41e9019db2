// The Details window frmDetails ("Item Details"): modeless, one instance,
// owned by the main window. The game's boxes are painted on the window's
// top; a list view below them holds one row per member of the game's item
// structure. It draws what ui::MakeDetails says; Ctrl+C copies the selected
// rows.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/details.h"
#include "ui/win32/window.h"

namespace itemview::win32 {

class frmDetails final : public Window {
 public:
  frmDetails() = default;
  ~frmDetails() override;

  // Shows the window with these contents, creating it beside its owner when
  // it is not open, and brings it to the front. The game box's context menu
  // sends the owner `copy_command` (the main menu's Copy Description). Esc
  // closes the window.
  void Show(HWND owner, const ui::Details& details, int copy_command);
  // New contents for the open window.
  void SetDetails(const ui::Details& details);
  // What runs when the window is closed (Esc, its close button, with its
  // owner), if anything.
  void OnClosed(std::function<void()> closed) { closed_ = std::move(closed); }

  HWND list() const { return list_; }
  // Paints the game's area, `width` pixels wide, at `dpi`.
  void PaintGameArea(HDC dc, int width, UINT dpi) const;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout(UINT dpi) override;
  void Arrange();  // the list below the game's area, filling the rest
  void PlaceBeside(HWND owner);
  void ShowContextMenu(POINT at);  // at a point on the screen
  void CopySelection();
  void ReleaseFonts();

  std::function<void()> closed_;
  ui::Details details_;
  HWND list_ = nullptr;
  int copy_command_ = 0;
  HFONT game_font_ = nullptr, list_font_ = nullptr;
};

}  // namespace itemview::win32
