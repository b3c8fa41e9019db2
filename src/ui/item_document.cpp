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
  undo_.clear();
  redo_.clear();
  saved_depth_ = 0;
}

void ItemDocument::Saved(FileSource file, std::vector<std::uint8_t> on_disk) {
  source_ = std::move(file);
  on_disk_ = std::move(on_disk);
  saved_depth_ = undo_.size();
}

void ItemDocument::Change(const ItemRecord& record) {
  // An edit below the saved state drops the way back to it.
  if (undo_.size() < saved_depth_) saved_depth_ = kNeverSaved;
  undo_.push_back(record_);
  redo_.clear();
  record_ = record;
}

void ItemDocument::Undo() {
  if (undo_.empty()) return;
  redo_.push_back(record_);
  record_ = undo_.back();
  undo_.pop_back();
}

void ItemDocument::Redo() {
  if (redo_.empty()) return;
  undo_.push_back(record_);
  record_ = redo_.back();
  redo_.pop_back();
}

}  // namespace itemview::ui
