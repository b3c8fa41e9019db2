#include "ui/win32/frm_inter.h"

#include "ui/sites_list.h"

namespace itemview::win32 {

void frmInter::Show(HWND owner) {
  if (!hwnd()) {
    Create(L"frmInter", Widen(ui::kSitesTitle),
           WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, owner, 3990, 1665,
           ProgramIcon(32));
    Centre();
  }
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(GetDlgItem(hwnd(), kLbSites));
}

void frmInter::Layout(UINT dpi) {
  if (font_) DeleteObject(font_);
  font_ = MakeFont(L"Tahoma", 8.25, false, dpi);
  struct At {
    int id, left, top, width, height;
  };
  for (const At& at : {At{kLbSites, 0, 0, 3975, 1035}, At{kBtnOk, 120, 1200, 1215, 375},
                       At{kBtnVisit, 2640, 1200, 1215, 375}}) {
    HWND control = GetDlgItem(hwnd(), at.id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    Place(control, at.left, at.top, at.width, at.height, dpi);
  }
  InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT frmInter::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      HWND sites = AddControl(L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                              WS_EX_CLIENTEDGE, kLbSites);
      for (const std::string_view site : ui::kSites)
        SendMessageW(sites, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(site).c_str()));
      AddControl(L"BUTTON", L"&Ok", BS_PUSHBUTTON | WS_TABSTOP, 0, kBtnOk);
      AddControl(L"BUTTON", L"&Visit", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, kBtnVisit);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == kBtnOk && HIWORD(wparam) == BN_CLICKED) DestroyWindow(hwnd());
      return 0;
    case WM_DESTROY:
      DeleteObject(font_);
      font_ = nullptr;
      return 0;
    default:
      return Window::HandleMessage(message, wparam, lparam);
  }
}

}  // namespace itemview::win32
