#include "ui/presenter.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <variant>

#include "io/path_text.h"
#include "item/display.h"
#include "item/edit.h"
#include "item/field_table.h"
#include "item/game_layout.h"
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
constexpr std::string_view kNotPut = "Item Not Put Into Save";

constexpr std::array kYesNo = {AskPort::Answer::Yes, AskPort::Answer::No};

std::string NoFormatInName(const std::filesystem::path& path) {
  return PathText(path) + ": the format cannot be told from the name, which does not end in " +
         ExtensionList(".", ", ", " or ");
}

}  // namespace

void ItemViewPresenter::Form_Load(std::string_view commandLine) {
  if (ports_.register_file_types) ports_.register_file_types();

  // The switch is the whole text, in any case.
  if (ReadStartSwitch(commandLine) == StartSwitch::Setup) {
    if (ports_.application != nullptr) ports_.application->Quit();
    return;
  }

  ShowState();  // nothing to save or edit yet
  if (WindowPlacement* placement = ports_.placement) {
    const WindowPlacement::Size screen = placement->ScreenSize();
    placement->SetTop(CentredStart(screen.height, placement->OuterSize().height));
    placement->SetLeft(CentredStart(screen.width, placement->OuterSize().width));
  }

  // A path in double quotes, as Explorer passes a file dropped on the
  // program, is opened without them.
  LoadByLastThree(Unquoted(commandLine));
}

void ItemViewPresenter::Run(Command command) {
  // The clipboard and the small windows are the application's: none on the page.
  Application* application = ports_.application;
  switch (command) {
    case Command::Load:
      return mnLoad_Click();
    case Command::Save:
      return mnSave_Click();
    case Command::OpenSaveGame:
      return mnOpenSaveGame_Click();
    case Command::SaveAs:
      return mnSaveItem_Click();
    case Command::Exit:
      return mnExit_Click();
    case Command::Undo:
      return mnUndo_Click();
    case Command::Redo:
      return mnRedo_Click();
    case Command::EditMode:
      return mnEditItem_Click();
    case Command::Details:
      return mnDetails_Click();
    case Command::CopyDescription:
      // Disabled, its shortcut key too, until there is an item.
      if (application != nullptr && !document_.empty())
        application->CopyText(DescriptionText(CurrentItem()));
      return;
    case Command::About:
      if (application != nullptr) application->ShowAbout();
      return;
    case Command::Internet:
      if (application != nullptr) application->ShowSites();
      return;
  }
}

void ItemViewPresenter::mnDetails_Click() {
  // Opens the Details window, or closes it again.
  details_open_ = !details_open_;
  if (details_open_)
    ports_.details.ShowDetails(MakeDetails(CurrentItem(), saves_.RulesOf(document_.source())));
  else
    ports_.details.CloseDetails();
  ports_.view.EnableCommand(Command::Details, true, details_open_);
}

void ItemViewPresenter::DetailsClosed() {
  if (!details_open_) return;  // closed by its command, which said so
  details_open_ = false;
  ports_.view.EnableCommand(Command::Details, true, false);
}

void ItemViewPresenter::LoadByLastThree(std::string_view text) {
  if (save::IsSaveName(text)) return saves_.Open(PathFromUtf8(text));
  const std::filesystem::path path = PathFromUtf8(text);
  if (const auto format = FormatFromExtension(LastThreeUpper(text))) {
    if (MayDiscard()) LoadAndShow(*format, path);
    return;
  }
  // A file that is there, but whose name tells no format; any other text
  // is no file and is ignored.
  if (!text.empty() && ports_.files.Read(path, 0)) ShowError(kCannotLoad, NoFormatInName(path));
}

bool ItemViewPresenter::Droppable(const std::filesystem::path& file) {
  return FormatFromPath(file).has_value() || save::IsSaveName(PathText(file.extension()));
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
    if (const auto format = FormatFromPath(file)) {
      if (MayDiscard()) LoadAndShow(*format, file);
    } else {
      saves_.Open(file);
    }
  }
  if (!plan.warning.empty())
    ports_.messages.ShowMessage(MessageBoxPort::Kind::Warning, kNotOpened, plan.warning);
}

Result<ItemRecord> ItemViewPresenter::ReadItemFile(const std::filesystem::path& path,
                                                   ItemFormat format) {
  const auto read = ports_.files.Read(path, FileLength(format));
  if (!read) return read.error();
  return ParseFile(format, path, read.value());
}

