// Listing a folder's files by name patterns; the hidden file list box keeps the names of the
// files in one folder that match a pattern, in name order, as of its last Refresh; names beginning
// with "." included.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class FileList {
public:
  QString Path;
  QString Pattern = "*.*"; // several patterns separated by ";"
  void Refresh();
  const QStringList &names() const { return names_; }
  int ListCount() const { return int(names_.size()); }

private:
  QStringList names_;
};

// The patterns of a file list ("*.zip;*.htx") as name filters; "*.*" matches every name.
QStringList patternFilters(const QString &pattern);

// The files of dir that match one of the ';'-separated patterns, ignoring case, sorted by name
// ignoring case. "*.*" also lists names without a dot; dot-files are listed as the others;
// "*.exe" also lists the executable files that are programs (isProgramFile).
QStringList listMatchingFiles(const QString &dir, const QString &patterns);

// Whether the file at path can be started as a program: a script that names its interpreter
// ("#!"), or an ELF executable (a fixed-address one, or a position-independent one that asks for
// a program interpreter). Shared libraries, objects and other files with the execute bit are not.
bool isProgramFile(const QString &path);

// A name longer than 5 characters ending in ".pics", in any case.
bool isPicsFileName(const QString &name);

// Deletes the files of tempDir that match the pattern (not its folders, not through links to
// other places). Does nothing unless tempDir is an existing folder. Returns how many went.
int emptyTempFolder(const QString &tempDir, const QString &patterns);

} // namespace platform
