// The item document: where the item came from, and the modified mark and
// undo history that editing keeps.
#include "ui/item_document.h"

#include <gtest/gtest.h>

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

// Each step: what is done, then the record, the mark and whether there is
// something to undo and to redo.
TEST(ItemDocumentTest, EditsAreMarkedUntilSavedOrUndone) {
  ItemDocument document;
  document.Open(WithMinDam(1), FileSource{"/items/a.itm", ItemFormat::ITM});
  enum class Step { Change2, Change3, Undo, Redo, Save, Open };
  struct Case {
    Step step;
    std::int32_t min_dam;
    bool modified, can_undo, can_redo;
  };
  // clang-format off
  const Case cases[] = {
      {.step = Step::Change2, .min_dam = 2, .modified = true,  .can_undo = true,  .can_redo = false},
      {.step = Step::Undo,    .min_dam = 1, .modified = false, .can_undo = false, .can_redo = true},
      {.step = Step::Undo,    .min_dam = 1, .modified = false, .can_undo = false, .can_redo = true},   // past the start
      {.step = Step::Redo,    .min_dam = 2, .modified = true,  .can_undo = true,  .can_redo = false},
      {.step = Step::Redo,    .min_dam = 2, .modified = true,  .can_undo = true,  .can_redo = false},  // past the end
      {.step = Step::Save,    .min_dam = 2, .modified = false, .can_undo = true,  .can_redo = false},
      {.step = Step::Change3, .min_dam = 3, .modified = true,  .can_undo = true,  .can_redo = false},
      {.step = Step::Undo,    .min_dam = 2, .modified = false, .can_undo = true,  .can_redo = true},   // back to the saved one
      {.step = Step::Undo,    .min_dam = 1, .modified = true,  .can_undo = false, .can_redo = true},   // before it
      {.step = Step::Redo,    .min_dam = 2, .modified = false, .can_undo = true,  .can_redo = true},   // the saved one again
      {.step = Step::Undo,    .min_dam = 1, .modified = true,  .can_undo = false, .can_redo = true},
      {.step = Step::Change2, .min_dam = 2, .modified = true,  .can_undo = true,  .can_redo = false},  // the same, edited again
      {.step = Step::Open,    .min_dam = 9, .modified = false, .can_undo = false, .can_redo = false},
  };
  // clang-format on
  int i = 0;
  for (const Case& c : cases) {
    switch (c.step) {
      case Step::Change2:
        document.Change(WithMinDam(2));
        break;
      case Step::Change3:
        document.Change(WithMinDam(3));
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
    EXPECT_EQ(document.CanUndo(), c.can_undo) << "step " << i;
    EXPECT_EQ(document.CanRedo(), c.can_redo) << "step " << i;
    ++i;
  }
}

}  // namespace
}  // namespace itemview::ui
