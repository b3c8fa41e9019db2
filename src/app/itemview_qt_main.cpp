// itemview: creates the main window, runs its start-up handler with the
// command-line text, and hands over to the event loop. "--help" and
// "--version" print and end before Qt starts (no display needed);
// "/UNINSTALL" undoes the registration and ends; "/SETUP" that could not
// register says why.
#include <QApplication>
#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "io/path_text.h"
#include "item/display.h"
#include "item/item_file.h"
#include "itemview_version.h"
#include "shell/linux_desktop.h"
#include "ui/command_line.h"
#include "ui/qt/frm_item_view.h"
#include "ui/qt/program.h"

namespace {

// Tells what failed on stderr, escaped for the terminal; the exit status.
int Report(const std::vector<itemview::Error>& failures) {
  for (const itemview::Error& failure : failures)
    std::cerr << "itemview: " << itemview::TerminalText(failure.Message()) << '\n';
  return failures.empty() ? 0 : 1;
}

// How the command line is read, with the file system's answer to whether a
// path exists.
itemview::ui::LinuxStart Read(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return itemview::ui::ReadLinuxArguments(arguments, [](const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(itemview::PathFromUtf8(path), error);
  });
}

// Prints a text for the terminal; the exit status.
int Print(std::string_view text) { return (std::cout << text).flush() ? 0 : 1; }

}  // namespace

int main(int argc, char** argv) {
  using Action = itemview::ui::LinuxStart::Action;
  switch (Read(argc, argv).action) {
    case Action::Help:
      return Print(itemview::ui::LinuxUsage());
    case Action::Version:
      return Print("itemview " ITEMVIEW_VERSION_TEXT "\n");
    case Action::Window:
      break;
  }
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  const std::string arguments = Read(argc, argv).text;
  const auto icon = [] {
    static const QByteArray png = itemview::qt::ProgramIconPng();
    return std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                     static_cast<std::size_t>(png.size()));
  };
  const itemview::ui::StartSwitch start = itemview::ui::ReadStartSwitch(arguments);
  if (start == itemview::ui::StartSwitch::Uninstall)
    return Report(itemview::desktop::UnregisterFileTypesForThisUser(icon()));

  std::vector<itemview::Error> failures;
  const auto register_file_types = [&failures, &icon] {
    failures = itemview::desktop::RegisterFileTypesForThisProgram(icon());
  };
  itemview::qt::frmItemView window({register_file_types, nullptr, nullptr});
  window.Form_Load(arguments);
  // Only "/SETUP" tells what the registration could not do; a start that
  // shows the window stays silent.
  if (window.ended()) return start == itemview::ui::StartSwitch::Setup ? Report(failures) : 0;
  window.show();
  return QApplication::exec();
}
