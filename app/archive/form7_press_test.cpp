// Every control of the book reader, the ZIP information window and the thumbnail canvas pressed
// as a user does, with what shows that the right handler ran.
#include "archive/Form1.h"
#include "archive/brallow.h"
#include "archive/form7.h"
#include "archive/frmresize.h"
#include "archive/reader_preview.h"
#include "archive/zip_layer.h"
#include "testsupport/press.h"
#include "testsupport/zip_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace archive;
using archive::testing_zip::ZipFixture;
using platform::Answer;
using platform::rt;
using testing_support::choose;
using testing_support::click;
using testing_support::clickRow;
using testing_support::EndCatcher;
using testing_support::pressKey;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;
using testing_support::then;

namespace {

using Row = testing_support::ControlRow<Form7>;

// Keeps the tests apart although the settings in rt() and the windows are shared by the whole
// process: SetUp writes the settings the reader is started from, and TearDown drops the windows
// before ZipFixture's own teardown runs.
class ReaderControls : public ZipFixture {
protected:
  EndCatcher end;
  void SetUp() override {
    ZipFixture::SetUp();
    rt().StartMode = 1;
    rt().ProgramDir = home.programDir();
    // The book is extracted into this folder, so leftTheBook looks here for a.htm after closing.
    rt().TempDir = work;
    rt().CurrentFileName = "test.htx";
    putHelpFile();
  }
  void TearDown() override {
    testing_support::closeMenus();
    if (QWidget *about = testing_support::shownWindow("AboutBox")) about->close();
    Form7::discard();
    brallow::discard();
    Form1::unload();
    // deleteLater() destroys an object once its DeferredDelete event is delivered. Delivering
    // these events by hand makes the discarded windows go now and not during a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ZipFixture::TearDown();
  }
  // A fresh book of three pages, opened as the main window opens it.
  Form7 *open() {
    // A row may leave its reader, its archive and its extracted pages behind, so they are cleared
    // before the next book is built. A page still lying in work could bring up the question
    // whether to replace it, and no row scripts an answer for that.
    Form7::discard();
    brallow::discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(base + "/test.htx");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    // index.r29 holds the reader's width, height, top and left in twips. The link in a.htm goes to
    // c.htm and so skips b.htm, which tells a followed link from a press of Next.
    const QStringList files = {
        put("a.htm", "<html><head><title>Alpha</title></head><body><p>The first words</p>"
                     "<p><a href=\"c.htm\">to the third page</a></p></body></html>\n"),
        put("b.htm", "<html><head><title>Bravo</title></head><body><p>The second page</p></body></html>\n"),
        put("c.htm", "<html><head><title>Charlie</title></head><body><p>The third page</p></body></html>\n"),
        put("index.r29", "9000\r\n6000\r\n0\r\n0\r\n")};
    EXPECT_TRUE(AddMainListToZip(files));
    brallow::instance()->Form_Load();
    if (!Form7::loaded()) return nullptr;
    Form7 *w = Form7::instance();
    // Qt delivers shortcuts to the active window, so the key rows (F1 to F6, Del, Ctrl+P, Ctrl+F)
    // depend on this wait.
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }
  static QString shown(Form7 *w) { return QFileInfo(w->WebBrowser1->source().toLocalFile()).fileName(); }
};

} // namespace

