/*
 * Makes PICS files and the BMP thumbnails inside them. writePicsFile first checks the pictures and
 * prepares their index records, then copies the pictures' bytes into a scratch file while the
 * workers of ThumbnailMaker decode the same pictures. Finished thumbnails are fetched in list
 * order between two copies and put into their index slots. The workers touch neither the output
 * file nor the progress callbacks; both belong to the thread that copies.
 */
#include "archive/pics_file.h"

#include "file_names.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/pics_format.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace archive {

namespace pics = platform::pics;

namespace {

// part * target / whole, a half rounded to the even neighbour.
int roundedShare(qint64 part, qint64 target, qint64 whole) {
  // Whole numbers keep the rounding exact. For 3 * 100 / 200, q is 1 and twice the rest is 200,
  // equal to whole; q is odd, so the result is 2. For 5 * 100 / 200, q is 2 with the same rest,
  // and stays 2. whole must not be 0.
  const qint64 scaled = part * target;
  qint64 q = scaled / whole;
  const qint64 twiceRest = 2 * (scaled % whole);
  if (twiceRest > whole || (twiceRest == whole && q % 2 == 1)) ++q;
  return int(q);
}

// Lowest byte first, as BMP wants it: 14938 is 0x3A5A and becomes 5A 3A 00 00 in four bytes.
void putLittle(QByteArray &out, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

QImage blankCanvas() {
  QImage canvas(pics::ThumbnailWidth, pics::ThumbnailHeight, QImage::Format_RGB32);
  canvas.fill(Qt::white); // the window colour
  return canvas;
}

} // namespace

// The result may be larger than the canvas: 400 x 300 gives 100 x 75. A side can also round to 0,
// as 200 x 1 gives 100 x 0, so callers must test for an empty size before scaling.
QSize picsDrawingSize(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0};
  if (width >= height) return {100, roundedShare(height, 100, width)};
  return {roundedShare(width, 80, height), 80};
}

QByteArray picsRecord(const QByteArray &storedName, qint64 size) {
  QByteArray record = pics::RecordMark + storedName + pics::SizeSeparator + QByteArray::number(size);
  // An empty array can stand for failure because a finished record has RecordSize bytes. The check
  // also keeps the fill count below from going negative.
  if (record.size() > pics::RecordTextLimit) return {};
  record.append(pics::RecordSize - record.size(), pics::RecordFill);
  return record;
}

// Writes a 54-byte header and then 61 rows of 244 bytes: 54 + 14884 = 14938. The size has to come
// out the same for any canvas, since index entries are found by multiplying.
QByteArray picsThumbnailBmp(const QImage &canvas) {
  const QImage rgb = canvas.convertToFormat(QImage::Format_RGB32);
  QByteArray out;
  out.reserve(pics::ThumbnailBmpSize);
  out.append("BM");
  putLittle(out, pics::ThumbnailBmpSize, 4);
  putLittle(out, 0, 4);  // reserved
  putLittle(out, 54, 4); // where the rows start
  // The second header begins here with its own length.
  putLittle(out, 40, 4);
  putLittle(out, pics::ThumbnailWidth, 4);
  putLittle(out, pics::ThumbnailHeight, 4);
  putLittle(out, 1, 2);  // planes
  putLittle(out, 24, 2); // bits per pixel
  putLittle(out, 0, 4);  // no compression
  putLittle(out, pics::ThumbnailHeight * pics::ThumbnailRowBytes, 4);
  for (int i = 0; i < 4; ++i) putLittle(out, 0, 4); // resolution and palette counts
  // A positive height in a BMP means that the bottom row comes first.
  for (int y = pics::ThumbnailHeight - 1; y >= 0; --y) {
    for (int x = 0; x < pics::ThumbnailWidth; ++x) {
      // A canvas smaller than the thumbnail is filled up with white; a larger one is cut.
      const QRgb c = (x < rgb.width() && y < rgb.height()) ? rgb.pixel(x, y) : qRgb(255, 255, 255);
      out.append(char(qBlue(c)));
      out.append(char(qGreen(c)));
      out.append(char(qRed(c)));
    }
    // 81 pixels take 243 bytes, and BMP rows are padded to a multiple of four.
    out.append('\0');
  }
  return out;
}

