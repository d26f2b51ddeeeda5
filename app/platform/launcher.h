// Opening documents with their default program and starting other programs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class Launcher {
public:
  virtual ~Launcher() = default;
  // Opens a file or web address with the desktop's default program.
  virtual bool openDocument(const QString &pathOrUrl, const QString &workingDir = QString()) = 0;
  // Opens a local file as openDocument does; when the opener then ends saying that it could not
  // (no program for the file's type), failed runs later from the event loop. False when no opener
  // could be started at all.
  virtual bool openDocumentOrTell(const QString &path, const QString &workingDir, std::function<void()> failed) {
    (void)failed;
    return openDocument(path, workingDir);
  }
  // Starts program detached with its arguments as a list (never a shell text).
  virtual bool startProgram(const QString &program, const QStringList &arguments,
                            const QString &workingDir = QString()) = 0;
};

Launcher &launcher();
// Installs l (not owned) in place of the desktop launcher; nullptr restores it.
void setLauncher(Launcher *l);

} // namespace platform
