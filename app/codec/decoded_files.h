// Rules of the decoded-files panel that need no window: what renaming and opening a decoded file
// do and say, file errors, the anti-virus setting.
#pragma once

#include "codec/known_bad_list.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace codec {

// The description of a failed file operation, by errno.
QString fileErrorDescription(int error);

// The anti-virus program of "antivir.dat" in programDir (created empty when missing): its first
// item; nullopt when the file is empty or the item is blank.
std::optional<QString> antivirusProgram(const QString &programDir);

// Removes the file (not a folder); false with the reason in error when it could not.
bool removeFile(const QString &path, QString &error);

// What the Rename button did with the typed answer for the file at from.
struct RenameOutcome {
  QString renamedTo; // the file's new name when it was renamed in its folder
  QString message;   // what to say when it was not; empty when nothing was typed
};
// Renames from to the answer in the same folder, never over another file. The answer must be a
// plain file name as it stands ("Bad file name or number" otherwise); a failed rename says why.
RenameOutcome renameDecodedFile(const QString &from, const std::optional<QString> &answer);

// The advice that follows every warning of the opener.
extern const QString NeverOpenAdvice;

// The warning for a file on the known-bad list by its name or its size.
QString knownBadWarning(KnownBadHit hit);

// What opening a decoded file says and does, decided before the first question.
struct OpeningPlan {
  QStringList warnings; // known-bad hits, then the risky-type warning; each is followed by the
                        // advice and the offer to delete the file
  bool empty = false;   // empty or missing: said, and the trouble guide opens instead
  QString extension;    // a picture's missing extension, added (when free) before it opens
};
// name is the row's text; the known-bad list is read from programDir.
OpeningPlan planOpening(const QString &path, const QString &name, const QString &programDir);

// path with extension added when that name is free and the rename is done; path otherwise.
QString withExtension(const QString &path, const QString &extension);

} // namespace codec