void ItemViewPresenter::PutIntoSave() {
  if (saves_.game() == nullptr) return;
  if (!document_.empty()) {
    const std::array records = {CurrentItem()};
    return Follow(saves_.Put(records), std::nullopt);
  }
  const FileDialog::Choice choice =
      ports_.dialog.Show(FileDialog::Form::Open, saves_.path().parent_path(), {}, 0);
  if (!choice.file_name.empty()) DropOnSave({choice.file_name});
}

SaveWindowHandlers ItemViewPresenter::SaveHandlers() {
  return {.choose = [this](const std::string& id) { return ShowSaveItem(id); },
          .export_all = [this] { saves_.ExportAll(); },
          .put = [this] { PutIntoSave(); },
          .remove = [this](const std::string& id) { RemoveFromSave(id); },
          .drop = [this](const std::vector<std::filesystem::path>& files) { DropOnSave(files); }};
}

void ItemViewPresenter::DropOnSave(const std::vector<std::filesystem::path>& files) {
  std::vector<ItemRecord> records;
  std::string others;
  for (const std::filesystem::path& file : files) {
    const auto format = FormatFromPath(file);
    if (!format) {
      others.append(1, '\n').append(PathText(file));
      continue;
    }
    const auto record = ReadItemFile(file, *format);
    if (!record) return ShowError(kNotPut, record.error().Message());
    records.push_back(record.value());
  }
  if (!records.empty()) Follow(saves_.Put(records), std::nullopt);
  if (!others.empty())
    ports_.messages.ShowMessage(MessageBoxPort::Kind::Warning, kNotOpened,
                                "These are not item files (" + ExtensionList(".", ", ", ", ") +
                                    ") and were not put into the save:" + others);
}

void ItemViewPresenter::RemoveFromSave(std::string_view id) {
  // What the item on screen becomes if it is the one taken out, known while
  // it is still in the save.
  std::optional<RemovedItemSource> taken_out;
  if (const auto* shown = std::get_if<SaveItemSource>(&document_.source());
      shown && shown->id == id)
    taken_out = RemovedItemSource{shown->save, saves_.SuggestedName(*shown, ItemFormat::ITM),
                                  saves_.RulesOf(document_.source())};
  Follow(saves_.Remove(id), taken_out);
}

void ItemViewPresenter::Follow(const std::optional<save::SaveChanged>& changed,
                               const std::optional<RemovedItemSource>& taken_out) {
  const auto* shown = std::get_if<SaveItemSource>(&document_.source());
  if (!changed || shown == nullptr || shown->save != saves_.path()) return;
  const std::vector<std::string>& ids = changed->ids;
  if (taken_out && std::find(ids.begin(), ids.end(), shown->id) != ids.end()) {
    document_.MovedTo(*taken_out);
    return ShowItem();
  }
  const auto move =
      std::find_if(changed->moved.begin(), changed->moved.end(),
                   [shown](const save::Moved& each) { return each.from == shown->id; });
  const save::SaveItem* item =
      move != changed->moved.end() ? save::FindItem(*saves_.game(), move->to) : nullptr;
  if (item == nullptr) return;
  document_.MovedTo(SaveItemSource{shown->save, item->id, save::Place(*item)});
  ShowItem();
}

void ItemViewPresenter::mnLoad_Click() {
  if (!MayDiscard()) return;
  const FileDialog::Choice choice = ports_.dialog.Show(FileDialog::Form::Open, ItemFolder(), {}, 0);
  if (choice.file_name.empty()) return;
  const auto filter = FilterAt(FileDialog::Form::Open, choice.filter_index);
  if (!filter) return;
  const auto format = filter->format ? filter->format : FormatFromPath(choice.file_name);
  // A save game chosen here opens as a save, as a drop or the command line
  // opens it.
  if (!format && save::IsSaveName(PathText(choice.file_name))) return saves_.Open(choice.file_name);
  if (!format) {
    return ShowError(kCannotLoad, NoFormatInName(choice.file_name));
  }
  LoadAndShow(*format, choice.file_name);
}

void ItemViewPresenter::mnSave_Click() {
  if (CanSave()) Save();
}

bool ItemViewPresenter::CanSave() const {
  // Nothing to do for an item just as its file holds it.
  return !document_.empty() && (document_.modified() || document_.file().empty());
}

