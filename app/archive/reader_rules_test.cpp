/*
 * Holds the reader's rules to tables of stored inputs and expected results, covering window
 * geometry, page lists, titles, buttons, links, deletion, file reading and colours. Tests that
 * touch the disk build their files in a temporary home of their own, so they share no state and
 * can run in any order. The table loops use EXPECT_EQ, mostly with the input streamed after it, so
 * one failing row is reported by its input and the later rows still run.
 */
#include "archive/reader_rules.h"
#include "platform/settings_file.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace archive;

TEST(ReaderRules, GeometryFileAndItsValues) {
  testing_support::TempHome home;
  // The four numbers are width, height, top and left, in that order; the clamping cases below
  // depend on the same order, since only the fourth moves when a box passes the right edge.
  const QString path = home.write("index.r29", "9000\r\n6000\r\n-120\r\n300\r\n");
  EXPECT_EQ(readReaderGeometry(path), (ReaderBox{9000, 6000, -120, 300}));
  // A missing file reads like an empty one, giving the default box, and a file that stops early
  // leaves the remaining values at 0.
  EXPECT_EQ(readReaderGeometry(home.path() + "/missing.r29"), ReaderBox{});
  EXPECT_EQ(readReaderGeometry(home.write("short.r29", "8000\r\n")), (ReaderBox{8000, 0, 0, 0}));
  // A comma separates items just as a line end does, so four values come from three lines: 8000,
  // 7000, 0 for the text that is no number, and 12.6 rounded to 13.
  EXPECT_EQ(readReaderGeometry(home.write("comma.r29", "8000,7000\r\nabc\r\n12.6\r\n")),
            (ReaderBox{8000, 7000, 0, 13}));
  // Blanks around a number are ignored, text that does not start as a number gives 0, and an
  // exponent is understood. The last item shows the upper limit: larger values stop at 1000000000,
  // which still fits an int.
  for (const auto &[item, value] : std::vector<std::pair<QString, int>>{
           {"123", 123}, {" 45 ", 45}, {"-7", -7}, {"x9", 0}, {"", 0}, {"1e3", 1000}, {"99999999999999", 1000000000}})
    EXPECT_EQ(readerItemValue(item), value) << item.toStdString();
}