QByteArray blankPicsThumbnail() { return picsThumbnailBmp(blankCanvas()); }

QByteArray makePicsThumbnail(const QString &path) {
  QImage canvas = blankCanvas();
  QImageReader reader(path);
  // An orientation noted in the picture is ignored, so the sides given by size() are those of the
  // decoded image.
  reader.setAutoTransform(false);
  QSize natural = reader.size();
  QImage drawing;
  // Decoding at a reduced size needs a format that tells its size beforehand and can scale while
  // reading. Others are decoded whole and scaled afterwards.
  if (natural.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
    const QSize size = picsDrawingSize(natural.width(), natural.height());
    if (size.isEmpty()) return picsThumbnailBmp(canvas);
    // Decoded straight at the drawing's size: a large photo costs little time and memory.
    reader.setScaledSize(size);
    drawing = reader.read();
    if (drawing.isNull()) return blankPicsThumbnail();
    // Makes sure of the exact size, should the format's reader have returned another.
    if (drawing.size() != size) drawing = drawing.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } else {
    const QImage whole = reader.read();
    if (whole.isNull()) return blankPicsThumbnail();
    const QSize size = picsDrawingSize(whole.width(), whole.height());
    if (size.isEmpty()) return picsThumbnailBmp(canvas);
    drawing = whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  QPainter painter(&canvas);
  // The painter clips at the canvas: a drawing of 100 x 75 loses 19 columns on the right and 14
  // rows at the bottom.
  painter.drawImage(0, 0, drawing);
  painter.end();
  return picsThumbnailBmp(canvas);
}

// The room in a record is counted in these bytes and not in characters, so a name with accented
// letters may take more of it than its length suggests.
QByteArray picsStoredName(const QString &name) { return QFile::encodeName(name); }

namespace {

// Makes the thumbnails of a list of pictures on all cores, handing them out strictly in order and
// never running more than a few ahead of the taker, so memory stays flat however long the list.
class ThumbnailMaker {
public:
  // The threads are started in the body, when all members exist: workers_ is declared before the
  // mutex and the condition they use. made_ has its full size by then and is not resized later.
  // hardware_concurrency() may return 0, which counts as one core. With 4 cores and 2 pictures, 2
  // workers start.
  explicit ThumbnailMaker(const QStringList &paths) : paths_(paths), made_(size_t(paths.size())) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    ahead_ = cores * 4;
    const int count = std::min<int>(cores, int(paths.size()));
    for (int i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
  }
  // A write that fails halfway leaves through here. Workers finish the picture they are on and
  // then see stop_; they must be joined before the members they use are destroyed.
  ~ThumbnailMaker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread &t : workers_) t.join();
  }
  // True when the thumbnail of picture i is made.
  bool ready(int i) {
    std::lock_guard lock(mutex_);
    return made_[size_t(i)].ready;
  }
  // The thumbnail of picture i; call for 0, 1, 2, ... in turn.
  QByteArray take(int i) {
    // Waits until the slot is filled, then moves the bytes out so that the slot no longer holds
    // them. Raising taken_ lets the workers go further: with ahead_ 16, pictures 0 to 15 may start
    // at first, and taking picture 0 admits picture 16.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return made_[size_t(i)].ready; });
    QByteArray bmp = std::move(made_[size_t(i)].bmp);
    taken_ = i + 1;
    lock.unlock();
    changed_.notify_all();
    return bmp;
  }

private:
  struct Slot {
    QByteArray bmp;
    bool ready = false;
  };
  // A picture is claimed and its result stored under the lock, but decoded outside it, or the
  // workers would run one after another.
  void work() {
    for (;;) {
      int i;
      {
        std::unique_lock lock(mutex_);
        // The end of the list also ends the wait; otherwise workers with nothing left to claim
        // would sleep on until the destructor.
        changed_.wait(lock, [&] { return stop_ || next_ >= paths_.size() || next_ < taken_ + ahead_; });
        if (stop_ || next_ >= paths_.size()) return;
        i = next_++;
      }
      QByteArray bmp = makePicsThumbnail(paths_[i]);
      // Index slots have a fixed size, so a BMP of another length would spoil the entry after it.
      if (bmp.size() != platform::pics::ThumbnailBmpSize) bmp = blankPicsThumbnail();
      {
        std::lock_guard lock(mutex_);
        made_[size_t(i)] = {std::move(bmp), true};
      }
      // Workers and the taker wait on the same condition. Waking just one could wake a worker and
      // leave the taker asleep.
      changed_.notify_all();
    }
  }

  // A reference, so the list must outlive the maker.
  const QStringList &paths_;
  std::vector<Slot> made_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // next_ is the first picture not yet claimed and taken_ the number handed to the taker. Both
  // change under mutex_, while ahead_ is fixed before the workers start.
  int next_ = 0;
  int taken_ = 0;
  int ahead_ = 0;
  bool stop_ = false;
};

