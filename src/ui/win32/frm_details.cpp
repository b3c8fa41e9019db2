/*
 * Runs the details window of one item: a painted game area at the top, holding its boxes, a
 * verdict line and any dropped lines, above a report list whose value column can be edited in
 * place. Show creates the window once and afterwards only refreshes it. SetDetails keeps details_,
 * which painting, layout and the context menu all read. An in-place edit is an EDIT child of the
 * list, subclassed through EditorProc; EndEdit hands its text to edit_ and keeps the box open
 * while edit_ refuses it.
 */
#include "ui/win32/frm_details.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

namespace itemview::win32 {

namespace {

constexpr int kListId = 101;
// Index of the editable column among kDetailsColumns, used both as the list view subitem and as
// the index into a row.
constexpr int kValueColumn = 3;
constexpr int kLeastTableHeight = 1800;  // twips: the table's header and a few rows
// Window property under which BeginEdit stores the form, so the shared EditorProc can find it.
constexpr wchar_t kEditorOwner[] = L"itemview.frmDetails";

COLORREF ColorOf(ui::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

}  // namespace

frmDetails::~frmDetails() { ReleaseFonts(); }

void frmDetails::Show(HWND owner, const ui::Details& details, int copy_command) {
  details_ = details;  // the area's height, for the first layout
  copy_command_ = copy_command;
  // The window is created only on the first call; later calls just refresh and raise it.
  if (!hwnd()) {
    LoadCommonControls(ICC_LISTVIEW_CLASSES);
    Create(L"frmDetails", Widen(ui::kDetailsTitle), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, owner,
           ui::kDetailsClientWidth, ui::kDetailsClientHeight, ProgramIcon(32));
    // Made smaller only as far as the game's boxes and some rows of the
    // table stay in view.
    PlaceBeside(owner, ui::DetailsPlace,
                {Pixels(details_.area_width, dpi()),
                 Pixels(details_.area_height + kLeastTableHeight, dpi())});
  }
  SetDetails(details);
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(list_);
}

void frmDetails::ShowContextMenu(POINT at) {
  if (at.x == -1 && at.y == -1) {  // from the keyboard: at the game area's corner
    at = {0, 0};
    ClientToScreen(hwnd(), &at);
  }
  POINT client = at;
  ScreenToClient(hwnd(), &client);
  // The menu opens only for a point inside the game area, and only when the owner gave a copy
  // command.
  if (client.y >= Pixels(details_.area_height, dpi()) || copy_command_ == 0) return;
  HMENU menu = CreatePopupMenu();
  wchar_t caption[128]{};
  GetMenuStringW(GetMenu(GetWindow(hwnd(), GW_OWNER)), static_cast<UINT>(copy_command_), caption,
                 128, MF_BYCOMMAND);
  AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(copy_command_), caption);
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead of
  // posting it. The id then goes to the owner as WM_COMMAND, and the owner carries out the copy.
  const int chosen = static_cast<int>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd(), nullptr));
  DestroyMenu(menu);
  if (chosen) SendMessageW(GetWindow(hwnd(), GW_OWNER), WM_COMMAND, static_cast<WPARAM>(chosen), 0);
}

void frmDetails::SetDetails(const ui::Details& details) {
  details_ = details;
  const auto rows = static_cast<int>(details_.rows.size());
  // Only a change in the row count rebuilds the items, with empty texts that the loop below fills.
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

void frmDetails::SetEditable(bool editable) {
  editable_ = editable;
  // Turning editing off closes any open editor without committing what was typed.
  if (!editable) EndEdit(false);
}

void frmDetails::BeginEdit(int row) {
  if (!editable_ || list_ == nullptr || row < 0 || row >= static_cast<int>(details_.rows.size()))
    return;
  // An editor that is already open is discarded before a new one is made.
  EndEdit(false);
  RECT cell{};
  // LVM_GETSUBITEMRECT reads the subitem index from top and the LVIR flag from left, and returns
  // the cell's rectangle in list coordinates.
  cell.top = kValueColumn;
  cell.left = LVIR_BOUNDS;
  SendMessageW(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&cell));
  const std::wstring value = Widen(details_.rows[static_cast<std::size_t>(row)][kValueColumn]);
  // As a child of the list, the box uses the list's coordinates and is destroyed along with it.
  editor_ =
      CreateWindowExW(0, L"EDIT", value.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                      cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, list_,
                      nullptr, GetModuleHandleW(nullptr), nullptr);
  if (editor_ == nullptr) return;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(list_font_), FALSE);
  // The property must be in place before subclassing, because EditorProc reads it on every
  // message.
  SetPropW(editor_, kEditorOwner, this);
  editor_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc)));
  editing_row_ = row;
  SendMessageW(editor_, EM_SETSEL, 0, -1);
  SetFocus(editor_);
}

