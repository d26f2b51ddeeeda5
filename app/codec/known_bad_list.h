// The known-bad list "viri.dat": names and sizes of known virus or worm attachments.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace codec {

struct KnownBadItem {
  bool isSize = false;
  QString name;          // name item, compared as stored
  std::int64_t size = 0; // size item: a length in bytes
};

// Reads the list item by item; a missing or unreadable file gives no items.
std::vector<KnownBadItem> readKnownBadList(const QString &path);
// The list file in ProgramDir; created empty when missing.
QString knownBadListPath(const QString &programDir);

// The number after "=" as a decimal number: leading blanks ignored, reading stops at the first
// character that is not part of a number, nothing readable is 0; rounded to a whole number.
std::int64_t sizeItemValue(const QString &rest);

enum class KnownBadHit { Name, Size };
// The hits of a file, in list order. lowerName is the file's name folded to lower case; a
// negative fileSize (a missing file) matches no size item.
std::vector<KnownBadHit> knownBadHits(const std::vector<KnownBadItem> &list, const QString &lowerName,
                                      std::int64_t fileSize);

} // namespace codec
