// Small settings and list files in the program folder: item reading, whole-line reading and
// rewriting with CR LF line ends.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform {

// Settings, link and list files are read only when they are regular files of at most this many
// bytes; anything else (a device, a FIFO, a folder, a larger file) reads as a missing file.
constexpr std::uint64_t SmallFileCap = 16u << 20;

// Creates the file empty when it is missing, as opening it for appending would, but never through
// a link; true when the file exists afterwards.
bool createIfMissing(const QString &path);

// Item reading: an item ends at a comma or a line end, leading blanks are skipped, enclosing
// double quotes are dropped, an empty line is one empty item; CR LF and LF both end a line.
// At most maxItems items are taken (negative: all); nullopt when the file cannot be read or is not
// a small file (above).
std::optional<QStringList> readItems(const QString &path, int maxItems = -1);

// The first item of a file; nullopt when the file cannot be read or holds no item (empty).
std::optional<QString> readFirstItem(const QString &path);

// Whole lines without their line ends (CR LF or LF); nullopt when the file cannot be read or is
// not a small file.
std::optional<QStringList> readLines(const QString &path);

// The whole of a small file (regular, of at most maxSize bytes, read no further than its length at
// opening); nullopt when it is missing or is not one.
std::optional<QByteArray> readSmallFile(const QString &path, std::uint64_t maxSize = SmallFileCap);

// The lines joined, each ended by CR LF.
QByteArray joinLines(const QStringList &lines);

// Rewrites the file with these lines, each ended by CR LF, replacing it in one atomic step.
bool writeLines(const QString &path, const QStringList &lines);

} // namespace platform