void ItemViewPresenter::mnOpenSaveGame_Click() {
  const std::filesystem::path folder =
      saves_.game() != nullptr ? saves_.path().parent_path() : ItemFolder();
  const FileDialog::Choice choice = ports_.dialog.Show(FileDialog::Form::OpenSave, folder, {}, 0);
  if (!choice.file_name.empty()) saves_.Open(choice.file_name);
}

// The one place where an item of a save becomes the current item.
std::string ItemViewPresenter::ShowSaveItem(std::string_view id) {
  const auto item = saves_.Extractable(id);
  if (item && MayDiscard()) {
    document_.Open(item.value()->record,
                   SaveItemSource{saves_.path(), item.value()->id, save::Place(*item.value())});
    ShowItem();
    ShowState();
  }
  const auto* shown = std::get_if<SaveItemSource>(&document_.source());
  return shown != nullptr && shown->save == saves_.path() ? shown->id : std::string();
}

std::filesystem::path ItemViewPresenter::ItemFolder() const {
  if (const auto* item = std::get_if<SaveItemSource>(&document_.source()))
    return item->save.parent_path();
  if (const auto* removed = std::get_if<RemovedItemSource>(&document_.source()))
    return removed->save.parent_path();
  return document_.file().parent_path();
}

std::filesystem::path ItemViewPresenter::SuggestedName(ItemFormat format) const {
  if (const auto* source = std::get_if<SaveItemSource>(&document_.source()))
    return saves_.SuggestedName(*source, format);
  if (const auto* removed = std::get_if<RemovedItemSource>(&document_.source()))
    return removed->name;  // in ITM, the format an item of no file is saved in first
  return document_.file().filename();
}

void ItemViewPresenter::mnSaveItem_Click() {
  if (!document_.empty()) SaveAs();
}

void ItemViewPresenter::mnExit_Click() {
  if (MayClose() && ports_.application != nullptr) ports_.application->Quit();
}

void ItemViewPresenter::mnUndo_Click() {
  if (!document_.CanUndo()) return;
  document_.Undo();
  ShowItem();
  ShowState();
}

void ItemViewPresenter::mnRedo_Click() {
  if (!document_.CanRedo()) return;
  document_.Redo();
  ShowItem();
  ShowState();
}

void ItemViewPresenter::mnEditItem_Click() {
  if (document_.empty()) return;
  edit_mode_ = !edit_mode_;
  ports_.view.SetEditable(edit_mode_);
  // Values typed and refused leave the boxes with the mode.
  if (!edit_mode_) ShowItem();
  ShowState();
}

bool ItemViewPresenter::MayDiscard() {
  if (!document_.modified()) return true;
  static constexpr std::array kChoices = {AskPort::Answer::Save, AskPort::Answer::Discard,
                                          AskPort::Answer::Cancel};
  const std::string name = Windows1252ToUtf8(DisplayText(CurrentItem(), BoxId("tbIname").field()));
  const AskPort::Answer answer = ports_.ask.Ask(
      kSaveChanges, "Save changes to " + (name.empty() ? "the item" : name) + "?", kChoices);
  if (answer == AskPort::Answer::Save) return Save();
  return answer == AskPort::Answer::Discard;  // Cancel keeps the item
}

Status ItemViewPresenter::EditBox(BoxId box, std::string_view text) {
  // The edit is named by the box's caption: "Minimum Damage".
  std::string_view caption = box.field().caption;
  if (caption.ends_with(':')) caption.remove_suffix(1);
  return EditField(EditableField(box.field()), std::string(caption), text);
}

Status ItemViewPresenter::EditMember(std::size_t member, std::string_view text) {
  if (member >= kGameLayout.size())
    return Error{ErrorCode::UnknownField, {}, "no member at row " + std::to_string(member)};
  return EditField(EditableMember(kGameLayout[member]), std::string(kGameLayout[member].name),
                   text);
}

Status ItemViewPresenter::EditField(const FieldRef& field, std::string what,
                                    std::string_view text) {
  if (document_.empty() || !edit_mode_)
    return Error{ErrorCode::InvalidValue, {}, "Edit Item is off"};
  const Result<Edit> edit = ParseEdit(CurrentItem(), field, text);
  if (!edit) return edit.error();
  if (edit.value().Changes()) {
    ItemRecord changed = CurrentItem();
    Apply(changed, edit.value());
    if (Status within = CheckWithinMaximum(changed, field); !within) return within;
    document_.Do(edit.value(), std::move(what));
  }
  ShowItem();  // the value as the box shows it, even when it is the same
  ShowState();
  return Done{};
}

