/*
 * Tests the book reader from the archive on disk to the widgets on screen. makeBook() zips a small
 * book, and open() names it in rt() and loads brallow, which extracts the pages and hands them to
 * Form7. The tests then drive Form7 through buttons, menu actions, keys or its handlers and read
 * the outcome from its widgets, from rt() and from the disk. The size preview and the picture book
 * wizard reach the same window by other ways. rt() and the window instance are shared, so a test
 * that opens a second reader has to get rid of the first one before.
 */
#include "archive/book_pages.h"
#include "archive/brallow.h"
#include "archive/form7.h"
#include "archive/htxwiz.h"
#include "archive/reader_preview.h"
#include "archive/reader_rules.h"
#include "platform/units.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/zip_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace archive;
using archive::testing_zip::ZipFixture;
using platform::Answer;
using platform::pixelsToTwips;
using platform::rt;
using testing_support::EndCatcher;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;

namespace {

class Reader : public ZipFixture {
protected:
  EndCatcher end;
  void SetUp() override {
    ZipFixture::SetUp();
    // Opening a book changes StartMode to 3, and rt() outlives a test, so it is set back to 1
    // here.
    rt().StartMode = 1;
    rt().ProgramDir = home.programDir();
    rt().TempDir = work;
    // The size preview writes its width to rt(); zero keeps a width left by an earlier test out of
    // this one.
    rt().ReaderWidth = 0;
  }
  void TearDown() override {
    Form7::discard();
    brallow::discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ZipFixture::TearDown();
  }
  QString book() const { return base + "/test.htx"; }
  // A book of three pages, a picture and, when given, a geometry file, made with zip.
  void makeBook(const QByteArray &geometry = "9000\r\n6000\r\n300\r\n450\r\n") {
    // zip updates an archive that exists and keeps the entries it is not told about. Without the
    // removal, a book made without geometry would still hold the index.r29 of the book before.
    QFile::remove(book());
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(src + "/pic one.png"));
    // The pages cover different spellings: A.html ends in .html and reaches "pic one.png" through
    // %20, b.htm has line breaks inside its title, and c.htm has no head element.
    put("A.html", "<html><head><title>The first page</title></head><body>\n<p>Alpha words here</p>\n"
                  "<img src=\"pic%20one.png\">\n<p><a href=\"c.htm\">to the third</a> "
                  "<a href=\"https://example.org/x\">on the web</a></p></body></html>\n");
    put("b.htm", "<html><head><title>\nSecond page\n</title></head><body><p>Bravo</p></body></html>\n");
    put("c.htm", "<html><title>Third</title>\n<body><p>Charlie</p>\n</body></html>\n");
    QStringList names{"A.html", "b.htm", "c.htm", "pic one.png"};
    if (!geometry.isEmpty()) {
      put("index.r29", geometry);
      names << "index.r29";
    } else {
      QFile::remove(src + "/index.r29");
    }
    // zip runs inside src, so the entries are bare names without a folder in front.
    ASSERT_EQ(run("zip", QStringList{"-q", book()} + names, src), 0);
  }
  // Opens the book as the main window does: the browser extracts it and hands it over.
  Form7 *open(const QString &name = "test.htx") {
    rt().CurrentFileName = name;
    brallow::instance()->Form_Load();
    return Form7::loaded() ? Form7::instance() : nullptr;
  }
  static QString shown(Form7 *w) { return QFileInfo(w->WebBrowser1->source().toLocalFile()).fileName(); }
  static QStringList rows(QListWidget *list) {
    QStringList r;
    for (int i = 0; i < list->count(); ++i) r << list->item(i)->text();
    return r;
  }
  static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

} // namespace

