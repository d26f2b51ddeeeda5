#include "platform/launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace platform {
namespace {

class DesktopLauncher final : public Launcher {
public:
  bool openDocument(const QString &pathOrUrl, const QString &) override {
    QUrl url = QUrl::fromUserInput(pathOrUrl, QString(), QUrl::AssumeLocalFile);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
  }
  bool openDocumentOrTell(const QString &path, const QString &workingDir, std::function<void()> failed) override {
    if (!QFileInfo(path).isFile()) return false;
    // The desktop's opener, whose exit status says whether any program took the file.
    const QByteArray opener = QByteArrayLiteral("xdg-open"), file = QFile::encodeName(path),
                     folder = QFile::encodeName(workingDir);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    char *argv[] = {const_cast<char *>(opener.constData()), const_cast<char *>(file.constData()), nullptr};
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, opener.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    // The opener may wait for the program it starts: its end is looked for now and then, never
    // waited for, and it is not ended when this program ends.
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, pid, failed = std::move(failed)] {
      int status = 0;
      const pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == 0 || (r < 0 && errno == EINTR)) return;
      poll->stop();
      poll->deleteLater();
      if (r == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failed) failed();
    });
    poll->start();
    return true;
  }
  bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override {
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, arguments, workingDir);
  }
};

DesktopLauncher desktop;
// Null selects the desktop launcher. An installed one is not owned, so it must outlive its use.
Launcher *current = nullptr;

} // namespace

Launcher &launcher() { return current ? *current : desktop; }
void setLauncher(Launcher *l) { current = l; }

} // namespace platform
