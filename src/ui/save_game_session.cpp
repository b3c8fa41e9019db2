/*
 * Keeps at most one open save in `open_` and drives the Save Game window through the ports. A save
 * is either read from its file (its `bytes` empty) or held as bytes handed over whole. `Open` goes
 * through `Take`, which replaces `open_` only when the read succeeded. `Put` and `Remove` change
 * the file directly for a file-backed save; for held bytes they plan the change and let
 * `ChangeHeld` check it, write it as a new file and hold it. Either way `Reread` then replaces
 * `game`, and `Show` redraws the list with a status line that `Kept` ends.
 */
#include "ui/save_game_session.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "io/path_text.h"
#include "item/display.h"
#include "save/put_items.h"
#include "save/save_items.h"
#include "ui/save_window.h"

namespace itemview::ui {

namespace {

// The titles of the message boxes, by what they say.
constexpr std::string_view kCannotOpenSave = "Cannot Open Save Game";
constexpr std::string_view kNotExported = "Items Not Exported";
constexpr std::string_view kExported = "Items Exported";
constexpr std::string_view kNotPut = "Item Not Put Into Save";
constexpr std::string_view kRemove = "Remove From Save";
constexpr std::string_view kNotRemoved = "Item Not Removed";

// The text with its first letter a capital: a phrase that begins a sentence.
std::string Capitalized(std::string text) {
  // Only an ASCII lowercase first letter changes: "the new save is downloaded..." becomes "The new
  // save is downloaded...", so `Kept`'s phrase can start a sentence in Remove's question.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

// Empty bytes mark the save as one read from its file, which `Put`, `Remove`, `Kept` and `Reread`
// all test.
void SaveGameSession::Open(const std::filesystem::path& path) { Take(Read(path), path, {}); }

Result<save::SaveGame> SaveGameSession::Read(const std::filesystem::path& path) {
  // The save is read through the Files port, with the count of bytes asked for, not from the file
  // system directly.
  return save::ReadSaveFile(path, [this](const std::filesystem::path& file, std::size_t count) {
    return ports_.files.Read(file, count);
  });
}

void SaveGameSession::Open(std::span<const std::uint8_t> bytes, std::string_view name) {
  Take(save::ReadNamedSave(bytes, name), PathFromUtf8(name), {bytes.begin(), bytes.end()});
}

void SaveGameSession::Take(Result<save::SaveGame> read, const std::filesystem::path& path,
                           std::vector<std::uint8_t> bytes) {
  // Returning before `open_` is assigned leaves any save open before, and its window, as they
  // were.
  if (!read) return ShowError(kCannotOpenSave, read.error().Message());
  open_ = OpenSave{path, std::move(read.value()), std::move(bytes)};
  // An empty selection selects the first row, and the status line starts empty.
  Show({}, {});
}

// Order matters here: the plan is checked before anything is written, and the held bytes are
// replaced only after the write succeeded. A failed check or write therefore leaves `bytes`
// matching `game`. No backup path is given, because `Kept` names none for held bytes.
Result<save::SaveChanged> SaveGameSession::ChangeHeld(Result<save::Edit> planned) {
  if (!planned) return planned.error();
  save::Edit& edit = planned.value();
  if (Status checked = save::CheckChangedSave(open_->path, open_->bytes, edit.bytes, edit.check);
      !checked)
    return checked.error();
  if (Status written = ports_.files.WriteNew(open_->path, edit.bytes); !written)
    return written.error();
  open_->bytes = std::move(edit.bytes);
  return save::SaveChanged{std::move(edit.ids), std::move(edit.moved), {}};
}

std::string SaveGameSession::Kept(const std::filesystem::path& backup) const {
  // For a path "saves/single_0.sv" the name is "single_0.sv".
  const std::string name = PathText(open_->path.filename());
  if (!open_->bytes.empty())
    return "the new save is downloaded as " + name + "; the file you opened is not changed.";
  return "the save as it was is kept as " + PathText(backup.filename()) + ".";
}

bool SaveGameSession::Reread() {
  // Held bytes are read again under the path's text as their name, as `Open` read them.
  auto read = open_->bytes.empty() ? Read(open_->path)
                                   : save::ReadNamedSave(open_->bytes, PathText(open_->path));
  if (!read) {
    ShowError(kCannotOpenSave, read.error().Message());
    // With `open_` empty, `game()` gives null, and later `Put` and `Remove` return nothing.
    open_.reset();  // what the list showed is no longer the file's
    return false;
  }
  open_->game = std::move(read.value());
  return true;
}

void SaveGameSession::Show(std::string selected, std::string status) {
  SaveWindow window = MakeSaveWindow(open_->game, PathText(open_->path.filename()));
  window.selected = std::move(selected);
  window.status = std::move(status);
  ports_.view.ShowSaveGame(window);
}

std::optional<save::SaveChanged> SaveGameSession::Put(std::span<const ItemRecord> records) {
  if (!open_ || records.empty()) return std::nullopt;
  // A file-backed save is changed in its file by `save::PutItems`; held bytes go through
  // `ChangeHeld`.
  auto put =
      open_->bytes.empty()
          ? save::PutItems(open_->path, records, {})
          : ChangeHeld(save::PlanPutItems(open_->path, open_->bytes, open_->game, records, {}));
  if (!put) {
    ShowError(kNotPut, put.error().Message());
    return std::nullopt;
  }
  if (!Reread()) return std::nullopt;
  // The new items in the list's words; one is named with its place.
  const std::vector<std::string>& ids = put.value().ids;
  std::string status;
  // The titles are joined with ", ", and an id stands in where the reread save has no such item,
  // e.g. "Cap, Short Bow put into single_0.sv".
  for (const std::string& id : ids) {
    const save::SaveItem* item = save::FindItem(open_->game, id);
    status.append(status.empty() ? "" : ", ")
        .append(item != nullptr ? Windows1252ToUtf8(save::TitleOf(*item).text) : id);
  }
  status += " put into " + PathText(open_->path.filename());
  // The place is added only when exactly one item went in and it is found.
  if (const save::SaveItem* item = save::FindItem(open_->game, ids.front());
      ids.size() == 1 && item != nullptr)
    status += ", " + save::Place(*item);
  Show(ids.front(), status + "; " + Kept(put.value().backup));
  return std::move(put.value());
}

std::optional<save::SaveChanged> SaveGameSession::Remove(std::string_view id) {
  if (!open_) return std::nullopt;
  const std::vector<save::SaveItem>& items = open_->game.items;
  // The item is looked up before asking: an id not in the save returns nothing, with no question
  // and no message.
  const auto item = std::find_if(items.begin(), items.end(),
                                 [id](const save::SaveItem& each) { return each.id == id; });
  if (item == items.end()) return std::nullopt;
  const std::string title = Windows1252ToUtf8(save::TitleOf(*item).text);
  const std::string name = PathText(open_->path.filename());
  static constexpr std::array kYesNo = {AskPort::Answer::Yes, AskPort::Answer::No};
  // A save held as bytes keeps no copy: its file is not changed.
  const std::filesystem::path backup =
      open_->bytes.empty() ? save::FreeBackupName(open_->path) : std::filesystem::path();
  if (ports_.ask.Ask(kRemove,
                     "Remove " + title + " from " + name + "? " + Capitalized(Kept(backup)),
                     kYesNo) != AskPort::Answer::Yes)
    return std::nullopt;
  // The list's rows are the save's items in order: the row that takes the
  // removed one's place is selected.
  const auto row = static_cast<std::size_t>(item - items.begin());
  const std::array ids = {std::string(id)};
  auto removed =
      open_->bytes.empty()
          ? save::RemoveItems(open_->path, ids)
          : ChangeHeld(save::PlanRemoveItems(open_->path, open_->bytes, open_->game, ids));
  if (!removed) {
    ShowError(kNotRemoved, removed.error().Message());
    return std::nullopt;
  }
  if (!Reread()) return std::nullopt;
  const std::vector<save::SaveItem>& now = open_->game.items;
  // Selecting min(row, size-1): removing index 2 of 5 selects the new index 2, the item that
  // followed; removing the last (index 4) selects index 3. An empty save selects nothing.
  Show(now.empty() ? std::string() : now[std::min(row, now.size() - 1)].id,
       title + " removed from " + name + "; " + Kept(removed.value().backup));
  return std::move(removed.value());
}

Result<const save::SaveItem*> SaveGameSession::Extractable(std::string_view id) const {
  // With no save open, the error names the id and says so.
  if (!open_) return Error{ErrorCode::UnknownField, std::string(id), "no save is open"};
  return save::ExtractableItem(open_->game, id);
}

std::filesystem::path SaveGameSession::SuggestedName(const SaveItemSource& item,
                                                     ItemFormat format) const {
  // The suggested name is empty when the item came from another save, or its id is no longer in
  // the open one.
  if (!open_ || open_->path != item.save) return {};
  const save::SaveItem* found = save::FindItem(open_->game, item.id);
  return found != nullptr ? PathFromUtf8(save::ExtractName(*found, format))
                          : std::filesystem::path();
}

game::Rules SaveGameSession::RulesOf(const ItemSource& source) const {
  // An item taken out of a save carries its own rules, so no save needs to be open for it.
  if (const auto* removed = std::get_if<RemovedItemSource>(&source)) return removed->rules;
  const auto* item = std::get_if<SaveItemSource>(&source);
  if (item == nullptr || !open_ || open_->path != item->save) return {};
  const save::SaveItem* found = save::FindItem(open_->game, item->id);
  return found != nullptr ? save::RulesOf(open_->game, *found) : game::Rules{};
}

void SaveGameSession::ExportAll() {
  if (!open_) return;
  const FileDialog::Choice choice =
      ports_.dialog.Show(FileDialog::Form::Folder, open_->path.parent_path(), {}, 0);
  // An empty name means the folder dialog was cancelled: nothing is written and nothing is shown.
  if (choice.file_name.empty()) return;
  std::vector<const save::SaveItem*> items;
  for (const save::SaveItem& item : open_->game.items)
    if (item.extractable) items.push_back(&item);
  const auto failures = save::ExtractItems(
      items, open_->path, choice.file_name, ItemFormat::ITM,
      [this](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
        return ports_.files.WriteNew(path, bytes);
      });
  if (failures.empty()) {
    // For example, 1 gives "1 item" and 3 gives "3 items". With no item that can be taken out,
    // this still reports "0 items written".
    const std::string count =
        std::to_string(items.size()) + (items.size() == 1 ? " item" : " items");
    return ports_.messages.ShowMessage(MessageBoxPort::Kind::Information, kExported,
                                       count + " written to " + PathText(choice.file_name));
  }
  // For example, "2 of 5 items were not exported:" followed by each failure's message on a line of
  // its own.
  std::string text = std::to_string(failures.size()) + " of " + std::to_string(items.size()) +
                     " items were not exported:";
  for (const Error& failure : failures) text.append(1, '\n').append(failure.Message());
  ShowError(kNotExported, text);
}

void SaveGameSession::ShowError(std::string_view title, std::string_view text) {
  ports_.messages.ShowMessage(MessageBoxPort::Kind::Error, title, text);
}

}  // namespace itemview::ui
