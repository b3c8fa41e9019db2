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
#include "save/save_game.h"
#include "ui/item_document.h"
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
  void mnOpenSaveGame_Click();
  void mnSaveItem_Click();
  void mnExit_Click();

  // Whether the main window may close (its close button, File > Exit, the
  // page's leaving): an item with changes asks first whether to save them,
  // and Cancel, or a save that did not happen, keeps the window open.
  bool MayClose();

  // Loads the file a text names by the text's last three letters (ITM, DIE,
  // MIF, any case), or opens the save game it names (".sv", any case); any
  // other text is ignored.
  void LoadByLastThree(std::string_view text);

  // Whether a file of this name may be dropped: its name ends in a format's
  // extension (.ITM, .DIE, .MIF) or a save's (.sv), any case. A front-end shows the accept cursor
  // only when one of the dragged files may.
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

  // Puts the current item into the title (the title rule applied to the name as
  // tbIname shows it) and the 36 boxes, and into the Details window when it
  // is open.
  void ShowItem();

  // Reads the save game at `path` (never writing it) and shows its items in
  // the Save Game window; an error is shown in a message box and the item
  // shown stays.
  void OpenSaveGame(const std::filesystem::path& path);
  // The same for a save's bytes handed over whole (the page's file), under
  // the name they came with.
  void OpenSaveGame(std::span<const std::uint8_t> bytes, std::string_view name);
  // Makes the item `id` of the open save the current item and shows it, as
  // loading a file does; the title names the save and the item. An id of no
  // item, or of one held only packed, changes nothing.
  void ShowSaveItem(std::string_view id);
  // Asks for a folder and writes every item of the open save that can be
  // taken out into it, as ITM files named as `itemtool extract` names them;
  // one message lists what could not be written.
  void ExportAll();
  // The save game open in the Save Game window, if any.
  const save::SaveGame* OpenSave() const { return save_ ? &save_->game : nullptr; }

  const ItemRecord& CurrentItem() const { return document_.record(); }
  // The item on screen, where it came from and what was done to it.
  const ItemDocument& Document() const { return document_; }
  ItemDocument& Document() { return document_; }

 private:
  void LoadAndShow(ItemFormat format, const std::filesystem::path& path);
  // The format to read `bytes` in: the one asked for, or the one their
  // header names when the user agrees to it (bytes asked for as DIE that
  // begin with the ITM or MIF header).
  ItemFormat FormatToOpen(ItemFormat asked, std::span<const std::uint8_t> bytes);
  // The item in `bytes` becomes the current one, from `source`, or the error
  // is shown and everything stays as it was.
  void Take(ItemFormat format, std::span<const std::uint8_t> bytes, std::string_view name,
            ItemSource source);
  // The Save dialog and the save; true when the item was written.
  bool SaveAs();
  void ShowError(std::string_view title, std::string_view text);

  // The folder the dialogs start in (the current item's file's, or its
  // save's) and the Save dialog's name for the current item.
  std::filesystem::path ItemFolder() const;
  std::filesystem::path SuggestedName(ItemFormat format) const;
  void TakeSave(std::span<const std::uint8_t> bytes, const std::filesystem::path& path);

  struct OpenedSave {
    std::filesystem::path path;  // the file, or the name of the bytes
    save::SaveGame game;
  };

  MainPorts ports_;
  ItemDocument document_;
  std::optional<OpenedSave> save_;
};

}  // namespace itemview::ui
