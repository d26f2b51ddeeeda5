#include "platform/file_helpers.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

QString GetShortPath(const QString &path) {
  if (path.isEmpty()) return QString();
  QFileInfo info(path);
  if (!info.exists()) return QString();
  return info.absoluteFilePath();
}

QString joinPath(const QString &folder, const QString &name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool IsFileReadable(const QString &path) {
  if (path.isEmpty()) return false;
  QFileInfo info(path);
  if (!info.isFile()) return false;
  QFile file(path);
  return file.open(QIODevice::ReadOnly); // closed again when file goes
}

} // namespace platform
