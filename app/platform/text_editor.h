// The user's text editor, where the program offers to show a file as text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// What the choice needs of a desktop entry.
struct EditorEntry {
  QString exec;          // its Exec line
  bool terminal = false; // Terminal=true: a program for a terminal
  bool hidden = false;   // Hidden=true: deleted by the user
  QStringList mimeTypes;
};

// The entry of a desktop file; nullopt when it cannot be read or is no application.
std::optional<EditorEntry> readEditorEntry(const QString &desktopFile);

// An Exec line made into the words that open path: %f, %F, %u and %U become path, the other field
// codes go, "%%" is "%"; path is added at the end when the line names no file.
QStringList execWords(const QString &exec, const QString &path);

struct EditorChoice {
  QString setting;                         // KESTRUN_EDITOR: a program started with the file
  std::optional<EditorEntry> defaultEntry; // the desktop's default for plain text
  QList<EditorEntry> textEntries;          // the other entries that open plain text
  QString terminal;                        // a terminal program that runs a command after -e
};

// The command that shows path: the setting; else the default entry, when it is no terminal
// program; else the first other such entry; else the default entry inside the terminal. Empty
// when nothing fits.
QStringList chooseEditorCommand(const EditorChoice &choice, const QString &path);

// The command for path on this desktop (see chooseEditorCommand).
QStringList textEditorCommand(const QString &path);

// Starts the editor detached on path; false when none could be started.
bool openInTextEditor(const QString &path);

// What the windows say when openInTextEditor fails.
extern const QString NoTextEditorText;

} // namespace platform
