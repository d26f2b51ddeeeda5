// Benchmark driver: runs the program's decode path, or only the library's decode sequence, on one
// file. Usage: decodepath_driver undec|library FILE [LISTED]; with LISTED, the decode path succeeds
// when it lists that many files (default: at least one).
#include "codec/decode_path.h"
#include "shell/swit.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s undec|library FILE [LISTED]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString path = QString::fromLocal8Bit(argv[2]);
  if (std::strcmp(argv[1], "library") == 0) {
    QStringList names;
    return codec::runLibraryDecodeSequence(path, names) != 0 ? 0 : 1;
  }
  swit *w = swit::instance();
  w->undec(path);
  const int listed = w->List3->count();
  swit::unload();
  if (argc == 4) return listed == std::atoi(argv[3]) ? 0 : 1;
  return listed > 0 ? 0 : 1;
}
