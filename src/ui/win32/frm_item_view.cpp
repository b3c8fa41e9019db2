#include "ui/win32/frm_item_view.h"

#include <commctrl.h>
#include <dlgs.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "item/field_table.h"
#include "item/item_file.h"
#include "ui/file_filters.h"
#include "ui/menus.h"
#include "ui/win32/group_name.h"

namespace itemview::win32 {

namespace {

constexpr int kFirstBoxId = 1000;  // boxes in tab order
constexpr int kFirstLabelId = 1100;
constexpr int kFirstFrameId = 1200;

constexpr int kFirstCommandId = 201;

// The ground of a box whose typed value was refused: a light red, under
// black text.
constexpr COLORREF kRefusedGround = RGB(255, 208, 208);

// A menu item's text: its caption, then its shortcut key after a tab.
std::wstring MenuText(std::string_view caption, ui::Shortcut shortcut) {
  return Widen(caption) + L"\t" + Widen(ui::ShortcutText(shortcut));
}

// The menu bar and the shortcut keys, from the shared menus.
HMENU MakeMenuBar() {
  HMENU bar = CreateMenu();
  for (const ui::Menu& menu : ui::kMenus) {
    HMENU popup = CreatePopupMenu();
    for (const ui::MenuItem& item : menu.items) {
      if (item.separator()) {
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      } else {
        const std::wstring text = MenuText(item.caption, item.shortcut);
        AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(frmItemView::CommandId(item.command)),
                    text.c_str());
      }
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Widen(menu.caption).c_str());
  }
  return bar;
}

HACCEL MakeAccelerators() {
  std::vector<ACCEL> table;
  for (const ui::Menu& menu : ui::kMenus) {
    for (const ui::MenuItem& item : menu.items) {
      if (item.separator()) continue;
      for (const ui::Shortcut key : {item.shortcut, item.also}) {
        if (key.none()) continue;
        const BYTE flags = static_cast<BYTE>(FVIRTKEY | (key.ctrl_letter ? FCONTROL : 0) |
                                             (key.shift ? FSHIFT : 0));
        const WORD code = key.ctrl_letter ? static_cast<WORD>(key.ctrl_letter)
                                          : static_cast<WORD>(VK_F1 + key.function_key - 1);
        table.push_back({flags, code, static_cast<WORD>(frmItemView::CommandId(item.command))});
      }
    }
  }
  return CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

// Where the controls stand, in twips: each frame, and in tab order the label
// and the box of each row. tbFir and tbInvGfx stand on the window itself,
// where their rows' boxes go.
struct Spot {
  int left, top, width, height;
};
struct Placement {
  std::array<Spot, ui::kFrames.size()> frames;
  std::array<Spot, kShownFieldCount> labels, boxes;
};

Placement ControlSpots() {
  Placement at{};
  std::size_t i = 0;
  for (std::size_t f = 0; f < ui::kFrames.size(); ++f) {
    const ui::Frame& frame = ui::kFrames[f];
    at.frames[f] = {frame.left, frame.top, frame.width, frame.height};
    for (std::size_t r = 0; r < frame.row_count; ++r, ++i) {
      const int top = frame.top + ui::kRowTops[r];
      // A label ends where its box begins.
      at.labels[i] = {frame.left + ui::kLabelLeft, top,
                      std::min(frame.rows[r].label_width, ui::kBoxLeft - ui::kLabelLeft),
                      ui::kLabelHeight};
      at.boxes[i] = {frame.left + ui::kBoxLeft, top, ui::kBoxWidth, ui::kBoxHeight};
    }
  }
  for (const ui::WindowLevelBox& box : ui::kWindowLevelBoxes)
    at.boxes[ui::TabIndex(box.box.name())] = {box.left, box.top, ui::kBoxWidth, ui::kBoxHeight};
  return at;
}

RECT PixelsAt(const Spot& spot, UINT dpi) {
  return PixelRect(spot.left, spot.top, spot.width, spot.height, dpi);
}

// The controls' font at `dpi`. A stand-in face wider than the classic one
// (as under Wine) would cut the captions off at their labels' widths: it is
// made smaller until they fit, measured again at each size, since a font of
// whole pixels rounded up (or hinted) is wider than the scale it was made
// for; each try is a pixel shorter at least. The captions are measured in
// one device context of `window`, before their labels exist.
HFONT FittingFont(HWND window, UINT dpi) {
  const double full = ui::kControlFont.points * dpi / 72.0;  // pixels high
  HDC dc = GetDC(window);
  const HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
  HFONT font = nullptr;
  for (double scale = 1.0;;) {
    font = MakeFont(ui::kControlFont, dpi, scale);
    SelectObject(dc, font);
    const double fit = ui::LabelFitScale([&](std::size_t, std::string_view caption) {
      return Twips(TextExtent(dc, Widen(caption)).cx + 2, dpi);  // and the label's own margin
    });
    SelectObject(dc, before);
    const double height = std::round(full * scale);
    if (fit >= 1.0 || height <= 1.0) break;
    DeleteObject(font);
    scale = std::min(scale * fit, (height - 1.0) / full);
  }
  ReleaseDC(window, dc);
  return font;
}

// While it lives, the edit controls made get a DC of their own: CS_OWNDC on
// this process's edit class, reached through `sample`, one of its windows, and
// put back afterwards. An edit control measures its font in a DC at every
// WM_SETFONT, and one from the system's shared cache costs several server
// round trips under Wine, about half a millisecond a box.
class OwnDcForEdits {
 public:
  explicit OwnDcForEdits(HWND sample)
      : sample_(sample), style_(GetClassLongPtrW(sample, GCL_STYLE)) {
    SetClassLongPtrW(sample_, GCL_STYLE, static_cast<LONG_PTR>(style_ | CS_OWNDC));
  }
  ~OwnDcForEdits() { SetClassLongPtrW(sample_, GCL_STYLE, static_cast<LONG_PTR>(style_)); }
  OwnDcForEdits(const OwnDcForEdits&) = delete;
  OwnDcForEdits& operator=(const OwnDcForEdits&) = delete;

 private:
  HWND sample_;
  ULONG_PTR style_;
};

// The windows given take no input while it lives: a box of the main window
// disables only the main window, and a click in the Save Game window behind
// it would ask another question inside the first.
class WhileModal {
 public:
  explicit WhileModal(std::initializer_list<HWND> windows) {
    for (HWND window : windows) {
      if (window == nullptr || !IsWindowEnabled(window)) continue;
      EnableWindow(window, FALSE);
      disabled_.push_back(window);
    }
  }
  ~WhileModal() {
    for (HWND window : disabled_)
      if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  WhileModal(const WhileModal&) = delete;
  WhileModal& operator=(const WhileModal&) = delete;

 private:
  std::vector<HWND> disabled_;
};

}  // namespace

// ---- cdItem ----------------------------------------------------------------

ItemFileDialog::ItemFileDialog() {
  for (const Form form : {Form::Open, Form::Save, Form::OpenSave}) {
    std::wstring& text = forms_[static_cast<std::size_t>(form)].filter;
    for (const ui::FileFilter& filter : ui::ItemFileFilters(form))
      text += Widen(filter.Description()) + L'\0' + Widen(filter.Patterns()) + L'\0';
  }
  ofn_.lStructSize = sizeof ofn_;
  ofn_.lpstrFile = file_.data();
  ofn_.nMaxFile = static_cast<DWORD>(file_.size());
  ofn_.lpfnHook = Hook;
}

void ItemFileDialog::SetDefaultExtension(Form form, DWORD filter_index) {
  default_extension_ = Widen(ui::DefaultExtension(form, static_cast<int>(filter_index)));
  ofn_.lpstrDefExt = default_extension_.empty() ? nullptr : default_extension_.c_str();
}

UINT_PTR CALLBACK ItemFileDialog::Hook(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lparam);
    if (notify->hdr.code == CDN_TYPECHANGE) {
      // A name typed without an extension gets the chosen filter's.
      HWND box = GetParent(dialog);
      const auto form = static_cast<Form>(notify->lpOFN->lCustData);
      const int index = static_cast<int>(notify->lpOFN->nFilterIndex);
      const std::wstring extension = Widen(ui::DefaultExtension(form, index));
      SendMessageW(box, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(extension.c_str()));
      // In the Save form, a name that ends in another format's extension
      // takes the filter's.
      std::array<wchar_t, MAX_PATH> typed{};
      if (form == Form::Save && SendMessageW(box, CDM_GETSPEC, typed.size(),
                                             reinterpret_cast<LPARAM>(typed.data())) > 0) {
        const std::filesystem::path name(typed.data());
        const std::filesystem::path renamed = ui::NameForFilter(name, form, index);
        // The name's box is the combo box cmb13 or, in older dialogs, edt1.
        if (renamed != name)
          for (const int control : {cmb13, edt1})
            SendMessageW(box, CDM_SETCONTROLTEXT, static_cast<WPARAM>(control),
                         reinterpret_cast<LPARAM>(renamed.c_str()));
      }
    }
  }
  return 0;
}

