#include "ui/presenter.h"

#include "item/display.h"
#include "item/field_table.h"
#include "ui/command_line.h"
#include "ui/layout.h"

namespace itemview::ui {

void ItemViewPresenter::Form_Load(std::string_view commandLine) {
  if (ports_.register_file_types) ports_.register_file_types();

  // The switch is the whole text, in any case.
  if (UpperAscii(commandLine) == "/SETUP") {
    ports_.view.Quit();
    return;
  }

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

void ItemViewPresenter::mnLoad_Click() {
  const FileDialog::Choice choice = ports_.dialog.Show(FileDialog::Form::Open);
  if (choice.file_name.empty()) return;
  if (const auto format = FormatFromIndex(choice.filter_index))
    LoadAndShow(*format, choice.file_name);
}

void ItemViewPresenter::mnSaveItem_Click() {
  const FileDialog::Choice choice = ports_.dialog.Show(FileDialog::Form::Save);
  if (choice.file_name.empty()) return;
  const auto format = FormatFromIndex(choice.filter_index);
  if (!format) return;
  const Status saved = Save(*format, choice.file_name, CurrentItem_);
  if (!saved) ports_.messages.ShowStop(saved.error().Message());
}

void ItemViewPresenter::LoadAndShow(ItemFormat format, const std::filesystem::path& path) {
  Take(Load(format, path));
}

void ItemViewPresenter::Open(ItemFormat format, std::span<const std::uint8_t> bytes,
                             std::string_view name) {
  Result<ItemRecord> parsed = Parse(format, bytes);
  if (!parsed) {
    Error error = parsed.error();
    error.path = name;
    return Take(error);
  }
  Take(std::move(parsed));
}

void ItemViewPresenter::Take(Result<ItemRecord> loaded) {
  if (!loaded) {
    const Error& error = loaded.error();
    if (error.code == ErrorCode::InvalidFormat) {
      // A file of the wrong format ends the program, after saying so.
      ports_.messages.ShowStop(error.reason);
      ports_.view.Quit();
    } else {
      // Anything else leaves the item, the boxes and the title as they were.
      ports_.messages.ShowStop(error.Message());
    }
    return;
  }
  CurrentItem_ = std::move(loaded).value();
  ShowItem();
}

void ItemViewPresenter::tbIname_Change() {
  ports_.view.SetTitle(TitleFor(ports_.view.BoxText("tbIname")));
}

void ItemViewPresenter::ShowItem() {
  // First the whole 64-character name; giving tbIname its text then applies
  // the title rule to what the box shows.
  const auto& name = CurrentItem_.IName;
  ports_.view.SetTitle(TitleFor(Windows1252ToUtf8(
      std::string_view(reinterpret_cast<const char*>(name.data()), name.size()))));

  for (const std::string_view box : kShowItemOrder) {
    ports_.view.SetBoxText(box, Windows1252ToUtf8(DisplayText(CurrentItem_, *FieldByBox(box))));
    if (box == "tbIname") tbIname_Change();  // a new text of tbIname, as if typed
  }
  ports_.view.RefreshDetails(MakeDetails(CurrentItem_));
}

}  // namespace itemview::ui