bool ItemViewPresenter::Save() {
  if (const auto* file = std::get_if<FileSource>(&document_.source())) return Write(*file);
  return SaveAs();
}

bool ItemViewPresenter::SaveAs() {
  // The dialog starts at the item's file, with the filter of its format, and
  // the name ends in that format's extension; an item of a save starts
  // beside the save, named as extract names it, as ITM.
  const ItemFormat current = document_.format().value_or(ItemFormat::ITM);
  const int own_filter = FilterIndexOf(FileDialog::Form::Save, current);
  const FileDialog::Choice choice = ports_.dialog.Show(
      FileDialog::Form::Save, ItemFolder(),
      NameForFilter(SuggestedName(current), FileDialog::Form::Save, own_filter), own_filter);
  if (choice.file_name.empty()) return false;
  const auto filter = FilterAt(FileDialog::Form::Save, choice.filter_index);
  if (!filter) return false;
  // A name that ends in a format's extension is written in that format; the
  // filter decides for any other name.
  const ItemFormat format = FormatFromPath(choice.file_name).value_or(*filter->format);
  return Write({choice.file_name, format});
}

bool ItemViewPresenter::MayOverwrite(const std::filesystem::path& path) {
  const auto* file = std::get_if<FileSource>(&document_.source());
  if (file == nullptr || file->path != path) return true;
  const std::vector<std::uint8_t>& loaded = document_.on_disk();
  if (loaded.empty()) return true;
  // A file gone or unreadable holds nothing to lose; the write says why it fails.
  const auto now = ports_.files.Read(path, loaded.size());
  if (!now || now.value() == loaded) return true;
  static constexpr std::array kChoices = {AskPort::Answer::Yes, AskPort::Answer::No};
  return ports_.ask.Ask(kSaveChanges,
                        PathText(path) + " changed on disk since it was loaded: overwrite?",
                        kChoices) == AskPort::Answer::Yes;
}

bool ItemViewPresenter::Write(const FileSource& target) {
  if (!MayOverwrite(target.path)) return false;
  std::vector<std::uint8_t> image = FileImage(target.format, CurrentItem());
  const Status saved = ports_.files.WriteSafely(target.path, image);
  if (!saved) {
    ShowError(kCannotSave, saved.error().Message());
    return false;
  }
  const bool from_save = std::holds_alternative<SaveItemSource>(document_.source()) ||
                         std::holds_alternative<RemovedItemSource>(document_.source());
  document_.Saved(target, std::move(image));
  // The title named the save and the place; now the item is the file's.
  if (from_save) ShowItem();
  ShowState();
  return true;
}

void ItemViewPresenter::LoadAndShow(ItemFormat format, const std::filesystem::path& path) {
  auto read = ports_.files.Read(path, FileLength(format));
  if (!read) return ShowError(kCannotLoad, read.error().Message());
  const std::string name = PathText(path);
  const auto chosen = FormatToOpen(format, read.value(), name);
  if (!chosen) return;
  if (*chosen != format) {
    read = ports_.files.Read(path, FileLength(*chosen));
    if (!read) return ShowError(kCannotLoad, read.error().Message());
  }
  Take(*chosen, read.value(), name, FileSource{path, *chosen});
}

void ItemViewPresenter::Open(ItemFormat format, std::span<const std::uint8_t> bytes,
                             std::string_view name) {
  if (!MayDiscard()) return;
  if (const auto chosen = FormatToOpen(format, bytes, name))
    Take(*chosen, bytes, name, BytesSource{std::string(name), *chosen});
}

