// Saves a picture of one X window: window_shot WINDOW-ID OUT.png. Fails when the picture is
// empty or of a single colour.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_shot WINDOW-ID OUT.png\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  bool ok = false;
  const WId id = QString::fromLatin1(argv[1]).toULongLong(&ok, 0);
  if (!ok) return 2;
  const QImage img = app.primaryScreen()->grabWindow(id).toImage();
  if (img.isNull()) {
    std::fprintf(stderr, "window_shot: nothing grabbed\n");
    return 1;
  }
  QSet<QRgb> colours;
  for (int y = 0; y < img.height() && colours.size() < 2; y += 3)
    for (int x = 0; x < img.width() && colours.size() < 2; x += 3) colours.insert(img.pixel(x, y));
  if (colours.size() < 2) {
    std::fprintf(stderr, "window_shot: the window is of one colour\n");
    return 1;
  }
  if (!img.save(QString::fromLocal8Bit(argv[2]))) return 1;
  std::printf("%s: %dx%d\n", argv[2], img.width(), img.height());
  return 0;
}
