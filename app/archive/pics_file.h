// Writing PICS picture sets: the pictures back to back behind a header, with an index of names
// and sizes and, optionally, an 81 x 61 thumbnail of each.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace archive {

// The size of a picture's thumbnail drawing: 100 pixels wide for a landscape (or square) picture,
// 80 high for a portrait one, the other side in proportion, a half rounded to the even neighbour.
QSize picsDrawingSize(int width, int height);

// One 300-byte index record for a stored name and size; empty when the name does not leave room
// for the two closing "@".
QByteArray picsRecord(const QByteArray &storedName, qint64 size);

// The 81 x 61 canvas as a 24-bit bottom-up BMP file of exactly 14938 bytes.
QByteArray picsThumbnailBmp(const QImage &canvas);
// A canvas left in its background colour.
QByteArray blankPicsThumbnail();
// The thumbnail of the picture at path: the whole picture drawn at its drawing size on the canvas
// from the top left corner, cut to the canvas. A picture that cannot be read gives a blank one.
QByteArray makePicsThumbnail(const QString &path);

// The bytes of a file name as stored in a record.
QByteArray picsStoredName(const QString &name);

struct PicsProgress {
  std::function<void(double)> overall; // fraction of the pictures copied
  std::function<void(double)> file;    // fraction of the picture being copied
  // Thumbnail i (of the picture at path, as BMP bytes) has just been made and stored.
  std::function<void(int i, const QString &path, const QByteArray &bmp)> thumbnail;
  // The pictures' bytes are copied next (with thumbnails, while these are made).
  std::function<void()> copying;
};

enum class PicsWriteError {
  None,
  NoPictures,
  TooManyPictures, // more than a reader takes
  Unreadable,      // a picture is missing, not a regular file or cannot be opened
  NameTooLong,     // a stored name leaves no room in its record
  Changed,         // a picture shrank while it was copied
  CannotWrite,     // the output file could not be written whole
};

struct PicsWriteResult {
  PicsWriteError error = PicsWriteError::None;
  QString picture; // the picture the error is about, if any
};

// Writes the PICS file output afresh from the pictures at paths (full paths, in the order they are
// to be stored), stored under names (same index). With thumbnails the "abc" layout, made on all
// cores while the pictures are copied; each thumbnail is also left as "!R29!" + name + ".bmp" in thumbnailFolder when
// that is not empty. Without, the "xyz" layout. A failure leaves no partial output behind.
PicsWriteResult writePicsFile(const QString &output, const QStringList &paths, const QStringList &names,
                              bool thumbnails, const QString &thumbnailFolder = QString(),
                              const PicsProgress &progress = {});

// The message for a failed write.
QString picsWriteMessage(const PicsWriteResult &result);

} // namespace archive
