/*
 * Turns titles, captions, picture names and letter settings into the text of book pages, without
 * touching a file. bookPage puts the parts together: it has bookCaptionBlock wrap the caption in
 * its tags, bookPictureSrc encode the picture's name and ColorToHtmlHex write the colours. The
 * functions keep no state, so equal arguments give equal pages.
 */
#include "archive/book_page.h"

#include <QStringList>
#include <cmath>

namespace archive {

QString ColorToHtmlHex(std::uint32_t colour) {
  // Takes the lowest byte of its argument and pads it to two digits. Starting with the low byte
  // puts red first: 0x0A0B0C gives "0C", "0B", "0A". Bits above the lowest 24 are ignored.
  const auto two = [](std::uint32_t v) { return QString("%1").arg(v & 0xFF, 2, 16, QChar('0')).toUpper(); };
  return two(colour) + two(colour >> 8) + two(colour >> 16);
}

QString bookPageFileName(int position) {
  // The name has four digits and counts from 1, so position 9998 gives "9999.htm" and 9999 gives
  // nothing.
  if (position < 0 || position + 1 >= 10000) return {};
  return QString("%1.htm").arg(position + 1, 4, 10, QChar('0'));
}

QString bookPictureSrc(const QString &name) {
  QString src;
  src.reserve(name.size());
  for (QChar c : name) {
    // A quote would end the attribute, and '#' or '?' would cut the file name short. '%' is
    // encoded as well, so that "50%25" in a file name is not decoded to "50%".
    switch (c.unicode()) {
    case '"': src += "%22"; break;
    case '#': src += "%23"; break;
    case '%': src += "%25"; break;
    case '?': src += "%3F"; break;
    default: src += c;
    }
  }
  return src;
}

QString bookCaptionText(const QByteArray &captionFile) {
  QString text;
  // Splitting the bytes before decoding is sound because a line feed never occurs inside a longer
  // UTF-8 character. One CR is taken from each line end, and no space is put between the lines.
  for (const QByteArray &line : captionFile.split('\n'))
    text += QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
  return text;
}

namespace {

// The size opener for a font size; the window system's stored near values count as the size.
QString sizeOpener(double points) {
  static const struct {
    double points;
    const char *opener;
  } sizes[] = {{8, "<font size=-2>"},  {8.25, "<font size=-2>"}, {10, "<font size=-1>"},    {9.75, "<font size=-1>"},
               {14, "<font size=+1>"}, {13.5, "<font size=+1>"}, {14.25, "<font size=+1>"}, {18, "<font size=+2>"},
               {24, "<font size=+3>"}, {36, "<font size=+4>"}};
  // The tolerance is far below the 0.25 between neighbouring entries, so at most one size matches.
  // A size outside the table, such as 12, gets no opener.
  for (const auto &s : sizes)
    if (std::abs(points - s.points) < 0.01) return s.opener;
  return {};
}

} // namespace

QString bookCaptionBlock(const BookLetters &letters, const QString &caption) {
  const QString opener = sizeOpener(letters.fontPoints);
  QString block = opener;
  if (letters.bold) block += "<B>";
  if (letters.italic) block += "<i>";
  block += caption;
  if (letters.italic) block += "</i>";
  if (letters.bold) block += "</B>";
  // Closed only if it was opened; the tags close in the reverse of their opening order.
  if (!opener.isEmpty()) block += "</font>";
  return block;
}

QString bookPage(const QString &title, const QString &pictureName, QChar flag, const QString &caption,
                 const BookLetters &letters) {
  const QString above = flag == '1' ? bookCaptionBlock(letters, caption) : QString();
  const QString below = flag == '0' ? bookCaptionBlock(letters, caption) : QString();
  const QString body = letters.coloursChanged
                           ? "<body text=\"#" + ColorToHtmlHex(letters.textColour) + "\" bgcolor=\"#" +
                                 ColorToHtmlHex(letters.backColour) + "\">&nbsp;<br>&nbsp;"
                           : QString("<body>&nbsp;<br>&nbsp;");
  const QStringList lines = {
      "<html><head><title>",
      title,
      "</title></head>",
      body,
      "<center><table COLS=1 WIDTH=\"80%\" >",
      "<tr><td><center>",
      above + "</center><BR><p></td></tr>",
      "<tr><td><center><img SRC=",
      '"' + bookPictureSrc(pictureName) + '"',
      "BORDER=0></center></td></tr>",
      "<tr><td><p><BR><p><center>",
      below + "</center></td></tr></table></center>",
      "<br>&nbsp;<br>&nbsp;</body></html>",
  };
  // The join puts line ends only between the lines, so the last one is added here.
  return lines.join("\r\n") + "\r\n";
}

} // namespace archive
