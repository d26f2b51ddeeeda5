#include "viewer/pics_reader.h"

#include "file_names.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/pics_format.h"
#include "platform/unique_fd.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace viewer {

namespace pics = platform::pics;

namespace {

constexpr int RecordReadSize = pics::RecordSize - 1; // the last byte of a record is never read

// Reads up to size bytes at offset; fewer only at the end of the file. False on a read error.
bool readAt(int fd, qint64 offset, char *data, qint64 size, qint64 *got) {
  *got = 0;
  while (*got < size) {
    const ssize_t n = platform::readSome(fd, data + *got, size_t(size - *got), off_t(offset + *got));
    if (n < 0) return false;
    if (n == 0) break;
    *got += n;
  }
  return true;
}

// Opens path for reading if it is a regular file.
int openSet(const QString &path, qint64 *fileSize) {
  std::uint64_t size = 0;
  const int fd = platform::openRegularForReading(path, &size);
  *fileSize = qint64(size);
  return fd;
}

// A stored name as text: UTF-8 when it is valid UTF-8, otherwise one character a byte.
QString nameText(const QByteArray &stored) {
  const QString utf8 = QString::fromUtf8(stored);
  return utf8.toUtf8() == stored ? utf8 : QString::fromLatin1(stored);
}

bool isPlainName(const QByteArray &name) {
  return !name.isEmpty() && brevex::plainFileName(std::string_view(name.constData(), size_t(name.size()))) ==
                                std::string_view(name.constData(), size_t(name.size()));
}

// The picture name inside a thumbnail name "!R29!" + name + ".bmp"; empty when it has not that form.
QByteArray pictureOfThumbnail(const QByteArray &stored) {
  const qsizetype prefix = qsizetype(sizeof pics::ThumbnailPrefix - 1),
                  suffix = qsizetype(sizeof pics::ThumbnailSuffix - 1);
  if (stored.size() <= prefix + suffix || !stored.startsWith(pics::ThumbnailPrefix) ||
      !stored.endsWith(pics::ThumbnailSuffix))
    return {};
  return stored.mid(prefix, stored.size() - prefix - suffix);
}

PicsContents damaged(QString what) {
  PicsContents c;
  c.status = PicsStatus::Damaged;
  c.damage = std::move(what);
  return c;
}

// Reads record k's first bytes at offset and parses it; Happy tells whether it carries the mark.
struct ScannedRecord {
  bool marked = false;
  std::optional<PicsRecordText> record;
};
std::optional<ScannedRecord> scanRecord(int fd, qint64 offset) {
  char bytes[RecordReadSize];
  qint64 got = 0;
  if (!readAt(fd, offset, bytes, RecordReadSize, &got)) return std::nullopt;
  ScannedRecord r;
  const QByteArrayView view(bytes, got);
  r.marked = view.startsWith(pics::RecordMark);
  if (r.marked && got == RecordReadSize) r.record = parsePicsRecord(view);
  return r;
}

} // namespace

std::optional<PicsRecordText> parsePicsRecord(QByteArrayView first299) {
  const qsizetype markSize = qsizetype(sizeof pics::RecordMark - 1);
  qsizetype end = std::min<qsizetype>(first299.size(), pics::RecordTextLimit); // bytes 1 to 298
  while (end > 0 && first299[end - 1] == pics::RecordFill) --end;
  const QByteArrayView content = first299.first(end);
  if (!content.startsWith(pics::RecordMark)) return std::nullopt;
  const QByteArrayView rest = content.sliced(markSize);
  if (rest.size() < 2) return std::nullopt;
  const qsizetype cut =
      QByteArray::fromRawData(rest.data(), rest.size()).lastIndexOf(pics::SizeSeparator, rest.size() - 2);
  if (cut < 0) return std::nullopt;
  const QByteArrayView digits = rest.sliced(cut + 1);
  if (digits.isEmpty() || digits.size() > 15) return std::nullopt;
  qint64 size = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + (c - '0');
  }
  return PicsRecordText{rest.first(cut).toByteArray(), size};
}

