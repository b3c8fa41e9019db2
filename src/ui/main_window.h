// What the main window decides, free of any window toolkit: ShowItem, the
// title rule, the Load and Save commands and the start-up handler. A
// front-end implements the ports below and forwards its events here.
// Texts crossing the ports are UTF-8.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "item/item_file.h"
#include "item/item_record.h"

namespace itemview::ui {

// The window itself: title, boxes (by control name, e.g. "tbMinDam") and
// position. Sizes and positions are in twips. Setting a box's text must
// notify the window like typing does: a front-end forwards every change of
// tbIname to ItemViewPresenter::tbIname_Change.
class MainView {
 public:
  virtual ~MainView() = default;
  virtual void SetTitle(std::string_view text) = 0;
  virtual void SetBoxText(std::string_view box, std::string_view text) = 0;
  virtual std::string BoxText(std::string_view box) const = 0;

  struct Size {
    float width, height;
  };
  virtual Size OuterSize() const = 0;  // including border, title and menu bar
  virtual Size ScreenSize() const = 0;
  virtual void SetTop(float top) = 0;
  virtual void SetLeft(float left) = 0;

  // Ends the program at once, with every window of it.
  virtual void Quit() = 0;
};

// The file dialog cdItem: Open or Save form. A cancelled dialog gives an
// empty file name; the filter index is the 1-based position of the chosen
// filter, which is the ItemFormat's number.
class FileDialog {
 public:
  enum class Form { Open, Save };
  struct Choice {
    std::filesystem::path file_name;
    int filter_index = 0;
  };
  virtual ~FileDialog() = default;
  virtual Choice Show(Form form) = 0;
};

// A modal message box with the stop icon and OK, titled with the program's
// title.
class MessageBoxPort {
 public:
  virtual ~MessageBoxPort() = default;
  virtual void ShowStop(std::string_view text) = 0;
};

struct MainPorts {
  MainView& view;
  FileDialog& dialog;
  MessageBoxPort& messages;
  std::function<void()> register_file_types;  // the shell's file types
};

// The last three characters of a text, upper-cased (the whole text when it
// is shorter). Characters are UTF-8 sequences; only a to z change.
std::string LastThreeUpper(std::string_view text);

// Where a window of `window` extent starts so that it stands in the middle
// of `screen`: negative when the screen is the smaller.
inline float CentredStart(float screen, float window) { return screen / 2.0f - window / 2.0f; }

// A path given as UTF-8 text.
std::filesystem::path PathFromUtf8(std::string_view text);

class ItemViewPresenter {
 public:
  explicit ItemViewPresenter(MainPorts ports) : ports_(std::move(ports)) {}

  // The start-up handler, run once before the window is first shown, with
  // the command-line text (everything after the program's name).
  void Form_Load(std::string_view commandLine);

  void mnLoad_Click();
  void mnSaveItem_Click();
  void mnExit_Click() { ports_.view.Quit(); }
  void tbIname_Change();

  // Loads the file a text names by the text's last three letters (ITM, DIE,
  // MIF, any case); any other text is ignored.
  void LoadByLastThree(std::string_view text);

  // Puts CurrentItem into the title and the 36 boxes.
  void ShowItem();

  const ItemRecord& CurrentItem() const { return CurrentItem_; }

 private:
  void LoadAndShow(ItemFormat format, const std::filesystem::path& path);

  MainPorts ports_;
  ItemRecord CurrentItem_{};
};

}  // namespace itemview::ui
