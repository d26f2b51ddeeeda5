/*
 * Brings the program up in a fixed order, from time zone and signal handling to the main window,
 * then hands control to the event loop, whose result becomes the exit code.
 */
#include "platform/end_signals.h"
#include "platform/runtime.h"
#include "platform/time_zone.h"
#include "shell/artwork.h"
#include "shell/startup.h"
#include "shell/swit.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

int main(int argc, char **argv) {
  platform::settleTimeZone();
  QApplication app(argc, argv);
  platform::endOnSignals();
  QApplication::setApplicationName("Kestrun 2004");
  // Every window of the program carries its icon.
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(shell::artwork::programIcon(QSize(64, 64)))));
  QStringList args = QApplication::arguments();
  // The first argument names the program itself and must not reach the command line.
  args.removeFirst();
  platform::rt().RawCommandLine = shell::commandLineFromArguments(args, QDir::currentPath());
  swit *main = swit::instance();
  main->Form_Load();
  main->show();
  return app.exec();
}
