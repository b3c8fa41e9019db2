// itemview: creates the main window, runs its start-up handler with the
// command-line text, and hands over to the event loop. "/UNINSTALL" undoes
// the registration and ends; "/SETUP" that could not register says why.
#include <QApplication>
#include <QByteArray>

#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/linux_desktop.h"
#include "ui/command_line.h"
#include "ui/qt/frm_item_view.h"
#include "ui/qt/program.h"

namespace {

// The whole command-line text is the switch, in any letter case.
bool IsSwitch(const std::string& text, std::string_view name) {
  return itemview::ui::UpperAscii(text) == name;
}

// Tells what failed on stderr; the exit status.
int Report(const std::vector<itemview::Error>& failures) {
  for (const itemview::Error& failure : failures)
    std::cerr << "itemview: " << failure.Message() << '\n';
  return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  const std::string arguments = itemview::qt::ArgumentsText(argc, argv);
  if (IsSwitch(arguments, "/UNINSTALL"))
    return Report(itemview::desktop::UnregisterFileTypesForThisUser());

  std::vector<itemview::Error> failures;
  const auto register_file_types = [&failures] {
    const QByteArray icon = itemview::qt::ProgramIconPng();
    failures = itemview::desktop::RegisterFileTypesForThisProgram(
        std::span(reinterpret_cast<const std::uint8_t*>(icon.constData()),
                  static_cast<std::size_t>(icon.size())));
  };
  itemview::qt::frmItemView window({register_file_types, nullptr, nullptr});
  window.Form_Load(arguments);
  // Only "/SETUP" tells what the registration could not do; a start that
  // shows the window stays silent.
  if (window.ended()) return IsSwitch(arguments, "/SETUP") ? Report(failures) : 0;
  window.show();
  return QApplication::exec();
}
