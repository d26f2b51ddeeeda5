// Small file helpers that several windows share.
#pragma once

#include <QString>

namespace platform {

// The path in the form handed to other programs and the ZIP layer: the absolute path when the
// file or folder exists, empty otherwise (there are no short names here).
QString GetShortPath(const QString &path);

// The folder and the name joined by one separator (none added when the folder ends in one).
QString joinPath(const QString &folder, const QString &name);

// True only for a regular file that opens for reading; a folder or a missing file is not readable.
bool IsFileReadable(const QString &path);

} // namespace platform
