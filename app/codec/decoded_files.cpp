// Rules of the decoded-files panel that need no window: renaming, opening, file errors, the
// anti-virus setting.
#include "codec/decoded_files.h"

#include "codec/known_bad_list.h"
#include "codec/picture_sniff.h"
#include "codec/risky_files.h"
#include "file_names.h"
#include "platform/files.h"
#include "platform/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace codec {

// Several codes share one sentence. A code not listed, including 0 when a call failed without
// setting errno, gets the general text at the end.
QString fileErrorDescription(int error) {
  switch (error) {
  case EEXIST:
  case ENOTEMPTY: return QStringLiteral("File already exists");
  case ENOENT: return QStringLiteral("File not found");
  case EACCES:
  case EPERM:
  case EROFS: return QStringLiteral("Permission denied");
  case EINVAL:
  case ENAMETOOLONG: return QStringLiteral("Bad file name or number");
  default: return QStringLiteral("Path/File access error");
  }
}

// The setting file is created before it is read, so a first call leaves an empty file for the user
// to fill in. Trimming serves the blank test alone: the item is returned with its blanks.
std::optional<QString> antivirusProgram(const QString &programDir) {
  const QString setting = QDir(programDir).filePath(QStringLiteral("antivir.dat"));
  platform::createIfMissing(setting);
  std::optional<QString> first = platform::readFirstItem(setting);
  if (!first || first->trimmed().isEmpty()) return std::nullopt;
  return first;
}

// error is written on failure and left as it was on success. On Linux a folder fails with EISDIR,
// which gets the general text.
bool removeFile(const QString &path, QString &error) {
  const QByteArray native = QFile::encodeName(path);
  if (::unlink(native.constData()) == 0) return true;
  error = fileErrorDescription(errno);
  return false;
}

RenameOutcome renameDecodedFile(const QString &from, const std::optional<QString> &answer) {
  if (!answer || answer->isEmpty()) return {};
  const std::string typed = answer->toStdString();
  // The name is refused when cleaning would change it, not silently corrected, so "../a.dat"
  // cannot leave the folder.
  if (brevex::plainFileName(typed) != typed) return {QString(), fileErrorDescription(EINVAL)};
  const QString to = QFileInfo(from).dir().filePath(*answer);
  // Cleared first so that a failure that sets no errno does not report an older error.
  errno = 0;
  if (platform::renameNoReplace(from, to)) return {*answer, QString()};
  // Saved before the existence checks below, which may themselves change errno.
  int error = errno;
  // The state on disk takes precedence over errno, and a taken target is reported ahead of a
  // missing source.
  if (QFileInfo::exists(to)) error = EEXIST;
  else if (!QFileInfo::exists(from)) error = ENOENT;
  return {QString(), fileErrorDescription(error)};
}

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header makes this one visible to others.
const QString NeverOpenAdvice = QStringLiteral(
    "NEVER open files of this type if they come from someone you don't know, and if they come from someone you do "
    "know, check with him or her first before running it, their computer could be infected or their email address "
    "might be faked.");

QString knownBadWarning(KnownBadHit hit) {
  return QStringLiteral("SEVERE VIRUS/WORM WARNING: This file is on a list of known virus or worm email attachments "
                        "based on its file ") +
         (hit == KnownBadHit::Name ? QStringLiteral("name") : QStringLiteral("size")) +
         QStringLiteral(". Though it is possible it may be a coincidence, you are advised to proceed with caution.");
}

OpeningPlan planOpening(const QString &path, const QString &name, const QString &programDir) {
  OpeningPlan plan;
  const QFileInfo info(path);
  const std::int64_t size = info.exists() ? info.size() : -1; // a missing file has no size to match
  const auto list = readKnownBadList(knownBadListPath(programDir));
  // The name is lowered before the lookup, so README.EXE meets a list entry readme.exe.
  for (KnownBadHit hit : knownBadHits(list, name.toLower(), size)) plan.warnings << knownBadWarning(hit);
  if (const RiskyKind risky = riskyKind(path); risky != RiskyKind::None) plan.warnings << riskyWarning(risky);
  // Covers both a size of 0 and the -1 of a missing file; neither is examined for a picture type.
  plan.empty = size <= 0;
  if (!plan.empty) plan.extension = missingPictureExtension(path);
  return plan;
}

// A failed rename is not reported: the old path is returned and the file can still be opened
// there. An empty extension skips the rename.
QString withExtension(const QString &path, const QString &extension) {
  if (extension.isEmpty() || !platform::renameNoReplace(path, path + extension)) return path;
  return path + extension;
}

} // namespace codec