std::optional<ItemFormat> ItemViewPresenter::FormatToOpen(ItemFormat asked,
                                                          std::span<const std::uint8_t> bytes,
                                                          std::string_view name) {
  const auto real = OtherFormatsHeader(asked, bytes);
  if (!real) return asked;
  const bool yes = [&] {
    // DIE has no header of its own: bytes that begin with another format's
    // would show that header as the record.
    if (asked == ItemFormat::DIE)
      return ports_.ask.Ask(kOtherFormat, "This file is " + AFileOf(*real) + ". Open it as one?",
                            kYesNo) == AskPort::Answer::Yes;
    // A wrong header that is another format's: the program's own words, the
    // file, what it is, and the way out.
    const std::string text = "Invalid File Format!\n" + std::string(name) + ": This file is " +
                             AFileOf(*real) + ".\nOpen it as " + AFileOf(*real) + "?";
    return ports_.ask.Ask(kOtherFormat, text, kYesNo) == AskPort::Answer::Yes;
  }();
  if (yes) return real;
  return asked == ItemFormat::DIE ? std::optional(asked) : std::nullopt;
}

void ItemViewPresenter::Take(ItemFormat format, std::span<const std::uint8_t> bytes,
                             std::string_view name, ItemSource source) {
  Result<ItemRecord> parsed = Parse(format, bytes);
  if (!parsed) {
    // The item, the boxes and the title stay as they were.
    Error error = parsed.error();
    error.path = name;
    // A wrong header: the program's own words first, then the file.
    return ShowError(kCannotLoad, error.code == ErrorCode::InvalidFormat
                                      ? error.reason + "\n" + error.path
                                      : error.Message());
  }
  const bool file = std::holds_alternative<FileSource>(source);
  document_.Open(
      parsed.value(), std::move(source),
      file ? std::vector<std::uint8_t>(bytes.begin(), bytes.end()) : std::vector<std::uint8_t>{});
  ShowItem();
  ShowState();
}

void ItemViewPresenter::ShowState() {
  const bool item = !document_.empty();
  struct State {
    Command command;
    bool enabled, checked;
  };
  const std::array<State, 6> states = {{
      {Command::Save, CanSave(), false},
      {Command::SaveAs, item, false},
      {Command::CopyDescription, item, false},
      {Command::Undo, document_.CanUndo(), false},
      {Command::Redo, document_.CanRedo(), false},
      {Command::EditMode, item, edit_mode_},
  }};
  // Only what changed goes to the view.
  for (const State& state : states) {
    const auto shown = shown_commands_.find(state.command);
    if (shown != shown_commands_.end() && shown->second == std::pair(state.enabled, state.checked))
      continue;
    shown_commands_[state.command] = {state.enabled, state.checked};
    ports_.view.EnableCommand(state.command, state.enabled, state.checked);
  }
  // Undo and Redo name what they change: "Undo Minimum Damage".
  for (const auto& [command, what] : {std::pair(Command::Undo, document_.UndoText()),
                                      std::pair(Command::Redo, document_.RedoText())}) {
    const std::string_view plain = MenuItemOf(command).caption;
    std::string caption(plain);
    if (!what.empty()) caption.append(1, ' ').append(what);
    // The menus are built with the plain captions.
    std::string& shown = shown_captions_.try_emplace(command, plain).first->second;
    if (shown == caption) continue;
    shown = caption;
    ports_.view.SetCommandCaption(command, caption);
  }
  if (shown_modified_ != document_.modified()) {
    shown_modified_ = document_.modified();
    ports_.view.SetModified(*shown_modified_);
  }
}

void ItemViewPresenter::ShowError(std::string_view title, std::string_view text) {
  ports_.messages.ShowMessage(MessageBoxPort::Kind::Error, title, text);
}

void ItemViewPresenter::ShowItem() {
  const ItemRecord& item = CurrentItem();
  std::string title = TitleFor(Windows1252ToUtf8(DisplayText(item, BoxId("tbIname").field())));
  // An item of a save is named by the save and its place there too, in the
  // list's words.
  if (const auto* source = std::get_if<SaveItemSource>(&document_.source()))
    title.append(" (")
        .append(PathText(source->save.filename()))
        .append(", ")
        .append(source->place) += ')';
  // One taken out of its save says so, with no place.
  if (const auto* removed = std::get_if<RemovedItemSource>(&document_.source()))
    title.append(" (removed from ").append(PathText(removed->save.filename())) += ')';
  ports_.view.SetTitle(title);
  for (const BoxId box : kShowItemOrder)
    ports_.view.SetBoxText(box, Windows1252ToUtf8(DisplayText(item, box.field())));
  ports_.details.RefreshDetails(MakeDetails(item, saves_.RulesOf(document_.source())));
}

}  // namespace itemview::ui
