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

// Builds the book; ends with "Done." and true, or says what failed and gives false.
bool BuildHtxBook(const HtxBookRequest &request);

} // namespace archive
