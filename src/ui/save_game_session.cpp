#include "ui/save_game_session.h"

#include <string>
#include <utility>
#include <variant>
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
  Take(save::ReadSaveFile(path,
                          [this](const std::filesystem::path& file, std::size_t count) {
                            return ports_.files.Read(file, count);
                          }),
       path);
}

void SaveGameSession::Open(std::span<const std::uint8_t> bytes, std::string_view name) {
  Take(save::ReadNamedSave(bytes, name), PathFromUtf8(name));
}

void SaveGameSession::Take(Result<save::SaveGame> read, const std::filesystem::path& path) {
  if (!read) return ShowError(kCannotOpenSave, read.error().Message());
  open_ = OpenSave{path, std::move(read.value())};
  ports_.view.ShowSaveGame(MakeSaveWindow(open_->game, PathText(path.filename())));
}

Result<const save::SaveItem*> SaveGameSession::Extractable(std::string_view id) const {
  if (!open_) return Error{ErrorCode::UnknownField, std::string(id), "no save is open"};
  return save::ExtractableItem(open_->game, id);
}

std::filesystem::path SaveGameSession::SuggestedName(const SaveItemSource& item,
                                                     ItemFormat format) const {
  if (!open_ || open_->path != item.save) return {};
  const save::SaveItem* found = save::FindItem(open_->game, item.id);
  return found != nullptr ? PathFromUtf8(save::ExtractName(*found, format))
                          : std::filesystem::path();
}

game::Rules SaveGameSession::RulesOf(const ItemSource& source) const {
  const auto* item = std::get_if<SaveItemSource>(&source);
  if (item == nullptr || !open_ || open_->path != item->save) return {};
  const save::SaveItem* found = save::FindItem(open_->game, item->id);
  return found != nullptr ? save::RulesOf(open_->game, *found) : game::Rules{};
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
        return ports_.files.WriteNew(path, bytes);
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
