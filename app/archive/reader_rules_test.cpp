#include "archive/reader_rules.h"
#include "testsupport/scripted.h"

#include <gtest/gtest.h>

using namespace archive;

TEST(ReaderRules, GeometryFileAndItsValues) {
  testing_support::TempHome home;
  const QString path = home.write("index.r29", "9000\r\n6000\r\n-120\r\n300\r\n");
  EXPECT_EQ(readReaderGeometry(path), (ReaderBox{9000, 6000, -120, 300}));
  EXPECT_EQ(readReaderGeometry(home.path() + "/missing.r29"), ReaderBox{});
  EXPECT_EQ(readReaderGeometry(home.write("short.r29", "8000\r\n")), (ReaderBox{8000, 0, 0, 0}));
  EXPECT_EQ(readReaderGeometry(home.write("comma.r29", "8000,7000\r\nabc\r\n12.6\r\n")),
            (ReaderBox{8000, 7000, 0, 13}));
  for (const auto &[item, value] : std::vector<std::pair<QString, int>>{
           {"123", 123}, {" 45 ", 45}, {"-7", -7}, {"x9", 0}, {"", 0}, {"1e3", 1000}, {"99999999999999", 1000000000}})
    EXPECT_EQ(readerItemValue(item), value) << item.toStdString();
}

TEST(ReaderRules, ClampingToTheScreen) {
  const int w = 15360, h = 11520; // 1024 x 768 pixels
  struct Case {
    ReaderBox stored, shown;
  } cases[] = {
      {{9000, 6000, 100, 200}, {9000, 6000, 100, 200}},                  // fits
      {{9000, 6000, 100, 9000}, {9000, 6000, 100, w - 9000}},            // past the right edge: moved back
      {{20000, 6000, 0, 500}, {w, 6000, 0, 0}},                          // wider than the screen
      {{9000, 14000, 700, 0}, {9000, h, 0, 0}},                          // taller than the screen
      {{9000, 6000, -300, -50}, {9000, 6000, 0, 0}},                     // off the top left
      {{0, 0, 0, 0}, {9495, 6960, (h - 6960) / 2, (w - 9495) / 2}},      // no geometry: default, centred
      {{100, 6000, 0, 0}, {9495, 6960, (h - 6960) / 2, (w - 9495) / 2}}, // tiny
  };
  for (const Case &c : cases)
    EXPECT_EQ(clampReaderBox(c.stored, w, h), c.shown) << c.stored.width << "x" << c.stored.height;
}

TEST(ReaderRules, PagesAndTheirOrder) {
  const QStringList files = sortedBookFiles(
      {"/w/0002.htm", "/w/index.r29", "/w/B.HTML", "/w/0001.htm", "/w/a.jpg", "/w/0010.htm", "/w/notes.txt"});
  EXPECT_EQ(files, (QStringList{"/w/0001.htm", "/w/0002.htm", "/w/0010.htm", "/w/a.jpg", "/w/B.HTML", "/w/index.r29",
                                "/w/notes.txt"}));
  EXPECT_EQ(bookPages(files), (QStringList{"/w/0001.htm", "/w/0002.htm", "/w/0010.htm", "/w/B.HTML"}));
  // Real case; an empty path is no page.
  EXPECT_EQ(pageIndexOf(bookPages(files), "/w/B.HTML"), 3);
  EXPECT_EQ(pageIndexOf(bookPages(files), "/w/b.html"), -1);
  EXPECT_EQ(pageIndexOf(bookPages(files), "/w/./0002.htm"), 1);
  EXPECT_EQ(pageIndexOf(bookPages(files), ""), -1);
  EXPECT_EQ(pageIndexOf({""}, ""), -1);
}

TEST(ReaderRules, TitlesFromTheFirstElevenLines) {
  struct Case {
    QStringList lines;
    QString title;
  } cases[] = {
      {{"<html>", "<head><TITLE>My Book</title></head>"}, "My Book"},
      {{"<title>", "Whole next line</title>", "x"}, "Whole next line</title>"},
      {{"<title>First</title>", "<title>Second"}, "Second"},
      {{"a", "b", "c"}, ""},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "<title>"}, ""}, // the 11th line: nothing after
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "<title>Too late</title>"}, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(pageTitle(c.lines), c.title) << c.lines.join('|').toStdString();
  testing_support::TempHome home;
  EXPECT_EQ(readPageTitle(home.write("p.htm", "<html>\r\n<title>\r\nThree lines\r\n")), "Three lines");
  EXPECT_EQ(readPageTitle(home.path() + "/none.htm"), "");
}
