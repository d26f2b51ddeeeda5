/*
 * Lists a folder's files by name patterns and tells programs from other files by their content.
 * FileList::Refresh and listMatchingFiles share patternFilters, so both read a pattern alike, but
 * only listMatchingFiles adds programs for "*.exe". emptyTempFolder removes what listMatchingFiles
 * returns.
 */
#include "platform/file_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>

namespace platform {

QStringList patternFilters(const QString &pattern) {
  QStringList filters;
  for (QString p : pattern.split(';', Qt::SkipEmptyParts)) {
    p = p.trimmed();
    // As a filter "*.*" would demand a dot, and a name such as "notes" would be missed.
    if (p == "*.*") p = "*";
    if (!p.isEmpty()) filters << p;
  }
  // Without a usable pattern every name matches, in emptyTempFolder too.
  if (filters.isEmpty()) filters << "*";
  return filters;
}

void FileList::Refresh() {
  // Cleared first, so a missing folder leaves an empty list and not the names of the last one.
  names_.clear();
  if (Path.isEmpty()) return;
  QDir d(Path);
  if (!d.exists()) return;
  // Names beginning with "." are files like any other here (a decoded ".settings" is new too).
  names_ = d.entryList(patternFilters(Pattern), QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QStringList listMatchingFiles(const QString &dir, const QString &patterns) {
  // QDir takes an empty path as the current directory, which must not be listed by accident.
  if (dir.isEmpty()) return {};
  const QDir folder(dir);
  if (!folder.exists()) return {};
  const QDir::Filters files = QDir::Files | QDir::Hidden;
  QStringList names = folder.entryList(patternFilters(patterns), files, QDir::Name | QDir::IgnoreCase);
  // Programs here carry no ".exe": a program pattern also lists the executable programs.
  const QStringList pieces = patterns.split(';');
  if (std::any_of(pieces.begin(), pieces.end(), [](const QString &p) { return p.trimmed().toLower() == "*.exe"; })) {
    for (const QString &name : folder.entryList(files | QDir::Executable, QDir::NoSort))
      if (!names.contains(name) && isProgramFile(folder.filePath(name))) names << name;
    // Names that differ only in case fall back to an exact comparison, which keeps their order
    // fixed.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
      const int c = a.compare(b, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a < b;
    });
  }
  return names;
}

namespace {

// An unsigned field of an ELF header, in the file's byte order.
std::uint64_t elfField(const QByteArray &b, qsizetype at, int size, bool bigEndian) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) {
    // Takes the most significant byte first: the little-endian bytes 02 00 are read as 00, then
    // 02, giving 2. The caller makes sure that the field lies within b.
    const auto byte = std::uint8_t(b[at + (bigEndian ? i : size - 1 - i)]);
    v = v << 8 | byte;
  }
  return v;
}

bool isElfProgram(QFile &f, const QByteArray &head) {
  constexpr int ElfClass64 = 2, ElfDataBig = 2, TypeExec = 2, TypeShared = 3, SegmentInterp = 3;
  if ((head[4] != 1 && head[4] != ElfClass64) || (head[5] != 1 && head[5] != ElfDataBig)) return false;
  const bool wide = head[4] == ElfClass64, big = head[5] == ElfDataBig;
  // The full header, 64 or 52 bytes, must be there before the fixed offsets below are read.
  if (head.size() < (wide ? 64 : 52)) return false;
  const auto type = elfField(head, 16, 2, big);
  if (type == TypeExec) return true;
  if (type != TypeShared) return false;
  // A position-independent program asks for its loader; a shared library does not.
  const std::uint64_t table = elfField(head, wide ? 32 : 28, wide ? 8 : 4, big);
  const std::uint64_t entrySize = elfField(head, wide ? 54 : 42, 2, big);
  const std::uint64_t count = elfField(head, wide ? 56 : 44, 2, big);
  // An entry needs 4 bytes for its type field, and the limit on count bounds the read below.
  if (entrySize < 4 || count == 0 || count > 4096 || !f.seek(qint64(table))) return false;
  const QByteArray entries = f.read(qint64(entrySize * count));
  // After a short read only the entries that arrived whole are looked at.
  for (std::uint64_t i = 0; i < count && qsizetype((i + 1) * entrySize) <= entries.size(); ++i)
    if (elfField(entries, qsizetype(i * entrySize), 4, big) == SegmentInterp) return true;
  return false;
}

} // namespace

bool isProgramFile(const QString &path) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(64);
  if (head.startsWith("#!")) return true;
  // The size check covers head[4] and head[5], which isElfProgram reads before its own size check.
  return head.startsWith("\177ELF") && head.size() >= 6 && isElfProgram(f, head);
}

bool isPicsFileName(const QString &name) { return name.size() > 5 && name.right(5).toLower() == ".pics"; }

int emptyTempFolder(const QString &tempDir, const QString &patterns) {
  if (tempDir.isEmpty()) return 0;
  const QFileInfo folder(tempDir);
  if (!folder.isDir()) return 0;
  int removed = 0;
  for (const QString &name : listMatchingFiles(tempDir, patterns)) {
    const QString path = QDir(tempDir).filePath(name);
    // Removing a symbolic link deletes the link and leaves its target.
    if (QFile::remove(path)) ++removed;
  }
  return removed;
}

} // namespace platform