void frmDetails::EndEdit(bool commit) {
  // committing_ turns away a nested call made while edit_ runs, such as one from a WM_KILLFOCUS,
  // so the text is not handed over twice.
  if (editor_ == nullptr || committing_) return;
  if (commit && edit_) {
    committing_ = true;
    const Status taken = edit_(static_cast<std::size_t>(editing_row_), Narrow(WindowText(editor_)));
    committing_ = false;
    if (!taken) {
      refusal_.Show(editor_, Widen(taken.error().reason));
      return;  // the box stays, with what was typed
    }
  }
  refusal_.Hide();
  HWND editor = editor_;
  // editor_ is cleared before DestroyWindow, so the WM_KILLFOCUS sent during destruction no longer
  // matches editor_ and does not commit a second time.
  editor_ = nullptr;
  editing_row_ = -1;
  const bool had_focus = GetFocus() == editor;
  DestroyWindow(editor);
  // Focus returns to the list only if the box had it, so focus that has moved elsewhere stays
  // there.
  if (had_focus) SetFocus(list_);
}

LRESULT CALLBACK frmDetails::EditorProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = static_cast<frmDetails*>(GetPropW(edit, kEditorOwner));
  const WNDPROC own = self->editor_proc_;
  switch (message) {
    case WM_GETDLGCODE:  // Enter and Esc come here, not to the window
      return CallWindowProcW(own, edit, message, wparam, lparam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wparam == VK_RETURN || wparam == VK_ESCAPE) {
        self->EndEdit(wparam == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wparam == L'\r' || wparam == 27) return 0;  // handled at WM_KEYDOWN, without a beep
      break;
    case WM_KILLFOCUS: {
      const LRESULT done = CallWindowProcW(own, edit, message, wparam, lparam);
      // The original procedure runs first; the text is committed only if this box is still the
      // open editor.
      if (self->editor_ == edit) self->EndEdit(true);
      return done;
    }
    case WM_NCDESTROY:
      // This is the last message the box gets: the property is removed and the original procedure
      // is put back.
      RemovePropW(edit, kEditorOwner);
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
      break;
    default:
      break;
  }
  return CallWindowProcW(own, edit, message, wparam, lparam);
}

