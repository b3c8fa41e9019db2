// What the main window decides, free of any window toolkit: the item shown,
// the title rule, the commands of the menus, loading, editing and saving, and
// the start-up handler; the save game open beside it is a SaveGameSession.
// A front-end implements the ports (ui/ports.h) it has, hands every command
// to Run and forwards its other events here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/result.h"
#include "item/edit.h"
#include "item/item_file.h"
#include "item/item_record.h"
#include "ui/item_document.h"
#include "ui/menus.h"
#include "ui/ports.h"
#include "ui/save_game_session.h"
#include "ui/save_window.h"

namespace itemview::ui {

class ItemViewPresenter {
 public:
  explicit ItemViewPresenter(MainPorts ports)
      : ports_(std::move(ports)),
        saves_({ports_.saves, ports_.dialog, ports_.messages, ports_.ask, ports_.files}) {}

  // The start-up handler, run once before the window is first shown, with
  // the command-line text (everything after the program's name).
  void Form_Load(std::string_view commandLine);

  // A command of the menus or of its shortcut key: the one way in for them.
  void Run(Command command);
  // The Details window was closed other than by its command (Esc, its close
  // button): the command is no longer checked.
  void DetailsClosed();

  // Whether the item on screen may give way (to another item, or to the
  // window's closing): an item with changes asks first "Save changes to
  // <name>?" with Save, Discard and Cancel. Cancel, or a save that did not
  // happen, keeps it.
  bool MayDiscard();
  // Whether the main window may close (its close button, File > Exit, the
  // page's leaving): MayDiscard.
  bool MayClose() { return MayDiscard(); }

  // A value typed into a box, or into the Details table's value column for
  // the game's member at `member` (its row, kGameLayout's index), in edit
  // mode: checked by the field's kind, and when it passes written into the
  // record as one edit on the undo stack ("Undo Minimum Damage"), and shown
  // everywhere. A value that does not pass changes nothing; the error's
  // reason says why.
  Status EditBox(BoxId box, std::string_view text);
  Status EditMember(std::size_t member, std::string_view text);
  bool EditMode() const { return edit_mode_; }

  // Loads the file a text names by the text's last three letters (ITM, DIE,
  // MIF, any case), or opens the save game it names (".sv" or ".hsv", any
  // case). Of
  // any other text, one that names a file says that the file's format cannot
  // be told from its name; the rest is ignored.
  void LoadByLastThree(std::string_view text);

  // Whether a file of this name may be dropped: its name ends in a format's
  // extension (.ITM, .DIE, .MIF) or a save's (.sv, .hsv), any case. A
  // front-end shows the accept cursor only when one of the dragged files may.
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

  // The save game session behind the Save Game window: opening a save, its
  // items, Export All.
  SaveGameSession& Saves() { return saves_; }
  const SaveGameSession& Saves() const { return saves_; }
  // Makes the item `id` of the open save the current item and shows it, as
  // loading a file does; the title names the save and the item. An id of no
  // item, or of one that cannot be taken out (a packed item the game cannot
  // make), changes nothing. Gives the id of the save's item on screen
  // afterwards, for the list to select: the one asked for, or after Cancel
  // in "Save changes?" the one shown before; empty when the item on screen
  // is not from the open save.
  std::string ShowSaveItem(std::string_view id);

  // The Save Game window's "Put Item Into Save...": the item on screen as it
  // is shown (its edits too, saved or not), or with none an item file chosen
  // in the Open dialog, into the open save (SaveGameSession::Put).
  void PutIntoSave();
  // Files dropped on the Save Game window: the item files among them are put
  // into the open save together, all or none; one warning names the others.
  void DropOnSave(const std::vector<std::filesystem::path>& files);
  // The Save Game window's "Remove From Save" (SaveGameSession::Remove). The
  // item on screen, taken out, stays on screen as an item removed from the
  // save; moved in the save's list, it is known by its new id and place.
  void RemoveFromSave(std::string_view id);
  // The Save Game window's controls, each calling the presenter.
  SaveWindowHandlers SaveHandlers();

  const ItemRecord& CurrentItem() const { return document_.record(); }
  // The item on screen, where it came from and what was done to it.
  const ItemDocument& Document() const { return document_; }

 private:
  // The item on screen after a change of the open save (nothing when none
  // was made): known by its new id and place when the change moved it, as
  // `taken_out` when the change took it out; shown again when it changed.
  void Follow(const std::optional<save::SaveChanged>& changed,
              const std::optional<RemovedItemSource>& taken_out);

  // The commands of the menus, run by Run.
  void mnLoad_Click();
  void mnOpenSaveGame_Click();
  // Save: the item back to the file it came from, in its format; an item
  // from anywhere else is saved as Save As does.
  void mnSave_Click();
  // Save As: the Save dialog, and the item in the format chosen.
  void mnSaveItem_Click();
  void mnExit_Click();
  void mnUndo_Click();
  void mnRedo_Click();
  // Edit mode on or off; off at every start.
  void mnEditItem_Click();
  void mnDetails_Click();

  // Puts the current item into the title (the title rule applied to the name as
  // tbIname shows it) and the 36 boxes, and into the Details window when it
  // is open.
  void ShowItem();
  void LoadAndShow(ItemFormat format, const std::filesystem::path& path);
  // The format to read `bytes` (from `name`) in: the one asked for, or the
  // one their header names when that is another and the user agrees to it.
  // Bytes asked for as DIE are read as DIE when the user does not; a header
  // wrong for ITM or MIF is then not read at all (none).
  std::optional<ItemFormat> FormatToOpen(ItemFormat asked, std::span<const std::uint8_t> bytes,
                                         std::string_view name);
  // The item in `bytes` becomes the current one, from `source`, or the error
  // is shown and everything stays as it was.
  void Take(ItemFormat format, std::span<const std::uint8_t> bytes, std::string_view name,
            ItemSource source);
  // The save to the item's file, or the Save dialog and the save; true when
  // the item was written.
  bool Save();
  // Whether Save has something to do: an item with changes, or one from no file.
  bool CanSave() const;
  bool SaveAs();
  bool Write(const FileSource& target);
  // Whether the current item's file still holds what was loaded or saved
  // last (or cannot be read), or the player lets Save overwrite it anyway.
  bool MayOverwrite(const std::filesystem::path& path);
  // The item of the file at `path` in `format`; errors name the path.
  Result<ItemRecord> ReadItemFile(const std::filesystem::path& path, ItemFormat format);
  // The change of one field, `what` in words, to `text`, or why not.
  Status EditField(const FieldRef& field, std::string what, std::string_view text);
  // The commands that depend on the document, Undo's and Redo's captions,
  // and the title's mark.
  void ShowState();
  void ShowError(std::string_view title, std::string_view text);

  // The folder the dialogs start in (the current item's file's, or its
  // save's) and the Save dialog's name for the current item.
  std::filesystem::path ItemFolder() const;
  std::filesystem::path SuggestedName(ItemFormat format) const;

  MainPorts ports_;
  SaveGameSession saves_;
  ItemDocument document_;
  bool edit_mode_ = false;
  // What the view was told last: each command's enabled and checked state,
  // Undo's and Redo's captions, and the title's mark.
  std::map<Command, std::pair<bool, bool>> shown_commands_;
  std::map<Command, std::string> shown_captions_;
  std::optional<bool> shown_modified_;
  bool details_open_ = false;  // and View > Item Details checked
};

}  // namespace itemview::ui
