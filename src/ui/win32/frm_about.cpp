#include "ui/win32/frm_about.h"

#include <cwchar>
#include <string>
#include <vector>

#include "ui/about_box.h"

namespace itemview::win32 {

namespace {

// The parts of the executable's version information the About box shows.
struct OwnVersion {
  std::wstring description, copyright;
  unsigned major = 0, minor = 0;
};

OwnVersion ReadOwnVersion() {
  OwnVersion version;
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
  std::vector<unsigned char> data(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return version;

  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    version.major = HIWORD(fixed->dwFileVersionMS);
    version.minor = LOWORD(fixed->dwFileVersionMS);
  }
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
    return version;
  const auto* language = static_cast<const WORD*>(value);
  wchar_t block[40];
  std::swprintf(block, 40, L"\\StringFileInfo\\%04x%04x\\", language[0], language[1]);
  const auto text = [&](const wchar_t* name) {
    const std::wstring key = block + std::wstring(name);
    void* chars = nullptr;
    UINT count = 0;
    return VerQueryValueW(data.data(), key.c_str(), &chars, &count) && count > 0
               ? std::wstring(static_cast<const wchar_t*>(chars))
               : std::wstring();
  };
  version.description = text(L"FileDescription");
  version.copyright = text(L"LegalCopyright");
  return version;
}

}  // namespace

void frmAbout::Show(HWND owner) {
  if (!hwnd()) {
    Create(L"frmAbout", Widen(ui::kAboutTitle), WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, owner,
           4680, 2385, nullptr);
    Form_Load();
    Centre();
  }
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(GetDlgItem(hwnd(), kBtnOk));
}

void frmAbout::Form_Load() {
  const OwnVersion version = ReadOwnVersion();
  SetDlgItemTextW(hwnd(), kLbCopy, version.copyright.c_str());
  SetDlgItemTextW(hwnd(), kLbDesc, version.description.c_str());
  SetDlgItemTextW(hwnd(), kLbVer, Widen(ui::VersionCaption(version.major, version.minor)).c_str());
  Layout(dpi());  // the labels fit their new texts
}

namespace {

// The program's name in its rounded face. Where that face is missing, Arial
// stands in, made smaller if need be so that the name keeps to the width the
// box was laid out for.
HFONT NameFont(HWND label, UINT dpi) {
  constexpr double kPoints = 20.25;
  HFONT font = MakeFont(L"Arial Rounded MT Bold", kPoints, true, dpi, L"Arial");
  const LONG room = Pixels(3435, dpi);
  const LONG width = TextExtent(label, font).cx;
  if (width <= room) return font;
  DeleteObject(font);
  return MakeFont(L"Arial Rounded MT Bold", kPoints * room / width, true, dpi, L"Arial");
}

}  // namespace

void frmAbout::SizeToText(HWND label, int left, int top, UINT dpi) {
  const SIZE extent =
      TextExtent(label, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SetWindowPos(label, nullptr, Pixels(left, dpi), Pixels(top, dpi), extent.cx, extent.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmAbout::Layout(UINT dpi) {
  if (name_font_) DeleteObject(name_font_);
  if (text_font_) DeleteObject(text_font_);
  name_font_ = NameFont(GetDlgItem(hwnd(), kLbName), dpi);
  text_font_ = MakeFont(L"Tahoma", 8.25, false, dpi);

  const int icon = MulDiv(32, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
  HWND picture = GetDlgItem(hwnd(), kPicIcon);
  SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(ProgramIcon(icon)), 0);
  SetWindowPos(picture, nullptr, Pixels(120, dpi), Pixels(120, dpi), icon, icon,
               SWP_NOZORDER | SWP_NOACTIVATE);

  struct LabelAt {
    int id, left, top;
    HFONT font;
  };
  for (const LabelAt& label :
       {LabelAt{kLbName, 840, 120, name_font_}, LabelAt{kLbCopy, 120, 720, text_font_},
        LabelAt{kLbVer, 120, 1080, text_font_}, LabelAt{kLbDesc, 120, 1440, text_font_}}) {
    HWND control = GetDlgItem(hwnd(), label.id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(label.font), FALSE);
    SizeToText(control, label.left, label.top, dpi);
  }
  HWND ok = GetDlgItem(hwnd(), kBtnOk);
  SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_), FALSE);
  Place(ok, 1800, 1920, 1215, 375, dpi);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT frmAbout::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      AddControl(L"STATIC", L"", SS_ICON | SS_CENTERIMAGE, 0, kPicIcon);
      AddControl(L"STATIC", Widen(ui::kAboutName), SS_LEFT | SS_NOPREFIX, 0, kLbName);
      AddControl(L"STATIC", L"Copyright", SS_LEFT | SS_NOPREFIX, 0, kLbCopy);
      AddControl(L"STATIC", L"Version", SS_LEFT | SS_NOPREFIX, 0, kLbVer);
      AddControl(L"STATIC", L"Description", SS_LEFT | SS_NOPREFIX, 0, kLbDesc);
      AddControl(L"BUTTON", L"&Ok", BS_PUSHBUTTON | WS_TABSTOP, 0, kBtnOk);
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkMode(dc, TRANSPARENT);
      const bool picture = reinterpret_cast<HWND>(lparam) == GetDlgItem(hwnd(), kPicIcon);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(picture ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == kBtnOk && HIWORD(wparam) == BN_CLICKED) DestroyWindow(hwnd());
      return 0;
    case WM_DESTROY:
      DeleteObject(name_font_);
      DeleteObject(text_font_);
      name_font_ = text_font_ = nullptr;
      return 0;
    default:
      return Window::HandleMessage(message, wparam, lparam);
  }
}

}  // namespace itemview::win32
