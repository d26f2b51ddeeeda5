// Drives the ZIP layer for the benchmark.
//   zip_driver add ARCHIVE LISTFILE     adds the files named one a line in LISTFILE
//   zip_driver extract ARCHIVE DIR      lists the archive and extracts every entry into DIR
//   zip_driver list ARCHIVE             lists the archive into the rows, prints rows and seconds
//   zip_driver wizard ARCHIVE LISTFILE  the create wizard's last step: the files into its list, then packed
//   zip_driver info ARCHIVE             lists the archive into the information window's rows
#include "archive/compress_list.h"
#include "archive/create_wizard.h"
#include "archive/zip_layer.h"
#include "platform/runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace archive;

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3)
    return 2;
  const QString cmd = argv[1];
  const QFileInfo archiveFile(QString::fromLocal8Bit(argv[2]));
  platform::rt().CurrentFileDir = archiveFile.absolutePath();
  platform::rt().CurrentFileName = archiveFile.fileName();
  if (const char *pw = std::getenv("ZIP_PASSWORD"))
    platform::rt().ArchivePassword = QString::fromLocal8Bit(pw);

  if ((cmd == "add" || cmd == "wizard") && argc == 4) {
    QFile list(QString::fromLocal8Bit(argv[3]));
    if (!list.open(QIODevice::ReadOnly))
      return 2;
    QStringList paths;
    while (!list.atEnd())
      paths << QString::fromUtf8(list.readLine()).trimmed();
    if (cmd == "add")
      return AddMainListToZip(paths) ? 0 : 1;
    CompressList files;
    for (const QString &p : paths)
      files.append(QFileInfo(p).fileName(), p);
    return packNewArchive(files.paths()) ? 0 : 1;
  }
  if (cmd == "info") {
    const bool ok = ListZipIntoInfoWindow();
    std::printf("%d rows, %s\n", infoLists().List1.count(), qPrintable(infoLists().Label5.text()));
    return ok ? 0 : 1;
  }
  if (cmd == "extract" && argc == 4) {
    platform::rt().WorkDir = QString::fromLocal8Bit(argv[3]);
    RowList &rows = browserLists().List1;
    if (!ListZipIntoBrowser())
      return 1;
    for (int i = 0; i < rows.count(); ++i)
      rows.selectOnly(i);
    ExtractAllToOutputDir();
    return 0;
  }
  if (cmd == "list") {
    QElapsedTimer t;
    t.start();
    const bool ok = ListZipIntoBrowser();
    std::printf("%d rows in %.3f s\n", browserLists().List1.count(), t.nsecsElapsed() / 1e9);
    return ok ? 0 : 1;
  }
  return 2;
}
