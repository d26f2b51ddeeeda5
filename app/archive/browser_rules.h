// Rules of the contents browser that need no window: entry names of rows, paging, the extracted
// copies of entries, and moving them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace archive {

// The entry name of a row: the text after its last TAB (the whole row without one).
QString rowEntryName(const QString &row);

// Rows shown per page of the visible list.
inline constexpr int RowsPerPage = 10;

// What the visible list shows for a row count and the scroll bar's value.
struct PageView {
  bool scrollShown = false; // more rows than a page
  int scrollMax = 0;        // count - 10 when shown
  int first = 0;            // index of the first row shown
  int shown = 0;            // rows shown
};
PageView pageView(int rowCount, int firstVisibleRow);

// The extracted copy of an entry under workDir; empty when the name is absolute or climbs out
// of the folder, so that no file operation reaches outside workDir.
QString extractedFileOf(const QString &workDir, const QString &entryName);

// The entry names as the current archive holds them, in archive order (the rows' order); empty
// when it cannot be listed.
std::vector<QByteArray> archiveEntryNames();

// True when both name the same existing folder, after links and "." and ".." are resolved.
bool sameFolder(const QString &a, const QString &b);

// Moves a file to `to`, never replacing a file there: a rename, or across file systems a copy
// (made without following links) and then the removal of the original. False when nothing moved.
bool moveFileNoReplace(const QString &from, const QString &to);

// True when path is folder or lies below it, by their real paths (links resolved); false when
// either is missing or empty.
bool insideFolder(const QString &path, const QString &folder);

// Removes those of folders that are empty, the deepest first, so that a folder whose sub-folders
// go is empty then too; the others stay.
void removeNewFolders(QStringList folders);

} // namespace archive
