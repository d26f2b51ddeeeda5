/*
 * Rebuilds a file's full path from a panel row; a null row gives an empty string.
 */
#include "shell/decoded_rows.h"

#include <QDir>

namespace shell {

QString decodedRowPath(const QListWidgetItem *row) {
  if (!row) return QString();
  QString folder = row->data(DecodedFolderRole).toString();
  if (folder.isEmpty()) folder = QDir::currentPath();
  return QDir(folder).filePath(row->text());
}

} // namespace shell
