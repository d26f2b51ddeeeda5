/*
 * Picks a program for showing a file as text and starts it through the launcher. Each lookup that
 * fails gives an empty string, which sends textEditorProgram on to its next choice, so a program
 * name always comes out.
 */
#include "platform/text_editor.h"

#include "platform/launcher.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

namespace platform {

namespace {

// The program named on the Exec line of a desktop entry, or empty.
QString execProgram(const QString &desktopFile) {
  QFile f(desktopFile);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (!line.startsWith("Exec=")) continue;
    // Only the first word counts, so arguments and field codes fall away: "Exec=gedit %U" gives
    // "gedit".
    const QStringList words = QProcess::splitCommand(line.mid(5));
    return words.isEmpty() ? QString() : words.first();
  }
  return QString();
}

QString desktopTextEditor() {
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/plain"});
  // A query that cannot start, or takes over two seconds, counts as no answer, which bounds the
  // caller's wait.
  if (!query.waitForFinished(2000) || query.exitCode() != 0) return QString();
  const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  if (entry.isEmpty() || entry.contains('/')) return QString();
  const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
  return file.isEmpty() ? QString() : execProgram(file);
}

} // namespace

QString textEditorProgram() {
  const QString set = qEnvironmentVariable("KESTRUN_EDITOR");
  if (!set.isEmpty()) return set;
  const QString desktop = desktopTextEditor();
  return desktop.isEmpty() ? QStringLiteral("xdg-open") : desktop;
}

bool openInTextEditor(const QString &path) { return launcher().startProgram(textEditorProgram(), {path}); }

} // namespace platform
