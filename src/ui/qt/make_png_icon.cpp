// Build tool: writes the program's icon (.ico) as a PNG file, so that the
// icon theme and the Qt windows show the one picture the Windows build has.
// Usage: make_png_icon input.ico output.png
#include <QGuiApplication>
#include <QImage>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) return 1;
  return image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")
             ? 0
             : 1;
}