namespace {

// Where DevilutionX keeps its saves on Windows: its folder in the user's
// roaming application data. Empty when the system cannot say.
std::filesystem::path GameSaveFolder() {
  using FolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  const auto folder_path = LateFunction<FolderPath>(L"shell32.dll", "SHGetFolderPathW");
  std::array<wchar_t, MAX_PATH> app_data{};
  if (folder_path == nullptr ||
      FAILED(folder_path(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data.data())))
    return {};
  return std::filesystem::path(app_data.data()) / L"diasurgical" / L"devilution";
}

}  // namespace

ui::FileDialog::Choice ItemFileDialog::Show(Form form, const std::filesystem::path& folder,
                                            const std::filesystem::path& name, int filter_index) {
  if (form == Form::Folder) return ChooseFolder(folder);
  // Each form has its own filters and keeps the one chosen in it last,
  // unless told which.
  FormState& state = forms_[static_cast<std::size_t>(form)];
  ofn_.lpstrFilter =
      state.filter.c_str();  // ends in two NULs: the string's own and the last entry's
  ofn_.nFilterIndex = filter_index > 0 ? static_cast<DWORD>(filter_index) : state.filter_index;
  ofn_.lCustData = static_cast<LPARAM>(form);
  ofn_.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY |
               OFN_PATHMUSTEXIST | (form == Form::Save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  // The dialog opens in the folder given, with the name given typed in; in
  // the Save form it ends in the chosen filter's extension. Saves are
  // looked for in the game's own save folder first.
  const std::filesystem::path game = form == Form::OpenSave ? GameSaveFolder() : L"";
  std::error_code absent;
  initial_folder_ =
      (!game.empty() && std::filesystem::is_directory(game, absent) ? game : folder).native();
  ofn_.lpstrInitialDir = initial_folder_.empty() ? nullptr : initial_folder_.c_str();
  const std::wstring typed =
      (form == Form::Save ? ui::NameForFilter(name, form, static_cast<int>(ofn_.nFilterIndex))
                          : name)
          .native();
  file_.fill(L'\0');
  std::copy_n(typed.begin(), std::min(typed.size(), file_.size() - 1), file_.begin());
  SetDefaultExtension(form, ofn_.nFilterIndex);
  using Dialog = BOOL(WINAPI*)(OPENFILENAMEW*);
  const auto show = LateFunction<Dialog>(
      L"comdlg32.dll", form == Form::Save ? "GetSaveFileNameW" : "GetOpenFileNameW");
  const BOOL chosen = show != nullptr && show(&ofn_);
  if (!chosen) return {};  // cancelled: no name, whatever was chosen before
  state.filter_index = ofn_.nFilterIndex;
  return {std::filesystem::path(file_.data()), static_cast<int>(ofn_.nFilterIndex)};
}

ui::FileDialog::Choice ItemFileDialog::ChooseFolder(const std::filesystem::path& folder) {
  using Browse = PIDLIST_ABSOLUTE(WINAPI*)(BROWSEINFOW*);
  using PathOf = BOOL(WINAPI*)(PCIDLIST_ABSOLUTE, LPWSTR);
  using Free = void(WINAPI*)(LPVOID);
  const auto browse = LateFunction<Browse>(L"shell32.dll", "SHBrowseForFolderW");
  const auto path_of = LateFunction<PathOf>(L"shell32.dll", "SHGetPathFromIDListW");
  const auto free = LateFunction<Free>(L"ole32.dll", "CoTaskMemFree");
  if (browse == nullptr || path_of == nullptr || free == nullptr) return {};
  initial_folder_ = folder.native();
  BROWSEINFOW info{};
  info.hwndOwner = ofn_.hwndOwner;
  info.lpszTitle = L"Export every item of the save into this folder:";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  // It opens at the folder given.
  info.lParam = reinterpret_cast<LPARAM>(initial_folder_.c_str());
  info.lpfn = [](HWND dialog, UINT message, LPARAM, LPARAM data) -> int {
    if (message == BFFM_INITIALIZED && *reinterpret_cast<const wchar_t*>(data) != L'\0')
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
  };
  PIDLIST_ABSOLUTE chosen = browse(&info);
  if (chosen == nullptr) return {};
  std::array<wchar_t, MAX_PATH> path{};
  const BOOL found = path_of(chosen, path.data());
  free(chosen);
  if (!found) return {};
  return {std::filesystem::path(path.data()), 0};
}

// ---- frmItemView -------------------------------------------------------------

frmItemView::frmItemView(Options options)
    : presenter_({*this, *this, *this, this, this, options.dialog ? *options.dialog : cdItem,
                  options.messages ? *options.messages : static_cast<ui::MessageBoxPort&>(*this),
                  options.ask ? *options.ask : static_cast<ui::AskPort&>(*this),
                  options.files ? *options.files : disk_, std::move(options.register_file_types)}) {
  details_.SetEditor([this](std::size_t row, const std::string& text) {
    return presenter_.EditMember(row, text);
  });
  details_.OnClosed([this] { presenter_.DetailsClosed(); });
}

frmItemView::~frmItemView() {
  details_.OnClosed({});  // the presenter goes before the Details window
  if (hwnd()) DestroyWindow(hwnd());
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
}

bool frmItemView::Create() {
  if (!Window::Create(L"frmItemView", Widen(ui::kProgramTitle),
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, nullptr,
                      ui::kClientWidth, ui::kClientHeight, ProgramIcon(32), MakeMenuBar()))
    return false;
  cdItem.SetOwner(hwnd());
  accelerators_ = MakeAccelerators();
  return true;
}

void frmItemView::Form_Load(std::wstring_view commandLine) {
  presenter_.Form_Load(Narrow(commandLine));
}

void frmItemView::Show(int how) {
  ShowWindow(hwnd(), how);
  SetFocus(boxes_[0]);  // tbUName
}

void frmItemView::AcceptDrops() {
  using Initialize = HRESULT(WINAPI*)(LPVOID);
  using Register = HRESULT(WINAPI*)(HWND, IDropTarget*);
  using Uninitialize = void(WINAPI*)();
  const auto initialize = LateFunction<Initialize>(L"ole32.dll", "OleInitialize");
  const auto enroll = LateFunction<Register>(L"ole32.dll", "RegisterDragDrop");
  if (initialize != nullptr && enroll != nullptr && SUCCEEDED(initialize(nullptr))) {
    auto* target =
        new DropTarget(&ui::ItemViewPresenter::Droppable, [this](const DropTarget::Names& names) {
          dropped_.push_back(names);
          PostMessageW(hwnd(), kDropped, 0, 0);
        });
    if (SUCCEEDED(enroll(hwnd(), target))) {
      drop_target_ = target;
      return;
    }
    target->Release();
    LateFunction<Uninitialize>(L"ole32.dll", "OleUninitialize")();
  }
  // What DragAcceptFiles does.
  SetWindowLongPtrW(hwnd(), GWL_EXSTYLE,
                    GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
}

void frmItemView::StopDrops() {
  if (drop_target_ == nullptr) return;
  using Revoke = HRESULT(WINAPI*)(HWND);
  using Uninitialize = void(WINAPI*)();
  LateFunction<Revoke>(L"ole32.dll", "RevokeDragDrop")(hwnd());
  drop_target_->Release();
  drop_target_ = nullptr;
  LateFunction<Uninitialize>(L"ole32.dll", "OleUninitialize")();
}

HWND frmItemView::Box(std::string_view name) const {
  const std::size_t i = ui::TabIndex(name);
  return i < boxes_.size() ? boxes_[i] : nullptr;
}

void frmItemView::CreateControls(UINT dpi) {
  // Tab order follows creation order, and a screen reader names a box by the
  // label created just before it: each label, then its box, in tab order. A
  // label ends where its box begins, so that, above it, it never paints over
  // it; its caption is centred in its height, level with the text of its
  // box. The frames come last, beneath everything. Each is made where it
  // stays.
  const Placement at = ControlSpots();
  std::optional<OwnDcForEdits> own_dcs;  // from the second box on
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    labels_[i] = AddControl(L"STATIC", Widen(ui::kTabOrder[i].field().caption),
                            SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX | WS_CLIPSIBLINGS, 0,
                            kFirstLabelId + static_cast<int>(i), PixelsAt(at.labels[i], dpi));
    boxes_[i] =  // read-only displays: selectable, copyable, in the tab order
        AddControl(L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP,
                   WS_EX_CLIENTEDGE, kFirstBoxId + static_cast<int>(i), PixelsAt(at.boxes[i], dpi));
    if (!own_dcs && boxes_[i] != nullptr) own_dcs.emplace(boxes_[i]);
  }
  own_dcs.reset();
  for (HWND box : boxes_) SendMessageW(box, EM_SETLIMITTEXT, 0, 0);  // no limit
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    frames_[i] = AddControl(L"BUTTON", L"", BS_GROUPBOX | WS_CLIPSIBLINGS, 0,
                            kFirstFrameId + static_cast<int>(i), PixelsAt(at.frames[i], dpi));
    NameGroupForScreenReaders(frames_[i], Widen(ui::kFrames[i].caption));
  }
}

