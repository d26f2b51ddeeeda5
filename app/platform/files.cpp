#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool renameNoReplace(const QString &from, const QString &to) {
  const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link refuses an existing name just as well.
  struct stat st {};
  if (::lstat(f.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    if (::link(f.constData(), t.constData()) != 0) return false;
    return ::unlink(f.constData()) == 0;
  }
  if (::lstat(t.constData(), &st) == 0) return false;
  return std::rename(f.constData(), t.constData()) == 0;
}

bool replaceFile(const QString &scratch, const QString &target) {
  return std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData()) == 0;
}

bool sameFile(const QString &a, const QString &b) {
  struct stat sa {}, sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

} // namespace platform
