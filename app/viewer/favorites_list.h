// A favourite pictures list (".fpl"): one picture's full path per line, each ended by CR LF.
#pragma once

#include <QString>
#include <QStringList>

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
