/*
 * Works out which rows the browser shows and which files on disk belong to the entries, keeping no
 * state of its own between calls. An entry name becomes a path only through extractedFileOf(),
 * which refuses names that fail isSafeEntryName(). Folders are compared by canonical path, which
 * is empty for a missing one, so a missing folder matches nothing.
 */
#include "archive/browser_rules.h"

#include "archive/zip_layer.h"
#include "archive/zip_library.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

QString rowEntryName(const QString &row) { return row.mid(row.lastIndexOf('\t') + 1); }

PageView pageView(int rowCount, int firstVisibleRow) {
  PageView v;
  if (rowCount > RowsPerPage) {
    v.scrollShown = true;
    v.scrollMax = rowCount - RowsPerPage;
    // With 25 rows scrollMax is 15, so 40 becomes 15 and -3 becomes 0.
    v.first = std::clamp(firstVisibleRow, 0, v.scrollMax);
    v.shown = RowsPerPage;
  } else {
    v.shown = std::max(rowCount, 0);
  }
  return v;
}

QString extractedFileOf(const QString &workDir, const QString &entryName) {
  if (workDir.isEmpty() || !isSafeEntryName(entryName.toUtf8())) return QString();
  return workDir.endsWith('/') ? workDir + entryName : workDir + '/' + entryName;
}

std::vector<QByteArray> archiveEntryNames() {
  std::vector<QByteArray> names;
  UnzipCommand cmd;
  UnzipStrings strings;
  ZipEntryInfo info{};
  ZipAux aux;
  InitUnzipCommand(cmd, strings, aux);
  if (!fitText(strings.ArchivePath, unzipArchivePath())) return names;
  presetZipEntryInfo(info);
  // Function 1 reads the archive and sets the entry count; function 2 then steps one entry per
  // call, so lastZipEntry() is read right after each.
  cmd.FunctionCode = 1;
  if (dunzipVB(cmd, strings, info, aux) != ZipOk) return names;
  const std::int64_t count = lastZipEntryCount();
  names.reserve(std::size_t(std::max<std::int64_t>(count, 0)));
  for (std::int64_t i = 0; i < count; ++i) {
    cmd.FunctionCode = 2;
    if (dunzipVB(cmd, strings, info, aux) != ZipOk) break;
    names.push_back(lastZipEntry().name);
  }
  return names;
}

bool sameFolder(const QString &a, const QString &b) {
  const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

namespace {

// Copies from into a new file `to` (which must not exist); false, with no partial copy left, when
// anything fails.
bool copyToNewFile(const QString &from, const QString &to) {
  const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
  const platform::UniqueFd in(::open(src.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // O_EXCL fails if the name has appeared since the caller looked. The mode stays private until
  // the content is complete.
  platform::UniqueFd out(::open(dst.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.valid()) return false;
  bool ok = true;
  std::vector<char> buf(1 << 20);
  for (;;) {
    const ssize_t n = in.readSome(buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0 || !out.writeAll(buf.data(), std::size_t(n))) {
      ok = false;
      break;
    }
  }
  // Write errors may surface as late as fsync() or close(). "ok" stands last so that each call
  // runs even after a failure.
  ok = ::fsync(out.get()) == 0 && ok;
  ok = ::fchmod(out.get(), st.st_mode & 0666) == 0 && ok;
  ok = out.close() && ok;
  if (!ok) ::unlink(dst.constData());
  return ok;
}

} // namespace

bool moveFileNoReplace(const QString &from, const QString &to) {
  // exists() follows links, so a dangling link is caught by isSymLink().
  if (QFileInfo(to).exists() || QFileInfo(to).isSymLink()) return false;
  errno = 0;
  if (platform::renameNoReplace(from, to)) return true;
  // EXDEV means two file systems; after another error, copying is not tried.
  if (errno != EXDEV) return false;
  if (!copyToNewFile(from, to)) return false;
  return QFile::remove(from);
}

bool insideFolder(const QString &path, const QString &folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString real = QFileInfo(path).canonicalFilePath(), top = QFileInfo(folder).canonicalFilePath();
  // The added slash keeps /a/bc from counting as inside /a/b.
  return !real.isEmpty() && !top.isEmpty() && (real == top || real.startsWith(top.endsWith('/') ? top : top + '/'));
}

void removeNewFolders(QStringList folders) {
  // A sub-folder's path is longer than its parent's, so sorting by length puts it first.
  std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
  for (const QString &d : folders) QDir().rmdir(d);
}

} // namespace archive
