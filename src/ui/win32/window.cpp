/*
 * Holds the helpers the program's windows share and the Window base class. Window::Procedure ties
 * each HWND to its Window object through GWLP_USERDATA from WM_NCCREATE on, passes every message
 * to the virtual HandleMessage, and clears both ends of that link at WM_NCDESTROY. Create
 * registers the class if needed, makes the window at the system DPI's size, resizes it when its
 * own DPI differs and then runs the derived Layout, which WM_DPICHANGED runs again. Sizes are kept
 * in twips and turned into pixels by Pixels at the DPI given. RefusalBalloon keeps one tracking
 * tooltip per instance and moves it from edit to edit.
 */
#include "ui/win32/window.h"

#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ui/layout.h"
#include "ui/win32/resource.h"

namespace itemview::win32 {

bool LoadCommonControls(DWORD classes) {
  using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  // Looked up on each call, not cached.
  const auto init = LateFunction<Init>(L"comctl32.dll", "InitCommonControlsEx");
  const INITCOMMONCONTROLSEX controls{sizeof controls, classes};
  // False when comctl32 or its function is missing, or when the registration fails.
  return init != nullptr && init(&controls);
}

void CopyToClipboard(HWND owner, std::wstring_view text) {
  std::wstring lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "\r" is added only before a "\n" that lacks one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) lines += L'\r';
    lines += text[i];
  }
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // Counts the terminating null, which c_str supplies for the copy.
  const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(memory), lines.c_str(), bytes);
    GlobalUnlock(memory);
    // Once SetClipboardData succeeds the clipboard owns the memory; it is freed here only on
    // failure.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

// 1440 twips to the inch: 1440 twips at 96 DPI is 96 pixels, rounded by MulDiv.
int Pixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

float Twips(int pixels, UINT dpi) {
  // The inverse of Pixels without rounding: 100 pixels at 144 DPI is 1000 twips.
  return static_cast<float>(pixels) * 1440.0f / static_cast<float>(dpi);
}

namespace {

int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool HasFont(const wchar_t* name) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // lstrcpynW cuts the name to fit LF_FACESIZE with its null.
  lstrcpynW(wanted.lfFaceName, name, LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, FontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

HFONT MakeFont(const ui::Font& font, UINT dpi, double scale) {
  // A negative height asks for the character height rather than the cell: 10 points at 96 DPI
  // gives 10 * 96 / 72 = 13.33, so -13.
  const int height = -static_cast<int>(std::lround(font.points * scale * dpi / 72.0));
  const std::wstring face = Widen(font.face);
  const std::wstring fallback = Widen(font.fallback);
  return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH, HasFont(face.c_str()) ? face.c_str() : fallback.c_str());
}

std::wstring WindowText(HWND window) {
  // One more than the length for the null GetWindowTextW writes; the string is then cut to the
  // count it returns.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

SIZE TextExtent(HDC dc, std::wstring_view text) {
  RECT extent{};
  // DT_CALCRECT only measures; the rectangle starts at 0,0, so its right and bottom are the width
  // and height.
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &extent,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return {extent.right, extent.bottom};
}

SIZE TextExtent(HWND control, HFONT font) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  const SIZE extent = TextExtent(dc, WindowText(control));
  // The control's own font is selected back before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent;
}

RECT PixelRect(int left, int top, int width, int height, UINT dpi) {
  const int x = Pixels(left, dpi), y = Pixels(top, dpi);
  // Width and height are converted on their own and added to the converted origin.
  return {x, y, x + Pixels(width, dpi), y + Pixels(height, dpi)};
}

HICON ProgramIcon(int pixels) {
  // LR_SHARED leaves the icon to the system, which caches it, so callers never destroy it.
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ITEMVIEW),
                                       IMAGE_ICON, pixels, pixels, LR_SHARED));
}

