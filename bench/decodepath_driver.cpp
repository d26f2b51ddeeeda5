// Benchmark driver: runs the program's decode path, or only the library's decode sequence, on one
// file. Usage: decodepath_driver undec|library FILE
#include "codec/decode_path.h"
#include "shell/swit.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s undec|library FILE\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString path = QString::fromLocal8Bit(argv[2]);
  if (std::strcmp(argv[1], "library") == 0) {
    QStringList names;
    return codec::RunLibraryDecodeSequence(path, names) != 0 ? 0 : 1;
  }
  swit *w = swit::instance();
  w->undec(path);
  const int listed = w->List3->count();
  swit::unload();
  return listed > 0 ? 0 : 1;
}