TEST_F(Reader, PagesThroughABookMadeWithZip) {
  REQUIRE_TOOL("zip");
  makeBook();
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(brallow::loaded());
  EXPECT_EQ(rt().StartMode, 3);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->Command1->isVisible());
  EXPECT_FALSE(w->Command2->isVisible());
  // List2 holds the full paths of the pages alone, while List1 counts the five files of the book:
  // three pages, the picture and index.r29.
  QStringList pageNames;
  for (const QString &p : w->List2) pageNames << QFileInfo(p).fileName();
  EXPECT_EQ(pageNames, (QStringList{"A.html", "b.htm", "c.htm"}));
  EXPECT_EQ(w->List1.size(), 5);
  EXPECT_EQ(shown(w), "A.html");
  EXPECT_EQ(w->Label2->text(), "Page 1 of 3");
  EXPECT_EQ(w->windowTitle(), "The first page");
  EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Alpha words here"));
  // The page asks for "pic%20one.png" while the disk holds "pic one.png"; an image that is not
  // null proves that the name was decoded and the file read.
  const QVariant picture = w->WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl("pic%20one.png"));
  EXPECT_FALSE(picture.value<QImage>().isNull()) << "the page's picture";

  // Each step from the page before; past either end nothing moves.
  struct Step {
    const char *what;
    std::function<void()> act;
    QString page, counter;
  } steps[] = {
      {"next", [&] { w->Command3_Click(3); }, "b.htm", "Page 2 of 3"},
      {"next (menu)", [&] { w->pgmnu[3]->trigger(); }, "c.htm", "Page 3 of 3"},
      {"next on the last page", [&] { w->Command3_Click(3); }, "c.htm", "Page 3 of 3"},
      {"previous", [&] { w->Command3[2]->click(); }, "b.htm", "Page 2 of 3"},
      {"first", [&] { w->pgmnu[1]->trigger(); }, "A.html", "Page 1 of 3"},
      {"previous on the first page", [&] { w->pgmnu[2]->trigger(); }, "A.html", "Page 1 of 3"},
      {"last", [&] { w->Command3[4]->click(); }, "c.htm", "Page 3 of 3"},
      {"back", [&] { w->Command3[0]->click(); }, "A.html", "Page 1 of 3"},
      {"last (menu)", [&] { w->pgmnu[4]->trigger(); }, "c.htm", "Page 3 of 3"},
  };
  // The steps share one reader, so their order matters: a step put in between shifts what the
  // later ones must expect. The page numbers run 1, 2, 3, 3, 2, 1, 1, 3, 1, 3. From page 3, Back
  // returns to page 1, the page shown before, where Previous would give page 2.
  for (const Step &s : steps) {
    s.act();
    EXPECT_EQ(shown(w), s.page) << s.what;
    EXPECT_EQ(w->Label2->text(), s.counter) << s.what;
  }
  EXPECT_EQ(w->windowTitle(), "Third");

  // The keys of the Page menu.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(shown(w), "A.html");
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_EQ(shown(w), "b.htm");
  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_EQ(w->Label2->text(), "Page 3 of 3");
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(w->Label2->text(), "Page 2 of 3");
  QTest::keyClick(w, Qt::Key_F6);
  EXPECT_TRUE(w->Frame2->isVisible());
}

// Three kinds of target are told apart: a page of the book moves the reader, a web address or a
// file of the book that is no page goes to the launcher, and a path leading out of the book does
// nothing.
TEST_F(Reader, LinksInsideAndOutsideTheBook) {
  REQUIRE_TOOL("zip");
  makeBook();
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  RecordingLauncher launcher;
  w->WebBrowser1_LinkClicked(QUrl("c.htm"));
  EXPECT_EQ(shown(w), "c.htm");
  EXPECT_EQ(w->Label2->text(), "Page 3 of 3");
  w->WebBrowser1_LinkClicked(QUrl("A.html"));
  w->WebBrowser1_LinkClicked(QUrl("https://example.org/x"));
  w->WebBrowser1_LinkClicked(QUrl("pic%20one.png"));
  w->WebBrowser1_LinkClicked(QUrl("../../test.htx")); // outside the book: nothing
  ASSERT_EQ(launcher.calls.size(), 2u);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{"https://example.org/x"});
  EXPECT_EQ(launcher.calls[0].program, "");
  EXPECT_EQ(launcher.calls[1].arguments, QStringList{work + "/pic one.png"});
  EXPECT_EQ(shown(w), "A.html");
  EXPECT_EQ(w->Label2->text(), "Page 1 of 3");
}

