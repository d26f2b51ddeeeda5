/*
 * Keeps a text file of recent folders with the newest first, and turns its lines into menu
 * captions. Recording reads the old lines, drops copies of the new folder and rewrites the whole
 * file.
 */
#include "platform/recent_folders.h"

#include "platform/settings_file.h"

#include <QDir>

namespace platform {

namespace {

// Folders are compared ignoring case, as the file has always been read.
QString comparable(const QString &path) { return QDir::cleanPath(path.trimmed()).toLower(); }

} // namespace

bool recordRecentFolder(const QString &file, const QString &folder) {
  if (!createIfMissing(file)) return false;
  const QStringList old = readLines(file).value_or(QStringList());
  const QString key = comparable(folder);
  QStringList lines{folder};
  int kept = 0;
  for (const QString &line : old) {
    if (kept == RecentFoldersKept) break;
    if (line.trimmed().isEmpty()) continue;
    // Counted before the comparison, so a copy of the new folder uses up one of the 20 places and
    // only 19 older ones follow.
    ++kept;
    if (comparable(line) != key) lines << line;
  }
  return writeLines(file, lines);
}

QStringList recentFolderCaptions(const QString &file, int count) {
  QStringList captions(count);
  const QStringList lines = readLines(file).value_or(QStringList());
  for (int k = 0; k < count && k < lines.size(); ++k)
    if (QDir::isAbsolutePath(lines[k]) && lines[k].startsWith('/')) captions[k] = lines[k];
  return captions;
}

} // namespace platform
