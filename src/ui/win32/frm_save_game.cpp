/*
 * Shows a save game in its own window: hero and game labels, a report list of group caption rows
 * each followed by its item rows, a status line for a grey row's reason, and Put, Remove and
 * Export All buttons whose actions go to handlers_. Show keeps a copy of the SaveWindow and Fill
 * flattens its groups into rows_, which maps each list index to its group and, for item rows, its
 * row. Drawing, selection, info tips and screen-reader names all read rows_. A chosen row is
 * handled through a posted kChooseRow, and Select raises selecting_ so that its own selection
 * change posts nothing.
 */
#include "ui/win32/frm_save_game.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "ui/win32/drop_target.h"
#include "ui/win32/group_name.h"

namespace itemview::win32 {

namespace {

// Ids of the child controls, matched in WM_COMMAND; the list's notifications are matched by its
// handle instead.
constexpr int kHeroId = 101, kGameId = 102, kCaptionId = 103, kListId = 104, kExportId = 105,
              kStatusId = 106, kPutId = 107, kRemoveId = 108;
// Sizes in twips, turned into pixels by Pixels at the window's current DPI in Arrange.
constexpr int kLineHeight = 300;    // a label's height, in twips
constexpr int kButtonWidth = 1500;  // "Export All..."
constexpr int kPutWidth = 2100;     // "Put Item Into Save..."
constexpr int kRemoveWidth = 1800;  // "Remove From Save"
constexpr int kButtonHeight = 375;
constexpr int kCaptionIndent = 90;  // a group's caption from the row's left edge
// The row chosen, posted: the list view is still handling the click or key
// that chose it, and a question asked inside that would leave it waiting for
// a mouse button already let go.
constexpr UINT kChooseRow = WM_APP + 1;

COLORREF ColorOf(ui::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

}  // namespace

// The two fonts are GDI objects this window owns; they are also freed on WM_DESTROY and before
// each relayout.
frmSaveGame::~frmSaveGame() { ReleaseFonts(); }

void frmSaveGame::Show(HWND owner, const ui::SaveWindow& window, Handlers handlers) {
  // rows_ holds pointers into window_.groups, so after this copy those pointers are only valid
  // once Fill has rebuilt rows_.
  window_ = window;
  handlers_ = std::move(handlers);
  // The window is created, and placed beside its owner, only on the first Show; later calls reuse
  // it where the user left it and only refresh its title and contents.
  if (!hwnd()) {
    LoadCommonControls(ICC_LISTVIEW_CLASSES);
    Create(L"frmSaveGame", Widen(window_.title), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, owner,
           ui::kSaveClientWidth, ui::kSaveClientHeight, ProgramIcon(32));
    PlaceBeside(owner, ui::SaveGamePlace);
  }
  SetWindowTextW(hwnd(), Widen(window_.title).c_str());
  Fill();
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(list_);
}

// Example: group A with two rows and group B with one give five list rows: A's caption, A1, A2,
// B's caption, B1; index 3 holds B with a null row.
void frmSaveGame::Fill() {
  SetWindowTextW(hero_, Widen(window_.hero).c_str());
  SetWindowTextW(game_, Widen(window_.game).c_str());
  rows_.clear();
  for (const ui::SaveGroup& group : window_.groups) {
    rows_.push_back({&group, nullptr});
    for (const ui::SaveRow& row : group.rows) rows_.push_back({&group, &row});
  }
  // Redraw is off while every row is deleted and reinserted, and is turned back on and the whole
  // list invalidated once the refill is done.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);  // choosing nothing: rows_ is new
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ListRow& at = rows_[i];
    // A group's caption is drawn across the row: CustomDraw.
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    // Every row is inserted with its group's caption in column 0; an item row then has its cells
    // written from column 0, so the first cell replaces the caption.
    std::wstring caption = Widen(at.group->caption);
    item.pszText = caption.data();
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (!at.row) continue;
    const auto cells = at.row->Cells();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::wstring text = Widen(cells[c]);
      item.iSubItem = static_cast<int>(c);
      item.pszText = text.data();
      SendMessageW(list_, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
    }
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
  // Nothing to export: nothing to ask.
  const bool exportable = std::any_of(rows_.begin(), rows_.end(),
                                      [](const ListRow& at) { return at.row && !at.row->greyed; });
  EnableWindow(export_, exportable ? TRUE : FALSE);
  // After a change, its row selected and what was done under the list.
  if (!window_.selected.empty()) Select(window_.selected);
  EnableRemove();
  SetWindowTextW(status_, Widen(window_.status).c_str());
}

// LVM_GETNEXTITEM gives -1 when nothing is selected; cast to size_t it fails the bound check, so
// the result is null, as it is for a caption row.
const ui::SaveRow* frmSaveGame::Selected() const {
  const auto index = static_cast<std::size_t>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return index < rows_.size() ? rows_[index].row : nullptr;
}

void frmSaveGame::EnableRemove() { EnableWindow(remove_, Selected() != nullptr ? TRUE : FALSE); }

// The names are read before DragFinish frees the drop's data; when DragFinish cannot be looked up,
// the drop is still passed on.
void frmSaveGame::OnDropFiles(HDROP drop) {
  using Finish = void(WINAPI*)(HDROP);
  const std::vector<std::filesystem::path> files = DroppedNames(drop);
  if (const auto finish = LateFunction<Finish>(L"shell32.dll", "DragFinish")) finish(drop);
  if (handlers_.drop) handlers_.drop(files);
}

// The index comes from a posted message or the focused item, so -1 or a stale index after a refill
// is ignored here.
void frmSaveGame::Choose(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
  const ui::SaveRow* row = rows_[static_cast<std::size_t>(index)].row;
  // A grey row shows nothing but says why, under the list.
  SetWindowTextW(status_, row && row->greyed ? Widen(row->reason).c_str() : L"");
  if (!row || !handlers_.choose) return;
  // The presenter returns the id of the row now shown, which is not this row when the user
  // cancels.
  const std::string shown = handlers_.choose(row->id);
  // Cancel in "Save changes?" keeps the item on screen: the selection goes
  // back to its row, and a click on the row chosen chooses it again. A grey
  // row stays selected with its reason.
  if (!row->greyed) Select(shown);
}

// An empty id or one not in rows_ clears selection and focus on every row, since index -1
// addresses all items.
void frmSaveGame::Select(const std::string& id) {
  if (!list_) return;  // closed while the question was asked
  const auto at = std::find_if(rows_.begin(), rows_.end(), [&id](const ListRow& candidate) {
    return !id.empty() && candidate.row && candidate.row->id == id;
  });
  // Raised so that the LVN_ITEMCHANGED sent by this selection does not post kChooseRow and choose
  // the row a second time.
  selecting_ = true;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  if (at == rows_.end()) {
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
  } else {
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    const auto index = static_cast<WPARAM>(at - rows_.begin());
    SendMessageW(list_, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    SendMessageW(list_, LVM_ENSUREVISIBLE, index, FALSE);
  }
  selecting_ = false;
}

// Item rows take their text colour from the row and are drawn by the list; caption rows are
// painted here and the list's own drawing is skipped.
LRESULT frmSaveGame::CustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const auto index = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
      if (index >= rows_.size()) return CDRF_DODEFAULT;
      const ui::SaveRow* row = rows_[index].row;
      draw.clrTextBk = ColorOf(ui::kGameBoxBackground);
      if (row) {
        draw.clrText = ColorOf(row->rgb());
        return CDRF_DODEFAULT;
      }
      // A group's caption, bold across the whole row.
      RECT bounds{};
      // LVM_GETITEMRECT reads which rectangle to return from left; LVIR_BOUNDS asks for the whole
      // row.
      bounds.left = LVIR_BOUNDS;
      SendMessageW(list_, LVM_GETITEMRECT, draw.nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&bounds));
      const HDC dc = draw.nmcd.hdc;
      // The DC brush takes the colour set here, so no brush is created or freed.
      SetDCBrushColor(dc, draw.clrTextBk);
      FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      // The list's previous font is put back at the end so the bold one is not left selected in
      // its DC.
      const HGDIOBJ before = SelectObject(dc, bold_);
      SetTextColor(dc, ColorOf(ui::kGameTextColor));
      SetBkMode(dc, TRANSPARENT);
      bounds.left += Pixels(kCaptionIndent, dpi());
      std::wstring caption = Widen(rows_[index].group->caption);
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &bounds,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(dc, before);
      return CDRF_SKIPDEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// Each handle is nulled after deletion, so calling this twice deletes nothing twice.
void frmSaveGame::ReleaseFonts() {
  for (HFONT* font : {&font_, &bold_}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

// Fonts are rebuilt at the new DPI and given to every control, the hero label in bold; Arrange
// then resizes and moves the controls.
void frmSaveGame::Layout(UINT dpi) {
  ReleaseFonts();
  font_ = MakeFont(ui::kDialogFont, dpi);
  ui::Font bold = ui::kDialogFont;
  bold.bold = true;
  bold_ = MakeFont(bold, dpi);
  for (HWND control : {hero_, game_, caption_, list_, status_, put_, remove_, export_})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageW(hero_, WM_SETFONT, reinterpret_cast<WPARAM>(bold_), FALSE);
  Arrange();
}

void frmSaveGame::Arrange() {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const UINT at = dpi();
  const int margin = Pixels(ui::kSaveMargin, at);
  const int line = Pixels(kLineHeight, at);
  const int width = std::max(0, static_cast<int>(client.right) - 2 * margin);
  const int button_height = Pixels(kButtonHeight, at);
  // The buttons in a row, Put and Remove on the left and Export All on the
  // right; in a window too narrow for them, each that does not fit starts a
  // row of its own under the others.
  struct Button {
    HWND control;
    int width, left = 0, row = 0;
  };
  std::array<Button, 3> buttons = {{{put_, Pixels(kPutWidth, at)},
                                    {remove_, Pixels(kRemoveWidth, at)},
                                    {export_, Pixels(kButtonWidth, at)}}};
  int rows = 1;
  // Example with margin 10 and width 250 (right edge 260), buttons 140, 120 and 100 wide: Put goes
  // at 10 and left becomes 160; Remove would end at 280, so it starts row 1 at 10; Export ends at
  // 240 and follows it at 140. A button alone at the row start never wraps, however wide.
  for (int left = margin; Button & button : buttons) {
    if (left > margin && left + button.width > margin + width) {
      ++rows;
      left = margin;
    }
    button.left = left;
    button.row = rows - 1;
    left += button.width + margin;
  }
  Button& export_all = buttons.back();
  // Export All is pushed to the right edge only when all three buttons share one row.
  if (rows == 1) export_all.left = margin + width - export_all.width;
  const int buttons_height = rows * button_height + (rows - 1) * margin;
  const int list_top = margin + 3 * line;
  // Under the list the reason of a grey row, on two lines of its own so
  // that it shows whole; then the buttons.
  const int status_height = 2 * line;
  // The list takes what is left after three label lines, the status, the buttons and three
  // margins, never less than zero.
  const int list_height = std::max(
      0, static_cast<int>(client.bottom) - list_top - status_height - buttons_height - 3 * margin);
  const auto put = [](HWND control, int left, int top, int w, int h) {
    SetWindowPos(control, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  put(hero_, margin, margin, width, line);
  put(game_, margin, margin + line, width, line);
  put(caption_, margin, margin + 2 * line, width, line);
  put(list_, margin, list_top, width, list_height);
  const int status_top = list_top + list_height + margin;
  put(status_, margin, status_top, width, status_height);
  const int buttons_top = status_top + status_height + margin;
  for (const Button& button : buttons)
    put(button.control, button.left, buttons_top + button.row * (button_height + margin),
        button.width, button_height);
  const int place_width = Pixels(ui::kSavePlaceWidth, at);
  // Column 0 holds the place; the last column takes the remaining width less a vertical scroll bar
  // and four pixels, so no horizontal scroll bar appears.
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, place_width);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, ui::kSaveColumns.size() - 1,
               std::max(0, width - place_width - GetSystemMetrics(SM_CXVSCROLL) - 4));
}

void frmSaveGame::CreateControls() {
  // Runs from WM_CREATE, before the first Layout sets fonts and positions.
  hero_ = AddControl(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, kHeroId);
  game_ = AddControl(L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, kGameId);
  // The label just before the list names it for screen readers.
  caption_ = AddControl(L"STATIC", Widen(std::string(ui::kSaveListName) + ":"),
                        SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, kCaptionId);
  list_ = AddControl(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
                     WS_EX_CLIENTEDGE, kListId);
  // Screen readers name the list, and each row as "place: title".
  NameForScreenReaders(list_, {.name = Widen(ui::kSaveListName), .child_name = [this](LONG child) {
                                 // Accessibility child ids start at 1, so child 1 names rows_[0];
                                 // 0 and ids past the end get an empty name.
                                 const auto index = static_cast<std::size_t>(child - 1);
                                 if (child < 1 || index >= rows_.size()) return std::wstring();
                                 const ListRow& at = rows_[index];
                                 return Widen(at.row ? at.row->AccessibleName(at.group->caption)
                                                     : at.group->caption);
                               }});
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  SendMessageW(list_, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorOf(ui::kGameBoxBackground)));
  for (std::size_t c = 0; c < ui::kSaveColumns.size(); ++c) {
    std::wstring caption = Widen(ui::kSaveColumns[c]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;  // the widths follow the window: Arrange
    column.pszText = caption.data();
    SendMessageW(list_, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  status_ = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, kStatusId);  // it wraps
  put_ = AddControl(L"BUTTON", Widen(ui::kPutCaption), BS_PUSHBUTTON | WS_TABSTOP, 0, kPutId);
  remove_ =
      AddControl(L"BUTTON", Widen(ui::kRemoveCaption), BS_PUSHBUTTON | WS_TABSTOP, 0, kRemoveId);
  export_ =
      AddControl(L"BUTTON", Widen(ui::kExportAllCaption), BS_PUSHBUTTON | WS_TABSTOP, 0, kExportId);
  // Item files dropped on the window go into the save: what DragAcceptFiles
  // does.
  SetWindowLongPtrW(hwnd(), GWL_EXSTYLE,
                    GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
}

LRESULT frmSaveGame::OnListNotify(NMHDR* header) {
  if (header->code == NM_CUSTOMDRAW) return CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(header));
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Remove follows every state change, so it is disabled whenever the selection is empty or on a
    // caption row.
    if (change->uChanged & LVIF_STATE) EnableRemove();
    // Only a new selection made by the user posts; activation below posts even for the row already
    // selected.
    if (!selecting_ && (change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
        !(change->uOldState & LVIS_SELECTED))
      PostMessageW(hwnd(), kChooseRow, static_cast<WPARAM>(change->iItem), 0);
  }
  if (header->code == LVN_ITEMACTIVATE)
    PostMessageW(hwnd(), kChooseRow,
                 static_cast<WPARAM>(reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem), 0);
  if (header->code == LVN_GETINFOTIPW) {
    auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
    const auto index = static_cast<std::size_t>(tip->iItem);
    const ui::SaveRow* row = index < rows_.size() ? rows_[index].row : nullptr;
    if (row && !row->reason.empty() && tip->pszText && tip->cchTextMax > 0) {
      const std::wstring reason = Widen(row->reason);
      // One place is kept for the terminator: with cchTextMax 5, an eight-character reason is cut
      // to four characters and a null.
      const std::size_t room = static_cast<std::size_t>(tip->cchTextMax) - 1;
      const std::size_t count = std::min(reason.size(), room);
      std::copy_n(reason.begin(), count, tip->pszText);
      tip->pszText[count] = L'\0';
    }
  }
  return 0;
}

LRESULT frmSaveGame::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_SIZE:
      Arrange();
      return 0;
    case kChooseRow:
      Choose(static_cast<int>(wparam));
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        // The window is destroyed, not hidden; the next Show creates it again.
        case IDCANCEL:  // Esc, wherever the focus is
          DestroyWindow(hwnd());
          break;
        case IDOK:  // Enter in the list
          // Enter chooses the focused row; -1 when no row has focus, which Choose ignores.
          Choose(static_cast<int>(
              SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
          break;
        case kExportId:
          if (handlers_.export_all) handlers_.export_all();
          break;
        case kPutId:
          if (handlers_.put) handlers_.put();
          break;
        case kRemoveId:
          if (const ui::SaveRow* row = Selected(); row && handlers_.remove)
            handlers_.remove(row->id);
          break;
        default:
          break;
      }
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      // Notifications from any other control are ignored.
      return header->hwndFrom == list_ ? OnListNotify(header) : 0;
    }
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_DESTROY:
      ReleaseFonts();
      // With list_ null, a Select that runs after a question closed the window returns early;
      // rows_ is emptied along with the list.
      hero_ = game_ = caption_ = list_ = export_ = put_ = remove_ = nullptr;
      rows_.clear();
      return 0;
    default:
      return Window::HandleMessage(message, wparam, lparam);
  }
}

}  // namespace itemview::win32
