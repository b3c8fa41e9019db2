// The main window frmItemView: the twelve frames with 36 labelled boxes,
// the menus and their shortcuts, the file dialog cdItem, and the About box,
// the sites list and the Details window it opens. Everything it decides is
// ItemViewPresenter's.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <bitset>
#include <deque>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "ui/layout.h"
#include "ui/presenter.h"
#include "ui/win32/drop_target.h"
#include "ui/win32/frm_about.h"
#include "ui/win32/frm_details.h"
#include "ui/win32/frm_inter.h"
#include "ui/win32/frm_save_game.h"
#include "ui/win32/window.h"

namespace itemview::win32 {

// The common file dialog in its Open and Save forms for items and its Open
// form for saves, and the shell's folder chooser. Each form has its own
// filters and keeps the one chosen in it last; the folder and the name it
// opens with are the presenter's.
class ItemFileDialog final : public ui::FileDialog {
 public:
  ItemFileDialog();
  void SetOwner(HWND owner) { ofn_.hwndOwner = owner; }
  Choice Show(Form form, const std::filesystem::path& folder, const std::filesystem::path& name,
              int filter_index) override;

 private:
  static UINT_PTR CALLBACK Hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  Choice ChooseFolder(const std::filesystem::path& folder);
  void SetDefaultExtension(Form form, DWORD filter_index);

  struct FormState {
    std::wstring filter;  // the filters as one text, in the dialog's form
    DWORD filter_index = 1;
  };
  std::array<FormState, 3> forms_{};  // by Form, the folder chooser's aside
  std::wstring default_extension_;
  std::wstring initial_folder_;
  std::array<wchar_t, 32768> file_{};
  OPENFILENAMEW ofn_{};
};

class frmItemView final : public Window,
                          public ui::ItemView,
                          public ui::DetailsView,
                          public ui::SaveGameView,
                          public ui::WindowPlacement,
                          public ui::Application,
                          public ui::MessageBoxPort,
                          public ui::AskPort {
 public:
  struct Options {
    std::function<void()> register_file_types;
    ui::FileDialog* dialog = nullptr;        // the real cdItem when null
    ui::MessageBoxPort* messages = nullptr;  // real message boxes when null
    ui::AskPort* ask = nullptr;              // real questions when null
    ui::Files* files = nullptr;              // the disk when null
  };

  explicit frmItemView(Options options);
  ~frmItemView() override;

  // Creates the (hidden) window; false if the system refused.
  bool Create();
  // The start-up handler with the command-line text; then the window can be
  // shown, unless it ended the program.
  void Form_Load(std::wstring_view commandLine);
  bool ended() const { return ended_; }
  void Show(int how);
  // Takes files dragged onto the window through OLE, the accept cursor shown
  // only for item files; without OLE, through the system's file drops, which
  // show it for any file. Run once the window is shown: OLE is no part of
  // the first window.
  void AcceptDrops();
  // A text cut off by its box shows whole in a tip while the mouse rests on
  // it. Run once the window is shown: the tips are no part of the first
  // window either.
  void AddTips();

  HACCEL accelerators() const { return accelerators_; }
  HWND Box(std::string_view name) const;
  HWND tips() const { return tips_; }  // the tips of the boxes whose text is cut off
  const RefusalBalloon& refusal() const { return refusal_; }
  HWND about() const { return about_.hwnd(); }
  HWND sites() const { return inter_.hwnd(); }
  const frmDetails& details() const { return details_; }
  const frmSaveGame& saveGame() const { return save_game_; }
  ui::ItemViewPresenter& presenter() { return presenter_; }
  IDropTarget* drop_target() const { return drop_target_; }  // null without OLE
  // The WM_COMMAND id of a command of the menus and of its shortcut key.
  static int CommandId(ui::Command command);

  // ui::ItemView
  void SetTitle(std::string_view text) override;
  void SetModified(bool modified) override;
  void SetBoxText(BoxId box, std::string_view text) override;
  void SetEditable(bool editable) override;
  void EnableCommand(ui::Command command, bool enabled, bool checked) override;
  void SetCommandCaption(ui::Command command, std::string_view caption) override;

  // ui::DetailsView
  void ShowDetails(const ui::Details& details) override;
  void RefreshDetails(const ui::Details& details) override;
  void CloseDetails() override;

  // ui::SaveGameView
  void ShowSaveGame(const ui::SaveWindow& window) override;

  // ui::WindowPlacement
  Size OuterSize() const override;
  Size ScreenSize() const override;
  void SetTop(float top) override;
  void SetLeft(float left) override;

  // ui::Application
  void ShowAbout() override;
  void ShowSites() override;
  void CopyText(std::string_view text) override;
  void Quit() override;

  // ui::MessageBoxPort
  void ShowMessage(Kind kind, std::string_view title, std::string_view text) override;

  // ui::AskPort
  Answer Ask(std::string_view title, std::string_view text,
             std::span<const Answer> buttons) override;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout(UINT dpi) override;
  void CreateControls(UINT dpi);
  TTTOOLINFOW TipOf(HWND box) const;
  // The one place that decides whether a box's text fits: when it does not,
  // the box's tip shows it whole.
  void UpdateTip(HWND box);
  void OnCommand(int id, int code);
  // The value typed into the box at `index` (tab order) goes to the
  // presenter; a refused one stays, and a balloon by the box gives the reason.
  void CommitBox(std::size_t index);
  void MarkRefused(std::size_t index, bool refused);
  // A value typed into the box with the focus, not yet committed, is
  // committed before a command runs or the window closes.
  void CommitTyping();
  void OnDropFiles(HDROP drop);
  void StopDrops();
  // OLE calls a drop target while the drag source waits in its loop: a
  // message box shown then would take no input. A drop is kept and handled
  // once it has returned, by a posted kDropped.
  static constexpr UINT kDropped = WM_APP + 1;
  void OnDropped();

  ItemFileDialog cdItem;
  ui::DiskFiles disk_;
  frmAbout about_;
  frmInter inter_;
  frmDetails details_;
  frmSaveGame save_game_;
  ui::ItemViewPresenter presenter_;
  HACCEL accelerators_ = nullptr;
  HFONT font_ = nullptr;
  std::array<HWND, kShownFieldCount> boxes_{};   // in tab order
  std::array<HWND, kShownFieldCount> labels_{};  // beside boxes_
  std::array<HWND, ui::kFrames.size()> frames_{};
  HWND tips_ = nullptr;
  RefusalBalloon refusal_;  // the reason of a value a box refused
  // The boxes (tab order) whose typed value was refused: drawn on a red
  // ground until a value is taken or the box shows the item again.
  std::bitset<kShownFieldCount> refused_;
  std::string title_{ui::kProgramTitle};  // as the presenter gave it; after "*" while modified
  bool modified_ = false;
  bool editable_ = false;
  DropTarget* drop_target_ = nullptr;      // registered with OLE
  std::deque<DropTarget::Names> dropped_;  // drops not yet handled, oldest first
  bool ended_ = false;
};

// Runs the program's message loop until it ends: shortcut keys go to the
// main window, from the Details window as well, and every window of the
// program moves its focus with Tab.
int RunMessageLoop(const frmItemView& window);

}  // namespace itemview::win32