TEST_F(Reader, ContentsListsThePagesWithTheirTitles) {
  REQUIRE_TOOL("zip");
  makeBook();
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  w->resize(200, 150); // smaller than the panel: the window grows for it
  w->pgmnu[6]->trigger();
  EXPECT_TRUE(w->Frame2->isVisible());
  EXPECT_TRUE(w->List3->isVisible());
  EXPECT_GE(w->centralWidget()->width(), w->Frame1->width());
  EXPECT_GE(w->centralWidget()->height(), w->Frame1->height());
  EXPECT_GE(w->Frame1->x(), 0);
  EXPECT_GE(w->Frame1->y(), 0);
  EXPECT_EQ(rows(w->List4), (QStringList{"A.html", "b.htm", "c.htm"}));
  // The line breaks around "Second page" in b.htm are gone, and two spaces stand in front of each
  // title.
  EXPECT_EQ(rows(w->List3), (QStringList{"  The first page", "  Second page", "  Third"}));
  // Rows count from 0 and the counter from 1, so row 1 shows page 2. Picking a row also closes the
  // panel, whereas Command5 closes it and leaves the page as it is.
  w->List3_Click(1);
  EXPECT_FALSE(w->Frame2->isVisible());
  EXPECT_EQ(shown(w), "b.htm");
  EXPECT_EQ(w->Label2->text(), "Page 2 of 3");
  w->Command4->click();
  w->List4_Click(2);
  EXPECT_EQ(w->Label2->text(), "Page 3 of 3");
  w->Command4_Click();
  w->Command5->click();
  EXPECT_FALSE(w->Frame2->isVisible());
  EXPECT_EQ(shown(w), "c.htm");
}

TEST_F(Reader, StoredGeometryIsKeptOnTheScreen) {
  REQUIRE_TOOL("zip");
  const QRect s = screen();
  const int sw = pixelsToTwips(s.width()), sh = pixelsToTwips(s.height());
  struct Case {
    // The four stored numbers are width, height, top and left. In the second case the width is cut
    // to sw, so left falls from 450 to 0 while top stays 300. In the third, top rises from -900 to
    // 0 and left drops from sw to sw - 6000, which puts the window's right edge on the screen's
    // edge. Four zeros count as no geometry.
    QByteArray stored;
    ReaderBox box; // twips, from the visible screen's corner
  } cases[] = {
      {"6000\r\n4500\r\n300\r\n450\r\n", {6000, 4500, 300, 450}},
      {QByteArray::number(sw + 3000) + "\r\n4500\r\n300\r\n450\r\n", {sw, 4500, 300, 0}}, // wider than the screen
      {"6000\r\n4500\r\n-900\r\n" + QByteArray::number(sw) + "\r\n", {6000, 4500, 0, sw - 6000}},
      {"", clampReaderBox({}, sw, sh)}, // no geometry file: the reader's own size, centred
      {"0\r\n0\r\n0\r\n0\r\n", clampReaderBox({}, sw, sh)},
  };
  for (const Case &c : cases) {
    makeBook(c.stored);
    Form7 *w = open();
    ASSERT_NE(w, nullptr);
    // Converting twips to pixels may round, so a difference of one pixel is accepted.
    const auto near = [](int twips, int pixels) { return std::abs(platform::twipsToPixels(twips) - pixels) <= 1; };
    EXPECT_TRUE(near(c.box.width, w->width())) << c.stored.toStdString() << " width " << w->width();
    EXPECT_TRUE(near(c.box.height, w->height())) << c.stored.toStdString() << " height " << w->height();
    EXPECT_TRUE(near(c.box.left, w->x() - s.x())) << c.stored.toStdString() << " left " << w->x();
    EXPECT_TRUE(near(c.box.top, w->y() - s.y())) << c.stored.toStdString() << " top " << w->y();
    // The reader goes first and its pages after it, so that the next book is extracted into an
    // empty folder.
    Form7::discard();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
  }
}

