// Start-up rules that need no window: the command-line grammar, splitting the current file's
// path, the edition texts and the program's run-time folders.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace shell {

bool defaultPathExists(const QString &path);

struct CommandLine {
  QString arg;              // CommandLineArg: after quote stripping, "/un" and "/vi" dropped
  bool noArgument = false;  // empty or "?": StartMode 1
  bool createPanel = false; // "/ue"
  bool openArchive = false; // "/un" and a path
  bool infoOnly = false;    // "/vi" and a path
  bool hasPath() const { return !createPanel && !arg.isEmpty(); }
};
// Paths here begin with "/": a text that names an existing file or folder is a path, also when
// it begins like a switch ("/video/a.zip", "/unsorted/b.mim").
CommandLine parseCommandLine(const QString &raw,
                             const std::function<bool(const QString &)> &exists = defaultPathExists);

// The text after the program's name, from the program's arguments: joined by blanks; a relative
// path that names an existing file in startDir is made absolute (the program changes folder),
// unless it begins with "&".
QString commandLineFromArguments(const QStringList &args, const QString &startDir);

// The folder and name of a path, split at its last "/" searched from its second-to-last
// character. A path without a separator leaves the folder unset; the root stays "/".
struct PathSplit {
  std::optional<QString> dir;
  QString name;
};
PathSplit splitPath(const QString &path);

// ProgramDir before its last separator ("/" for a folder right under the root).
QString parentFolder(const QString &dir);

// The edition-dependent texts of the main window; an unset field keeps the design text.
struct EditionTexts {
  std::optional<QString> label7; // both Label7 titles
  bool showLabel15 = false;
  int label7Shift0 = 0, label7Shift1 = 0; // twips added to the Left of Label7(0), Label7(1)
  std::optional<int> label7Left0;         // Label7(0) moved to this Left
  std::optional<QString> caption, ope, crzip, abzip, rdhlp, apt1, apt2, label8, opti3;
  bool showOpti5 = false;
  bool emptyLabel3 = false;
};
EditionTexts editionTexts(int edition);

// The logon name (empty when the system gives none).
QString GetLogonUserName();

} // namespace shell

namespace shell {
// Decides the "XP" menu from the system: this is never Windows NT 5.1, so the menu is hidden
// and its sizing switch unchecked. Returns the kernel's major version.
short DetectWindowsVersion();
} // namespace shell
