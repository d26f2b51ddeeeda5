// A hidden file list box: the names of the files in one folder that match a pattern, in name
// order, as of the last Refresh; names beginning with "." included.
#pragma once

#include <QString>
#include <QStringList>

namespace shell {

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

} // namespace shell
