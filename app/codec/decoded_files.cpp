// Rules of the decoded-files panel that need no window: typed names, file errors, the anti-virus setting.
#include "codec/decoded_files.h"

#include "platform/settings_file.h"

#include <QDir>
#include <cerrno>

namespace codec {

QString fileErrorDescription(int error) {
  switch (error) {
  case EEXIST:
  case ENOTEMPTY:
    return QStringLiteral("File already exists");
  case ENOENT:
    return QStringLiteral("File not found");
  case EACCES:
  case EPERM:
  case EROFS:
    return QStringLiteral("Permission denied");
  case EINVAL:
  case ENAMETOOLONG:
    return QStringLiteral("Bad file name or number");
  default:
    return QStringLiteral("Path/File access error");
  }
}

std::optional<QString> antivirusProgram(const QString &programDir) {
  const QString setting = QDir(programDir).filePath(QStringLiteral("antivir.dat"));
  platform::createIfMissing(setting);
  std::optional<QString> first = platform::readFirstItem(setting);
  if (!first || first->trimmed().isEmpty()) return std::nullopt;
  return first;
}

} // namespace codec
