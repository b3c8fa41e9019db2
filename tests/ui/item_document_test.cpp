// The item document: where the item came from, and the modified mark and
// undo history that editing keeps.
#include "ui/item_document.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "item/edit.h"

namespace itemview::ui {
namespace {

ItemRecord WithMinDam(std::int32_t value) {
  ItemRecord record;
  record.MinDam = value;
  return record;
}

TEST(ItemDocumentTest, TheSourceGivesTheFormatAndTheFile) {
  ItemDocument document;
  EXPECT_TRUE(document.empty());
  EXPECT_EQ(document.format(), std::nullopt);

  document.Open(WithMinDam(1), BytesSource{"sword.mif", ItemFormat::MIF});
  EXPECT_FALSE(document.empty());
  EXPECT_EQ(document.format(), ItemFormat::MIF);
  EXPECT_EQ(document.file(), std::filesystem::path()) << "bytes have no file";

  document.Saved({"/items/sword.die", ItemFormat::DIE}, {});
  EXPECT_EQ(document.format(), ItemFormat::DIE);
  EXPECT_EQ(document.file(), std::filesystem::path("/items/sword.die"));
  EXPECT_EQ(document.record(), WithMinDam(1));
}

// The edit that sets the record's Minimum Damage to `value`.
Edit MinDamTo(const ItemRecord& record, std::int32_t value) {
  return ParseEdit(record, FindEditable("tbMinDam").value(), std::to_string(value)).value();
}

// Each step: what is done, then the record, the mark, and what there is to
// undo and to redo ("" for nothing), by the names the edits were given.
TEST(ItemDocumentTest, EditsAreMarkedUntilSavedOrUndone) {
  ItemDocument document;
  document.Open(WithMinDam(1), FileSource{"/items/a.itm", ItemFormat::ITM});
  enum class Step { Change2, Change3, Undo, Redo, Save, Open };
  struct Case {
    Step step;
    std::int32_t min_dam;
    bool modified;
    std::string_view undo, redo;
  };
  // clang-format off
  const Case cases[] = {
      {.step = Step::Change2, .min_dam = 2, .modified = true,  .undo = "to 2", .redo = ""},
      {.step = Step::Undo,    .min_dam = 1, .modified = false, .undo = "",     .redo = "to 2"},
      {.step = Step::Undo,    .min_dam = 1, .modified = false, .undo = "",     .redo = "to 2"},  // past the start
      {.step = Step::Redo,    .min_dam = 2, .modified = true,  .undo = "to 2", .redo = ""},
      {.step = Step::Redo,    .min_dam = 2, .modified = true,  .undo = "to 2", .redo = ""},      // past the end
      {.step = Step::Save,    .min_dam = 2, .modified = false, .undo = "to 2", .redo = ""},
      {.step = Step::Change3, .min_dam = 3, .modified = true,  .undo = "to 3", .redo = ""},
      {.step = Step::Undo,    .min_dam = 2, .modified = false, .undo = "to 2", .redo = "to 3"},  // back to the saved one
      {.step = Step::Undo,    .min_dam = 1, .modified = true,  .undo = "",     .redo = "to 2"},  // before it
      {.step = Step::Redo,    .min_dam = 2, .modified = false, .undo = "to 2", .redo = "to 3"},  // the saved one again
      {.step = Step::Undo,    .min_dam = 1, .modified = true,  .undo = "",     .redo = "to 2"},
      {.step = Step::Change2, .min_dam = 2, .modified = true,  .undo = "to 2", .redo = ""},      // the same, edited again
      {.step = Step::Open,    .min_dam = 9, .modified = false, .undo = "",     .redo = ""},
  };
  // clang-format on
  int i = 0;
  for (const Case& c : cases) {
    switch (c.step) {
      case Step::Change2:
        document.Do(MinDamTo(document.record(), 2), "to 2");
        break;
      case Step::Change3:
        document.Do(MinDamTo(document.record(), 3), "to 3");
        break;
      case Step::Undo:
        document.Undo();
        break;
      case Step::Redo:
        document.Redo();
        break;
      case Step::Save:
        document.Saved({"/items/b.die", ItemFormat::DIE}, {});
        break;
      case Step::Open:
        document.Open(WithMinDam(9), FileSource{"/items/c.mif", ItemFormat::MIF});
        break;
    }
    EXPECT_EQ(document.record().MinDam, c.min_dam) << "step " << i;
    EXPECT_EQ(document.modified(), c.modified) << "step " << i;
    EXPECT_EQ(document.UndoText(), c.undo) << "step " << i;
    EXPECT_EQ(document.CanUndo(), !c.undo.empty()) << "step " << i;
    EXPECT_EQ(document.RedoText(), c.redo) << "step " << i;
    EXPECT_EQ(document.CanRedo(), !c.redo.empty()) << "step " << i;
    ++i;
  }
}

}  // namespace
}  // namespace itemview::ui
