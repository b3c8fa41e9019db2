// What the program's three windows share: a window object behind its
// handle, sizes in twips scaled with the window's DPI, fonts, the icon and
// text conversion.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "io/windows_text.h"
#include "ui/controls.h"
#include "ui/details.h"

namespace itemview::win32 {

// A function of a system library, loaded at its first use rather than at the
// program's start: shell32 and comdlg32 bring COM and a dozen other libraries
// with them that the first window does not need. nullptr when missing.
template <typename Function>
Function LateFunction(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
// Registers the common controls of `classes` (ICC_ flags) from the
// manifest's comctl32, loaded at the first call rather than at the start:
// "/SETUP" and "/UNINSTALL" need neither it nor the display it connects to.
bool LoadCommonControls(DWORD classes);

// Twips (1/1440 inch) to pixels at `dpi` and back.
int Pixels(int twips, UINT dpi);
float Twips(int pixels, UINT dpi);

// A font as described, at `dpi`, its size multiplied by `scale`. A face the
// system does not have gives the font's fallback instead.
HFONT MakeFont(const ui::Font& font, UINT dpi, double scale = 1.0);

// The text of a window or control.
std::wstring WindowText(HWND window);

// The size of a text drawn on one line in the font selected into `dc`, in
// pixels; and of a control's text in `font`.
SIZE TextExtent(HDC dc, std::wstring_view text);
SIZE TextExtent(HWND control, HFONT font);

// A place in twips, relative to a client area, in pixels at `dpi`.
RECT PixelRect(int left, int top, int width, int height, UINT dpi);

// Puts text on the clipboard as Unicode text; lines are ended by "\r\n"
// there, whichever ends them in `text`.
void CopyToClipboard(HWND owner, std::wstring_view text);

// The program's icon at `pixels` x `pixels` (shared; never destroyed).
HICON ProgramIcon(int pixels);

// The reason a value typed into an edit control was refused, in a balloon
// pointing at it with the error icon, until Hide or the next Show. A tooltip
// control of its own: EM_SHOWBALLOONTIP is not there on every system.
class RefusalBalloon {
 public:
  RefusalBalloon() = default;
  ~RefusalBalloon();
  RefusalBalloon(const RefusalBalloon&) = delete;
  RefusalBalloon& operator=(const RefusalBalloon&) = delete;

  void Show(HWND edit, std::wstring_view reason);
  void Hide();
  HWND hwnd() const { return tip_; }
  HWND edit() const { return edit_; }  // the control it points at; null while hidden

 private:
  HWND tip_ = nullptr;
  HWND edit_ = nullptr;
  std::wstring text_;
};

// A top-level window or control handle with its object: the object's
// HandleMessage receives every message of the window.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }
  UINT dpi() const;

 protected:
  // Registers the class once and creates the window, with `menu` as its
  // menu bar; its client area is sized to `client_width` x `client_height`
  // twips.
  bool Create(const wchar_t* class_name, std::wstring_view title, DWORD style, HWND owner,
              int client_width, int client_height, HICON icon, HMENU menu = nullptr);
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Places the controls and sets their fonts for `dpi`; run at creation and
  // whenever the window moves to a monitor with another DPI.
  virtual void Layout(UINT dpi) = 0;
  // A control at `at` (pixels, relative to the client area): created where
  // it stays, it needs no move.
  HWND AddControl(const wchar_t* control_class, std::wstring_view text, DWORD style, DWORD ex_style,
                  int id, const RECT& at = {});
  static void Place(HWND control, int left, int top, int width, int height, UINT dpi);
  // Moves the window, as large as it is, where `place` puts it beside `owner`
  // within the work area; it may be made as small as `least_client` (its
  // client area, in pixels) where there is no more room.
  void PlaceBeside(HWND owner, ui::PlaceRule place, SIZE least_client = {});
  void SetClientSize(UINT dpi);
  // Moves the window to the screen's centre.
  void Centre();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // The window's outer size for its client area at `dpi`.
  SIZE FrameSize(DWORD style, DWORD ex_style, bool menu, UINT dpi) const;

  HWND hwnd_ = nullptr;
  HWND focus_ = nullptr;  // the control to focus when the window is activated
  int client_width_ = 0, client_height_ = 0;
};

}  // namespace itemview::win32