TEST(ReaderRules, ClampingToTheScreen) {
  // Both sizes are 15 units to the pixel: 1024 * 15 = 15360 and 768 * 15 = 11520.
  const int w = 15360, h = 11520; // 1024 x 768 pixels
  struct Case {
    // A box that is too large is cut to the screen and starts at 0 on that axis; one that merely
    // sticks out keeps its size and is moved. In the second row the left becomes 15360 - 9000 =
    // 6360. The default box of 9495 by 6960 lands at top 2280 and left 2932, the half unit being
    // dropped by integer division.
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
  // The input is shuffled and mixes cases on purpose: a.jpg must come before B.HTML, which a plain
  // byte comparison would reverse because capitals sort first.
  const QStringList files = sortedBookFiles(
      {"/w/0002.htm", "/w/index.r29", "/w/B.HTML", "/w/0001.htm", "/w/a.jpg", "/w/0010.htm", "/w/notes.txt"});
  EXPECT_EQ(files, (QStringList{"/w/0001.htm", "/w/0002.htm", "/w/0010.htm", "/w/a.jpg", "/w/B.HTML", "/w/index.r29",
                                "/w/notes.txt"}));
  // Pages are picked by their ending, whatever its case, and keep the order of the sorted list;
  // the page numbers tested below are positions in this shorter list.
  EXPECT_EQ(bookPages(files), (QStringList{"/w/0001.htm", "/w/0002.htm", "/w/0010.htm", "/w/B.HTML"}));
  // Real case; an empty path is no page.
  EXPECT_EQ(pageIndexOf(bookPages(files), "/w/B.HTML"), 3);
  // Letter case counts when a page is looked up, unlike in the sorting, while a redundant "./" in
  // the path does not.
  EXPECT_EQ(pageIndexOf(bookPages(files), "/w/b.html"), -1);
  EXPECT_EQ(pageIndexOf(bookPages(files), "/w/./0002.htm"), 1);
  EXPECT_EQ(pageIndexOf(bookPages(files), ""), -1);
  // Even a list that contains an empty path does not match one, so the result cannot come from
  // plain string equality alone.
  EXPECT_EQ(pageIndexOf({""}, ""), -1);
}

TEST(ReaderRules, TitlesFromTheFirstElevenLines) {
  struct Case {
    // The text after the tag on the same line is the title, up to the closing tag. When the tag
    // ends its line, the whole next line is taken as it stands, closing tag included. A later
    // title replaces an earlier one, which is why the third row gives Second.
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
  // The file has CRLF line ends, so this also checks that no carriage return stays in the title.
  EXPECT_EQ(readPageTitle(home.write("p.htm", "<html>\r\n<title>\r\nThree lines\r\n")), "Three lines");
  EXPECT_EQ(readPageTitle(home.path() + "/none.htm"), "");
}

TEST(ReaderRules, PageButtonsAtTheEnds) {
  struct Case {
    // The rows show what index means: 0 is back, 1 first, 2 previous, 3 next and 4 last. Pages
    // count from 0, so last in a book of three is 2, and -1 means there is nowhere to go.
    int index, current, count, target;
  } cases[] = {
      {1, 2, 3, 0},  {2, 2, 3, 1},  {3, 2, 3, -1}, // next on the last page: nowhere
      {4, 0, 3, 2},  {2, 0, 3, -1},                // previous on the first page: nowhere
      {3, 0, 3, 1},  {3, 0, 1, -1}, {4, 0, 1, 0},  // a book of one page
      {1, 0, 0, -1}, {4, 0, 0, -1}, {3, 0, 0, -1}, // a book without pages
      {0, 1, 3, -1},                               // back goes by the history
  };
  for (const Case &c : cases)
    EXPECT_EQ(pageButtonTarget(c.index, c.current, c.count), c.target)
        << c.index << " from " << c.current << " of " << c.count;
}

TEST(ReaderRules, WhereLinksGo) {
  testing_support::TempHome home;
  const QString first = home.write("book/0001.htm", "<p>"), second = home.write("book/0002.htm", "<p>");
  // The outside page really exists, so its refusal below comes from its not belonging to the book
  // and not from a missing file.
  const QString picture = home.write("book/big.jpg", "jpg"), outside = home.write("mine.htm", "<p>");
  const QStringList files{first, second, picture}, pages{first, second};
  const QUrl at = QUrl::fromLocalFile(first);
  QUrl secondAt = QUrl::fromLocalFile(second);
  // The fragment must survive into the plan although the page is found without it; otherwise the
  // view would open the page at its beginning.
  secondAt.setFragment("top");
  struct Case {
    QString link;
    LinkPlan plan;
  } cases[] = {
      {"0002.htm", {LinkAction::ShowPage, QUrl::fromLocalFile(second)}},
      {"0002.htm#top", {LinkAction::ShowPage, secondAt}},
      {"big.jpg", {LinkAction::OpenBookFile, QUrl::fromLocalFile(picture)}},
      {"../mine.htm", {}}, // a local page outside the book
      {"/etc/passwd", {}},
      {"https://example.org/a?b=c", {LinkAction::OpenOutside, QUrl("https://example.org/a?b=c")}},
      {"mailto:someone@example.org", {LinkAction::OpenOutside, QUrl("mailto:someone@example.org")}},
      {"javascript:alert(1)", {}},
  };
  for (const Case &c : cases) EXPECT_EQ(readerLinkPlan(QUrl(c.link), at, files, pages), c.plan) << c.link.toStdString();
  // With no book (the size preview) any local page shows, and nothing else opens.
  EXPECT_EQ(readerLinkPlan(QUrl("../mine.htm"), at, {}, {}),
            (LinkPlan{LinkAction::ShowPage, QUrl::fromLocalFile(outside)}));
  // The picture exists beside the page, but without a book's file list it is neither a page nor a
  // known book file, so the plan stays empty.
  EXPECT_EQ(readerLinkPlan(QUrl("big.jpg"), at, {}, {}), LinkPlan{});
}

TEST(ReaderRules, WhatClosingDeletes) {
  testing_support::TempHome home;
  const QString scratch = home.path() + "/temp", user = home.path() + "/user";
  const QString ours = home.write("temp/0001.htm", "x"), sub = home.write("temp/pics/a.jpg", "x");
  const QString before = home.write("temp/left.htm", "x"); // there before this run
  const QString theirs = home.write("user/0001.htm", "x"), beside = home.write("temp2/0001.htm", "x");
  // The link makes a file of the user folder reachable under a scratch path. Comparing path text
  // alone would accept it, so the rule has to resolve the real location.
  ASSERT_TRUE(QFile::link(user, scratch + "/linked")); // a folder link inside the scratch folder
  const QString throughLink = scratch + "/linked/0001.htm";
  struct Case {
    QString file;
    // Deletion needs both conditions: the file was extracted in this run, and it exists and really
    // lies below a scratch folder.
    bool extracted, deleted;
  } cases[] = {
      {ours, true, true},
      {sub, true, true},
      {before, false, false},
      {theirs, true, false},      // outside the scratch folder
      {beside, true, false},      // a folder whose name only starts like it
      {throughLink, true, false}, // inside only by its name
      {scratch + "/gone.htm", true, false},
      {QString(), true, false},
  };
  QStringList files, extracted, expected;
  for (const Case &c : cases) {
    files << c.file;
    if (c.extracted) extracted << c.file;
    if (c.deleted) expected << c.file;
  }
  EXPECT_EQ(readerFilesToDelete(files, extracted, {scratch}), expected);
  // A trailing slash on the folder must not change the outcome, though the prefix comparison has
  // to end at a folder boundary to keep temp2 apart from temp.
  EXPECT_EQ(readerFilesToDelete(files, extracted, {scratch + "/"}), expected);
  EXPECT_EQ(readerFilesToDelete(files, extracted, {QString()}), QStringList{});
  // An extracted file is still kept when the folder given is a sibling of the file and not a
  // parent.
  EXPECT_EQ(readerFilesToDelete({ours}, {ours}, {scratch + "/pics"}), QStringList{});
}

TEST(ReaderRules, BookFilesAreReadOnlyWhenRegularAndWithinTheirCap) {
  testing_support::TempHome home;
  const QString small = home.write("small.htm", "<p>page</p>");
  const QString fifo = home.path() + "/fifo.png";
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
  // guard against this would hang the test here and not fail it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString toZero = home.path() + "/zero.png", toSmall = home.path() + "/small-link.htm";
  ASSERT_TRUE(QFile::link("/dev/zero", toZero));
  ASSERT_TRUE(QFile::link(small, toSmall));
  QDir().mkpath(home.path() + "/folder.png");
  struct Case {
    QString path;
    // The small page has 11 bytes, so a cap of 4 refuses it as a whole; the result is nullopt and
    // not the first 4 bytes.
    qint64 cap;
    std::optional<QByteArray> bytes;
  } cases[] = {
      {small, BookPageCap, QByteArray("<p>page</p>")},
      {toSmall, BookPageCap, QByteArray("<p>page</p>")}, // a link to a regular file is that file
      {small, 4, std::nullopt},                          // past the cap
      {"/dev/zero", BookPictureCap, std::nullopt},
      {"/dev/urandom", BookPictureCap, std::nullopt},
      {toZero, BookPictureCap, std::nullopt},
      {fifo, BookPictureCap, std::nullopt}, // no writer: waited on, it would never open
      {home.path() + "/folder.png", BookPictureCap, std::nullopt},
      {home.path() + "/missing.png", BookPictureCap, std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(platform::readSmallFile(c.path, std::uint64_t(c.cap)), c.bytes) << c.path.toStdString();
  EXPECT_TRUE(pageRefusal(small).isEmpty());
  // The refusal text is what a user gets to read, so only its fixed part is compared; an empty
  // text means the page may be shown.
  EXPECT_TRUE(pageRefusal(fifo).contains("is not shown")) << pageRefusal(fifo).toStdString();
}

TEST(ReaderRules, BodyColoursBecomeTheDefaultStyleSheet) {
  struct Case {
    QByteArray html;
    // Colours come out as lower-case #rrggbb, whether written as a name, without the number sign
    // or without quotes. The text colour goes to body and the link colour to a[href]; bgcolor adds
    // nothing to the sheet.
    QString sheet;
  } cases[] = {
      // What the picture-book wizard writes.
      {"<html><head><title>\r\nT\r\n</title></head>\r\n<body text=\"#00007F\" bgcolor=\"#FFFFE0\">&nbsp;<br>",
       "body { color: #00007f }"},
      {"<BODY TEXT='navy' LINK=\"#FF0000\">", "body { color: #000080 } a[href] { color: #ff0000 }"},
      {"<body link=00ff00 text = 102030>", "body { color: #102030 } a[href] { color: #00ff00 }"},
      {"<body bgcolor=\"#FFFFFF\">", ""}, // the background Qt shows itself
      {"<body>", ""},
      {"<p>no body tag</p>", ""},
      {"<bodyguard text=\"#00007F\"><body text=\"#0000FF\">", "body { color: #0000ff }"},
      {"<body text=\"red} * { font-size: 99px\">", ""},    // only colours reach the sheet
      {"<body text=\"#00007F", "body { color: #00007f }"}, // a tag the file's end cuts short
  };
  for (const Case &c : cases) EXPECT_EQ(bodyColourStyleSheet(c.html), c.sheet) << c.html.toStdString();
}
