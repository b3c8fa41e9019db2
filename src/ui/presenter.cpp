#include "ui/presenter.h"

#include <array>

#include "io/path_text.h"
#include "item/display.h"
#include "item/field_table.h"
#include "save/save_items.h"
#include "ui/command_line.h"
#include "ui/file_filters.h"
#include "ui/layout.h"

namespace itemview::ui {

namespace {

// The titles of the message boxes, by what they say.
constexpr std::string_view kCannotLoad = "Cannot Load Item";
constexpr std::string_view kCannotSave = "Cannot Save Item";
constexpr std::string_view kNotOpened = "Files Not Opened";
constexpr std::string_view kSaveChanges = "Save Changes";
constexpr std::string_view kOtherFormat = "Other Item Format";
constexpr std::string_view kCannotOpenSave = "Cannot Open Save Game";
constexpr std::string_view kNotExported = "Items Not Exported";

// A save game's name ends in ".sv", in any case.
bool IsSaveName(std::string_view text) { return text.size() >= 3 && LastThreeUpper(text) == ".SV"; }

constexpr std::array kYesNo = {AskPort::Answer::Yes, AskPort::Answer::No};

}  // namespace

void ItemViewPresenter::Form_Load(std::string_view commandLine) {
  if (ports_.register_file_types) ports_.register_file_types();

  // The switch is the whole text, in any case.
  if (ReadStartSwitch(commandLine) == StartSwitch::Setup) {
    ports_.view.Quit();
    return;
  }

  ports_.view.EnableCommand(Command::SaveItem, false, false);  // nothing to save yet
  const MainView::Size screen = ports_.view.ScreenSize();
  ports_.view.SetTop(CentredStart(screen.height, ports_.view.OuterSize().height));
  ports_.view.SetLeft(CentredStart(screen.width, ports_.view.OuterSize().width));

  // A path in double quotes, as Explorer passes a file dropped on the
  // program, is opened without them.
  LoadByLastThree(Unquoted(commandLine));
}

void ItemViewPresenter::Run(Command command) {
  switch (command) {
    case Command::Load:
      return mnLoad_Click();
    case Command::OpenSaveGame:
      return mnOpenSaveGame_Click();
    case Command::SaveItem:
      return mnSaveItem_Click();
    case Command::Exit:
      return mnExit_Click();
    case Command::CopyDescription:
      return ports_.view.CopyText(DescriptionText(CurrentItem()));
    case Command::About:
      return ports_.view.ShowAbout();
    case Command::Internet:
      return ports_.view.ShowSites();
    case Command::Details:
      return ports_.view.ShowDetails(MakeDetails(CurrentItem()));
  }
}

void ItemViewPresenter::LoadByLastThree(std::string_view text) {
  if (IsSaveName(text)) return OpenSaveGame(PathFromUtf8(text));
  if (const auto format = FormatFromExtension(LastThreeUpper(text)))
    LoadAndShow(*format, PathFromUtf8(text));
}

bool ItemViewPresenter::Droppable(const std::filesystem::path& file) {
  return FormatFromPath(file).has_value() || IsSaveName(PathText(file.extension()));
}

ItemViewPresenter::DropPlan ItemViewPresenter::PlanDrop(
    const std::vector<std::filesystem::path>& files) {
  DropPlan plan;
  std::string others;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!plan.open && Droppable(files[i])) {
      plan.open = i;
    } else {
      others += '\n';
      others += PathText(files[i]);
    }
  }
  if (!others.empty())
    plan.warning = (plan.open ? "One item opens at a time. These files were not opened:"
                              : "These are not item files (" + ExtensionList(".", ", ", ", ") +
                                    ") or saves (.sv) and were not opened:") +
                   others;
  return plan;
}

void ItemViewPresenter::Drop(const std::vector<std::filesystem::path>& files) {
  const DropPlan plan = PlanDrop(files);
  if (plan.open) {
    const std::filesystem::path& file = files[*plan.open];
    if (const auto format = FormatFromPath(file))
      LoadAndShow(*format, file);
    else
      OpenSaveGame(file);
  }
  if (!plan.warning.empty())
    ports_.messages.ShowMessage(MessageBoxPort::Kind::Warning, kNotOpened, plan.warning);
}

