/*
 * Holds the shown record, where it came from, and an undo stack of edits. done_ counts the edits
 * in effect, and saved_ is done_ at the last read or write, so modified is true whenever they
 * differ. Open resets both to 0, and Do drops any undone edits before pushing. Undo and Redo move
 * done_ while reverting or reapplying the edit at that index.
 */
#include "ui/item_document.h"

#include <utility>

namespace itemview::ui {

std::optional<ItemFormat> ItemDocument::format() const {
  if (const auto* file = std::get_if<FileSource>(&source_)) return file->format;
  if (const auto* bytes = std::get_if<BytesSource>(&source_)) return bytes->format;
  return std::nullopt;
}

std::filesystem::path ItemDocument::file() const {
  const auto* file = std::get_if<FileSource>(&source_);
  return file ? file->path : std::filesystem::path();
}

void ItemDocument::Open(const ItemRecord& record, ItemSource source,
                        std::vector<std::uint8_t> on_disk) {
  record_ = record;
  source_ = std::move(source);
  on_disk_ = std::move(on_disk);
  edits_.clear();
  done_ = 0;
  saved_ = 0;
}

void ItemDocument::Saved(FileSource file, std::vector<std::uint8_t> on_disk) {
  source_ = std::move(file);
  on_disk_ = std::move(on_disk);
  // After this, modified is false until the next Do, Undo or Redo moves done_ away.
  saved_ = done_;
}

void ItemDocument::Do(Edit edit, std::string what) {
  // An edit below the saved state drops the way back to it.
  if (done_ < saved_) saved_ = kNeverSaved;
  // Undone edits are dropped: with 5 edits and done_ 3, entries 3 and 4 go, so Redo can no longer
  // reach them.
  edits_.erase(edits_.begin() + static_cast<std::ptrdiff_t>(done_), edits_.end());
  Apply(record_, edit);
  edits_.push_back({std::move(edit), std::move(what)});
  ++done_;
}

void ItemDocument::Undo() {
  if (!CanUndo()) return;
  // Decrementing first makes edits_[done_] the last edit that was done.
  --done_;
  Revert(record_, edits_[done_].edit);
}

void ItemDocument::Redo() {
  if (!CanRedo()) return;
  Apply(record_, edits_[done_].edit);
  ++done_;
}

std::string_view ItemDocument::UndoText() const {
  return CanUndo() ? std::string_view(edits_[done_ - 1].what) : std::string_view();
}

std::string_view ItemDocument::RedoText() const {
  return CanRedo() ? std::string_view(edits_[done_].what) : std::string_view();
}

}  // namespace itemview::ui