TEST_F(Reader, ClosingDeletesOnlyWhatThisRunExtracted) {
  REQUIRE_TOOL("zip");
  makeBook();
  struct Case {
    const char *what;
    bool archiveFolder; // WorkDir is the book's own folder, as with "/un"
    std::function<void(Form7 *)> close;
  } cases[] = {
      {"Exit", false, [](Form7 *w) { w->wxd->trigger(); }},
      {"the Del key", false,
       [](Form7 *w) {
         w->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(w));
         w->WebBrowser1->setFocus(); // where reading leaves it
         QTest::keyClick(w->WebBrowser1, Qt::Key_Delete);
       }},
      {"the close box, book in its own folder", true, [](Form7 *w) { w->close(); }},
  };
  for (const Case &c : cases) {
    rt().StartMode = 1;
    rt().WorkDir = c.archiveFolder ? base : work;
    const QString folder = c.archiveFolder ? base : work;
    put("mine.txt", "the user's", folder);
    // In the last case this page lies where the book's own A.html would go, which raises the
    // question scripted below; in the other two it lies beside the book, outside the folder used
    // for extracting.
    put("A.html", "the user's own page", base); // beside the book
    Form7 *w = nullptr;
    {
      ScriptedDialogs d;
      // The user's page is kept: the book then opens on it.
      if (c.archiveFolder) d.expect("There is already a file " + base + "/A.html. Replace it with ", Answer::No);
      w = open();
      EXPECT_TRUE(d.allAnswered()) << c.what;
    }
    ASSERT_NE(w, nullptr) << c.what;
    EXPECT_EQ(rt().WorkDir, folder) << "extracted where WorkDir says";
    EXPECT_TRUE(QFile::exists(folder + "/c.htm"));
    c.close(w);
    EXPECT_FALSE(Form7::loaded()) << c.what;
    // Answering No left the user's A.html in place, so in the last case this run extracted four of
    // the five files, and those four must go. In the other two cases all five must go.
    for (const char *f : {"A.html", "b.htm", "c.htm", "pic one.png", "index.r29"})
      if (!c.archiveFolder || QString(f) != "A.html")
        EXPECT_FALSE(QFile::exists(folder + "/" + f)) << c.what << ": " << f;
    EXPECT_EQ(slurp(folder + "/mine.txt"), "the user's") << c.what;
    EXPECT_EQ(slurp(base + "/A.html"), "the user's own page") << c.what;
    EXPECT_TRUE(QFileInfo(folder).isDir());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Reader, PrintsThePageToPdf) {
  REQUIRE_TOOL("zip");
  makeBook();
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  const QString pdf = home.path() + "/page.pdf";
  {
    ScriptedDialogs d;
    d.expectPrint(std::nullopt);
    w->pnt->trigger();
    EXPECT_FALSE(QFile::exists(pdf)) << "cancelled";
  }
  ScriptedDialogs d;
  d.expectPrint(pdf);
  w->pnt->trigger();
  EXPECT_TRUE(d.allAnswered());
  const QByteArray bytes = slurp(pdf);
  // A PDF begins with "%PDF"; the size floor rules out a file that holds little more than that.
  EXPECT_TRUE(bytes.startsWith("%PDF")) << bytes.left(20).toStdString();
  EXPECT_GT(bytes.size(), 1000);
}

