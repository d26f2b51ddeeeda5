// Drives the ZIP layer for the benchmark.
//   zip_driver add ARCHIVE LISTFILE     adds the files named one a line in LISTFILE
//   zip_driver extract ARCHIVE DIR      lists the archive and extracts every entry into DIR
//   zip_driver list ARCHIVE             lists the archive into the rows, prints rows and seconds
//   zip_driver wizard ARCHIVE LISTFILE  the create wizard's last step: the files into its list, then packed
//   zip_driver info ARCHIVE             lists the archive into the information window's rows
//   zip_driver browse ARCHIVE DIR [page] opens the archive in the contents browser (its entries
//                                        extracted into DIR, the first page of rows shown), with
//                                        "page" then pages it to its last row, a page at a time
#include "archive/brallow.h"
#include "archive/compress_list.h"
#include "archive/create_wizard.h"
#include "archive/zip_layer.h"
#include "platform/runtime.h"
#include "platform/time_zone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <cstdio>

using namespace archive;

int main(int argc, char **argv) {
  platform::settleTimeZone(); // as the program starts
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString cmd = argv[1];
  const QFileInfo archiveFile(QString::fromLocal8Bit(argv[2]));
  platform::rt().CurrentFileDir = archiveFile.absolutePath();
  platform::rt().CurrentFileName = archiveFile.fileName();
  if (const char *pw = std::getenv("ZIP_PASSWORD")) platform::rt().ArchivePassword = QString::fromLocal8Bit(pw);

  if ((cmd == "add" || cmd == "wizard") && argc == 4) {
    QFile list(QString::fromLocal8Bit(argv[3]));
    if (!list.open(QIODevice::ReadOnly)) return 2;
    QStringList paths;
    while (!list.atEnd()) paths << QString::fromUtf8(list.readLine()).trimmed();
    if (cmd == "add") return AddMainListToZip(paths) ? 0 : 1;
    CompressList files;
    for (const QString &p : paths) files.append(QFileInfo(p).fileName(), p);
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
    if (!ListZipIntoBrowser()) return 1;
    rows.selectOnly(rows.count() - 1); // as the browser leaves it
    ExtractAllToOutputDir();
    return 0;
  }
  if (cmd == "browse" && argc >= 4) {
    platform::rt().WorkDir = QString::fromLocal8Bit(argv[3]);
    platform::rt().StartMode = 1;
    QElapsedTimer t;
    t.start();
    brallow *w = brallow::instance();
    w->Form_Load();
    const double opened = t.nsecsElapsed() / 1e9;
    std::printf("%d rows, first page of %d in %.3f s\n", browserLists().List1.count(), browserLists().List7.count(),
                opened);
    if (argc == 5 && QByteArray(argv[4]) == "page") {
      t.restart();
      int pages = 0;
      while (w->VScroll2->value() < w->VScroll2->maximum()) {
        w->VScroll2->triggerAction(QAbstractSlider::SliderPageStepAdd);
        ++pages;
      }
      const QString last = browserLists().List7.row(browserLists().List7.count() - 1);
      std::printf("%d pages to \"%s\" in %.3f s\n", pages, qPrintable(last.section('\t', 4)), t.nsecsElapsed() / 1e9);
    }
    return browserLists().List1.count() > 0 ? 0 : 1;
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
