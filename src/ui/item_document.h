// The item on screen as a document: its record, where it came from, and
// what editing it did. The presenter keeps one; a new source of items is one
// more kind of ItemSource, an edit one more call of Change.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "item/item_file.h"
#include "item/item_record.h"

namespace itemview::ui {

// A file, read in (or last written in) this format.
struct FileSource {
  std::filesystem::path path;
  ItemFormat format;
  bool operator==(const FileSource&) const = default;
};

// Bytes handed over whole (the web page's file), under the name they came
// with, read in this format.
struct BytesSource {
  std::string name;
  ItemFormat format;
  bool operator==(const BytesSource&) const = default;
};

// An item of a save game: the save's file (or the name of its bytes), the
// item's id in it ("body:head") and its place in words ("head"). It has no
// item format of its own.
struct SaveItemSource {
  std::filesystem::path save;
  std::string id;
  std::string place;
  bool operator==(const SaveItemSource&) const = default;
};

// Where the item came from; nothing before the first item.
using ItemSource = std::variant<std::monostate, FileSource, BytesSource, SaveItemSource>;

class ItemDocument {
 public:
  // No item yet: nothing to save.
  bool empty() const { return std::holds_alternative<std::monostate>(source_); }
  const ItemRecord& record() const { return record_; }
  const ItemSource& source() const { return source_; }
  // The format the item was read in, or written in last; none without an
  // item or for an item of a save.
  std::optional<ItemFormat> format() const;
  // The file the item was read from or written to last; empty for any
  // other source.
  std::filesystem::path file() const;

  // A new item from `source`: unmodified, with nothing to undo. `on_disk`
  // is what its file held when it was read (empty: not known).
  void Open(const ItemRecord& record, ItemSource source, std::vector<std::uint8_t> on_disk = {});
  // The item was written to this file as `on_disk`: it is its source now,
  // unmodified.
  void Saved(FileSource file, std::vector<std::uint8_t> on_disk);
  // What the item's file held when it was read or written last; empty when
  // that is not known, and for any other source.
  const std::vector<std::uint8_t>& on_disk() const { return on_disk_; }

  // An edit: the record as it is now; Undo brings back the one before, and
  // Redo the one Undo took back, until the next edit.
  void Change(const ItemRecord& record);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();
  // Whether the record differs from what was read or written last.
  bool modified() const { return undo_.size() != saved_depth_; }

 private:
  static constexpr std::size_t kNeverSaved = static_cast<std::size_t>(-1);

  ItemRecord record_{};
  ItemSource source_;
  std::vector<ItemRecord> undo_;  // the records before each edit, the last edit's last
  std::vector<ItemRecord> redo_;  // the records Undo took back, the last undone last
  std::size_t saved_depth_ = 0;   // undo_.size() when the record was read or written
  std::vector<std::uint8_t> on_disk_;
};

}  // namespace itemview::ui
