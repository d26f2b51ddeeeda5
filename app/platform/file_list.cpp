/*
 * Lists a folder's files by name patterns and deletes those that match. patternFilters prepares
 * the patterns for both listings, and emptyTempFolder removes exactly what listMatchingFiles
 * returns.
 */
#include "platform/file_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace platform {

QStringList patternFilters(const QString &pattern) {
  QStringList filters;
  for (QString p : pattern.split(';', Qt::SkipEmptyParts)) {
    p = p.trimmed();
    // As a wildcard "*.*" asks for a dot and would miss a name such as "notes".
    if (p == "*.*") p = "*";
    if (!p.isEmpty()) filters << p;
  }
  // A pattern with nothing in it, such as " ; ", therefore matches every file, in emptyTempFolder
  // too.
  if (filters.isEmpty()) filters << "*";
  return filters;
}

void FileList::Refresh() {
  // Cleared first, so a missing folder leaves an empty list and not the old names.
  names_.clear();
  if (Path.isEmpty()) return;
  QDir d(Path);
  if (!d.exists()) return;
  // Names beginning with "." are files like any other here (a decoded ".settings" is new too).
  names_ = d.entryList(patternFilters(Pattern), QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QStringList listMatchingFiles(const QString &dir, const QString &patterns) {
  if (dir.isEmpty()) return {};
  const QDir folder(dir);
  if (!folder.exists()) return {};
  const QDir::Filters files = QDir::Files | QDir::Hidden;
  QStringList names = folder.entryList(patternFilters(patterns), files, QDir::Name | QDir::IgnoreCase);
  // Programs here carry no ".exe": a program pattern also lists the executable files.
  const QStringList pieces = patterns.split(';');
  if (std::any_of(pieces.begin(), pieces.end(), [](const QString &p) { return p.trimmed().toLower() == "*.exe"; })) {
    for (const QString &name : folder.entryList(files | QDir::Executable, QDir::NoSort))
      if (!names.contains(name)) names << name;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
      const int c = a.compare(b, Qt::CaseInsensitive);
      // Names that differ only in case are ordered by their exact text.
      return c != 0 ? c < 0 : a < b;
    });
  }
  return names;
}

bool isPicsFileName(const QString &name) {
  return name.size() > 5 && name.right(5).toLower() == ".pics";
}

int emptyTempFolder(const QString &tempDir, const QString &patterns) {
  if (tempDir.isEmpty()) return 0;
  const QFileInfo folder(tempDir);
  if (!folder.isDir()) return 0;
  int removed = 0;
  for (const QString &name : listMatchingFiles(tempDir, patterns)) {
    const QString path = QDir(tempDir).filePath(name);
    // Removing a link removes the link itself, not the file it names.
    if (QFile::remove(path)) ++removed;
  }
  return removed;
}

} // namespace platform