void frmDetails::ReleaseFonts() {
  // Each handle is deleted and then nulled, so the destructor, Layout and WM_DESTROY can each call
  // this again without harm.
  for (HFONT* font : {&game_font_, &list_font_}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void frmDetails::Layout(UINT dpi) {
  // The fonts depend on the DPI, so they are made anew after the old ones are deleted; the list
  // and its column widths then take the new sizes.
  ReleaseFonts();
  game_font_ = MakeFont(ui::kGameFont, dpi);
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
  // The list fills the client area below the game area, inside the margin on the left, right and
  // bottom. With a 400-pixel client and an 8-pixel margin it is 384 wide; std::max keeps the size
  // at 0 when the window is too small for the margins.
  SetWindowPos(list_, nullptr, margin, top, std::max(0L, client.right - 2 * margin),
               std::max(0L, client.bottom - top - margin), SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void frmDetails::PaintGameArea(HDC dc, int width, UINT dpi) const {
  // The game area is centred: a 500-pixel client and a 400-pixel area give a left edge of 50, and
  // a narrower client puts it at 0.
  const int area_left = std::max(0, (width - Pixels(details_.area_width, dpi)) / 2);
  const int line_height = Pixels(ui::kGameLineHeight, dpi);
  HBRUSH background = CreateSolidBrush(ColorOf(ui::kGameBoxBackground));
  HBRUSH border_brush = CreateSolidBrush(ColorOf(ui::kGameBoxBorder));
  HPEN border = CreatePen(PS_SOLID, 1, ColorOf(ui::kGameBoxBorder));
  HGDIOBJ old_brush = SelectObject(dc, background);
  HGDIOBJ old_pen = SelectObject(dc, border);
  HGDIOBJ old_font = SelectObject(dc, game_font_);
  SetBkMode(dc, TRANSPARENT);
  for (const ui::GameBox& box : details_.boxes) {
    const RECT frame{area_left + Pixels(box.frame.left, dpi), Pixels(box.frame.top, dpi),
                     area_left + Pixels(box.frame.left + box.frame.width, dpi),
                     Pixels(box.frame.top + box.frame.height, dpi)};
    Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    if (box.divider) {
      const ui::GameRect& d = *box.divider;
      const RECT line{frame.left + Pixels(d.left, dpi), frame.top + Pixels(d.top, dpi),
                      frame.left + Pixels(d.left + d.width, dpi),
                      frame.top + std::max(Pixels(d.top, dpi) + 1, Pixels(d.top + d.height, dpi))};
      FillRect(dc, &line, border_brush);
    }
    for (const ui::GameLine& line : box.lines) {
      // Centred in its room when it fits, else from the room's left edge
      // and cut at its right.
      const std::wstring text = Widen(line.text);
      const int left = frame.left + Pixels(line.left, dpi);
      const int top = frame.top + Pixels(line.top, dpi);
      RECT room{left, top, left + Pixels(line.width, dpi), top + line_height};
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      SetTextColor(dc, ColorOf(line.color));
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room,
                (extent.cx <= room.right - room.left ? DT_CENTER : DT_LEFT) | DT_VCENTER |
                    DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  {
    // Whether the item is what its seed makes.
    const int margin = Pixels(ui::kDetailsMargin, dpi);
    RECT room{margin, Pixels(details_.verdict_top, dpi), width - margin,
              Pixels(details_.verdict_top, dpi) + line_height};
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring text = Widen(details_.verdict);
    // A verdict too long for the line between the margins ends in an ellipsis.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (!details_.dropped.empty()) {
    // The lines the game drops, dimmed, under their caption.
    const ui::GameBox& info = details_.boxes.front();
    const int left = area_left + Pixels(info.frame.left, dpi);
    RECT room{left, Pixels(details_.dropped_top, dpi), left + Pixels(info.frame.width, dpi),
              Pixels(details_.dropped_top, dpi) + line_height};
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::vector<std::wstring> texts{Widen(ui::kDroppedCaption)};
    for (const std::string& text : details_.dropped) texts.push_back(Widen(text));
    for (const std::wstring& text : texts) {
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      // The caption comes first, and each text goes one line height below the one before it.
      OffsetRect(&room, 0, line_height);
    }
  }
  // The original objects go back into the DC before the pen and brushes are deleted, because a GDI
  // object must not be deleted while it is selected into a DC.
  SelectObject(dc, old_font);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(border);
  DeleteObject(border_brush);
  DeleteObject(background);
}

void frmDetails::CopySelection() {
  std::vector<std::size_t> selected;
  // Starting from -1 finds the first selected item, and a return of -1 ends the loop, so the rows
  // are gathered in list order.
  for (LRESULT i = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
       i >= 0; i = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))
    selected.push_back(static_cast<std::size_t>(i));
  // The selected indexes go to RowsAsText with a CRLF separator, and the resulting text goes to
  // the clipboard.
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
    case WM_COMMAND:  // Esc, wherever the focus is
      if (LOWORD(wparam) == IDCANCEL) DestroyWindow(hwnd());
      return 0;
    case WM_CONTEXTMENU:
      ShowContextMenu({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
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
      if (header->hwndFrom != list_) return 0;
      if (header->code == NM_DBLCLK)
        BeginEdit(reinterpret_cast<const NMITEMACTIVATE*>(lparam)->iItem);
      if (header->code != LVN_KEYDOWN) return 0;
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lparam)->wVKey;
      // GetKeyState returns a negative value while Ctrl is held, so Ctrl+C copies the selected
      // rows.
      if (key == 'C' && GetKeyState(VK_CONTROL) < 0) CopySelection();
      // F2 edits the focused row; with no focused item the index is -1 and BeginEdit does nothing.
      if (key == VK_F2)
        BeginEdit(static_cast<int>(
            SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
      return 0;
    }
    case WM_DESTROY:
      ReleaseFonts();
      editor_ = nullptr;  // goes with the list
      editing_row_ = -1;
      list_ = nullptr;
      if (closed_) closed_();
      return 0;
    default:
      return Window::HandleMessage(message, wparam, lparam);
  }
}

}  // namespace itemview::win32