Window::~Window() {
  if (hwnd_) {
    // The object is detached first, so messages sent while the window is destroyed reach
    // DefWindowProcW through Procedure rather than this object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

UINT Window::dpi() const {
  // 96 DPI before the window exists, or when GetDpiForWindow gives 0.
  const UINT dpi = hwnd_ ? GetDpiForWindow(hwnd_) : 0;
  return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

bool Window::Create(const wchar_t* class_name, std::wstring_view title, DWORD style, HWND owner,
                    int client_width, int client_height, HICON icon, HMENU menu) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  // Registered only the first time a class name is used; later windows of that name take its
  // procedure, cursor and icons.
  if (!GetClassInfoExW(instance, class_name, &known)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = class_name;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    RegisterClassExW(&wc);
  }
  // Stored before creation because FrameSize reads them, now and on any later SetClientSize.
  client_width_ = client_width;
  client_height_ = client_height;
  const std::wstring caption(title);
  // Made at its size for the system's DPI, where a new window opens: it is
  // sized again only if that was not the right one.
  const SIZE outer = FrameSize(style, 0, menu != nullptr, GetDpiForSystem());
  // `this` travels in lpCreateParams, which Procedure stores at WM_NCCREATE.
  CreateWindowExW(0, class_name, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
                  outer.cy, owner, menu, instance, this);
  // Procedure sets hwnd_ during creation; still null means CreateWindowExW failed.
  if (!hwnd_) return false;
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Example: with a 96 DPI system and the window opened on a 144 DPI monitor, 1440 twips should be
  // 144 pixels but the client was made for 96, so it is resized.
  if (client.right != Pixels(client_width, dpi()) || client.bottom != Pixels(client_height, dpi()))
    SetClientSize(dpi());
  Layout(dpi());
  return true;
}

HWND Window::AddControl(const wchar_t* control_class, std::wstring_view text, DWORD style,
                        DWORD ex_style, int id, const RECT& at) {
  const std::wstring caption(text);
  // WS_CHILD and WS_VISIBLE are always added; a child window's id goes in the menu parameter.
  return CreateWindowExW(ex_style, control_class, caption.c_str(), WS_CHILD | WS_VISIBLE | style,
                         at.left, at.top, at.right - at.left, at.bottom - at.top, hwnd_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void Window::PlaceBeside(HWND owner, ui::PlaceRule place, SIZE least_client) {
  RECT main{}, own{}, client{}, work{};
  GetWindowRect(owner, &main);
  GetWindowRect(hwnd(), &own);
  GetClientRect(hwnd(), &client);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // The rule gets the owner's rectangle, this window's outer size, the least outer size (the least
  // client size plus the frame, which is outer minus client), and the work area.
  const ui::ScreenRect at =
      place({main.left, main.top, main.right - main.left, main.bottom - main.top}, {width, height},
            {width - client.right + least_client.cx, height - client.bottom + least_client.cy},
            {work.left, work.top, work.right - work.left, work.bottom - work.top});
  SetWindowPos(hwnd(), nullptr, at.left, at.top, at.width, at.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Place(HWND control, int left, int top, int width, int height, UINT dpi) {
  const RECT at = PixelRect(left, top, width, height, dpi);
  SetWindowPos(control, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Window::FrameSize(DWORD style, DWORD ex_style, bool menu, UINT dpi) const {
  RECT rect{0, 0, Pixels(client_width_, dpi), Pixels(client_height_, dpi)};
  // Adds the frame, caption and menu bar for these styles at `dpi` to the client rectangle.
  AdjustWindowRectExForDpi(&rect, style, menu, ex_style, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void Window::SetClientSize(UINT dpi) {
  // Uses the window's current styles and menu, so the frame added matches the window as it is.
  const SIZE outer = FrameSize(static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                               static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)),
                               GetMenu(hwnd_) != nullptr, dpi);
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Centre() {
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // Centred on the primary screen as a whole, not its work area.
  const float top = ui::CentredStart(static_cast<float>(GetSystemMetrics(SM_CYSCREEN)),
                                     static_cast<float>(height));
  const float left = ui::CentredStart(static_cast<float>(GetSystemMetrics(SM_CXSCREEN)),
                                      static_cast<float>(width));
  SetWindowPos(hwnd_, nullptr, static_cast<int>(std::lround(left)),
               static_cast<int>(std::lround(top)), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DPICHANGED: {
      // `lparam` points at the system's suggested rectangle for the new DPI, and the high word of
      // `wparam` is that DPI.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout(HIWORD(wparam));
      return 0;
    }
    case WM_ACTIVATE:
      // Keyboard focus comes back to the control that had it.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) focus_ = focus;
      } else {
        if (!focus_ || !IsWindow(focus_)) focus_ = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
        if (focus_) SetFocus(focus_);
      }
      return 0;
    case WM_NCDESTROY: {
      // hwnd_ is cleared before the default handling, so the object no longer holds the dead
      // handle and its destructor destroys nothing.
      HWND gone = hwnd_;
      hwnd_ = nullptr;
      return DefWindowProcW(gone, message, wparam, lparam);
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // lpCreateParams is the Window that Create passed, so every window of these classes must be
    // made through Create.
    auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE find no object yet and get the default handling.
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  // Cleared before WM_NCDESTROY is handed over, so any later message gets DefWindowProcW.
  if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return window->HandleMessage(message, wparam, lparam);
}

RefusalBalloon::~RefusalBalloon() {
  // IsWindow, because the tooltip is owned by the edit's root window and may already be gone with
  // it.
  if (tip_ != nullptr && IsWindow(tip_)) DestroyWindow(tip_);
}

void RefusalBalloon::Show(HWND edit, std::wstring_view reason) {
  // Hide removes the previous tool first, so one balloon shows at a time.
  Hide();
  if (tip_ == nullptr || !IsWindow(tip_)) {
    // The tooltip is made at the first Show, or again when it was destroyed; if that fails Show
    // does nothing.
    if (!LoadCommonControls(ICC_BAR_CLASSES)) return;
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(edit, GA_ROOT),
                           nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tip_ == nullptr) return;
  }
  edit_ = edit;
  // The reason is kept in the object while the balloon shows it.
  text_ = reason;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
  tool.hwnd = GetParent(edit);
  // With TTF_IDISHWND the tool is the edit itself, known by its handle under its parent.
  tool.uId = reinterpret_cast<UINT_PTR>(edit);
  tool.lpszText = text_.data();
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip_, TTM_SETTITLEW, TTI_ERROR, reinterpret_cast<LPARAM>(L"Not taken"));
  RECT box{};
  GetWindowRect(edit, &box);
  // Points at the middle of the edit's bottom edge, in screen coordinates as TTF_ABSOLUTE tracking
  // uses.
  SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM((box.left + box.right) / 2, box.bottom));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void RefusalBalloon::Hide() {
  // With nothing shown or the tooltip gone, only the edit is forgotten.
  if (edit_ == nullptr || tip_ == nullptr || !IsWindow(tip_)) {
    edit_ = nullptr;
    return;
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = GetParent(edit_);
  tool.uId = reinterpret_cast<UINT_PTR>(edit_);
  // Stops tracking and deletes the tool, so the next Show adds a fresh one.
  SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  edit_ = nullptr;
}

}  // namespace itemview::win32
