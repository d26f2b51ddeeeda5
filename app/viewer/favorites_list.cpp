#include "viewer/favorites_list.h"

#include "platform/settings_file.h"

#include <QFileInfo>

namespace viewer {

QStringList favoritesListEntries(const QString &listFile) {
  platform::createIfMissing(listFile);
  QStringList entries;
  for (const QString &line : platform::readLines(listFile).value_or(QStringList())) {
    const QFileInfo fi(line);
    if (!line.isEmpty() && fi.isFile() && fi.size() > 0) entries << line;
  }
  return entries;
}

bool removeFromFavoritesList(const QString &listFile, const QString &picture) {
  if (!platform::createIfMissing(listFile)) return false;
  const auto lines = platform::readLines(listFile);
  if (!lines) return false;
  QStringList kept;
  for (const QString &line : *lines)
    if (line.compare(picture, Qt::CaseInsensitive) != 0) kept << line;
  return platform::writeLines(listFile, kept);
}

FavoriteAdded addToFavoritesList(const QString &listFile, const QString &picture) {
  if (!platform::createIfMissing(listFile)) return FavoriteAdded::Failed;
  auto lines = platform::readLines(listFile);
  if (!lines) return FavoriteAdded::Failed;
  for (const QString &line : *lines)
    if (line.compare(picture, Qt::CaseInsensitive) == 0) return FavoriteAdded::AlreadyThere;
  lines->append(picture);
  return platform::writeLines(listFile, *lines) ? FavoriteAdded::Added : FavoriteAdded::Failed;
}

} // namespace viewer
