/*
 * Pins the exact text of book pages: colours, page names, caption tags and two whole layouts. The
 * functions under test work on values alone, so there is no fixture and the tests can run in any
 * order.
 */
#include "archive/book_page.h"

#include <gtest/gtest.h>

namespace {

using archive::BookLetters;

TEST(BookPage, ColourHexAndPageNames) {
  EXPECT_EQ(archive::ColorToHtmlHex(0xFF8000), "0080FF"); // red 0, green 128, blue 255
  EXPECT_EQ(archive::ColorToHtmlHex(0x000000), "000000");
  EXPECT_EQ(archive::ColorToHtmlHex(0xFFFFFF), "FFFFFF");
  EXPECT_EQ(archive::ColorToHtmlHex(0x0A0B0C), "0C0B0A");
  EXPECT_EQ(archive::bookPageFileName(0), "0001.htm");
  EXPECT_EQ(archive::bookPageFileName(41), "0042.htm");
  // The last page a book can number, and on the next line the first position past it.
  EXPECT_EQ(archive::bookPageFileName(9998), "9999.htm");
  EXPECT_EQ(archive::bookPageFileName(9999), "");
}

TEST(BookPage, CaptionBlocksBySizeAndStyle) {
  const struct {
    double points;
    bool bold, italic;
    const char *block;
  } cases[] = {
      {12, false, false, "cap"},
      {8, false, false, "<font size=-2>cap</font>"},
      {8.25, true, false, "<font size=-2><B>cap</B></font>"},
      {9.75, false, true, "<font size=-1><i>cap</i></font>"},
      {13.5, true, true, "<font size=+1><B><i>cap</i></B></font>"},
      {14.25, false, false, "<font size=+1>cap</font>"},
      {18, false, false, "<font size=+2>cap</font>"},
      {24, false, false, "<font size=+3>cap</font>"},
      {36, true, true, "<font size=+4><B><i>cap</i></B></font>"},
      {11, true, false, "<B>cap</B>"},
  };
  for (const auto &c : cases) {
    BookLetters letters;
    letters.fontPoints = c.points;
    letters.bold = c.bold;
    letters.italic = c.italic;
    EXPECT_EQ(archive::bookCaptionBlock(letters, "cap"), c.block) << c.points;
  }
  EXPECT_EQ(archive::bookCaptionText("abc\r\ndef\r\n"), "abcdef");
  EXPECT_EQ(archive::bookCaptionText(""), "");
}

TEST(BookPage, GoldenPages) {
  BookLetters letters;
  letters.fontPoints = 14;
  letters.bold = true;
  // With flag '1' the caption fills the first cell and the last cell stays empty. Any change to
  // the layout, line ends included, fails here.
  EXPECT_EQ(archive::bookPage("Our house", "house.jpg", '1', "Built in 1920", letters),
            "<html><head><title>\r\n"
            "Our house\r\n"
            "</title></head>\r\n"
            "<body>&nbsp;<br>&nbsp;\r\n"
            "<center><table COLS=1 WIDTH=\"80%\" >\r\n"
            "<tr><td><center>\r\n"
            "<font size=+1><B>Built in 1920</B></font></center><BR><p></td></tr>\r\n"
            "<tr><td><center><img SRC=\r\n"
            "\"house.jpg\"\r\n"
            "BORDER=0></center></td></tr>\r\n"
            "<tr><td><p><BR><p><center>\r\n"
            "</center></td></tr></table></center>\r\n"
            "<br>&nbsp;<br>&nbsp;</body></html>\r\n");
  // Colours chosen (black on white after Reset), the caption below, and a name that would break
  // the attribute.
  BookLetters coloured;
  // The default colours are kept, so this shows that the flag, not a difference in colour, puts
  // them on the body.
  coloured.coloursChanged = true;
  const QString page = archive::bookPage("", "50% \"off\"?#1.jpg", '0', "x", coloured);
  // An empty title still takes up its own line, hence the two line ends together.
  EXPECT_TRUE(page.startsWith("<html><head><title>\r\n\r\n</title></head>\r\n"
                              "<body text=\"#000000\" bgcolor=\"#FFFFFF\">&nbsp;<br>&nbsp;\r\n"));
  // The percent sign becomes %25, the quotes %22, the question mark %3F and the hash %23; the
  // space stays as it is.
  EXPECT_TRUE(page.contains("\r\n\"50%25 %22off%22%3F%231.jpg\"\r\n"));
  EXPECT_TRUE(page.contains("<tr><td><center>\r\n</center><BR><p></td></tr>\r\n"));
  EXPECT_TRUE(page.contains("\r\nx</center></td></tr></table></center>\r\n"));
  // A flag other than '0' or '1' drops the caption altogether.
  EXPECT_FALSE(archive::bookPage("t", "a.jpg", '2', "lost", letters).contains("lost"));
}

} // namespace
