// The least Qt Widgets program: one empty top-level window and the event
// loop, the reference that bench/qt_start_vs_empty.sh measures itemview's
// start against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Empty Window"));
  window.show();
  return QApplication::exec();
}
