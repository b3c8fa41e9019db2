// The Details window frmDetails ("Item Details"): modeless, one instance,
// owned by the main window. The game's boxes are painted on the window's
// top; a list view below them holds one row per member of the game's item
// structure. It draws what ui::MakeDetails says; Ctrl+C copies the selected
// rows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "io/result.h"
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

  // A value typed into the table for the member at `row`: taken, or why not.
  using EditMember = std::function<Status(std::size_t row, const std::string& text)>;
  void SetEditor(EditMember edit) { edit_ = std::move(edit); }
  // In edit mode a double-click on a row, or F2, opens a box over its value:
  // Enter or the focus leaving it hands the value over, Esc drops it. A
  // refused value stays in the box, with a balloon giving the reason.
  void SetEditable(bool editable);
  void BeginEdit(int row);
  HWND editor() const { return editor_; }  // the box over a value, while one is typed
  const RefusalBalloon& refusal() const { return refusal_; }

  HWND list() const { return list_; }
  // Paints the game's area, `width` pixels wide, at `dpi`.
  void PaintGameArea(HDC dc, int width, UINT dpi) const;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout(UINT dpi) override;
  void Arrange();                  // the list below the game's area, filling the rest
  void ShowContextMenu(POINT at);  // at a point on the screen
  void CopySelection();
  void ReleaseFonts();
  void EndEdit(bool commit);
  static LRESULT CALLBACK EditorProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);

  std::function<void()> closed_;
  ui::Details details_;
  HWND list_ = nullptr;
  int copy_command_ = 0;
  HFONT game_font_ = nullptr, list_font_ = nullptr;
  EditMember edit_;
  bool editable_ = false;
  HWND editor_ = nullptr;
  RefusalBalloon refusal_;  // the reason of a value the box over a cell refused
  int editing_row_ = -1;
  WNDPROC editor_proc_ = nullptr;  // the edit control's own
  bool committing_ = false;
};

}  // namespace itemview::win32
