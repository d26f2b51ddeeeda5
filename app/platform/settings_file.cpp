/*
 * Reads and rewrites small list files. The readers copy each view a TextReader hands out into a
 * QString, since the view lasts only until the next read; the writer joins the lines in memory and
 * passes them on in one call.
 */
#include "platform/settings_file.h"

#include "platform/files.h"
#include "platform/text_stream.h"

#include <QFile>

namespace platform {

bool createIfMissing(const QString &path) {
  QFile f(path);
  if (f.exists()) return true;
  if (!f.open(QIODevice::Append)) return false;
  f.close();
  return true;
}

static QString text(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

std::optional<QStringList> readItems(const QString &path, int maxItems) {
  platform::TextReader in(path);
  if (!in.isOpen()) return std::nullopt;
  QStringList items;
  // The size is checked before reading, so a limit of 0 gives an empty list.
  while (maxItems < 0 || items.size() < maxItems) {
    auto item = in.readItem();
    if (!item) break;
    items << text(*item);
  }
  return items;
}

std::optional<QString> readFirstItem(const QString &path) {
  auto items = readItems(path, 1);
  if (!items || items->isEmpty()) return std::nullopt;
  return items->front();
}

std::optional<QStringList> readLines(const QString &path) {
  platform::TextReader in(path);
  if (!in.isOpen()) return std::nullopt;
  QStringList lines;
  while (auto line = in.readLine()) lines << text(*line);
  return lines;
}

// No lines give no bytes at all, while one empty line gives a lone CR LF.
QByteArray joinLines(const QStringList &lines) {
  QByteArray out;
  for (const QString &l : lines) {
    out += l.toUtf8();
    out += "\r\n";
  }
  return out;
}

bool writeLines(const QString &path, const QStringList &lines) {
  return writeFileAtomically(path, joinLines(lines));
}

} // namespace platform