void ItemViewPresenter::mnLoad_Click() {
  const FileDialog::Choice choice = ports_.dialog.Show(FileDialog::Form::Open, ItemFolder(), {}, 0);
  if (choice.file_name.empty()) return;
  const auto filter = FilterAt(FileDialog::Form::Open, choice.filter_index);
  if (!filter) return;
  const auto format = filter->format ? filter->format : FormatFromPath(choice.file_name);
  if (!format) {
    return ShowError(kCannotLoad, PathText(choice.file_name) + ": the name does not end in " +
                                      ExtensionList(".", ", ", " or "));
  }
  LoadAndShow(*format, choice.file_name);
}

void ItemViewPresenter::mnOpenSaveGame_Click() {
  const std::filesystem::path folder = save_ ? save_->path.parent_path() : ItemFolder();
  const FileDialog::Choice choice = ports_.dialog.Show(FileDialog::Form::OpenSave, folder, {}, 0);
  if (!choice.file_name.empty()) OpenSaveGame(choice.file_name);
}

void ItemViewPresenter::OpenSaveGame(const std::filesystem::path& path) {
  // One byte more than any save, so that a larger file is refused.
  const auto read = ports_.files.Read(path, save::kMaxSaveSize + 1);
  if (!read) return ShowError(kCannotOpenSave, read.error().Message());
  TakeSave(read.value(), path);
}

void ItemViewPresenter::OpenSaveGame(std::span<const std::uint8_t> bytes, std::string_view name) {
  TakeSave(bytes, PathFromUtf8(name));
}

void ItemViewPresenter::TakeSave(std::span<const std::uint8_t> bytes,
                                 const std::filesystem::path& path) {
  auto read = save::ReadNamedSave(bytes, PathText(path));
  if (!read) return ShowError(kCannotOpenSave, read.error().Message());
  save_ = OpenedSave{path, std::move(read.value())};
  ports_.view.ShowSaveGame(MakeSaveWindow(save_->game, PathText(path.filename())));
}

// The one place where an item of a save becomes the current item.
void ItemViewPresenter::ShowSaveItem(std::string_view id) {
  if (!save_) return;
  const save::SaveItem* item = save::FindItem(save_->game, id);
  if (item == nullptr || !item->extractable) return;
  if (document_.empty()) ports_.view.EnableCommand(Command::SaveItem, true, false);
  document_.Open(item->record, SaveItemSource{save_->path, item->id});
  ShowItem();
}

void ItemViewPresenter::ExportAll() {
  if (!save_) return;
  const FileDialog::Choice choice =
      ports_.dialog.Show(FileDialog::Form::Folder, save_->path.parent_path(), {}, 0);
  if (choice.file_name.empty()) return;
  std::vector<const save::SaveItem*> items;
  for (const save::SaveItem& item : save_->game.items)
    if (item.extractable) items.push_back(&item);
  const auto failures = save::ExtractItems(
      items, save_->path, choice.file_name, ItemFormat::ITM,
      [this](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
        return ports_.files.WriteSafely(path, bytes);
      });
  if (failures.empty()) return;
  std::string text = std::to_string(failures.size()) + " of " + std::to_string(items.size()) +
                     " items were not exported:";
  for (const Error& failure : failures) text.append(1, '\n').append(failure.Message());
  ShowError(kNotExported, text);
}

std::filesystem::path ItemViewPresenter::ItemFolder() const {
  if (const auto* item = std::get_if<SaveItemSource>(&document_.source()))
    return item->save.parent_path();
  return document_.file().parent_path();
}

std::filesystem::path ItemViewPresenter::SuggestedName(ItemFormat format) const {
  if (const auto* source = std::get_if<SaveItemSource>(&document_.source())) {
    if (save_ && save_->path == source->save)
      if (const save::SaveItem* item = save::FindItem(save_->game, source->id))
        return PathFromUtf8(save::ExtractName(*item, format));
    return {};
  }
  return document_.file().filename();
}

void ItemViewPresenter::mnSaveItem_Click() {
  if (!document_.empty()) SaveAs();
}

void ItemViewPresenter::mnExit_Click() {
  if (MayClose()) ports_.view.Quit();
}

bool ItemViewPresenter::MayClose() {
  if (!document_.modified()) return true;
  static constexpr std::array kChoices = {AskPort::Answer::Save, AskPort::Answer::Discard,
                                          AskPort::Answer::Cancel};
  const std::string name = Windows1252ToUtf8(DisplayText(CurrentItem(), BoxId("tbIname").field()));
  const AskPort::Answer answer = ports_.ask.Ask(
      kSaveChanges, "Save the changes to " + (name.empty() ? "the item" : name) + "?", kChoices);
  if (answer == AskPort::Answer::Save) return SaveAs();
  return answer == AskPort::Answer::Discard;  // Cancel keeps the window open
}

