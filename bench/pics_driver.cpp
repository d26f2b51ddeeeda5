// Benchmark driver for PICS files.
//   pics_driver make DIR COUNT          writes COUNT photo-like JPEG pictures of about 1 MB
//   pics_driver write OUT DIR [thumbs [TDIR]]  writes the PICS file OUT of DIR's pictures in name
//                                       order, with thumbnails when "thumbs" is given (each also
//                                       left in TDIR when given, as the program leaves them)
//   pics_driver check OUT DIR [thumbs]  exit 0 when OUT holds DIR's pictures byte for byte
#include "archive/pics_file.h"
#include "platform/pics_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>
#include <cstring>

namespace {

QStringList pictures(const QString &dir) {
  QStringList paths;
  for (const QString &n : QDir(dir).entryList({"*.jpg"}, QDir::Files, QDir::Name)) paths << QDir(dir).filePath(n);
  return paths;
}

int make(const QString &dir, int count) {
  QDir().mkpath(dir);
  for (int i = 0; i < count; ++i) {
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

} // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString mode = argv[1];
  if (mode == "make") return make(argv[2], std::atoi(argv[3]));
  const QString out = argv[2];
  const QStringList paths = pictures(argv[3]);
  const bool thumbs = argc > 4 && std::strcmp(argv[4], "thumbs") == 0;
  QStringList names;
  for (const QString &p : paths) names << QFileInfo(p).fileName();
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
