#include "platform/files.h"
#include "platform/unique_fd.h"

#include "new_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool renameNoReplace(const QString &from, const QString &to) {
  const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return true;
  // These two codes mean that the flag or the call is not supported. Others, such as EEXIST for a
  // name already taken, are a real refusal and end here.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link refuses an existing name just as well.
  struct stat st {};
  if (::lstat(f.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    if (::link(f.constData(), t.constData()) != 0) return false;
    return ::unlink(f.constData()) == 0;
  }
  // Folders cannot be hard linked, so the new name is looked up instead. lstat also finds a link
  // that leads nowhere.
  if (::lstat(t.constData(), &st) == 0) return false;
  return std::rename(f.constData(), t.constData()) == 0;
}

bool replaceFile(const QString &scratch, const QString &target) {
  return std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData()) == 0;
}

bool sameFile(const QString &a, const QString &b) {
  struct stat sa {
  }, sb{};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString createScratchFile(const QString &folder, const QString &name) {
  // A dot at the start begins no extension: "a.txt" is followed by "a~1.txt", but ".profile" by
  // ".profile~1".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(dot) : name, extension = dot > 0 ? name.mid(dot) : QString();
  const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  for (int n = 0; n < 1000; ++n) {
    const QString path = base + (n == 0 ? name : stem + QLatin1Char('~') + QString::number(n) + extension);
    // O_EXCL makes the check for a free name and the creation one step.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another number; a missing folder, for one, would fail each time.
    if (errno != EEXIST) break;
  }
  return QString();
}

bool replaceThroughScratch(const QString &target, const std::function<bool(const QString &scratch)> &write) {
  const QFileInfo info(target);
  const QString scratch = createScratchFile(info.absolutePath(), info.fileName() + ".part");
  if (scratch.isEmpty()) return false;
  if (write(scratch) && replaceFile(scratch, target)) return true;
  QFile::remove(scratch);
  return false;
}

bool copyThroughScratch(const QString &source, const QString &target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  return replaceThroughScratch(target, [&in](const QString &scratch) {
    QFile out(scratch);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray block;
    while (ok && !(block = in.read(1 << 20)).isEmpty()) ok = out.write(block) == block.size();
    // The loop ends on an empty block, which a read error gives as well as the end of the file.
    // atEnd and the size comparison below tell a full copy from one cut short.
    ok = ok && in.atEnd() && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    return ok && QFileInfo(scratch).size() == in.size();
  });
}

int openRegularForWriting(const std::string &path, int flags) { return brevex::OpenRegularForWriting(path, flags); }

int openRegularForReading(const QString &path, std::uint64_t *size, std::uint64_t maxSize) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  const int status = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > maxSize || status < 0 ||
      ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  *size = std::uint64_t(st.st_size);
  return fd;
}

int createScratchBeside(const std::string &target, std::string &scratch) {
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // A target with mode 0755 gives 0644, and one with 0444 also gives 0644.
    mode = (st.st_mode & 0666) | S_IWUSR;
  } else {
    // The mask can be read only by setting it, so it is 0 for a moment and then put back. A mask
    // of 022 makes the mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  return brevex::CreateScratchBeside(target, mode, scratch);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, bool flushed) {
  std::string target = QFile::encodeName(path).toStdString();
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char *real = ::realpath(target.c_str(), nullptr);
    if (!real) return false;
    target = real;
    std::free(real);
  }
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  std::string scratch;
  const int fd = createScratchBeside(target, scratch);
  if (fd < 0) return false;
  // Written unbuffered and flushed before the rename, so a full disk shows here and not after.
  bool ok = writeAll(fd, bytes.constData(), std::size_t(bytes.size())) && (!flushed || ::fsync(fd) == 0);
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(scratch.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(scratch.c_str());
  return ok;
}

} // namespace platform
