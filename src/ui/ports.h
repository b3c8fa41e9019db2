// What the main window's presenter needs of a front-end, as small ports: the
// window itself, the file dialog cdItem and the message box. A front-end
// implements them with its toolkit. Texts crossing the ports are UTF-8;
// sizes and positions are in twips.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ui/details.h"

namespace itemview::ui {

// The window frmItemView: title, boxes (by control name, e.g. "tbMinDam"),
// position, and the small windows it owns.
class MainView {
 public:
  virtual ~MainView() = default;
  virtual void SetTitle(std::string_view text) = 0;
  // Gives a box its text. The boxes are read-only displays: their text can
  // be selected and copied, and Tab walks them, but not typed over.
  virtual void SetBoxText(std::string_view box, std::string_view text) = 0;
  virtual std::string BoxText(std::string_view box) const = 0;

  struct Size {
    float width, height;
  };
  virtual Size OuterSize() const = 0;  // including border, title and menu bar
  virtual Size ScreenSize() const = 0;
  virtual void SetTop(float top) = 0;
  virtual void SetLeft(float left) = 0;

  // Show the About box and the sites list: each is created when first shown
  // and exists at most once.
  virtual void ShowAbout() = 0;
  virtual void ShowSites() = 0;

  // The Details window: ShowDetails shows it with these contents, creating
  // it when it is not open (it exists at most once) and bringing it to the
  // front; RefreshDetails gives an open one new contents and leaves a closed
  // one closed.
  virtual void ShowDetails(const Details& details) = 0;
  virtual void RefreshDetails(const Details& details) = 0;

  // Puts this text (UTF-8, lines ended by '\n') on the clipboard.
  virtual void CopyText(std::string_view text) = 0;

  // Enables or disables File > Save Item and its shortcut key.
  virtual void EnableSave(bool enabled) = 0;

  // Ends the program at once, with every window of it.
  virtual void Quit() = 0;
};

// The file dialog cdItem: Open or Save form, with the filters of
// ItemFileFilters(form). It opens in `folder` with `name` typed in (either
// may be empty: the dialog's own choice). A cancelled dialog gives an empty
// file name; the filter index is the 1-based position of the chosen filter
// in the form's list.
class FileDialog {
 public:
  enum class Form { Open, Save };
  struct Choice {
    std::filesystem::path file_name;
    int filter_index = 0;
  };
  virtual ~FileDialog() = default;
  virtual Choice Show(Form form, const std::filesystem::path& folder,
                      const std::filesystem::path& name) = 0;
};

// A modal message box with OK, titled by what it says and with the icon of
// its kind: the error icon for what failed, the warning icon for what was
// left undone.
class MessageBoxPort {
 public:
  enum class Kind { Error, Warning };
  virtual ~MessageBoxPort() = default;
  virtual void ShowMessage(Kind kind, std::string_view title, std::string_view text) = 0;
};

struct MainPorts {
  MainView& view;
  FileDialog& dialog;
  MessageBoxPort& messages;
  std::function<void()> register_file_types;  // the shell's file types
};

}  // namespace itemview::ui
