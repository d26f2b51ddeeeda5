// File-system steps with Windows semantics: a rename that never replaces, and changing a file in
// place by one atomic replace.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Renames from to to; refuses (false) when to already exists, as a Windows rename does.
bool renameNoReplace(const QString &from, const QString &to);

// Puts the finished scratch file in place of target in one atomic step; the old target is never
// deleted first, so a failure leaves it whole.
bool replaceFile(const QString &scratch, const QString &target);

// True when both paths name one existing file (the same file under two names included).
bool sameFile(const QString &a, const QString &b);

// Writes bytes to a scratch file beside path and replaces path with it.
bool writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace platform
