#include "platform/text_editor.h"

#include "platform/launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace platform {

const QString NoTextEditorText = QStringLiteral(
    "No text editor could be started: this desktop has no graphical program for text files, and no terminal "
    "for one that runs in a terminal. Set KESTRUN_EDITOR to the editor you want (see the README).");

std::optional<EditorEntry> readEditorEntry(const QString &desktopFile) {
  QFile f(desktopFile);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&f);
  EditorEntry e;
  bool inEntry = false, application = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith('[')) {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (!inEntry || eq < 0) continue;
    const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
    if (key == "Type") application = value == "Application";
    else if (key == "Exec") e.exec = value;
    else if (key == "Terminal") e.terminal = value == "true";
    else if (key == "Hidden") e.hidden = value == "true";
    else if (key == "MimeType") e.mimeTypes = value.split(';', Qt::SkipEmptyParts);
  }
  if (!application || e.exec.isEmpty()) return std::nullopt;
  return e;
}

QStringList execWords(const QString &exec, const QString &path) {
  QStringList words;
  bool named = false;
  for (const QString &word : QProcess::splitCommand(exec)) {
    if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
      words << path;
      named = true;
      continue;
    }
    QString w;
    for (qsizetype i = 0; i < word.size(); ++i) {
      if (word[i] != '%' || i + 1 >= word.size()) {
        w += word[i];
      } else if (word[++i] == '%') {
        w += '%';
      } // any other field code inside a word goes
    }
    if (!w.isEmpty()) words << w;
  }
  if (!words.isEmpty() && !named) words << path;
  return words;
}

QStringList chooseEditorCommand(const EditorChoice &choice, const QString &path) {
  if (!choice.setting.isEmpty()) return {choice.setting, path};
  auto graphical = [](const std::optional<EditorEntry> &e) { return e && !e->terminal && !e->hidden; };
  if (graphical(choice.defaultEntry)) return execWords(choice.defaultEntry->exec, path);
  for (const EditorEntry &e : choice.textEntries)
    if (graphical(e) && e.mimeTypes.contains("text/plain")) return execWords(e.exec, path);
  if (choice.defaultEntry && !choice.defaultEntry->hidden && !choice.terminal.isEmpty()) {
    const QStringList words = execWords(choice.defaultEntry->exec, path);
    if (!words.isEmpty()) return QStringList{choice.terminal, "-e"} + words;
  }
  return {};
}

namespace {

// Whether the entry's program is there to be started.
bool startable(const EditorEntry &e) {
  const QStringList words = QProcess::splitCommand(e.exec);
  if (words.isEmpty()) return false;
  const QString program = words.first();
  return program.contains('/') ? QFileInfo(program).isExecutable() : !QStandardPaths::findExecutable(program).isEmpty();
}

QString defaultTextEntryId() {
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/plain"});
  if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
    return QString();
  const QString id = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  return id.contains('/') ? QString() : id;
}

EditorChoice desktopChoice() {
  EditorChoice c;
  c.setting = qEnvironmentVariable("KESTRUN_EDITOR");
  if (!c.setting.isEmpty()) return c;
  const QString defaultId = defaultTextEntryId();
  QSet<QString> seen; // an entry of the user's hides the system's of the same name
  for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    for (const QString &name : QDir(dir).entryList({"*.desktop"}, QDir::Files | QDir::Readable, QDir::Name)) {
      if (seen.contains(name)) continue;
      seen.insert(name);
      const std::optional<EditorEntry> e = readEditorEntry(dir + "/" + name);
      if (!e || !startable(*e)) continue;
      if (name == defaultId) c.defaultEntry = e;
      else if (e->mimeTypes.contains("text/plain")) c.textEntries << *e;
    }
  }
  for (const char *terminal : {"x-terminal-emulator", "xterm"}) {
    c.terminal = QStandardPaths::findExecutable(terminal);
    if (!c.terminal.isEmpty()) break;
  }
  return c;
}

} // namespace

QStringList textEditorCommand(const QString &path) { return chooseEditorCommand(desktopChoice(), path); }

bool openInTextEditor(const QString &path) {
  const QStringList command = textEditorCommand(path);
  return !command.isEmpty() && launcher().startProgram(command.first(), command.mid(1));
}

} // namespace platform