TEST_F(Reader, CopySelectAllAndFind) {
  REQUIRE_TOOL("zip");
  makeBook();
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  w->cpmnu[3]->trigger();
  w->cpmnu[1]->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("Alpha words here"));
  ScriptedDialogs d;
  d.expectInput("Find what", "words");
  w->sch[1]->trigger();
  EXPECT_EQ(w->WebBrowser1->textCursor().selectedText(), "words");
  d.expectInput("Find what", "WORDS"); // found again from the top, in any case
  w->sch[1]->trigger();
  // The selection has the page's own spelling, so "words" is right although "WORDS" was typed.
  EXPECT_EQ(w->WebBrowser1->textCursor().selectedText(), "words");
  d.expectInput("Find what", "nowhere").expect("Cannot find \"nowhere\"");
  w->sch[1]->trigger();
  d.expect("To open another HTX book close this window and select another file from the programs main window.");
  w->ope->trigger();
  EXPECT_TRUE(d.allAnswered());
  EXPECT_FALSE(w->sch[2]->isVisible());
}

TEST_F(Reader, SizePreviewStoresTheSizeGiven) {
  const QString page = put("index.htm", "<html><head><title>Preview page</title></head><body>x</body></html>");
  put("keep.htm", "<p>");
  ASSERT_TRUE(PreviewReaderSize(page));
  ASSERT_TRUE(Form7::loaded());
  Form7 *w = Form7::instance();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Preview page");
  EXPECT_FALSE(w->Command3[4]->isVisible());
  EXPECT_FALSE(w->Command4->isVisible());
  EXPECT_TRUE(w->Command1->isVisible());
  EXPECT_TRUE(w->Command2->isVisible());
  EXPECT_LE(w->Command1->geometry().right(), w->Command2->x());
  EXPECT_EQ(rt().ReaderWidth, pixelsToTwips(w->width())) << "kept when first shown";
  EXPECT_EQ(rt().ReaderHeight, pixelsToTwips(w->height()));
  w->resize(700, 480);
  // The place is stored with a resize and not with a move, so this move shows up in rt() after the
  // resize to 720 by 500. The test compares with w->x() and not with 40 because a window system
  // may place the window elsewhere than asked.
  w->move(40, 30);
  EXPECT_EQ(rt().ReaderWidth, pixelsToTwips(700));
  EXPECT_EQ(rt().ReaderHeight, pixelsToTwips(480));
  w->resize(720, 500);
  EXPECT_EQ(rt().ReaderLeft, pixelsToTwips(w->x()));
  EXPECT_EQ(rt().ReaderTop, pixelsToTwips(w->y()));
  const int left = rt().ReaderLeft;
  w->move(w->x() + 50, w->y());
  EXPECT_EQ(rt().ReaderLeft, left) << "a move alone keeps the last resize's place";
  w->Command2->click();
  EXPECT_FALSE(Form7::loaded());
  EXPECT_EQ(rt().ReaderWidth, pixelsToTwips(720));
  EXPECT_TRUE(QFile::exists(page));
  EXPECT_TRUE(QFile::exists(src + "/keep.htm"));
}

