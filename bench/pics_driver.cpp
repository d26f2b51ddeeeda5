// Benchmark driver for PICS files.
//   pics_driver make DIR COUNT [FIRST]  writes COUNT photo-like JPEG pictures of about 1 MB,
//                                       numbered from FIRST
//   pics_driver write OUT DIR [thumbs [TDIR]]  writes the PICS file OUT of DIR's pictures in name
//                                       order, with thumbnails when "thumbs" is given (each also
//                                       left in TDIR when given, as the program leaves them)
//   pics_driver check OUT DIR [thumbs]  exit 0 when OUT holds DIR's pictures byte for byte
//   pics_driver open SET TEMP           opens SET in the viewer, its pictures extracted into the
//                                       empty folder TEMP, up to the strip's first page drawn
//   pics_driver extracted TEMP DIR [thumbs]
//                                       exit 0 when TEMP holds DIR's pictures byte for byte (and
//                                       a thumbnail of each with "thumbs")
// The strip's page size follows the screen: run it on an offscreen screen of the wanted height.
#include "archive/pics_file.h"
#include "platform/pics_format.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "platform/viewer_calls.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_rules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <cstdio>
#include <cstring>

namespace {

QStringList pictures(const QString &dir) {
  QStringList paths;
  for (const QString &n : QDir(dir).entryList({"*.jpg"}, QDir::Files, QDir::Name)) paths << QDir(dir).filePath(n);
  return paths;
}

int make(const QString &dir, int count, int first) {
  QDir().mkpath(dir);
  for (int i = first; i < first + count; ++i) {
    QImage image(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(i + 1));
    for (int y = 0; y < image.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const int grain = int(rng.bounded(48));
        line[x] = qRgb((x / 7 + i * 13 + grain) & 255, (y / 5 + grain) & 255, ((x + y) / 11 + grain) & 255);
      }
    }
    if (!image.save(QDir(dir).filePath(QString("photo%1.jpg").arg(i, 4, 10, QChar('0'))), "JPEG", 88)) return 1;
  }
  return 0;
}

bool sameBytes(const QString &a, const QString &b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) return false;
  while (!fa.atEnd())
    if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
  return true;
}

int openSet(const QString &set, const QString &temp) {
  platform::rt().ProgramDir = QFileInfo(temp).absolutePath();
  platform::rt().TempDir = temp;
  viewer::OpenPicsFile(set);
  const tittwo *strip = tittwo::loaded();
  if (!strip) return 1;
  const int page =
      viewer::pageSizeForScreenHeight(platform::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().height()));
  const int expected = std::min(page, int(strip->entries1().size()));
  int shown = 0;
  for (const viewer::ThumbnailSlot *slot : strip->Image7) shown += slot->picture().isNull() ? 0 : 1;
  if (shown != expected || expected == 0) {
    std::fprintf(stderr, "%d of %d slots drawn\n", shown, expected);
    return 1;
  }
  return 0;
}

int extracted(const QString &temp, const QStringList &paths, bool thumbs) {
  const QStringList files = QDir(temp).entryList(QDir::Files);
  if (files.size() != paths.size() * (thumbs ? 2 : 1)) {
    std::fprintf(stderr, "%d files extracted\n", int(files.size()));
    return 1;
  }
  for (const QString &p : paths) {
    const QString name = QFileInfo(p).fileName();
    if (!sameBytes(p, QDir(temp).filePath(name))) {
      std::fprintf(stderr, "%s differs\n", qPrintable(name));
      return 1;
    }
    const QString thumbnail = platform::pics::ThumbnailPrefix + name + platform::pics::ThumbnailSuffix;
    if (thumbs && QFileInfo(QDir(temp).filePath(thumbnail)).size() != platform::pics::ThumbnailBmpSize) return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString mode = argv[1];
  if (mode == "make") return make(argv[2], std::atoi(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
  if (mode == "open") return openSet(argv[2], argv[3]);
  const QString out = argv[2];
  const QStringList paths = pictures(argv[3]);
  const bool thumbs = argc > 4 && std::strcmp(argv[4], "thumbs") == 0;
  QStringList names;
  for (const QString &p : paths) names << QFileInfo(p).fileName();
  if (mode == "extracted") return extracted(argv[2], paths, thumbs);
  if (mode == "write") {
    const QString thumbnailFolder = thumbs && argc > 5 ? QString(argv[5]) : QString();
    const archive::PicsWriteResult r = archive::writePicsFile(out, paths, names, thumbs, thumbnailFolder);
    if (r.error != archive::PicsWriteError::None) {
      std::fprintf(stderr, "%s\n", qPrintable(archive::picsWriteMessage(r)));
      return 1;
    }
    return 0;
  }
  if (mode == "check") {
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const qint64 data = platform::pics::HeaderSize + (thumbs ? qint64(paths.size()) * platform::pics::AbcEntrySize : 0);
    f.seek(data);
    for (const QString &p : paths) {
      QFile in(p);
      if (!in.open(QIODevice::ReadOnly) || f.read(in.size()) != in.readAll()) return 1;
    }
    return 0;
  }
  return 2;
}
