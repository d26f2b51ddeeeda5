// The text of an HTX book's numbered pages with their picture, title and caption.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace archive {

// Six upper-case hex digits RRGGBB of a colour 0x00BBGGRR.
QString ColorToHtmlHex(std::uint32_t colour);

// The page file at position (from 0): "0001.htm" to "9999.htm"; empty past the last page.
QString bookPageFileName(int position);

// A picture's file name as the value of a page's img SRC: '"', '#', '%' and '?' percent-encoded.
QString bookPictureSrc(const QString &name);

// A caption file's lines, each without its line end, run together.
QString bookCaptionText(const QByteArray &captionFile);

struct BookLetters {
  double fontPoints = 12;
  bool bold = false;
  bool italic = false;
  std::uint32_t textColour = 0x000000; // 0x00BBGGRR
  std::uint32_t backColour = 0xFFFFFF;
  bool coloursChanged = false; // the body carries both colours
};

// The caption in its size, bold and italic tags, without a line end.
QString bookCaptionBlock(const BookLetters &letters, const QString &caption);

// A page: the title, the picture, and the caption above it (flag '1') or below (flag '0'); other
// flags give no caption. Every line ends in CR LF.
QString bookPage(const QString &title, const QString &pictureName, QChar flag, const QString &caption,
                 const BookLetters &letters);

// "index.r29" is written by readerGeometryText (archive/create_wizard.h).

} // namespace archive