TEST_F(Reader, OpensABookThePictureBookWizardMade) {
  const QString pictures = base + "/pictures", out = base + "/books/";
  QDir().mkpath(pictures);
  QDir().mkpath(out);
  HtxBookRequest r;
  r.outputFolder = out;
  r.bookName = "album.htx";
  for (const char *name : {"red.png", "blue.png"}) {
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(QString(name).startsWith("red") ? Qt::red : Qt::blue);
    ASSERT_TRUE(picture.save(pictures + "/" + name));
    r.paths << pictures + "/" + name;
    r.names << name;
  }
  // Red is added first, but the order and the digits before the titles swap the two, so the book
  // opens on blue.png, and the digit does not show in the title. A book in the order of adding
  // would open on red.png.
  r.order = {"1", "0"};
  r.titles = {"1Red one", "0Blue one"};
  r.captionFolder = home.programDir();
  r.password = "pass word";
  {
    ScriptedDialogs d;
    d.expect("Done.");
    ASSERT_TRUE(makeHtxBook(r));
  }
  closeZipLibrary();
  // open() sets a file name without a folder, so the wizard must have left the book's folder in
  // rt().
  EXPECT_EQ(rt().CurrentFileDir, QDir(out).absolutePath());
  Form7 *w = open("album.htx");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pageCount(), 2);
  EXPECT_EQ(shown(w), "0001.htm");
  EXPECT_EQ(w->windowTitle().toStdString(), "Blue one");
  EXPECT_EQ(
      w->WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl("blue.png")).value<QImage>().pixelColor(5, 5),
      QColor(Qt::blue));
  // The wizard's geometry is the whole screen, less 600 twips high: kept on the visible screen.
  EXPECT_GE(w->x(), screen().x());
  // QRect::right() is left + width - 1, so for a screen that starts at 0 and is 1920 wide it gives
  // 1919; the + 1 turns it into the edge that x + width may reach.
  EXPECT_LE(w->x() + w->width(), screen().right() + 1);
  EXPECT_LE(w->y() + w->height(), screen().bottom() + 1);
  w->Command3_Click(3);
  EXPECT_EQ(w->windowTitle().toStdString(), "Red one");
  EXPECT_EQ(w->Label2->text(), "Page 2 of 2");
  EXPECT_EQ(rt().WorkDir, QDir(out).absolutePath()) << "extracted beside the book";
  w->wxd_Click();
  // Hidden files are listed too, so nothing that was extracted beside the book may remain. The
  // pictures the wizard started from lie in another folder and must stay.
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"album.htx"});
  EXPECT_TRUE(QFile::exists(pictures + "/red.png"));
}

TEST_F(Reader, HelpAndAboutItems) {
  REQUIRE_TOOL("zip");
  makeBook();
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->hlpok->text(), "&Help for Kestrun 2004");
  EXPECT_EQ(w->abts->text(), "&About Kestrun 2004...");
  putHelpFile();
  RecordingLauncher launcher;
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::keyClick(w, Qt::Key_F1);
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{rt().ProgramDir + "/kest2004.html"});
}

TEST_F(Reader, Picture) {
  REQUIRE_TOOL("zip");
  makeBook();
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  // Pending layout and paint events run first, so the picture and the checks see the finished
  // window.
  QCoreApplication::processEvents();
  // The suffix lets runs with different settings keep their pictures side by side; when the
  // variable is unset, it is empty.
  const QString suffix = qEnvironmentVariable("KESTRUN_SHOT_SUFFIX");
  const QDir out(KESTRUN_BINARY_DIR);
  w->grab().save(out.filePath("form7" + suffix + ".png"));
  EXPECT_TRUE(testing_support::textsFit(w)) << "book";
  EXPECT_TRUE(testing_support::noOverlaps(w->centralWidget())) << "book";
  w->Command4_Click();
  QCoreApplication::processEvents();
  w->grab().save(out.filePath("form7-contents" + suffix + ".png"));
  EXPECT_TRUE(testing_support::textsFit(w)) << "contents";
  EXPECT_TRUE(testing_support::noOverlaps(w->centralWidget())) << "contents";
  // The preview uses the same Form7 instance, so the book's reader is dropped and w is fetched
  // anew; the old pointer must not be used after this. b.htm is still in src from makeBook().
  Form7::discard();
  ASSERT_TRUE(PreviewReaderSize(src + "/b.htm"));
  w = Form7::instance();
  QCoreApplication::processEvents();
  w->grab().save(out.filePath("form7-preview" + suffix + ".png"));
  EXPECT_TRUE(testing_support::textsFit(w)) << "size preview";
  EXPECT_TRUE(testing_support::noOverlaps(w->centralWidget())) << "size preview";
}
