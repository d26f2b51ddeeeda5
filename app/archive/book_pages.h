// Book page generation: the picture-book wizard's HTX finish turns its pictures, titles, captions
// and letter settings into pages packed with the pictures into one HTX book.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace archive {

// What the wizard hands over at its finish.
struct HtxBookRequest {
  QString outputFolder;   // with a trailing separator
  QString bookName;       // completed to end in "htx"
  QStringList paths;      // full picture paths, in the order they were added
  QStringList names;      // their file names, same index
  QStringList order;      // for each page position, the decimal index of its picture in paths
  QStringList titles;     // for each picture index: "1" (caption above) or "0" (below), then the title
  QString captionFolder;  // where caption file "temp" + (index + 1) + ".txt" lies for each picture
  double fontPoints = 12; // the letter settings
  bool bold = false;
  bool italic = false;
  QColor textColour = Qt::black;
  QColor backColour = Qt::white;
  bool coloursChanged = false; // the pages carry body colours
  QString password;            // empty for none
  bool onlyTheBook = true;     // false: the loose pages and picture copies stay beside the book
};

// How a build ended.
enum class HtxBookEnd {
  Made,
  PictureUnreadable, // a picture cannot be read: nothing was written
  NoStagingFolder,   // the output folder cannot be written to
  PagesNotWritten,   // a page could not be written: nothing is left
  BookNotWritten,    // the book could not be packed: the part-written book is gone
};
struct HtxBookOutcome {
  HtxBookEnd end = HtxBookEnd::Made;
  QString picture;       // PictureUnreadable: the picture's path
  QStringList kept;      // Made: the user's files of the same names, left as they were
  QStringList notPlaced; // Made: loose copies that could not be made (the book holds them)
  explicit operator bool() const { return end == HtxBookEnd::Made; }
};

// Builds the book. Once the pages are written the book becomes the current archive (the run-time
// values CurrentFileName, CurrentFileDir, WorkDir and ArchivePassword), since it is packed as one.
HtxBookOutcome BuildHtxBook(const HtxBookRequest &request);
// What the user is told of a build, in order: what failed, or the files left alone and the copies
// not made, then "Done.".
QStringList htxBookMessages(const HtxBookRequest &request, const HtxBookOutcome &outcome);

} // namespace archive
