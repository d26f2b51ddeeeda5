/*
 * Reads a list of file names and byte sizes and reports which items fit a given file. An item that
 * begins with "=" is a size, turned into a number by sizeItemValue; any other is a name. Each
 * matching item adds a hit, so a name listed twice hits twice. Names are compared exactly: one
 * stored with capitals never equals a lower-cased name.
 */
#include "codec/known_bad_list.h"

#include "platform/settings_file.h"
#include "platform/text_stream.h"

#include <QDir>
#include <cmath>
#include <cstdlib>

namespace codec {

std::int64_t sizeItemValue(const QString &rest) {
  const QByteArray b = rest.toLatin1();
  std::size_t i = 0, n = static_cast<std::size_t>(b.size());
  while (i < n && (b[i] == ' ' || b[i] == '\t')) ++i;
  std::size_t start = i;
  if (i < n && (b[i] == '+' || b[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && b[i] >= '0' && b[i] <= '9') ++i, ++digits;
  if (i < n && b[i] == '.') {
    ++i;
    while (i < n && b[i] >= '0' && b[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only if a digit follows: "1.5e3" is 1500, but "12e" stops at 12.
  if (i < n && (b[i] == 'e' || b[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (b[j] == '+' || b[j] == '-')) ++j;
    if (j < n && b[j] >= '0' && b[j] <= '9') {
      while (j < n && b[j] >= '0' && b[j] <= '9') ++j;
      i = j;
    }
  }
  const std::string text(b.constData() + start, i - start);
  double v = std::strtod(text.c_str(), nullptr);
  // The bound also keeps the conversion below within 64 bits.
  if (!std::isfinite(v) || std::fabs(v) > 9.0e18) return -1; // matches no file
  return static_cast<std::int64_t>(std::nearbyint(v));
}

std::vector<KnownBadItem> readKnownBadList(const QString &path) {
  std::vector<KnownBadItem> items;
  platform::TextReader in(path, platform::TextReader::RegularOnly{platform::SmallFileCap});
  while (auto text = in.readItem()) {
    KnownBadItem item;
    if (!text->empty() && (*text)[0] == '=') {
      item.isSize = true;
      item.size = sizeItemValue(QString::fromUtf8(text->data() + 1, static_cast<qsizetype>(text->size() - 1)));
    } else {
      item.name = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
    }
    items.push_back(std::move(item));
  }
  return items;
}

QString knownBadListPath(const QString &programDir) {
  const QString path = QDir(programDir).filePath(QStringLiteral("viri.dat"));
  platform::createIfMissing(path);
  return path;
}

std::vector<KnownBadHit> knownBadHits(const std::vector<KnownBadItem> &list, const QString &lowerName,
                                      std::int64_t fileSize) {
  std::vector<KnownBadHit> hits;
  for (const KnownBadItem &item : list) {
    if (item.isSize) {
      // Without the check for a negative size, a missing file given as -1 would match "=-1" and
      // the -1 that stands for an oversized number.
      if (fileSize >= 0 && item.size == fileSize) hits.push_back(KnownBadHit::Size);
    } else if (item.name == lowerName) {
      hits.push_back(KnownBadHit::Name);
    }
  }
  return hits;
}

} // namespace codec
