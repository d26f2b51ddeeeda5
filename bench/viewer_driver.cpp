// Benchmark driver for the picture viewer's preview strip.
//   viewer_driver make DIR FIRST COUNT  writes COUNT 12-megapixel JPEG photos, numbered from FIRST
//   viewer_driver strip DIR [last]      opens the strip on DIR: its first page, then with "last"
//                                       pages to the last page
//   viewer_driver full DIR [last]       decodes the same pages' pictures at full size and scales
//                                       them to the slot, one at a time
//   viewer_driver large FILE            writes one 24-megapixel JPEG photo
//   viewer_driver picture FILE          a picture window on FILE through every zoom level, zoom
//                                       steps, flips and modes, each drawn once
//   viewer_driver scaled FILE           FILE read and scaled to every zoom level's size with Qt
// The strip's page size follows the screen: run it on an offscreen screen of the wanted height.
#include "platform/file_helpers.h"
#include "platform/file_list.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "viewer/frmpic.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_rules.h"
#include "viewer/viewer_support.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

constexpr char Pattern[] = "*.bmp;*.gif;*.png;*.jpg;*.jpeg;*.dib;*.tif;*.tga";

// A photo-like picture: soft colour fields with grain, so that it compresses as photos do.
QImage photo(int index, QSize size = {4000, 3000}) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 4000, 3000);
  sky.setColorAt(0, QColor::fromHsv((index * 23) % 360, 120, 240));
  sky.setFinalStop(size.width(), size.height());
  sky.setColorAt(1, QColor::fromHsv((index * 23 + 140) % 360, 200, 90));
  p.fillRect(image.rect(), sky);
  QRandomGenerator rnd(quint32(index) + 2004);
  for (int i = 0; i < 60; ++i) {
    p.setBrush(QColor::fromHsv(rnd.bounded(360), rnd.bounded(256), rnd.bounded(256)));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(rnd.bounded(size.width()), rnd.bounded(size.height())), rnd.bounded(50, 600),
                  rnd.bounded(50, 600));
  }
  p.end();
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(rnd.bounded(24)) - 12;
      const QRgb c = line[x];
      line[x] =
          qRgb(qBound(0, qRed(c) + grain, 255), qBound(0, qGreen(c) + grain, 255), qBound(0, qBlue(c) + grain, 255));
    }
  }
  return image;
}

// One photo of 24 megapixels (6000 x 4000) at path.
int makeLarge(const QString &path) { return photo(24, {6000, 4000}).save(path, "JPEG", 90) ? 0 : 1; }

int make(const QString &dir, int first, int count) {
  QDir().mkpath(dir);
  for (int i = first; i < first + count; ++i)
    if (!photo(i).save(QString("%1/photo%2.jpg").arg(dir).arg(i, 4, 10, QChar('0')), "JPEG", 90)) return 1;
  return 0;
}

int pageSize() {
  return viewer::pageSizeForScreenHeight(
      platform::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().height()));
}

// The slots drawn hold pictures for every entry of the page.
bool pageShown(const tittwo *strip, int expected) {
  int shown = 0;
  for (const viewer::ThumbnailSlot *slot : strip->Image7) shown += slot->picture().isNull() ? 0 : 1;
  if (shown != expected) std::fprintf(stderr, "%d of %d slots drawn\n", shown, expected);
  return shown == expected;
}

int strip(const QString &dir, bool last) {
  QTemporaryDir program;
  platform::rt().ProgramDir = program.path();
  platform::rt().TempDir = program.filePath("temp");
  tittwo *w = tittwo::open(QStringList{dir});
  const int page = pageSize();
  const int total = int(w->List3.size());
  if (!pageShown(w, std::min(page, total))) return 1;
  if (last) {
    w->VScroll1->setValue(w->VScroll1->maximum());
    if (!pageShown(w, std::min(page, total))) return 1;
  }
  viewer::CloseViewerFrame();
  return 0;
}

int full(const QString &dir, bool last) {
  const QStringList names = platform::listMatchingFiles(dir, Pattern);
  const int page = std::min(pageSize(), int(names.size()));
  const QSize slot(platform::twipsToPixels(1455), platform::twipsToPixels(1200));
  auto decode = [&](int first) {
    for (int i = first; i < first + page; ++i) {
      QImageReader reader(platform::joinPath(dir, names[i]));
      const QImage image = reader.read();
      if (image.isNull() || image.scaled(slot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).isNull()) return false;
    }
    return true;
  };
  if (!decode(0)) return 1;
  if (last && !decode(int(names.size()) - page)) return 1;
  return 0;
}

// A picture window on path, as the strip opens it: every zoom level, ten zoom steps, both flips and
// both modes, each drawn once, as a paint after the change would.
int picture(const QString &path) {
  QTemporaryDir program;
  platform::rt().ProgramDir = program.path();
  platform::rt().TempDir = program.filePath("temp");
  viewer::PictureRequest request;
  request.path = path;
  request.caption = path;
  request.fromStrip = true;
  frmPic *w = frmPic::create(request);
  if (!w || w->Image20.isNull()) return 1;
  auto draw = [w] { return !w->Image1->drawn().isNull(); };
  bool ok = draw();
  for (int level = 1; level <= viewer::ZoomLevelCount; ++level) {
    w->zo_Click(level);
    ok = ok && draw();
  }
  for (int i = 0; i < 10; ++i) {
    i < 5 ? w->zi_Click() : w->zox_Click();
    ok = ok && draw();
  }
  w->fliph_Click();
  ok = ok && draw();
  w->flipv_Click();
  ok = ok && draw();
  w->sm_Click(1);
  ok = ok && draw();
  w->sm_Click(2);
  ok = ok && draw();
  viewer::CloseViewerFrame();
  return ok ? 0 : 1;
}

// The peer: the same picture read and scaled to each zoom level's size with Qt, once each.
int pictureScaled(const QString &path) {
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return 1;
  const QSize limit = QGuiApplication::primaryScreen()->geometry().size() * 4;
  for (int level = 1; level <= viewer::ZoomLevelCount; ++level) {
    const QSize size = (QSizeF(image.size()) * viewer::ZoomLevels[level].factor).toSize().boundedTo(limit);
    if (image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).isNull()) return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s make DIR FIRST COUNT | strip DIR [last] | full DIR [last] | picture FILE | scaled FILE\n",
                 argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[2]);
  const bool last = argc > 3 && std::strcmp(argv[3], "last") == 0;
  if (std::strcmp(argv[1], "large") == 0) return makeLarge(dir);
  if (std::strcmp(argv[1], "make") == 0 && argc == 5) return make(dir, std::atoi(argv[3]), std::atoi(argv[4]));
  if (std::strcmp(argv[1], "strip") == 0) return strip(dir, last);
  if (std::strcmp(argv[1], "full") == 0) return full(dir, last);
  if (std::strcmp(argv[1], "picture") == 0) return picture(dir);
  if (std::strcmp(argv[1], "scaled") == 0) return pictureScaled(dir);
  return 2;
}
