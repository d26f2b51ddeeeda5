/*
 * Converts paths between the forms the program needs and tests whether a file can be read.
 */
#include "platform/file_helpers.h"

#include <QDir>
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

QString folderOf(const QString &path) {
  const qsizetype cut = path.lastIndexOf('/');
  if (cut < 0) return QDir::currentPath();
  // For "/mail.mim" the cut is at 0 and left(0) would be empty, so the root is named outright.
  return cut == 0 ? QStringLiteral("/") : path.left(cut);
}

std::string nativePath(const QString &path) { return QFile::encodeName(path).toStdString(); }

QString fromNativePath(const std::string &path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

bool IsFileReadable(const QString &path) {
  if (path.isEmpty()) return false;
  QFileInfo info(path);
  // This check comes before the open because opening a FIFO for reading could wait for a writer.
  if (!info.isFile()) return false;
  QFile file(path);
  return file.open(QIODevice::ReadOnly); // closed again when file goes
}

} // namespace platform
