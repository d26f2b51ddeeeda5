// Folder links (".hyp" files in FavoritesDir): one line, the folder's path, "/^", then the name
// the link shows. A folder that begins with "!" lies in the user's home folder.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {

struct FolderLink {
  QString name;   // what the list shows
  QString folder; // "!" expanded, case kept
};

// The line of a link to folder named name: folder, "/^", name (the root gives "//^name").
QString folderLinkLine(const QString &folder, const QString &name);

// The link a file holds: its first item (a comma cuts it short), the text before the first "^"
// ending in "/" (which is dropped), "!" at the start expanded to home. Nullopt when the file
// cannot be read, the form does not hold, or the folder is not an existing folder (tested
// directly: the program's current folder never changes).
std::optional<FolderLink> readFolderLink(const QString &file, const QString &home);

// The links of every file in folder (every file, or only "*.hyp" ones), by file name.
QList<FolderLink> readFolderLinks(const QString &folder, const QString &home, bool hypOnly);

// A name typed for a new list or link is taken only as a plain name: no folder part, not "."
// or "..", not empty.
bool isPlainEntryName(const QString &name);

// Writes (or replaces) the link file <name>.hyp in folder; false for a name that is not plain or
// a failed write.
bool writeFolderLink(const QString &folder, const QString &name, const QString &target);

} // namespace platform
