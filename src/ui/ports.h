// What the main window's presenter needs of a front-end, as small ports: the
// parts of the window, the file dialog cdItem, the message box, the question with
// choices, and the files. A front-end implements them with its toolkit.
// Texts crossing the ports are UTF-8; sizes and positions are in twips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/result.h"
#include "item/field_table.h"
#include "ui/details.h"
#include "ui/menus.h"
#include "ui/save_window.h"

namespace itemview::ui {

// Each port is what one part of the program needs of the window, so a
// front-end implements only what it has: the page has no position, no small
// windows and no end, and leaves those ports out of MainPorts.

// The item view of frmItemView: the title, the boxes (by their checked control
// names, e.g. BoxId("tbMinDam")) and the commands of its menus.
class ItemView {
 public:
  virtual ~ItemView() = default;
  virtual void SetTitle(std::string_view text) = 0;
  // Whether the item has changes not saved: the title carries the
  // platform's mark for it (Qt's "[*]", a leading "*" elsewhere).
  virtual void SetModified(bool modified) = 0;
  // Gives a box its text, and takes away any mark of a refused value. Out
  // of edit mode the boxes are read-only displays: their text can be
  // selected and copied, and Tab walks them, but not typed over.
  virtual void SetBoxText(BoxId box, std::string_view text) = 0;
  // Edit mode: the boxes and the Details table's value column take typing,
  // and a value typed is handed to ItemViewPresenter::EditBox or EditMember
  // when it is committed (Enter, or the focus leaving it). A refused value
  // is marked in the platform's way with the reason the presenter gives.
  virtual void SetEditable(bool editable) = 0;
  // Enables or disables a command's menu item and its shortcut keys, and
  // shows a check mark beside the item or none.
  virtual void EnableCommand(Command command, bool enabled, bool checked) = 0;
  // Gives a command's menu item this caption (with its access key, "&Undo
  // Minimum Damage"); the shortcut keys stay as they are.
  virtual void SetCommandCaption(Command command, std::string_view caption) = 0;
};

// The Details window: ShowDetails shows it with these contents, creating
// it when it is not open (it exists at most once) and bringing it to the
// front; RefreshDetails gives an open one new contents and leaves a closed
// one closed. CloseDetails closes an open one; closed any other way (Esc,
// its close button), it tells ItemViewPresenter::DetailsClosed.
class DetailsView {
 public:
  virtual ~DetailsView() = default;
  virtual void ShowDetails(const Details& details) = 0;
  virtual void RefreshDetails(const Details& details) = 0;
  virtual void CloseDetails() = 0;
};

// The Save Game window, beside the main one: shows it with these contents
// (a save's items), creating it when it is not open (it exists at most
// once) and bringing it to the front, with the row `window.selected`
// selected (choosing nothing) and `window.status` under the list. Choosing a
// row (selecting it, or Enter) calls ItemViewPresenter::ShowSaveItem with the
// row's id; its "Export All..." button SaveGameSession::ExportAll; "Put Item
// Into Save..." ItemViewPresenter::PutIntoSave, "Remove From Save"
// SaveGameSession::Remove with the selected row's id, and files dropped on
// it ItemViewPresenter::DropOnSave.
class SaveGameView {
 public:
  virtual ~SaveGameView() = default;
  virtual void ShowSaveGame(const SaveWindow& window) = 0;
};

// Where the main window stands on the screen.
class WindowPlacement {
 public:
  struct Size {
    float width, height;
  };
  virtual ~WindowPlacement() = default;
  virtual Size OuterSize() const = 0;  // including border, title and menu bar
  virtual Size ScreenSize() const = 0;
  virtual void SetTop(float top) = 0;
  virtual void SetLeft(float left) = 0;
};

// What belongs to the program as a whole: its small windows, the clipboard
// and its end.
class Application {
 public:
  virtual ~Application() = default;
  // Show the About box and the sites list: each is created when first shown
  // and exists at most once.
  virtual void ShowAbout() = 0;
  virtual void ShowSites() = 0;
  // Puts this text (UTF-8, lines ended by '\n') on the clipboard.
  virtual void CopyText(std::string_view text) = 0;
  // Ends the program at once, with every window of it. A close the user asks
  // for (the window's close button, the system menu) goes to the presenter
  // first: ItemViewPresenter::MayClose.
  virtual void Quit() = 0;
};

// The file dialog cdItem: Open or Save form for items, the Open form for
// saves, or a chooser of a folder, with the filters of ItemFileFilters(form)
// (none for a folder). It opens in `folder` with `name` typed in (either
// may be empty: the dialog's own choice). A cancelled dialog gives an empty
// file name; a filter index is the 1-based position of a filter in the
// form's list. It opens with the filter at `filter_index` chosen, or with the
// one chosen in this form last when that is 0.
class FileDialog {
 public:
  enum class Form { Open, Save, OpenSave, Folder };
  struct Choice {
    std::filesystem::path file_name;
    int filter_index = 0;
  };
  virtual ~FileDialog() = default;
  virtual Choice Show(Form form, const std::filesystem::path& folder,
                      const std::filesystem::path& name, int filter_index) = 0;
};

// A modal message box with OK, titled by what it says and with the icon of
// its kind: the error icon for what failed, the warning icon for what was
// left undone.
class MessageBoxPort {
 public:
  enum class Kind { Error, Warning, Information };
  virtual ~MessageBoxPort() = default;
  virtual void ShowMessage(Kind kind, std::string_view title, std::string_view text) = 0;
};

// A modal question with choices: the buttons given, in their order, and the
// one pressed is the answer. Closing the box without a button answers
// Closed(buttons).
class AskPort {
 public:
  enum class Answer { Save, Discard, Cancel, Yes, No };
  virtual ~AskPort() = default;
  // No when it is one of the buttons, else Cancel.
  static Answer Closed(std::span<const Answer> buttons) {
    for (const Answer answer : buttons)
      if (answer == Answer::No) return Answer::No;
    return Answer::Cancel;
  }
  virtual Answer Ask(std::string_view title, std::string_view text,
                     std::span<const Answer> buttons) = 0;
};

// The files the presenter reads and writes: the disk in the programs
// (DiskFiles), memory in the tests. Errors name the path and the reason.
class Files {
 public:
  static constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();
  virtual ~Files() = default;
  // At most `count` bytes from the start of the file; fewer only when the
  // file ends first.
  virtual Result<std::vector<std::uint8_t>> Read(const std::filesystem::path& path,
                                                 std::size_t count) = 0;
  // Writes `bytes` as the file's whole content; a failed write leaves what
  // was there as it was.
  virtual Status WriteSafely(const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes) = 0;
  // Writes a new file only where no file (nor link, folder, FIFO) has the
  // name; what is there is kept and the write refused.
  virtual Status WriteNew(const std::filesystem::path& path,
                          std::span<const std::uint8_t> bytes) = 0;
};

// The files on disk, through the safe save and the prefix reader.
class DiskFiles final : public Files {
 public:
  Result<std::vector<std::uint8_t>> Read(const std::filesystem::path& path,
                                         std::size_t count) override;
  Status WriteSafely(const std::filesystem::path& path,
                     std::span<const std::uint8_t> bytes) override;
  Status WriteNew(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override;
};

struct MainPorts {
  ItemView& view;
  DetailsView& details;
  SaveGameView& saves;
  WindowPlacement* placement;  // none: the window is not placed
  Application* application;    // none: no small windows, clipboard or end
  FileDialog& dialog;
  MessageBoxPort& messages;
  AskPort& ask;
  Files& files;
  std::function<void()> register_file_types;  // the shell's file types
};

}  // namespace itemview::ui
