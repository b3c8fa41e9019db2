// What the main window decides, free of any window toolkit: ShowItem, the
// title rule, the commands of the menus, loading and saving, and the start-up
// handler. A front-end implements the ports (ui/ports.h) and forwards its
// events here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "item/item_file.h"
#include "item/item_record.h"
#include "ui/menus.h"
#include "ui/ports.h"

namespace itemview::ui {

class ItemViewPresenter {
 public:
  explicit ItemViewPresenter(MainPorts ports) : ports_(std::move(ports)) {}

  // The start-up handler, run once before the window is first shown, with
  // the command-line text (everything after the program's name).
  void Form_Load(std::string_view commandLine);

  // A command of the menus or of its shortcut key.
  void Run(Command command);
  void mnLoad_Click();
  void mnSaveItem_Click();
  void mnExit_Click() { ports_.view.Quit(); }

  // Loads the file a text names by the text's last three letters (ITM, DIE,
  // MIF, any case); any other text is ignored.
  void LoadByLastThree(std::string_view text);

  // Whether a file of this name may be dropped: its name ends in .ITM, .DIE
  // or .MIF, any case. A front-end shows the accept cursor only when one of
  // the dragged files may.
  static bool Droppable(const std::filesystem::path& file);
  // Files dropped on the window, in their order: the first that may be
  // dropped is opened by its extension; one warning names all the others.
  void Drop(const std::vector<std::filesystem::path>& files);
  // What a drop of these files does: which one opens (if any) and the
  // warning that names the others ("" for none).
  struct DropPlan {
    std::optional<std::size_t> open;
    std::string warning;
  };
  static DropPlan PlanDrop(const std::vector<std::filesystem::path>& files);

  // Takes the item that `bytes` hold in `format` (a file's whole content, or
  // its beginning) as the current item and shows it, as loading a file does;
  // `name` names the bytes in messages.
  void Open(ItemFormat format, std::span<const std::uint8_t> bytes, std::string_view name);

  // Puts CurrentItem into the title (the title rule applied to the name as
  // tbIname shows it) and the 36 boxes, and into the Details window when it
  // is open.
  void ShowItem();

  const ItemRecord& CurrentItem() const { return CurrentItem_; }

 private:
  void LoadAndShow(ItemFormat format, const std::filesystem::path& path);
  // The item in `bytes` becomes the current one, or the error is shown and
  // everything stays as it was; true for the former.
  bool Take(ItemFormat format, std::span<const std::uint8_t> bytes, std::string_view name);
  void ShowError(std::string_view title, std::string_view text);

  MainPorts ports_;
  ItemRecord CurrentItem_{};
  bool loaded_ = false;              // an item was loaded: there is something to save
  std::filesystem::path last_file_;  // the current item's file, loaded or saved
};

}  // namespace itemview::ui
