#include "ui/presenter.h"

#include "item/display.h"
#include "item/field_table.h"
#include "item/file_io.h"
#include "ui/command_line.h"
#include "ui/file_filters.h"
#include "ui/layout.h"

namespace itemview::ui {

namespace {

// The titles of the message boxes, by what they say.
constexpr std::string_view kCannotLoad = "Cannot Load Item";
constexpr std::string_view kCannotSave = "Cannot Save Item";
constexpr std::string_view kNotOpened = "Files Not Opened";

}  // namespace

void ItemViewPresenter::Form_Load(std::string_view commandLine) {
  if (ports_.register_file_types) ports_.register_file_types();

  // The switch is the whole text, in any case.
  if (UpperAscii(commandLine) == "/SETUP") {
    ports_.view.Quit();
    return;
  }

  ports_.view.EnableSave(false);  // nothing to save yet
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
    case Command::SaveItem:
      return mnSaveItem_Click();
    case Command::Exit:
      return mnExit_Click();
    case Command::CopyDescription:
      return ports_.view.CopyText(DescriptionText(CurrentItem_));
    case Command::About:
      return ports_.view.ShowAbout();
    case Command::Internet:
      return ports_.view.ShowSites();
    case Command::Details:
      return ports_.view.ShowDetails(MakeDetails(CurrentItem_));
  }
}

void ItemViewPresenter::LoadByLastThree(std::string_view text) {
  if (const auto format = FormatFromExtension(LastThreeUpper(text)))
    LoadAndShow(*format, PathFromUtf8(text));
}

bool ItemViewPresenter::Droppable(const std::filesystem::path& file) {
  return FormatFromPath(file).has_value();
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
    plan.warning =
        (plan.open ? "One item opens at a time. These files were not opened:"
                   : "These are not item files (.ITM, .DIE, .MIF) and were not opened:") +
        others;
  return plan;
}

void ItemViewPresenter::Drop(const std::vector<std::filesystem::path>& files) {
  const DropPlan plan = PlanDrop(files);
  if (plan.open) LoadAndShow(*FormatFromPath(files[*plan.open]), files[*plan.open]);
  if (!plan.warning.empty())
    ports_.messages.ShowMessage(MessageBoxPort::Kind::Warning, kNotOpened, plan.warning);
}

void ItemViewPresenter::mnLoad_Click() {
  const FileDialog::Choice choice =
      ports_.dialog.Show(FileDialog::Form::Open, last_file_.parent_path(), {});
  if (choice.file_name.empty()) return;
  const auto filter = FilterAt(FileDialog::Form::Open, choice.filter_index);
  if (!filter) return;
  const auto format = filter->format ? filter->format : FormatFromPath(choice.file_name);
  if (!format) {
    return ShowError(kCannotLoad,
                     PathText(choice.file_name) + ": the name does not end in .ITM, .DIE or .MIF");
  }
  LoadAndShow(*format, choice.file_name);
}

void ItemViewPresenter::mnSaveItem_Click() {
  if (!loaded_) return;  // nothing to save yet
  const FileDialog::Choice choice =
      ports_.dialog.Show(FileDialog::Form::Save, last_file_.parent_path(), last_file_.filename());
  if (choice.file_name.empty()) return;
  const auto filter = FilterAt(FileDialog::Form::Save, choice.filter_index);
  if (!filter) return;
  // A name that ends in a format's extension is written in that format; the
  // filter decides for any other name.
  const ItemFormat format = FormatFromPath(choice.file_name).value_or(*filter->format);
  const Status saved = Save(format, choice.file_name, CurrentItem_);
  if (!saved) return ShowError(kCannotSave, saved.error().Message());
  last_file_ = choice.file_name;
}

void ItemViewPresenter::LoadAndShow(ItemFormat format, const std::filesystem::path& path) {
  const auto read = ReadPrefix(path, FileLength(format));
  if (!read) return ShowError(kCannotLoad, read.error().Message());
  if (Take(format, read.value(), PathText(path))) last_file_ = path;
}

void ItemViewPresenter::Open(ItemFormat format, std::span<const std::uint8_t> bytes,
                             std::string_view name) {
  Take(format, bytes, name);
}

bool ItemViewPresenter::Take(ItemFormat format, std::span<const std::uint8_t> bytes,
                             std::string_view name) {
  Result<ItemRecord> parsed = Parse(format, bytes);
  if (!parsed) {
    // The item, the boxes and the title stay as they were.
    Error error = parsed.error();
    error.path = name;
    if (error.code != ErrorCode::InvalidFormat) {
      ShowError(kCannotLoad, error.Message());
      return false;
    }
    // The program's own words first, then the file, and what it is instead.
    std::string text = error.reason + "\n" + error.path;
    if (const auto other = FormatFromHeader(bytes))
      text += ": This file is a " + std::string(Info(*other).description) + ".";
    ShowError(kCannotLoad, text);
    return false;
  }
  CurrentItem_ = std::move(parsed).value();
  if (!loaded_) ports_.view.EnableSave(true);
  loaded_ = true;
  ShowItem();
  return true;
}

void ItemViewPresenter::ShowError(std::string_view title, std::string_view text) {
  ports_.messages.ShowMessage(MessageBoxPort::Kind::Error, title, text);
}

void ItemViewPresenter::ShowItem() {
  ports_.view.SetTitle(
      TitleFor(Windows1252ToUtf8(DisplayText(CurrentItem_, *FieldByBox("tbIname")))));
  for (const std::string_view box : kShowItemOrder)
    ports_.view.SetBoxText(box, Windows1252ToUtf8(DisplayText(CurrentItem_, *FieldByBox(box))));
  ports_.view.RefreshDetails(MakeDetails(CurrentItem_));
}

}  // namespace itemview::ui
