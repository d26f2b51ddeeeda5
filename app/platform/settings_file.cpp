#include "platform/settings_file.h"

#include "platform/files.h"

#include <QFile>

namespace platform {

bool createIfMissing(const QString &path) {
  QFile f(path);
  if (f.exists()) return true;
  if (!f.open(QIODevice::Append)) return false;
  f.close();
  return true;
}

QStringList parseItems(const QByteArray &text, int maxItems) {
  QStringList items;
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto full = [&] { return maxItems >= 0 && items.size() >= maxItems; };
  while (i < n && !full()) {
    while (i < n && text[i] == ' ') ++i;
    QByteArray item;
    if (i < n && text[i] == '"') {
      qsizetype close = text.indexOf('"', i + 1);
      qsizetype lineEnd = i + 1;
      while (lineEnd < n && text[lineEnd] != '\n' && text[lineEnd] != '\r') ++lineEnd;
      if (close < 0 || close > lineEnd) close = lineEnd; // unclosed quote ends at the line end
      item = text.mid(i + 1, close - i - 1);
      i = close < n && text[close] == '"' ? close + 1 : close;
      while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') ++i;
    } else {
      qsizetype start = i;
      while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') ++i;
      item = text.mid(start, i - start);
    }
    items << QString::fromUtf8(item);
    if (i >= n) break;
    if (text[i] == ',') {
      ++i;
      // A comma right before a line end or the end leaves one empty item.
      if (i >= n || text[i] == '\n' || text[i] == '\r') {
        if (!full()) items << QString();
      } else {
        continue;
      }
    }
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
  return items;
}

static std::optional<QByteArray> readAll(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

std::optional<QStringList> readItems(const QString &path, int maxItems) {
  auto bytes = readAll(path);
  if (!bytes) return std::nullopt;
  return parseItems(*bytes, maxItems);
}

std::optional<QString> readFirstItem(const QString &path) {
  auto items = readItems(path, 1);
  if (!items || items->isEmpty()) return std::nullopt;
  return items->front();
}

QStringList splitLines(const QByteArray &text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines << QString::fromUtf8(text.mid(start, i - start));
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << QString::fromUtf8(text.mid(start));
  return lines;
}

std::optional<QStringList> readLines(const QString &path) {
  auto bytes = readAll(path);
  if (!bytes) return std::nullopt;
  return splitLines(*bytes);
}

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
