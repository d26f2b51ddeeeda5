/*
 * Opens documents and starts programs through the desktop, unless another launcher has been
 * installed for the callers of launcher().
 */
#include "platform/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {

class DesktopLauncher final : public Launcher {
public:
  bool openDocument(const QString &pathOrUrl, const QString &) override {
    QUrl url = QUrl::fromUserInput(pathOrUrl, QString(), QUrl::AssumeLocalFile);
    // A missing local file fails here; web addresses skip this test.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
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