// Appends size bytes of the file at path; false when it gives fewer.
bool copyPicture(QFile &out, const QString &path, qint64 size, const std::function<void(double)> &fileProgress) {
  const int fd = ::open(platform::nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static constexpr qint64 Block = 1 << 20;
  // At most 1 MiB, less for a small file, and one byte for an empty one.
  std::vector<char> buffer(size_t(std::min(Block, std::max<qint64>(size, 1))));
  qint64 done = 0;
  while (done < size) {
    // Reads no more than the size already noted in the index, so a file that has grown is cut at
    // that size. One that has shrunk gives 0 bytes too early and fails.
    const ssize_t got = ::read(fd, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), size - done)));
    if (got <= 0) {
      ::close(fd);
      return false;
    }
    if (out.write(buffer.data(), got) != got) {
      ::close(fd);
      return false;
    }
    done += got;
    if (fileProgress) fileProgress(double(done) / double(size));
  }
  ::close(fd);
  // An empty file never enters the loop, so its bar is filled here.
  if (size == 0 && fileProgress) fileProgress(1.0);
  return true;
}

void say(const std::function<void(double)> &f, double value) {
  if (f) f(value);
}

} // namespace

PicsWriteResult writePicsFile(const QString &output, const QStringList &paths, const QStringList &names,
                              bool thumbnails, const QString &thumbnailFolder, const PicsProgress &progress) {
  const int n = int(paths.size());
  if (n == 0 || names.size() != paths.size()) return {PicsWriteError::NoPictures, {}};
  if (n > pics::MaxPictures) return {PicsWriteError::TooManyPictures, {}};

  // Every picture is checked before anything is written: sizes go into the index first.
  std::vector<qint64> sizes(static_cast<size_t>(n));
  std::vector<QByteArray> records(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const QFileInfo info(paths[i]);
    if (!info.isFile() || !info.isReadable()) return {PicsWriteError::Unreadable, paths[i]};
    sizes[size_t(i)] = info.size();
    const QByteArray stored = picsStoredName(names[i]);
    records[size_t(i)] =
        picsRecord(thumbnails ? pics::ThumbnailPrefix + stored + pics::ThumbnailSuffix : stored, sizes[size_t(i)]);
    if (records[size_t(i)].isEmpty()) return {PicsWriteError::NameTooLong, paths[i]};
  }

  PicsWriteResult result;
  // write can only answer true or false, so it leaves the reason for a failure in result, which it
  // captures by reference.
  const auto write = [&](const QString &scratch) {
    QFile out(scratch);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const auto put = [&](const QByteArray &bytes) { return out.write(bytes) == bytes.size(); };
    if (!put(thumbnails ? pics::HeaderWithThumbnails : pics::HeaderWithoutThumbnails)) return false;
    // With thumbnails the pictures' bytes are copied to their place behind the index while the
    // thumbnails are made; each thumbnail goes into its slot of the index as soon as it is ready.
    std::optional<ThumbnailMaker> maker;
    // Started only after the checks, so a refused list costs no decoding. The maker lives inside
    // write, and each return from it stops and joins the workers.
    if (thumbnails) maker.emplace(paths);
    int stored = 0;
    // Without wait it stops at the first picture not yet ready, even if later ones are, which
    // keeps the order. With wait it goes on until all n are stored.
    const auto storeThumbnails = [&](bool wait) {
      for (; stored < n && (wait || maker->ready(stored)); ++stored) {
        const QByteArray bmp = maker->take(stored);
        // The pictures' bytes go on from this position. Without the seek back, the next picture
        // would be written over the index.
        const qint64 back = out.pos();
        if (!out.seek(pics::HeaderSize + qint64(stored) * pics::AbcEntrySize) || !put(records[size_t(stored)]) ||
            !put(bmp) || !out.seek(back))
          return false;
        const QString &name = names[stored];
        // The loose copy is written only when plainFileName gives the name back unchanged, since
        // the name becomes part of a path here. In the record it is mere text.
        if (!thumbnailFolder.isEmpty() && brevex::plainFileName(name.toStdString()) == name.toStdString())
          platform::writeFileAtomically(
              platform::joinPath(thumbnailFolder, pics::ThumbnailPrefix + name + pics::ThumbnailSuffix), bmp, false);
        if (progress.thumbnail) progress.thumbnail(stored, paths[stored], bmp);
      }
      return true;
    };
    // Leaves room for the index, which is filled in later. With 3 pictures the first picture's
    // bytes start at 33 + 3 * 15238 = 45747.
    if (thumbnails && !out.seek(pics::HeaderSize + qint64(n) * pics::AbcEntrySize)) return false;
    if (progress.copying) progress.copying();
    for (int i = 0; i < n; ++i) {
      say(progress.file, 0.0);
      if (!copyPicture(out, paths[i], sizes[size_t(i)], progress.file)) {
        result = {PicsWriteError::Changed, paths[i]};
        return false;
      }
      say(progress.overall, double(i + 1) / n);
      if (thumbnails && !storeThumbnails(false)) return false;
    }
    if (thumbnails && !storeThumbnails(true)) return false;
    // Without thumbnails the records follow the pictures, the last picture's first, so the file
    // ends with the record of the first picture.
    if (!thumbnails)
      for (int i = n - 1; i >= 0; --i)
        if (!put(records[size_t(i)])) return false;
    // Closing writes out what is still buffered, so a full disk may show only now.
    out.close();
    return out.error() == QFileDevice::NoError;
  };
  // A reason already set inside write is kept; any other failure counts as one of writing.
  if (!platform::replaceThroughScratch(output, write) && result.error == PicsWriteError::None)
    result.error = PicsWriteError::CannotWrite;
  return result;
}

QString picsWriteMessage(const PicsWriteResult &result) {
  // Only the message about a long name uses the bare file name; the others that name a picture
  // give its full path.
  const QString name = QFileInfo(result.picture).fileName();
  switch (result.error) {
  case PicsWriteError::None: return {};
  case PicsWriteError::NoPictures: return QStringLiteral("There are no pictures on the list.");
  case PicsWriteError::TooManyPictures:
    return QStringLiteral("A PICS file can hold at most %1 pictures. Make two or more PICS files of them.")
        .arg(pics::MaxPictures);
  case PicsWriteError::Unreadable:
    return QStringLiteral("The picture %1 cannot be read. The PICS file was not made.").arg(result.picture);
  case PicsWriteError::NameTooLong:
    return QStringLiteral("The name of the picture %1 is too long for a PICS file. The PICS file was not made.")
        .arg(name);
  case PicsWriteError::Changed:
    return QStringLiteral("The picture %1 changed while it was copied. The PICS file was not made.")
        .arg(result.picture);
  case PicsWriteError::CannotWrite:
    return QStringLiteral("The PICS file could not be written. Check the room left on the disk.");
  }
  return {};
}

} // namespace archive