bool ItemViewPresenter::SaveAs() {
  // The dialog starts at the item's file, with the filter of its format; an
  // item of a save starts beside the save, named as extract names it, as ITM.
  const ItemFormat current = document_.format().value_or(ItemFormat::ITM);
  const FileDialog::Choice choice =
      ports_.dialog.Show(FileDialog::Form::Save, ItemFolder(), SuggestedName(current),
                         FilterIndexOf(FileDialog::Form::Save, current));
  if (choice.file_name.empty()) return false;
  const auto filter = FilterAt(FileDialog::Form::Save, choice.filter_index);
  if (!filter) return false;
  // A name that ends in a format's extension is written in that format; the
  // filter decides for any other name.
  const ItemFormat format = FormatFromPath(choice.file_name).value_or(*filter->format);
  const Status saved = ports_.files.WriteSafely(choice.file_name, FileImage(format, CurrentItem()));
  if (!saved) {
    ShowError(kCannotSave, saved.error().Message());
    return false;
  }
  document_.Saved({choice.file_name, format});
  return true;
}

void ItemViewPresenter::LoadAndShow(ItemFormat format, const std::filesystem::path& path) {
  auto read = ports_.files.Read(path, FileLength(format));
  if (!read) return ShowError(kCannotLoad, read.error().Message());
  const ItemFormat chosen = FormatToOpen(format, read.value());
  if (chosen != format) {
    read = ports_.files.Read(path, FileLength(chosen));
    if (!read) return ShowError(kCannotLoad, read.error().Message());
  }
  Take(chosen, read.value(), PathText(path), FileSource{path, chosen});
}

void ItemViewPresenter::Open(ItemFormat format, std::span<const std::uint8_t> bytes,
                             std::string_view name) {
  const ItemFormat chosen = FormatToOpen(format, bytes);
  Take(chosen, bytes, name, BytesSource{std::string(name), chosen});
}

ItemFormat ItemViewPresenter::FormatToOpen(ItemFormat asked, std::span<const std::uint8_t> bytes) {
  // DIE has no header of its own: bytes that begin with another format's
  // would show that header as the record.
  const auto real = FormatFromHeader(bytes);
  if (asked != ItemFormat::DIE || !real) return asked;
  const std::string question = "This file is " + AFileOf(*real) + ". Open it as one?";
  return ports_.ask.Ask(kOtherFormat, question, kYesNo) == AskPort::Answer::Yes ? *real : asked;
}

void ItemViewPresenter::Take(ItemFormat format, std::span<const std::uint8_t> bytes,
                             std::string_view name, ItemSource source) {
  Result<ItemRecord> parsed = Parse(format, bytes);
  if (!parsed) {
    // The item, the boxes and the title stay as they were.
    Error error = parsed.error();
    error.path = name;
    if (error.code != ErrorCode::InvalidFormat) return ShowError(kCannotLoad, error.Message());
    // The program's own words first, then the file, and what it is instead.
    std::string text = error.reason + "\n" + error.path;
    if (const auto other = FormatFromHeader(bytes))
      text += ": This file is a " + std::string(Info(*other).description) + ".";
    return ShowError(kCannotLoad, text);
  }
  if (document_.empty()) ports_.view.EnableCommand(Command::SaveItem, true, false);
  document_.Open(parsed.value(), std::move(source));
  ShowItem();
}

void ItemViewPresenter::ShowError(std::string_view title, std::string_view text) {
  ports_.messages.ShowMessage(MessageBoxPort::Kind::Error, title, text);
}

void ItemViewPresenter::ShowItem() {
  const ItemRecord& item = CurrentItem();
  std::string title = TitleFor(Windows1252ToUtf8(DisplayText(item, BoxId("tbIname").field())));
  // An item of a save is named by the save and its place there too.
  if (const auto* source = std::get_if<SaveItemSource>(&document_.source()))
    title.append(" (").append(PathText(source->save.filename())).append(", ").append(source->id) +=
        ')';
  ports_.view.SetTitle(title);
  for (const BoxId box : kShowItemOrder)
    ports_.view.SetBoxText(box, Windows1252ToUtf8(DisplayText(item, box.field())));
  ports_.view.RefreshDetails(MakeDetails(item));
}

}  // namespace itemview::ui
