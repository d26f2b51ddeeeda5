// A favourite pictures list (".fpl"): one picture's full path per line, each ended by CR LF.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace viewer {

// The pictures the strip shows for the list, in order: each whole line that names a file that
// exists and is not empty. The list file is made empty when it is missing.
QStringList favoritesListEntries(const QString &listFile);

// Rewrites the list without every line that names picture (ignoring case), keeping all other
// lines whole, however many there are. False when the list cannot be rewritten (it then stays
// as it was).
bool removeFromFavoritesList(const QString &listFile, const QString &picture);

// Appends picture to the list as a new line unless a line names it already (ignoring case).
enum class FavoriteAdded { Added, AlreadyThere, Failed };
FavoriteAdded addToFavoritesList(const QString &listFile, const QString &picture);

} // namespace viewer

namespace viewer {

// The pictures the list manager counts: the list's items (a comma splits a line) that are not
// empty; 0 for a missing list.
int favoritesListPictureCount(const QString &listFile);

// The manager's count text: "No pictures on the list", "1 picture on the list", "<n> pictures
// on the list".
QString favoritesCountText(int count);

// The names of the lists in folder: each ".fpl" file (any case) without its extension, by name
// ignoring case.
QStringList favoritesListNames(const QString &folder);

// The file of list name in folder.
QString favoritesListFile(const QString &folder, const QString &name);

// Makes the list name in folder empty unless it exists (an existing list keeps its pictures).
// False for a name with a folder part, "." or "..", or when the file cannot be made.
bool createFavoritesList(const QString &folder, const QString &name);

// What copying a list's pictures into a folder did.
struct FavoritesCopy {
  int copied = 0;
  QStringList failed; // the lines whose picture could not be copied
};

// Copies the picture of each line of the list (whole lines; empty ones skipped) into folder under
// its file name, each through a scratch file. A file of that name that was there before is replaced
// only when replace(target, source) says so; of two pictures of one name the later replaces the
// earlier. A picture that is already that file stays as it is. A line that is not a full path to
// a file, or whose copy fails, is listed and the next goes on. after() runs after each line.
FavoritesCopy copyFavoritesListTo(const QString &listFile, const QString &folder,
                                  const std::function<bool(const QString &target, const QString &source)> &replace,
                                  const std::function<void()> &after = {});

} // namespace viewer
