#include "ui/save_game_session.h"

#include <string>
#include <utility>
#include <vector>

#include "io/path_text.h"
#include "save/save_items.h"
#include "ui/save_window.h"

namespace itemview::ui {

namespace {

// The titles of the message boxes, by what they say.
constexpr std::string_view kCannotOpenSave = "Cannot Open Save Game";
constexpr std::string_view kNotExported = "Items Not Exported";
constexpr std::string_view kExported = "Items Exported";

}  // namespace

void SaveGameSession::Open(const std::filesystem::path& path) {
  // One byte more than any save, so that a larger file is refused.
  const auto read = ports_.files.Read(path, save::kMaxSaveSize + 1);
  if (!read) return ShowError(kCannotOpenSave, read.error().Message());
  Take(read.value(), path);
}

void SaveGameSession::Open(std::span<const std::uint8_t> bytes, std::string_view name) {
  Take(bytes, PathFromUtf8(name));
}

void SaveGameSession::Take(std::span<const std::uint8_t> bytes, const std::filesystem::path& path) {
  auto read = save::ReadNamedSave(bytes, PathText(path));
  if (!read) return ShowError(kCannotOpenSave, read.error().Message());
  open_ = OpenSave{path, std::move(read.value())};
  ports_.view.ShowSaveGame(MakeSaveWindow(open_->game, PathText(path.filename())));
}

const save::SaveItem* SaveGameSession::Extractable(std::string_view id) const {
  if (!open_) return nullptr;
  const save::SaveItem* item = save::FindItem(open_->game, id);
  return item != nullptr && item->extractable ? item : nullptr;
}

std::filesystem::path SaveGameSession::SuggestedName(const SaveItemSource& item,
                                                     ItemFormat format) const {
  if (!open_ || open_->path != item.save) return {};
  const save::SaveItem* found = save::FindItem(open_->game, item.id);
  return found != nullptr ? PathFromUtf8(save::ExtractName(*found, format))
                          : std::filesystem::path();
}

void SaveGameSession::ExportAll() {
  if (!open_) return;
  const FileDialog::Choice choice =
      ports_.dialog.Show(FileDialog::Form::Folder, open_->path.parent_path(), {}, 0);
  if (choice.file_name.empty()) return;
  std::vector<const save::SaveItem*> items;
  for (const save::SaveItem& item : open_->game.items)
    if (item.extractable) items.push_back(&item);
  const auto failures = save::ExtractItems(
      items, open_->path, choice.file_name, ItemFormat::ITM,
      [this](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
        return ports_.files.WriteSafely(path, bytes);
      });
  if (failures.empty()) {
    const std::string count =
        std::to_string(items.size()) + (items.size() == 1 ? " item" : " items");
    return ports_.messages.ShowMessage(MessageBoxPort::Kind::Information, kExported,
                                       count + " written to " + PathText(choice.file_name));
  }
  std::string text = std::to_string(failures.size()) + " of " + std::to_string(items.size()) +
                     " items were not exported:";
  for (const Error& failure : failures) text.append(1, '\n').append(failure.Message());
  ShowError(kNotExported, text);
}

void SaveGameSession::ShowError(std::string_view title, std::string_view text) {
  ports_.messages.ShowMessage(MessageBoxPort::Kind::Error, title, text);
}

}  // namespace itemview::ui
