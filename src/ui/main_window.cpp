#include "ui/main_window.h"

#include <algorithm>

#include "item/display.h"
#include "item/field_table.h"
#include "ui/layout.h"

namespace itemview::ui {

namespace {

// Only a to z have upper-case forms here; every other byte stays.
std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

}  // namespace

std::string LastThreeUpper(std::string_view text) {
  std::size_t start = text.size();
  for (int characters = 0; characters < 3 && start > 0; ++characters) {
    do {
      --start;  // step back over UTF-8 continuation bytes to a lead byte
    } while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
  }
  return Upper(text.substr(start));
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

void ItemViewPresenter::Form_Load(std::string_view commandLine) {
  if (ports_.register_file_types) ports_.register_file_types();

  // The switch is the whole text, in any case.
  if (Upper(commandLine) == "/SETUP") {
    ports_.view.Quit();
    return;
  }

  const MainView::Size screen = ports_.view.ScreenSize();
  ports_.view.SetTop(CentredStart(screen.height, ports_.view.OuterSize().height));
  ports_.view.SetLeft(CentredStart(screen.width, ports_.view.OuterSize().width));

  LoadByLastThree(commandLine);
}

void ItemViewPresenter::LoadByLastThree(std::string_view text) {
  const std::string tag = LastThreeUpper(text);
  for (const ItemFormat format : kFormats) {
    if (tag == Info(format).extension) {
      LoadAndShow(format, PathFromUtf8(text));
      return;
    }
  }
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
  Result<ItemRecord> loaded = Load(format, path);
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
  std::string title(kProgramTitle);
  title += " - ";
  title +=
      Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
  ports_.view.SetTitle(title);

  for (const std::string_view box : kShowItemOrder)
    ports_.view.SetBoxText(box, Windows1252ToUtf8(DisplayText(CurrentItem_, *FieldByBox(box))));
}

}  // namespace itemview::ui
