#include "ui/qt/program.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "itemview_version.h"
#include "ui/layout.h"

namespace itemview::qt {

VersionInfo OwnVersion() {
  return {version::kDescription, version::kCopyright, version::kMajor, version::kMinor};
}

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/itemview/itemview.png")); }

QByteArray ProgramIconPng() {
  QFile file(QStringLiteral(":/itemview/itemview.png"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string ArgumentsText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

int Pixels(int twips) { return twips / ui::kTwipsPerPixel; }

QPoint CentredOnScreen(QSize size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->geometry();
  return area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
}

}  // namespace itemview::qt
