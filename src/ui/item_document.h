// The item on screen as a document: its record, where it came from, and
// the edits done to it, as commands on one undo stack. The presenter keeps
// one; a new source of items is one more kind of ItemSource, an edit one more
// call of Do.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/recreate.h"
#include "item/edit.h"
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

// An item of a save taken out of it while on screen: the save it was in,
// the name Save As suggests for it (as `itemtool extract` named it there),
// and the rules of that save. It is in no file, and no longer in the save.
struct RemovedItemSource {
  std::filesystem::path save;
  std::filesystem::path name;
  game::Rules rules;
  bool operator==(const RemovedItemSource&) const = default;
};

// Where the item came from; nothing before the first item.
using ItemSource =
    std::variant<std::monostate, FileSource, BytesSource, SaveItemSource, RemovedItemSource>;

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
  // The item is known by `source` now (its save moved it, or took it out):
  // the record, its edits and whether it has changes stay as they are.
  void MovedTo(ItemSource source) { source_ = std::move(source); }
  // What the item's file held when it was read or written last; empty when
  // that is not known, and for any other source.
  const std::vector<std::uint8_t>& on_disk() const { return on_disk_; }

  // An edit, done to the record and pushed on the undo stack as `what` it
  // changes, in words ("Minimum Damage"): Undo reverts the last one done,
  // Redo does again the last one undone, until the next edit.
  void Do(Edit edit, std::string what);
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < edits_.size(); }
  void Undo();
  void Redo();
  // What Undo and Redo would change, in words; empty when there is nothing.
  std::string_view UndoText() const;
  std::string_view RedoText() const;
  // Whether the record differs from what was read or written last.
  bool modified() const { return done_ != saved_; }

 private:
  static constexpr std::size_t kNeverSaved = static_cast<std::size_t>(-1);

  struct Step {
    Edit edit;
    std::string what;
  };

  ItemRecord record_{};
  ItemSource source_;
  std::vector<Step> edits_;  // the stack, the oldest first
  std::size_t done_ = 0;     // how many of them are done; the others were undone
  std::size_t saved_ = 0;    // done_ when the record was read or written
  std::vector<std::uint8_t> on_disk_;
};

}  // namespace itemview::ui
