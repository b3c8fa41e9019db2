#include "ui/qt/program.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "itemview_version.h"
#include "ui/layout.h"

namespace itemview::qt {

QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont FontOf(const ui::Font& font) {
  QFont made(Q(font.face));
  made.setFamilies({Q(font.face), Q(font.fallback)});
  made.setPointSizeF(font.points);
  made.setBold(font.bold);
  return made;
}

VersionInfo OwnVersion() {
  return {version::kDescription, version::kCopyright, version::kMajor, version::kMinor};
}

QIcon ProgramIcon() {
  // Made of pixmaps, not files: a file makes Qt look through its icon
  // engine plugins first, which costs more than decoding three small PNGs.
  QIcon icon;
  for (const int size : {16, 32, 64})
    icon.addPixmap(QPixmap(QStringLiteral(":/itemview/%1/itemview.png").arg(size)));
  return icon;
}

namespace {

QAccessibleInterface* WindowAccessible(const QString& key, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (key != QLatin1String("QWidget") || widget == nullptr || !widget->isWindow()) return nullptr;
  return new QAccessibleWidget(
      widget, widget->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void AnnounceWindows() {
  static const bool installed = (QAccessible::installFactory(&WindowAccessible), true);
  (void)installed;
}

QByteArray ProgramIconPng() {
  QFile file(QStringLiteral(":/itemview/32/itemview.png"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Pixels(int twips) { return twips / ui::kTwipsPerPixel; }

QPoint CentredOnScreen(QSize size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->geometry();
  const auto start = [](int screen_extent, int window_extent) {
    return static_cast<int>(std::lround(
        ui::CentredStart(static_cast<float>(screen_extent), static_cast<float>(window_extent))));
  };
  return area.topLeft() +
         QPoint(start(area.width(), size.width()), start(area.height(), size.height()));
}

void PlaceBesideOwner(QWidget& window, ui::PlaceRule place) {
  const QWidget& owner = *window.parentWidget();
  const QRect outer = owner.frameGeometry();
  const QRect inner = owner.geometry();
  const QSize frame = outer.size() - inner.size();
  const QScreen* screen = owner.screen();
  const QRect work = screen ? screen->availableGeometry() : outer;
  // The least it may be made: what its layout needs, all its parts shown.
  const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()) + frame;
  const ui::ScreenRect at =
      place({outer.x(), outer.y(), outer.width(), outer.height()},
            {window.width() + frame.width(), window.height() + frame.height()},
            {least.width(), least.height()}, {work.x(), work.y(), work.width(), work.height()});
  // The frame goes round the client area that setGeometry places (a move
  // before the first show places the client area too on X11).
  window.setGeometry(at.left + inner.x() - outer.x(), at.top + inner.y() - outer.y(),
                     at.width - frame.width(), at.height - frame.height());
}

void ShowInFront(QWidget& window, bool& shown) {
  if (!shown) window.move(CentredOnScreen(window.size()));
  shown = true;
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace itemview::qt
