// itemview: creates the main window, runs its start-up handler with the
// command-line text, and hands over to the event loop.
#include <QApplication>

#include <cstdint>
#include <span>

#include "shell/linux_desktop.h"
#include "ui/qt/frm_item_view.h"
#include "ui/qt/program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);  // takes Qt's own options out of argv

  const auto register_file_types = [] {
    const QByteArray icon = itemview::qt::ProgramIconPng();
    itemview::desktop::RegisterFileTypesForThisProgram(
        std::span(reinterpret_cast<const std::uint8_t*>(icon.constData()),
                  static_cast<std::size_t>(icon.size())));
  };
  itemview::qt::frmItemView window({register_file_types, nullptr, nullptr});
  window.Form_Load(itemview::qt::ArgumentsText(argc, argv));
  if (window.ended()) return 0;
  window.show();
  return QApplication::exec();
}
