// Trying a password on an archive before anything is extracted with it.
#pragma once

#include <QByteArray>
#include <QString>

namespace archive {

enum class PasswordFit {
  Right,     // the first encrypted entry opens and reads with it
  Wrong,     // the archive refuses it
  CannotTell // no encrypted entry, or the archive cannot be read at all
};

// Tries password on the archive's first encrypted entry: the entry is opened with it and its
// first megabyte is decrypted and expanded (all of it when smaller, so that its checksum is
// checked too); nothing is written. A traditional (PKWARE) entry whose data fails to decrypt is
// a wrong password; an AES entry is judged by its password check value.
PasswordFit tryArchivePassword(const QString &archivePath, const QByteArray &password);

// The password as every ZIP request carries it: at most the record's width, without trailing
// blanks.
QByteArray requestPassword(const QString &password);

} // namespace archive