void frmItemView::AddTips() {
  if (tips_ != nullptr || !LoadCommonControls(ICC_BAR_CLASSES)) return;
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, GetModuleHandleW(nullptr),
                          nullptr);
  for (HWND box : boxes_) {
    TTTOOLINFOW tool = TipOf(box);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    UpdateTip(box);  // the item opened at the start may have cut off texts already
  }
}

TTTOOLINFOW frmItemView::TipOf(HWND box) const {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(box);
  tool.lpszText = const_cast<wchar_t*>(L"");  // an empty tip never shows
  return tool;
}

void frmItemView::UpdateTip(HWND box) {
  if (tips_ == nullptr) return;
  std::wstring text = WindowText(box);
  TTTOOLINFOW tool = TipOf(box);
  if (!text.empty()) {  // an empty box has nothing to measure
    RECT room{};
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    if (TextExtent(box, font_).cx > room.right - room.left) tool.lpszText = text.data();
  }
  SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void frmItemView::Layout(UINT dpi) {
  HFONT font = FittingFont(hwnd(), dpi);
  if (boxes_[0] == nullptr) {
    CreateControls(dpi);  // the first layout
  } else {
    const Placement at = ControlSpots();
    const auto move = [dpi](HWND control, const Spot& spot) {
      Place(control, spot.left, spot.top, spot.width, spot.height, dpi);
    };
    for (std::size_t i = 0; i < frames_.size(); ++i) move(frames_[i], at.frames[i]);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      move(labels_[i], at.labels[i]);
      move(boxes_[i], at.boxes[i]);
    }
  }
  for (HWND control : boxes_)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (HWND control : labels_)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (font_) DeleteObject(font_);
  font_ = font;
  for (HWND control : boxes_) UpdateTip(control);  // a text fits or not in the new font
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void frmItemView::SetTitle(std::string_view text) {
  title_ = text;
  SetWindowTextW(hwnd(), Widen(modified_ ? "*" + title_ : title_).c_str());
}

void frmItemView::SetModified(bool modified) {
  modified_ = modified;
  SetTitle(std::string(title_));
}

void frmItemView::SetBoxText(BoxId box, std::string_view text) {
  const std::size_t index = ui::TabIndex(box.name());
  HWND edit = boxes_[index];
  if (refusal_.edit() == edit) refusal_.Hide();
  MarkRefused(index, false);
  SetWindowTextW(edit, Widen(text).c_str());
  SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
}

void frmItemView::SetEditable(bool editable) {
  editable_ = editable;
  for (HWND box : boxes_) SendMessageW(box, EM_SETREADONLY, editable ? FALSE : TRUE, 0);
  details_.SetEditable(editable);
}

void frmItemView::CommitBox(std::size_t index) {
  HWND edit = boxes_[index];
  if (!editable_) return;
  SendMessageW(edit, EM_SETMODIFY, FALSE, 0);  // committed once, refused or taken
  const Status taken = presenter_.EditBox(ui::kTabOrder[index], Narrow(WindowText(edit)));
  if (taken) return;  // the presenter showed it
  MarkRefused(index, true);
  refusal_.Show(edit, Widen(taken.error().reason));
}

void frmItemView::MarkRefused(std::size_t index, bool refused) {
  if (refused_[index] == refused) return;
  refused_[index] = refused;
  InvalidateRect(boxes_[index], nullptr, TRUE);
}

void frmItemView::CommitTyping() {
  const HWND focus = GetFocus();
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i] == focus && SendMessageW(focus, EM_GETMODIFY, 0, 0)) return CommitBox(i);
}

