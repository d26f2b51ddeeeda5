#include "shell/file_list.h"

#include <QDir>

namespace shell {

QStringList patternFilters(const QString &pattern) {
  QStringList filters;
  for (QString p : pattern.split(';', Qt::SkipEmptyParts)) {
    p = p.trimmed();
    if (p == "*.*") p = "*";
    if (!p.isEmpty()) filters << p;
  }
  if (filters.isEmpty()) filters << "*";
  return filters;
}

void FileList::Refresh() {
  names_.clear();
  if (Path.isEmpty()) return;
  QDir d(Path);
  if (!d.exists()) return;
  // Names beginning with "." are files like any other here (a decoded ".settings" is new too).
  names_ = d.entryList(patternFilters(Pattern), QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

} // namespace shell