// Runs a table in which a row names a control, the dialogs it raises, the press and the check
// afterwards. open() gives a row a new book on page 1 of 3, so the rows for going back or to the
// first page jump to the last page before their own press; from page 1 they could show no move.
TEST_F(ReaderControls, EveryControlOfTheBook) {
  RecordingLauncher launcher;
  auto showsPage = [](const QString &page, const QString &counter) {
    return [page, counter](Form7 *w) {
      EXPECT_EQ(shown(w), page);
      EXPECT_EQ(w->Label2->text(), counter);
    };
  };
  auto onLastPage = [](Form7 *w) { return click(w->Command3[4]); };
  // The pointer stays unnamed because the reader is gone by the time this check runs.
  auto leftTheBook = [&](Form7 *) {
    EXPECT_FALSE(Form7::loaded());
    EXPECT_FALSE(QFile::exists(work + "/a.htm")) << "closing deletes the book's files";
  };
  // The count is asserted first: item(2) gives null in a shorter list, and the text() call would
  // then crash. Both lists use the same row for the same page, and the titles carry two leading
  // spaces.
  auto contents = [](Form7 *w) {
    EXPECT_TRUE(w->Frame2->isVisible());
    ASSERT_EQ(w->List4->count(), 3);
    EXPECT_EQ(w->List4->item(2)->text(), "c.htm");
    EXPECT_EQ(w->List3->item(2)->text(), "  Charlie");
  };
  auto helpOpened = [&](Form7 *) {
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{rt().ProgramDir + "/kest2004.html"});
  };
  auto found = [](Form7 *w) { EXPECT_EQ(w->WebBrowser1->textCursor().selectedText(), "first"); };
  // Previous and Back differ in where they lead from page 3: Previous goes to page 2, while Back
  // goes to page 1, the page shown before the jump.
  const std::vector<Row> rows = {
      {"Next >", {}, [](Form7 *w) { return click(w->Command3[3]); }, showsPage("b.htm", "Page 2 of 3")},
      {"Last page", {}, onLastPage, showsPage("c.htm", "Page 3 of 3")},
      {"< Previous",
       {},
       [&](Form7 *w) { return then(onLastPage(w), [&] { return click(w->Command3[2]); }); },
       showsPage("b.htm", "Page 2 of 3")},
      {"First page",
       {},
       [&](Form7 *w) { return then(onLastPage(w), [&] { return click(w->Command3[1]); }); },
       showsPage("a.htm", "Page 1 of 3")},
      {"< Back",
       {},
       [&](Form7 *w) { return then(onLastPage(w), [&] { return click(w->Command3[0]); }); },
       showsPage("a.htm", "Page 1 of 3")},
      {"a link in the page",
       {},
       [](Form7 *w) {
         QTextCursor at = w->WebBrowser1->document()->find("to the third page");
         if (at.isNull()) return ::testing::AssertionFailure() << "no link on the page";
         // Three characters in, after "to ", the cursor sits inside the link, so the centre of its
         // rectangle is a point on the link's text and not at its edge. cursorRect() is in
         // viewport coordinates, which is why the viewport gets the click.
         at.setPosition(at.selectionStart() + 3);
         return click(w->WebBrowser1->viewport(), Qt::LeftButton, w->WebBrowser1->cursorRect(at).center());
       },
       showsPage("c.htm", "Page 3 of 3")},
      {"Contents", {}, [](Form7 *w) { return click(w->Command4); }, contents},
      {"a page name in the Contents",
       {},
       [](Form7 *w) { return then(click(w->Command4), [&] { return clickRow(w->List4, 2); }); },
       [&](Form7 *w) {
         showsPage("c.htm", "Page 3 of 3")(w);
         EXPECT_FALSE(w->Frame2->isVisible());
       }},
      {"a page title in the Contents",
       {},
       [](Form7 *w) { return then(click(w->Command4), [&] { return clickRow(w->List3, 1); }); },
       [&](Form7 *w) {
         showsPage("b.htm", "Page 2 of 3")(w);
         EXPECT_FALSE(w->Frame2->isVisible());
       }},
      {"Close of the Contents",
       {},
       [](Form7 *w) { return then(click(w->Command4), [&] { return click(w->Command5); }); },
       [](Form7 *w) { EXPECT_FALSE(w->Frame2->isVisible()); }},
      {"File > Open",
       {{"To open another HTX book close this window and select another file from the programs main window."}},
       [](Form7 *w) { return choose(w->menuBar(), w->ope); },
       [](Form7 *) {}},
      {"File > Print", {{"print"}}, [](Form7 *w) { return choose(w->menuBar(), w->pnt); }, [](Form7 *) {}},
      {"Ctrl+P", {{"print"}}, [](Form7 *w) { return pressKey(w, QKeySequence("Ctrl+P")); }, [](Form7 *) {}},
      {"File > Exit", {}, [](Form7 *w) { return choose(w->menuBar(), w->wxd); }, leftTheBook},
      {"Del", {}, [](Form7 *w) { return pressKey(w, Qt::Key_Delete); }, leftTheBook},
      {"close box",
       {},
       [](Form7 *w) {
         w->close();
         return ::testing::AssertionSuccess();
       },
       leftTheBook},
      {"Edit > Select all",
       {},
       [](Form7 *w) { return choose(w->menuBar(), w->cpmnu[3]); },
       [](Form7 *w) { EXPECT_TRUE(w->WebBrowser1->textCursor().selectedText().contains("The first words")); }},
      {"Edit > Copy selected",
       {},
       [](Form7 *w) {
         // The clipboard outlives a row, so it is emptied to make sure the text found later was
         // put there by this copy. Select all comes first because copying needs a selection.
         QApplication::clipboard()->clear();
         return then(choose(w->menuBar(), w->cpmnu[3]), [&] { return choose(w->menuBar(), w->cpmnu[1]); });
       },
       [](Form7 *) { EXPECT_TRUE(QApplication::clipboard()->text().contains("The first words")); }},
      {"Page > First page",
       {},
       [&](Form7 *w) { return then(onLastPage(w), [&] { return choose(w->menuBar(), w->pgmnu[1]); }); },
       showsPage("a.htm", "Page 1 of 3")},
      {"Page > Previous page",
       {},
       [&](Form7 *w) { return then(onLastPage(w), [&] { return choose(w->menuBar(), w->pgmnu[2]); }); },
       showsPage("b.htm", "Page 2 of 3")},
      {"Page > Next page",
       {},
       [](Form7 *w) { return choose(w->menuBar(), w->pgmnu[3]); },
       showsPage("b.htm", "Page 2 of 3")},
      {"Page > Last page",
       {},
       [](Form7 *w) { return choose(w->menuBar(), w->pgmnu[4]); },
       showsPage("c.htm", "Page 3 of 3")},
      {"Page > Goto page", {}, [](Form7 *w) { return choose(w->menuBar(), w->pgmnu[6]); }, contents},
      {"F2",
       {},
       [&](Form7 *w) { return then(onLastPage(w), [&] { return pressKey(w, Qt::Key_F2); }); },
       showsPage("a.htm", "Page 1 of 3")},
      {"F3",
       {},
       [&](Form7 *w) { return then(onLastPage(w), [&] { return pressKey(w, Qt::Key_F3); }); },
       showsPage("b.htm", "Page 2 of 3")},
      {"F4", {}, [](Form7 *w) { return pressKey(w, Qt::Key_F4); }, showsPage("b.htm", "Page 2 of 3")},
      {"F5", {}, [](Form7 *w) { return pressKey(w, Qt::Key_F5); }, showsPage("c.htm", "Page 3 of 3")},
      {"F6", {}, [](Form7 *w) { return pressKey(w, Qt::Key_F6); }, contents},
      {"Search > Find on page",
       {{"Find what:", Answer::Ok, "first"}},
       [](Form7 *w) { return choose(w->menuBar(), w->sch[1]); },
       found},
      {"Ctrl+F",
       {{"Find what:", Answer::Ok, "first"}},
       [](Form7 *w) { return pressKey(w, QKeySequence("Ctrl+F")); },
       found},
      {"Help > Help", {}, [](Form7 *w) { return choose(w->menuBar(), w->hlpok); }, helpOpened},
      {"F1", {}, [](Form7 *w) { return pressKey(w, Qt::Key_F1); }, helpOpened},
      {"Help > About",
       {},
       [](Form7 *w) { return choose(w->menuBar(), w->abts); },
       [](Form7 *) { EXPECT_NE(testing_support::shownWindow("AboutBox"), nullptr); }},
  };
  testing_support::runRows<Form7>(
      rows,
      [&] {
        // One launcher serves the whole table: without the clearing, the F1 row would count two
        // calls, its own and the one from Help > Help.
        launcher.calls.clear();
        return open();
      },
      [] {
        if (QWidget *about = testing_support::shownWindow("AboutBox")) about->close();
      });

  // What the book leaves out of reach: the hidden find, the preview's two buttons.
  Form7 *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(testing_support::offered(w->srch, w->sch[2]));
  EXPECT_FALSE(w->Command1->isVisible());
  EXPECT_FALSE(w->Command2->isVisible());
}