ui::WindowPlacement::Size frmItemView::OuterSize() const {
  RECT outer{};
  GetWindowRect(hwnd(), &outer);
  return {Twips(outer.right - outer.left, dpi()), Twips(outer.bottom - outer.top, dpi())};
}

ui::WindowPlacement::Size frmItemView::ScreenSize() const {
  return {Twips(GetSystemMetrics(SM_CXSCREEN), dpi()), Twips(GetSystemMetrics(SM_CYSCREEN), dpi())};
}

void frmItemView::SetTop(float top) {
  RECT outer{};
  GetWindowRect(hwnd(), &outer);
  const int pixels = static_cast<int>(std::lround(top * static_cast<float>(dpi()) / 1440.0f));
  SetWindowPos(hwnd(), nullptr, outer.left, pixels, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmItemView::SetLeft(float left) {
  RECT outer{};
  GetWindowRect(hwnd(), &outer);
  const int pixels = static_cast<int>(std::lround(left * static_cast<float>(dpi()) / 1440.0f));
  SetWindowPos(hwnd(), nullptr, pixels, outer.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmItemView::Quit() {
  ended_ = true;
  if (hwnd()) DestroyWindow(hwnd());  // takes the small windows and the Details window with it
}

void frmItemView::CopyText(std::string_view text) { CopyToClipboard(hwnd(), Widen(text)); }

void frmItemView::EnableCommand(ui::Command command, bool enabled, bool checked) {
  const auto id = static_cast<UINT>(CommandId(command));
  EnableMenuItem(GetMenu(hwnd()), id,
                 MF_BYCOMMAND | (enabled ? UINT{MF_ENABLED} : UINT{MF_GRAYED}));
  CheckMenuItem(GetMenu(hwnd()), id,
                MF_BYCOMMAND | (checked ? UINT{MF_CHECKED} : UINT{MF_UNCHECKED}));
}

void frmItemView::SetCommandCaption(ui::Command command, std::string_view caption) {
  std::wstring text = MenuText(caption, ui::MenuItemOf(command).shortcut);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = text.data();
  SetMenuItemInfoW(GetMenu(hwnd()), static_cast<UINT>(CommandId(command)), FALSE, &info);
}

void frmItemView::ShowMessage(Kind kind, std::string_view title, std::string_view text) {
  const WhileModal modal{details_.hwnd(), save_game_.hwnd()};
  MessageBoxW(hwnd(), Widen(text).c_str(), Widen(title).c_str(),
              MB_OK | (kind == Kind::Error     ? UINT{MB_ICONERROR}
                       : kind == Kind::Warning ? UINT{MB_ICONWARNING}
                                               : UINT{MB_ICONINFORMATION}));
}

ui::AskPort::Answer frmItemView::Ask(std::string_view title, std::string_view text,
                                     std::span<const Answer> buttons) {
  // A task dialog with a button of its own for each answer; Esc and the
  // close button answer Closed(buttons).
  std::vector<std::wstring> captions;
  std::vector<TASKDIALOG_BUTTON> made;
  for (const Answer answer : buttons) {
    captions.emplace_back(answer == Answer::Save      ? L"&Save"
                          : answer == Answer::Discard ? L"&Don't Save"
                          : answer == Answer::Yes     ? L"&Yes"
                          : answer == Answer::No      ? L"&No"
                                                      : L"Cancel");
    made.push_back(
        {answer == Answer::Cancel ? IDCANCEL : IDYES + static_cast<int>(made.size()), nullptr});
  }
  for (std::size_t i = 0; i < made.size(); ++i) made[i].pszButtonText = captions[i].c_str();
  const std::wstring caption = Widen(title);
  const std::wstring content = Widen(text);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = hwnd();
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = caption.c_str();
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = content.c_str();
  config.cButtons = static_cast<UINT>(made.size());
  config.pButtons = made.data();
  using TaskDialog = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
  const auto show = LateFunction<TaskDialog>(L"comctl32.dll", "TaskDialogIndirect");
  int pressed = IDCANCEL;
  const WhileModal modal{details_.hwnd(), save_game_.hwnd()};
  if (show == nullptr || FAILED(show(&config, &pressed, nullptr, nullptr))) return Closed(buttons);
  for (std::size_t i = 0; i < made.size(); ++i)
    if (made[i].nButtonID == pressed) return buttons[i];
  return Closed(buttons);
}

void frmItemView::OnCommand(int id, int code) {
  for (const ui::Menu& menu : ui::kMenus) {
    for (const ui::MenuItem& item : menu.items) {
      if (item.separator() || id != CommandId(item.command)) continue;
      CommitTyping();
      return presenter_.Run(item.command);
    }
  }
  // Enter in a box: the dialog manager sends IDOK to the window.
  if (id == IDOK) return CommitTyping();
  if (id < kFirstBoxId || id >= kFirstBoxId + static_cast<int>(boxes_.size())) return;
  if (code == EN_CHANGE) UpdateTip(GetDlgItem(hwnd(), id));
  // Typing again, or leaving the box, puts the reason away.
  if ((code == EN_CHANGE || code == EN_KILLFOCUS) && refusal_.edit() == GetDlgItem(hwnd(), id))
    refusal_.Hide();
  // The focus leaving a box whose text was typed over.
  const auto index = static_cast<std::size_t>(id - kFirstBoxId);
  if (code == EN_KILLFOCUS && SendMessageW(boxes_[index], EM_GETMODIFY, 0, 0)) CommitBox(index);
}

int frmItemView::CommandId(ui::Command command) {
  return kFirstCommandId + static_cast<int>(command);
}

void frmItemView::ShowAbout() { about_.Show(hwnd()); }

void frmItemView::ShowSites() { inter_.Show(hwnd()); }

void frmItemView::ShowDetails(const ui::Details& details) {
  details_.Show(hwnd(), details, CommandId(ui::Command::CopyDescription));
}

void frmItemView::ShowSaveGame(const ui::SaveWindow& window) {
  save_game_.Show(hwnd(), window, presenter_.SaveHandlers());
}

void frmItemView::RefreshDetails(const ui::Details& details) {
  if (details_.hwnd()) details_.SetDetails(details);
}

void frmItemView::CloseDetails() {
  if (details_.hwnd()) DestroyWindow(details_.hwnd());
}

void frmItemView::OnDropFiles(HDROP drop) {
  using Finish = void(WINAPI*)(HDROP);
  const std::vector<std::filesystem::path> files = DroppedNames(drop);
  if (const auto finish = LateFunction<Finish>(L"shell32.dll", "DragFinish")) finish(drop);
  presenter_.Drop(files);
}

void frmItemView::OnDropped() {
  if (dropped_.empty()) return;
  const DropTarget::Names names = std::move(dropped_.front());
  dropped_.pop_front();
  presenter_.Drop(names);
}

LRESULT frmItemView::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kDropped:
      OnDropped();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLOREDIT: {  // a box whose typed value was refused stays marked
      const auto control = reinterpret_cast<HWND>(lparam);
      const auto box = std::find(boxes_.begin(), boxes_.end(), control);
      if (box == boxes_.end() || !refused_[static_cast<std::size_t>(box - boxes_.begin())])
        return Window::HandleMessage(message, wparam, lparam);
      const auto dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, kRefusedGround);
      SetDCBrushColor(dc, kRefusedGround);
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_CTLCOLORSTATIC: {  // labels on the window's own background, in its text colour
      // The read-only boxes keep the system's own colours.
      const auto control = reinterpret_cast<HWND>(lparam);
      if (std::find(boxes_.begin(), boxes_.end(), control) != boxes_.end())
        return Window::HandleMessage(message, wparam, lparam);
      SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
      SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_CLOSE:  // the close button, the system menu, Alt+F4: the presenter decides
      CommitTyping();
      if (presenter_.MayClose()) Quit();
      return 0;
    case WM_DESTROY:
      StopDrops();
      DeleteObject(font_);
      font_ = nullptr;
      tips_ = nullptr;  // goes with the window it belongs to
      PostQuitMessage(0);
      return 0;
    default:
      return Window::HandleMessage(message, wparam, lparam);
  }
}

int RunMessageLoop(const frmItemView& window) {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    if (got == -1) return 1;
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // The main window's shortcut keys work in the Details and Save Game
    // windows too.
    const bool main_keys = root && (root == window.hwnd() || root == window.details().hwnd() ||
                                    root == window.saveGame().hwnd());
    if (main_keys && TranslateAcceleratorW(window.hwnd(), window.accelerators(), &msg)) continue;
    if (root && IsDialogMessageW(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace itemview::win32
