#include "ui/win32/frm_details.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace itemview::win32 {

namespace {

constexpr int kListId = 101;

COLORREF ColorOf(ui::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

// Puts text on the clipboard as Unicode text.
void CopyToClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

}  // namespace

frmDetails::~frmDetails() { ReleaseFonts(); }

void frmDetails::Show(HWND owner, const ui::Details& details) {
  details_ = details;  // the area's height, for the first layout
  if (!hwnd()) {
    LoadCommonControls(ICC_LISTVIEW_CLASSES);
    Create(L"frmDetails", Widen(ui::kDetailsTitle), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, owner,
           ui::kDetailsClientWidth, ui::kDetailsClientHeight, ProgramIcon(32));
    Centre();
  }
  SetDetails(details);
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(list_);
}

void frmDetails::SetDetails(const ui::Details& details) {
  details_ = details;
  const auto rows = static_cast<int>(details_.rows.size());
  if (SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) != rows) {
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    for (int r = 0; r < rows; ++r) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = r;
      item.pszText = const_cast<wchar_t*>(L"");
      SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  // Texts change in place: the selection stays where it was.
  for (int r = 0; r < rows; ++r) {
    const ui::DetailsRow& row = details_.rows[static_cast<std::size_t>(r)];
    for (std::size_t c = 0; c < row.size(); ++c) {
      std::wstring text = Widen(row[c]);
      LVITEMW item{};
      item.iSubItem = static_cast<int>(c);
      item.pszText = text.data();
      SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(r),
                   reinterpret_cast<LPARAM>(&item));
    }
  }
  Arrange();
}

void frmDetails::ReleaseFonts() {
  for (HFONT* font : {&game_font_, &title_font_, &list_font_}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void frmDetails::Layout(UINT dpi) {
  ReleaseFonts();
  game_font_ = MakeFont(ui::kGameFont, dpi);
  title_font_ = MakeFont(ui::kGameTitleFont, dpi);
  list_font_ = MakeFont(ui::kDialogFont, dpi);
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(list_font_), FALSE);
  for (std::size_t c = 0; c < ui::kDetailsColumns.size(); ++c)
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, c, Pixels(ui::kDetailsColumns[c].width, dpi));
  Arrange();
}

void frmDetails::Arrange() {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const UINT at = dpi();
  const int margin = Pixels(ui::kDetailsMargin, at);
  const int top = Pixels(details_.area_height, at);
  SetWindowPos(list_, nullptr, margin, top, std::max(0L, client.right - 2 * margin),
               std::max(0L, client.bottom - top - margin), SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void frmDetails::PaintGameArea(HDC dc, int width, UINT dpi) const {
  const int box_width = std::min(Pixels(ui::kGameBoxWidth, dpi), width);
  const int left = (width - box_width) / 2;
  HBRUSH background = CreateSolidBrush(ColorOf(ui::kGameBoxBackground));
  HPEN border = CreatePen(PS_SOLID, 1, ColorOf(ui::kGameBoxBorder));
  HGDIOBJ old_brush = SelectObject(dc, background);
  HGDIOBJ old_pen = SelectObject(dc, border);
  for (const ui::GameBoxFrame& box : details_.boxes) {
    const int top = Pixels(box.top, dpi);
    Rectangle(dc, left, top, left + box_width, top + Pixels(box.height, dpi));
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(border);
  DeleteObject(background);

  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = GetCurrentObject(dc, OBJ_FONT);
  for (const ui::GameLine& line : details_.lines) {
    SelectObject(dc, line.bold ? title_font_ : game_font_);
    SetTextColor(dc, ColorOf(line.color));
    const std::wstring text = Widen(line.text);
    const int top = Pixels(line.top, dpi);
    RECT rect{left, top, left + box_width, top + Pixels(ui::kGameLineHeight, dpi)};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old_font);
}

void frmDetails::CopySelection() {
  std::vector<std::size_t> selected;
  for (LRESULT i = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
       i >= 0; i = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))
    selected.push_back(static_cast<std::size_t>(i));
  CopyToClipboard(hwnd(), Widen(ui::RowsAsText(details_, selected, "\r\n")));
}

LRESULT frmDetails::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      list_ = AddControl(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP,
                         WS_EX_CLIENTEDGE, kListId);
      const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER;
      SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
      // A list view's first column is always left-aligned: the columns go in
      // after a stand-in first one, which then goes, so that Offset can be
      // right-aligned like the other numbers.
      LVCOLUMNW stand_in{};
      SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&stand_in));
      for (std::size_t c = 0; c < ui::kDetailsColumns.size(); ++c) {
        const ui::DetailsColumn& column = ui::kDetailsColumns[c];
        std::wstring caption = Widen(column.caption);
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_TEXT | LVCF_FMT;  // the widths follow the DPI: Layout
        lvc.fmt = column.numeric ? LVCFMT_RIGHT : LVCFMT_LEFT;
        lvc.pszText = caption.data();
        SendMessageW(list_, LVM_INSERTCOLUMNW, c + 1, reinterpret_cast<LPARAM>(&lvc));
      }
      SendMessageW(list_, LVM_DELETECOLUMN, 0, 0);
      return 0;
    }
    case WM_SIZE:
      Arrange();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd(), &paint);
      RECT client{};
      GetClientRect(hwnd(), &client);
      PaintGameArea(dc, client.right, dpi());
      EndPaint(hwnd(), &paint);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->hwndFrom == list_ && header->code == LVN_KEYDOWN &&
          reinterpret_cast<const NMLVKEYDOWN*>(lparam)->wVKey == 'C' && GetKeyState(VK_CONTROL) < 0)
        CopySelection();
      return 0;
    }
    case WM_DESTROY:
      ReleaseFonts();
      list_ = nullptr;
      return 0;
    default:
      return Window::HandleMessage(message, wparam, lparam);
  }
}

}  // namespace itemview::win32