// PreviewReaderSize() shows a page straight from the user's folder, with no archive behind it, so
// closing must leave the page where it is, whereas closing a book deletes what was extracted.
TEST_F(ReaderControls, TheSizePreviewClosesByEitherButton) {
  const QString page = put("first.htm", "<html><title>First</title><body>words</body></html>");
  for (int which : {1, 2}) {
    SCOPED_TRACE(which);
    Form7::discard();
    PreviewReaderSize(page);
    ASSERT_TRUE(Form7::loaded());
    Form7 *w = Form7::instance();
    EXPECT_FALSE(w->Command3[4]->isVisible());
    EXPECT_FALSE(w->Command4->isVisible());
    EXPECT_TRUE(click(which == 1 ? w->Command1 : w->Command2));
    EXPECT_FALSE(Form7::loaded());
    EXPECT_TRUE(QFile::exists(page)) << "a preview deletes nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Crosses the two ways of closing with InfoOnlyMode 0 and 1, four cases in total. With 1, closing
// the window must end the program; with 0, it must close the window alone.
TEST_F(ReaderControls, InformationWindowClose) {
  rt().CurrentFileName = "test.zip";
  ASSERT_TRUE(AddMainListToZip({put("x.txt", "x")}));
  for (int infoOnly : {0, 1}) {
    SCOPED_TRACE(infoOnly);
    rt().InfoOnlyMode = infoOnly;
    for (bool closeBox : {false, true}) {
      ShowZipInfoWindow(archive());
      ASSERT_TRUE(Form1::loaded());
      Form1 *w = Form1::instance();
      EXPECT_EQ(w->List1->model()->rowCount(), 1);
      // endsProgram() runs the press and reports whether it tried to end the program, so the test
      // itself goes on.
      const bool ended = end.endsProgram([&] {
        if (closeBox) w->close();
        else EXPECT_TRUE(click(w->Command1));
      });
      EXPECT_EQ(ended, infoOnly == 1) << (closeBox ? "close box" : "Close");
      EXPECT_FALSE(Form1::loaded());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // SetUp does not write this setting, so it is put back by hand for the tests that follow.
  rt().InfoOnlyMode = 0;
}

// findChildren() searches the whole tree of children, so a button or menu bar added at any depth
// makes this test fail.
TEST_F(ReaderControls, TheThumbnailCanvasHasNoControls) {
  frmResize *w = frmResize::instance();
  EXPECT_TRUE(w->findChildren<QAbstractButton *>().isEmpty());
  EXPECT_TRUE(w->findChildren<QMenuBar *>().isEmpty());
  EXPECT_TRUE(w->actions().isEmpty());
  // TearDown does not unload this window, so the test does it.
  frmResize::unload();
}
