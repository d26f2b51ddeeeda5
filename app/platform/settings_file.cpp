#include "platform/settings_file.h"

#include "platform/files.h"
#include "platform/text_stream.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool createIfMissing(const QString &path) {
  if (QFile::exists(path)) return true;
  const int fd = openRegularForWriting(QFile::encodeName(path).toStdString(), O_CREAT);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

static QString text(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

std::optional<QStringList> readItems(const QString &path, int maxItems) {
  platform::TextReader in(path, TextReader::RegularOnly{SmallFileCap});
  if (!in.isOpen()) return std::nullopt;
  QStringList items;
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
  platform::TextReader in(path, TextReader::RegularOnly{SmallFileCap});
  if (!in.isOpen()) return std::nullopt;
  QStringList lines;
  while (auto line = in.readLine()) lines << text(*line);
  return lines;
}

std::optional<QByteArray> readSmallFile(const QString &path, std::uint64_t maxSize) {
  std::uint64_t size = 0;
  const int fd = openRegularForReading(path, &size, maxSize);
  if (fd < 0) return std::nullopt;
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  bytes.truncate(got);
  return bytes;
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

bool writeLines(const QString &path, const QStringList &lines) { return writeFileAtomically(path, joinLines(lines)); }

} // namespace platform
