/*
 * Builds a SmallWindow from its ui::SmallWindow description. WM_CREATE makes one child control per
 * described control, with the class and style from ClassOf and the id from ControlId, and Layout
 * then gives each a font and a place for the window's DPI. Show creates the window only when it is
 * not open, then runs Form_Load, lays it out again so labels fit the texts Form_Load set, and
 * centres it. The fonts Layout makes are kept in fonts_ and freed on the next Layout, at
 * WM_DESTROY and in the destructor.
 */
#include "ui/win32/small_window.h"

#include <algorithm>

namespace itemview::win32 {

namespace {

// Ids are this plus the control's index in the description, which keeps 0 free for "no such
// control".
constexpr int kFirstControlId = 101;

struct ControlClass {
  const wchar_t* name;
  DWORD style, ex_style;
};

// The closing button is the default button, drawn with the heavier border.
ControlClass ClassOf(const ui::Control& control, bool closes) {
  // The STATIC after the switch is for a kind outside the ones listed.
  switch (control.kind) {
    case ui::ControlKind::Label:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ui::ControlKind::Picture:
      return {L"STATIC", SS_ICON | SS_CENTERIMAGE, 0};
    case ui::ControlKind::Button:
      return {L"BUTTON",
              static_cast<DWORD>((closes ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP |
                                 (control.enabled ? 0 : WS_DISABLED)),
              0};
    case ui::ControlKind::List:
      return {L"LISTBOX", LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
  }
  return {L"STATIC", 0, 0};
}

}  // namespace

SmallWindow::~SmallWindow() { ReleaseFonts(); }

int ControlId(const ui::SmallWindow& window, std::string_view name) {
  const ui::Control* control = ui::FindControl(window, name);
  // The index is the pointer distance into `controls`: the third control (index 2) gets id 103.
  return control ? kFirstControlId + static_cast<int>(control - window.controls.data()) : 0;
}

void SmallWindow::Show(HWND owner) {
  // A later Show only brings the open window forward; Form_Load runs once per creation.
  if (!hwnd()) {
    const DWORD style = WS_OVERLAPPED | WS_CAPTION |
                        (description_.title_bar_buttons ? WS_SYSMENU | WS_MINIMIZEBOX : 0) |
                        (description_.sizable ? WS_THICKFRAME : 0);
    const std::wstring class_name = Widen(description_.name);
    Create(class_name.c_str(), Widen(description_.title), style, owner, description_.client_width,
           description_.client_height, description_.program_icon ? ProgramIcon(32) : nullptr);
    Form_Load();
    // Create has already laid out once; this second pass measures the texts Form_Load has set.
    Layout(dpi());  // the labels fit their texts
    Centre();
  }
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(Control(description_.focus));
}

void SmallWindow::ReleaseFonts() {
  for (HFONT font : fonts_) DeleteObject(font);
  fonts_.clear();
}

void SmallWindow::Layout(UINT dpi) {
  // Fonts of the previous layout are freed before new ones are made for `dpi`.
  ReleaseFonts();
  for (const ui::Control& c : description_.controls) {
    HWND control = Control(c.name);
    if (c.kind == ui::ControlKind::Picture) {
      // Icons are 32 pixels at the default DPI, scaled: at 144 DPI they are 48.
      const int icon = MulDiv(32, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
      SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(ProgramIcon(icon)), 0);
      SetWindowPos(control, nullptr, Pixels(c.left, dpi), Pixels(c.top, dpi), icon, icon,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    HFONT font = MakeFont(*c.font, dpi);
    if (c.fit) {
      // A stand-in face wider than the one it was laid out for keeps to its room.
      const double scale = ui::FitScale(Pixels(c.width, dpi), TextExtent(control, font).cx);
      if (scale < 1.0) {
        DeleteObject(font);
        font = MakeFont(*c.font, dpi, scale);
      }
    }
    fonts_.push_back(font);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // A size_to_text control takes its text's measured size at its described left and top; any
    // other control takes its described size.
    if (c.size_to_text) {
      const SIZE extent = TextExtent(control, font);
      SetWindowPos(control, nullptr, Pixels(c.left, dpi), Pixels(c.top, dpi), extent.cx, extent.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      Place(control, c.left, c.top, c.width, c.height, dpi);
    }
  }
  // Erases and repaints the whole client area after the controls have moved.
  InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT SmallWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      for (const ui::Control& c : description_.controls) {
        // The closing control is recognised by its name matching the description's `closes`.
        const ControlClass kind = ClassOf(c, c.name == description_.closes);
        AddControl(kind.name, Widen(c.text), kind.style, kind.ex_style, Id(c.name));
      }
      return 0;
    case WM_CTLCOLORSTATIC: {  // texts on the window's own background, in its text colour
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      // The FindControl check keeps a description without "picIcon" from looking up a control by
      // id 0.
      const bool picture = ui::FindControl(description_, "picIcon") &&
                           reinterpret_cast<HWND>(lparam) == Control("picIcon");
      // The icon picture sits on the window colour; every other static on the button face colour,
      // which is also the class's background brush.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(picture ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case DM_GETDEFID:  // Enter, wherever the focus is, presses the closing button
      return MAKELRESULT(Id(description_.closes), DC_HASDEFID);
    case WM_COMMAND:  // the closing button, or Esc
      if ((LOWORD(wparam) == Id(description_.closes) && HIWORD(wparam) == BN_CLICKED) ||
          LOWORD(wparam) == IDCANCEL)
        DestroyWindow(hwnd());
      return 0;
    case WM_DESTROY:
      ReleaseFonts();
      return 0;
    default:
      return Window::HandleMessage(message, wparam, lparam);
  }
}

}  // namespace itemview::win32
