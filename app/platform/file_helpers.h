// Small file helpers that several windows share.
#pragma once

#include <QString>
#include <string>

namespace platform {

// The path in the form handed to other programs and the ZIP layer: the absolute path when the
// file or folder exists, empty otherwise (there are no short names here).
QString GetShortPath(const QString &path);

// The folder and the name joined by one separator (none added when the folder ends in one).
QString joinPath(const QString &folder, const QString &name);

// The folder of a path: the text before its last separator, "/" for a file in the root, the
// current folder for a bare name.
QString folderOf(const QString &path);

// A path as the file system spells it, for code that takes std::string paths, and back.
std::string nativePath(const QString &path);
QString fromNativePath(const std::string &path);

// True only for a regular file that opens for reading; a folder or a missing file is not readable.
bool IsFileReadable(const QString &path);

} // namespace platform
