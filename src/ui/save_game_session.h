// The save game open in the Save Game window: opening it (from a file, or from
// bytes handed over whole), looking up its items, the names their files are
// given, exporting them all, putting items in and taking them out. The
// presenter keeps one and makes an item of it the current item.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/recreate.h"
#include "io/result.h"
#include "item/item_file.h"
#include "save/put_items.h"
#include "save/save_game.h"
#include "ui/item_document.h"
#include "ui/ports.h"

namespace itemview::ui {

class SaveGameSession {
 public:
  struct Ports {
    SaveGameView& view;
    FileDialog& dialog;
    MessageBoxPort& messages;
    AskPort& ask;
    Files& files;
  };
  explicit SaveGameSession(Ports ports) : ports_(ports) {}

  // Reads the save game at `path` (never writing it) and shows its items in
  // the Save Game window; an error is shown in a message box and the save
  // open before stays open.
  void Open(const std::filesystem::path& path);
  // The same for a save's bytes handed over whole (the page's file), under
  // the name they came with. Put and Remove change the bytes held and write
  // the new save as a new file of that name (the page downloads it); the file
  // they came from is not changed.
  void Open(std::span<const std::uint8_t> bytes, std::string_view name);

  // The save game open, if any.
  const save::SaveGame* game() const { return open_ ? &open_->game : nullptr; }
  // Its file (or the name of its bytes); empty when none is open.
  std::filesystem::path path() const { return open_ ? open_->path : std::filesystem::path(); }
  // The item `id` of the open save when it can be taken out (it is not held
  // only packed); else the error names the id and why ("no save is open", "no
  // such item", "only packed: ...").
  Result<const save::SaveItem*> Extractable(std::string_view id) const;
  // The Save dialog's name for this item of a save in `format`, as `itemtool
  // extract` names it; empty when its save is no longer the one open.
  std::filesystem::path SuggestedName(const SaveItemSource& item, ItemFormat format) const;

  // The rules an item was made under: its save's edition and players when it
  // is an item of the save open or was taken out of a save, else Diablo
  // retail single player.
  game::Rules RulesOf(const ItemSource& source) const;

  // Asks for a folder and writes every item of the open save that can be
  // taken out into it, as ITM files named as `itemtool extract` names them;
  // one message says how many were written where, or lists what could not
  // be written.
  void ExportAll();

  // Puts `records` into the open save, each where the game would place it,
  // all or none. The list is read again from the changed save with the first
  // new item selected, and the status line names what went in (with its
  // place when it is one) and where the save as it was is kept. A refusal is
  // shown with its reason and nothing is written. Gives what the change did
  // (the new ids, the items it moved) once the list is read again; nothing
  // when no change was made or the changed save cannot be read.
  std::optional<save::SaveChanged> Put(std::span<const ItemRecord> records);
  // Asks "Remove <title> from <save>?" and on Yes takes the item `id` out of
  // the open save; the list is read again with the row that took its place
  // selected, and the status line says so. Gives what the change did as Put
  // does.
  std::optional<save::SaveChanged> Remove(std::string_view id);

 private:
  Result<save::SaveGame> Read(const std::filesystem::path& path);
  void Take(Result<save::SaveGame> read, const std::filesystem::path& path,
            std::vector<std::uint8_t> bytes);
  // A change planned on the bytes held, checked as a changed file is, then
  // written as a new file under the save's name and held instead.
  Result<save::SaveChanged> ChangeHeld(Result<save::Edit> planned);
  // Reads the open save again after a change; false when it cannot be read,
  // which is shown.
  bool Reread();
  // What the status line and Remove's question say of the save as it was
  // after a change: where it is kept ("the save as it was is kept as
  // single_0.sv.bak."), or for bytes held, that a new save is downloaded.
  std::string Kept(const std::filesystem::path& backup) const;
  // The Save Game window for the open save, with `selected` selected and
  // `status` under the list.
  void Show(std::string selected, std::string status);
  void ShowError(std::string_view title, std::string_view text);

  struct OpenSave {
    std::filesystem::path path;  // the file, or the name of the bytes
    save::SaveGame game;
    // The save's bytes when they were handed over whole; empty for a save
    // read from its file `path`, which Put and Remove change.
    std::vector<std::uint8_t> bytes;
  };

  Ports ports_;
  std::optional<OpenSave> open_;
};

}  // namespace itemview::ui