PicsContents readPicsContents(const QString &path) {
  qint64 fileSize = 0;
  const platform::UniqueFd fd(openSet(path, &fileSize));
  if (fd.get() < 0) return {};
  char header[pics::HeaderSize];
  qint64 got = 0;
  if (!readAt(fd.get(), 0, header, pics::HeaderSize, &got)) return {};
  const QByteArrayView head(header, got);
  PicsContents c;
  if (!head.startsWith("PICS_")) {
    c.status = PicsStatus::NotPics;
    return c;
  }
  const QByteArrayView tag =
      head.size() >= pics::TagOffset + pics::TagSize ? head.sliced(pics::TagOffset, pics::TagSize) : QByteArrayView();
  const bool thumbnails = tag == "abc";
  if (!thumbnails && tag != "xyz") {
    c.status = PicsStatus::OtherLayout;
    return c;
  }

  // The index: "abc" from the blocks after the header, "xyz" backwards from the end. A scan also
  // stops once the records read account for the whole file, so picture bytes that happen to begin
  // with the mark are never taken for a record.
  std::vector<PicsRecordText> records;
  qint64 sizes = 0;
  for (int k = 1;; ++k) {
    const qint64 offset =
        thumbnails ? pics::HeaderSize + qint64(k - 1) * pics::AbcEntrySize : fileSize - qint64(pics::RecordSize) * k;
    if (thumbnails ? offset >= fileSize : offset < pics::HeaderSize) break;
    const std::optional<ScannedRecord> scanned = scanRecord(fd.get(), offset);
    if (!scanned) return {};
    if (!scanned->marked) break;
    if (!scanned->record) return damaged(QStringLiteral("record %1 cannot be read").arg(k));
    if (k > pics::MaxPictures) return damaged(QStringLiteral("it holds more than %1 pictures").arg(pics::MaxPictures));
    if (thumbnails && offset + pics::AbcEntrySize > fileSize)
      return damaged(QStringLiteral("thumbnail %1 runs past the end of the file").arg(k));
    records.push_back(*scanned->record);
    sizes += records.back().size;
    if (sizes > fileSize) return damaged(QStringLiteral("picture %1 runs past the end of the file").arg(k));
    const qint64 indexBytes = qint64(k) * (thumbnails ? pics::AbcEntrySize : pics::RecordSize);
    if (pics::HeaderSize + indexBytes + sizes == fileSize) break;
  }
  if (records.empty()) return damaged(QStringLiteral("it holds no pictures"));
  const qint64 n = qint64(records.size());
  const qint64 dataStart = pics::HeaderSize + (thumbnails ? n * pics::AbcEntrySize : 0);
  const qint64 dataEnd = thumbnails ? fileSize : fileSize - n * pics::RecordSize;

  c.status = PicsStatus::Readable;
  c.picsMode = thumbnails ? 2 : 1;
  qint64 at = dataStart;
  for (qint64 k = 0; k < n; ++k) {
    const PicsRecordText &r = records[size_t(k)];
    const QByteArray picture = thumbnails ? pictureOfThumbnail(r.name) : r.name;
    if (!isPlainName(picture))
      return damaged(QStringLiteral("picture %1 has no plain file name (%2)").arg(k + 1).arg(nameText(r.name)));
    if (r.size > dataEnd - at) return damaged(QStringLiteral("picture %1 runs past the end of its data").arg(k + 1));
    if (thumbnails)
      c.thumbnails.push_back(
          {nameText(r.name), pics::HeaderSize + k * pics::AbcEntrySize + pics::RecordSize, pics::ThumbnailBmpSize});
    c.pictures.push_back({nameText(picture), at, r.size});
    at += r.size;
  }
  return c;
}

namespace {

// Copies size bytes at offset of in to out, in the kernel where it can.
bool copyRange(int in, qint64 offset, qint64 size, int out) {
  loff_t from = offset;
  qint64 left = size;
  while (left > 0) {
    const ssize_t n = ::copy_file_range(in, &from, out, nullptr, size_t(std::min<qint64>(left, 1 << 30)), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break; // not supported here, or the file shrank: the plain copy goes on
    left -= n;
  }
  static constexpr qint64 Block = 1 << 20;
  std::vector<char> buffer;
  while (left > 0) {
    if (buffer.empty()) buffer.resize(size_t(Block));
    qint64 got = 0;
    if (!readAt(in, from, buffer.data(), std::min(left, Block), &got) || got == 0) return false;
    if (!platform::writeAll(out, buffer.data(), size_t(got))) return false;
    from += got;
    left -= got;
  }
  return true;
}

bool writePiece(int in, const PicsPiece &piece, const QString &folder) {
  const QByteArray target = QFile::encodeName(platform::joinPath(folder, piece.name));
  if (::unlink(target.constData()) != 0 && errno != ENOENT) return false;
  // Made new, so never through a link or into a file that was there.
  const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) return false;
  bool ok = copyRange(in, piece.offset, piece.size, out);
  ok = ::close(out) == 0 && ok;
  if (!ok) ::unlink(target.constData());
  return ok;
}

} // namespace

QStringList extractPicsPieces(const QString &path, const PicsContents &contents, const QString &folder, int *failed) {
  std::vector<const PicsPiece *> pieces;
  for (const std::vector<PicsPiece> *list : {&contents.thumbnails, &contents.pictures})
    for (const PicsPiece &piece : *list) pieces.push_back(&piece);
  qint64 fileSize = 0;
  const platform::UniqueFd in(openSet(path, &fileSize));
  std::vector<char> ok(pieces.size(), 0);
  // Written on a few threads at once. Pieces of one name go to one thread in record order, so the
  // last of them is the file that stays, as when written one after another.
  const auto work = [&](std::size_t worker, std::size_t workers) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const PicsPiece &piece = *pieces[i];
      if (qHash(piece.name) % workers != worker) continue;
      ok[i] = in.get() >= 0 && piece.offset + piece.size <= fileSize && writePiece(in.get(), piece, folder);
    }
  };
  const std::size_t workers =
      std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), pieces.size() / 8), 1, 4);
  std::vector<std::thread> pool;
  for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work, w, workers);
  work(0, workers);
  for (std::thread &t : pool) t.join();

  QStringList written;
  int failures = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (ok[i]) written << pieces[i]->name;
    else ++failures;
  }
  if (failed) *failed = failures;
  return written;
}

} // namespace viewer
