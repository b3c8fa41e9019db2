// The Save Game window frmSaveGame: modeless, one instance, owned by the
// main window. The hero on top, then a list view of the save's items with a
// bold row for each group; rows in the game's colours on its dark
// background, packed-only rows grey with their reason as a tip. Choosing a
// row (selecting it, or Enter) shows that item in the main window, once the
// list is done with the click or key; "Put Item Into Save..." and "Remove
// From Save" change the save, and item files dropped on the window are put
// into it; "Export All..." writes every item. It draws what
// ui::MakeSaveWindow says.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/save_window.h"
#include "ui/win32/window.h"

namespace itemview::win32 {

class frmSaveGame final : public Window {
 public:
  using Handlers = ui::SaveWindowHandlers;
  frmSaveGame() = default;
  ~frmSaveGame() override;

  // Shows the window with these contents, creating it beside its owner when
  // it is not open, and brings it to the front. Esc closes it.
  void Show(HWND owner, const ui::SaveWindow& window, Handlers handlers);

  HWND list() const { return list_; }
  HWND export_button() const { return export_; }
  HWND put_button() const { return put_; }
  HWND remove_button() const { return remove_; }
  HWND status() const { return status_; }  // why the grey row chosen shows nothing

 private:
  // A row of the list: its group's caption row when `row` is null.
  struct ListRow {
    const ui::SaveGroup* group;
    const ui::SaveRow* row;
  };

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Layout(UINT dpi) override;
  void CreateControls();
  LRESULT OnListNotify(NMHDR* header);
  void Arrange();
  void Fill();
  void Choose(int index);
  // Makes the row of the item `id` the selected one, choosing nothing; no
  // row is selected for an id of none.
  void Select(const std::string& id);
  // The selected row's item, if any.
  const ui::SaveRow* Selected() const;
  // Remove From Save is for a selected row of a save that can be changed.
  void EnableRemove();
  void OnDropFiles(HDROP drop);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  void ReleaseFonts();

  ui::SaveWindow window_;
  Handlers handlers_;
  std::vector<ListRow> rows_;  // by list index
  bool selecting_ = false;     // Select at work: its changes choose nothing
  HWND hero_ = nullptr, game_ = nullptr, caption_ = nullptr, list_ = nullptr, status_ = nullptr,
       export_ = nullptr, put_ = nullptr, remove_ = nullptr;
  HFONT font_ = nullptr, bold_ = nullptr;
};

}  // namespace itemview::win32
