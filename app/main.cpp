#include "platform/runtime.h"
#include "shell/startup.h"
#include "shell/swit.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kestrun 2004");
  QStringList args = QApplication::arguments();
  args.removeFirst();
  platform::rt().RawCommandLine = shell::commandLineFromArguments(args, QDir::currentPath());
  swit *main = swit::instance();
  main->Form_Load();
  main->show();
  return app.exec();
}
