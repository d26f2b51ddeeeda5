/*
 * Reads and edits picture list files and copies the pictures they name into a folder. Nothing is
 * remembered between calls: each function reads the file afresh, and adding or removing writes the
 * whole list back. Editing, showing and copying work on whole lines, while the count works on
 * items, so the two can differ for one file.
 */
#include "viewer/favorites_list.h"

#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/folder_links.h"
#include "platform/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace viewer {

// Lines whose picture is missing or empty are left out of the result only; the file keeps them. A
// list that cannot be read gives an empty result.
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
  // A failed read must stop here, since writing kept after it would replace the list with an empty
  // one.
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

namespace viewer {

// Does not look at the pictures themselves, so the count can be higher than the number of entries
// favoritesListEntries returns.
int favoritesListPictureCount(const QString &listFile) {
  int count = 0;
  for (const QString &item : platform::readItems(listFile).value_or(QStringList()))
    if (!item.isEmpty()) ++count;
  return count;
}

QString favoritesCountText(int count) {
  if (count == 0) return "No pictures on the list";
  if (count == 1) return "1 picture on the list";
  return QString::number(count) + " pictures on the list";
}

QStringList favoritesListNames(const QString &folder) {
  QDir dir(folder);
  // QDir matches name filters without regard to case unless told otherwise, so "Summer.FPL" is
  // found too; chopping four characters leaves "Summer".
  dir.setNameFilters({"*.fpl"});
  QStringList names;
  for (QString name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
    name.chop(4);
    names << name;
  }
  return names;
}

QString favoritesListFile(const QString &folder, const QString &name) { return folder + "/" + name + ".fpl"; }

bool createFavoritesList(const QString &folder, const QString &name) {
  // Checked before the path is built, because a name with a folder part could place the file
  // outside folder.
  if (!platform::isPlainEntryName(name)) return false;
  return platform::createIfMissing(favoritesListFile(folder, name));
}

} // namespace viewer

namespace viewer {

// Two lines /a/x.jpg and /b/x.jpg copied into an empty folder give copied = 2 but one file: the
// second finds its target in written and replaces it without calling replace.
FavoritesCopy copyFavoritesListTo(const QString &listFile, const QString &folder,
                                  const std::function<bool(const QString &target, const QString &source)> &replace,
                                  const std::function<void()> &after) {
  FavoritesCopy result;
  QSet<QString> written;
  for (const QString &line : platform::readLines(listFile).value_or(QStringList())) {
    if (line.isEmpty()) continue;
    const QFileInfo source(line);
    // Without a slash lastIndexOf gives -1 and the name is the whole line; such a line is not
    // absolute and ends up in failed.
    const QString name = line.mid(line.lastIndexOf('/') + 1);
    const QString target = platform::joinPath(folder, name);
    bool ok = source.isAbsolute() && source.isFile() && platform::isPlainEntryName(name);
    if (ok && platform::sameFile(line, target)) {
      ++result.copied; // already there: copying it onto itself would only risk it
    } else if (ok) {
      const QFileInfo existing(target);
      // exists() follows links and is false for a dangling one, so isSymLink() is needed for that
      // to count as taken as well.
      const bool taken = existing.exists() || existing.isSymLink();
      // When replace declines, ok stays true, so the line is counted neither as copied nor as
      // failed.
      if (taken && !written.contains(target) && !replace(target, line)) {
        // left as it is, at the user's word
      } else if ((ok = platform::copyThroughScratch(line, target))) {
        written.insert(target);
        ++result.copied;
      }
    }
    if (!ok) result.failed << line;
    if (after) after();
  }
  return result;
}

} // namespace viewer
