// File-type associations on the desktop: a program made the default for files of one extension,
// as a freedesktop association in the user's folders ($XDG_DATA_HOME and $XDG_CONFIG_HOME): the
// extension's MIME type (a type of the user's own when the system knows none for it), a desktop
// entry that starts the program with the file, with its icon, and the default in mimeapps.list.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Leading dots dropped, then letters, digits, "_", "+", "-" and dots, beginning with one of the others.
bool isValidExtension(const QString &extension);
QString bareExtension(const QString &extension); // without its leading dots

// The Exec line of a desktop entry that starts program with one file: the program's path quoted
// where it must be, then the file's field code (which the desktop passes as one argument).
QString desktopExecLine(const QString &program);

struct AssociationResult {
  bool ok = false;
  QString failedStep;  // what could not be written; empty when ok
  QStringList written; // the files written before the failure (all of them when ok)
};

// Makes program (a full path) the default for files ending in "." + extension (leading dots of
// extension dropped). icon: an image file, or empty for the program's own icon where known.
// The program's desktop entry is "kestrun.desktop" for this program (written only when no such
// entry is installed) and "kestrun-open-<name>.desktop" for another. Stops at the first step that
// fails and says which, and what it had written.
AssociationResult writeAssociation(const QString &program, const QString &extension, const QString &icon);

// The type a file's name gives: the characters after the last "." found from its next-to-last
// character towards its start (the last character is never taken as the dot); nullopt without one.
std::optional<QString> extensionFromFileName(const QString &name);

// The MIME type the association uses for the extension.
QString mimeTypeForExtension(const QString &extension);

} // namespace platform
