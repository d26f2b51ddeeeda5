// "lastdirs.ini", the recent folders of the chooser and the picture viewer: one absolute folder
// path per line, newest first, at most 21 lines, each ended by CR LF.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// How many older folders a rewrite keeps behind the new one.
inline constexpr int RecentFoldersKept = 20;

// The rewrite: folder first, then the first RecentFoldersKept of the file's lines (read whole,
// blank lines skipped) that name another folder, in their order. Paths keep their case and are
// compared ignoring case and a trailing separator. A missing file is made. False when the file
// cannot be written (it is then left as it was).
bool recordRecentFolder(const QString &file, const QString &folder);

// The first count lines of the file as menu captions: an absolute path as it stands, anything
// else (a relative or blank line) an empty caption. Always count captions; a missing file gives
// count empty ones and is not made.
QStringList recentFolderCaptions(const QString &file, int count);

} // namespace platform
