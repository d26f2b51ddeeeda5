// Reading PICS picture sets: the header, the index of names and sizes, and the extraction of the
// pictures (and of the thumbnails of an "abc" set) into the temporary folder.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace viewer {

// One index record: the stored name and the picture's size.
struct PicsRecordText {
  QByteArray name;
  qint64 size = 0;
};

// A record from its first 299 bytes: "Happy", the name, "^" and the decimal size, ended by "@"
// fill. Nothing when the mark is missing, there is no "^" or the size is not a plain number.
std::optional<PicsRecordText> parsePicsRecord(QByteArrayView first299);

enum class PicsStatus {
  Readable,
  NotPics,     // the file does not begin "PICS_"
  OtherLayout, // neither "abc" nor "xyz"
  Unreadable,  // the file cannot be opened or read
  Damaged,     // names or sizes that cannot be right
};

// A file to be written from the set: its name and where its bytes lie in the set.
struct PicsPiece {
  QString name;
  qint64 offset = 0;
  qint64 size = 0;
};

struct PicsContents {
  PicsStatus status = PicsStatus::Unreadable;
  int picsMode = 0;                  // 1 "xyz", 2 "abc"
  std::vector<PicsPiece> thumbnails; // "abc" only, in record order
  std::vector<PicsPiece> pictures;   // in record order
  QString damage;                    // what is wrong with a damaged set
};

// Reads the header and the index of the set at path and checks every name and size.
PicsContents readPicsContents(const QString &path);

// Writes each piece of contents into folder, thumbnails first, a file of the same name there
// replaced. The names written, in that order; a piece that cannot be written leaves no file and is
// counted in failed.
QStringList extractPicsPieces(const QString &path, const PicsContents &contents, const QString &folder,
                              int *failed = nullptr);

} // namespace viewer
