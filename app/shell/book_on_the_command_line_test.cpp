// Books opened through the command line's "/un", as a user would: books that try to make the
// reader read what is not theirs or more than a page can be (each in a child process held to a
// memory cap), links to the book's own files, and the colours of the picture-book wizard's pages.
#include "archive/book_pages.h"
#include "archive/brallow.h"
#include "archive/form7.h"
#include "archive/htxwiz.h"
#include "archive/reader_rules.h"
#include "archive/zip_layer.h"
#include "platform/codec_calls.h"
#include "platform/end_signals.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace archive;
using platform::Answer;
using platform::rt;
using testing_support::EndCatcher;
using testing_support::MainWindow;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;
using testing_support::TempHome;

namespace {

bool have(const QString &tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Writes a book with python3's zipfile: name, then its bytes, for each entry (deflated).
bool writeBook(const QString &book, const QList<std::pair<QString, QByteArray>> &entries) {
  // The script takes the book's path as argv[1] and then pairs of entry name and source file. Two
  // entries make argv six long, so i takes the values 2 and 4.
  QStringList args{"-c",
                   "import sys, zipfile\n"
                   "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                   "for i in range(2, len(sys.argv), 2):\n"
                   "    z.write(sys.argv[i + 1], sys.argv[i])\n"
                   "z.close()\n",
                   book};
  const QString folder = book + ".parts";
  QDir().mkpath(folder);
  int k = 0;
  for (const auto &[name, bytes] : entries) {
    // The parts are numbered on disk, so an entry's name is passed on as text and never used as a
    // path here.
    const QString part = folder + "/" + QString::number(k++);
    QFile f(part);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    args << name << part;
  }
  QProcess python;
  python.setWorkingDirectory(QFileInfo(book).absolutePath());
  python.start("python3", args);
  const bool made =
      python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
  // Removed even when python failed, since the tests compare the listing of this folder with the
  // book alone.
  QDir(folder).removeRecursively();
  return made;
}

// A plain 40 by 30 picture: one pixel tells which picture was loaded, and the size tells it from
// the 16 by 16 missing picture.
QByteArray png(QColor colour) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  picture.save(&out, "PNG");
  return bytes;
}

QByteArray page(const QByteArray &title, const QByteArray &body) {
  return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>\r\n";
}

// What a hostile first page does.
struct Hostile {
  // Also the value the parent test hands to its child to choose the book, so it must be unique in
  // the table.
  const char *name;
  QByteArray firstPage;             // "@FIFO@" stands for a FIFO outside the book
  bool fifoInTheBookFolder = false; // a FIFO of the user's named like the book's picture, kept
  qint64 hugePage = 0;              // bytes of text for a first page past the cap
};

const Hostile hostileBooks[] = {
    {"picture-dev-zero", page("Hostile", "<p>one</p><img src=\"/dev/zero\"><img src=\"good.png\">")},
    {"picture-file-url", page("Hostile", "<p>one</p><img src=\"file:///dev/zero\"><img src=\"good.png\">")},
    {"picture-dev-urandom", page("Hostile", "<p>one</p><img src=\"/dev/urandom\"><img src=\"good.png\">")},
    {"picture-fifo-outside", page("Hostile", "<p>one</p><img src=\"@FIFO@\"><img src=\"good.png\">")},
    {"style-sheet-dev-zero",
     "<html><head><title>Hostile</title><link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\"></head>"
     "<body><p>one</p><img src=\"good.png\"></body></html>"},
    {"background-dev-zero", page("Hostile", "<table background=\"/dev/zero\"><tr><td>one</td></tr></table>")},
    {"picture-fifo-kept", page("Hostile", "<p>one</p><img src=\"pic.png\"><img src=\"good.png\">"), true},
    {"page-past-the-cap", QByteArray(), false, BookPageCap + (8 << 20)},
};

// Returns a pointer into the static table, or nullptr for a name that is not in it.
const Hostile *hostileBook(const QString &name) {
  for (const Hostile &h : hostileBooks)
    if (name == h.name) return &h;
  return nullptr;
}

constexpr const char *CaseVariable = "KESTRUN_HOSTILE_BOOK";

} // namespace

// One hostile book, opened with "/un" in this process; run by HostileBooks in a child.
TEST(HostileBookChild, OpensThroughTheCommandLine) {
  // In an ordinary run the variable is unset and the test skips, so the limit below is never put
  // on the process that runs the other tests.
  const QString which = qEnvironmentVariable(CaseVariable);
  if (which.isEmpty()) GTEST_SKIP() << "run by HostileBooks.OpenWithinAMemoryCap";
  const Hostile *h = hostileBook(which);
  ASSERT_NE(h, nullptr) << which.toStdString();
#if !defined(__SANITIZE_ADDRESS__)
  // Without the sanitizer's own watch (hard_rss_limit_mb), the address space is held.
  const rlimit cap{rlim_t(3) << 30, rlim_t(3) << 30};
  // 3 << 30 is 3,221,225,472 bytes, too large for an int, hence the rlim_t. The hard limit is
  // lowered as well, and an ordinary process cannot raise it again, which is why this runs in a
  // child.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &cap), 0);
#endif
  TempHome home;
  EndCatcher end;
  const QString folder = home.path() + "/books", book = folder + "/hostile.htx";
  QDir().mkpath(folder);
  const QString fifo = home.path() + "/fifo";
  // Nobody writes to this FIFO, so a reader that opened it in the usual blocking way would hang
  // until the parent's time limit.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QByteArray first = h->firstPage;
  // The path is known only at run time; pages without the mark are left as they are.
  first.replace("@FIFO@", QFile::encodeName(fifo));
  if (h->hugePage > 0) first = "<html><body><p>" + QByteArray(h->hugePage, 'w') + "</p></body></html>";
  ASSERT_TRUE(writeBook(book, {{"0001.htm", first},
                               {"0002.htm", page("Second", "<p>two</p><img src=\"good.png\">")},
                               {"good.png", png(Qt::green)},
                               {"pic.png", png(Qt::red)},
                               {"index.r29", "9000\r\n6000\r\n0\r\n0\r\n"}}));
  // Made after the book is written and before it is opened, so that unpacking pic.png meets a name
  // already taken. The answer No then keeps the FIFO, and the page's picture link points at it.
  if (h->fifoInTheBookFolder) ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pic.png").constData(), 0600), 0);
  ScriptedDialogs d;
  if (h->fifoInTheBookFolder) d.expect("There is already a file " + folder + "/pic.png.", Answer::No);
  if (h->hugePage > 0) d.expect("The page 0001.htm is not shown: it is larger than 16 MiB");
  // The book is opened while this window is being constructed, so the expected dialogs have to be
  // scripted by now.
  MainWindow w{"/un " + book};
  EXPECT_TRUE(d.allAnswered());
  ASSERT_TRUE(Form7::loaded());
  Form7 *reader = Form7::instance();
  EXPECT_TRUE(reader->isVisible());
  QCoreApplication::processEvents();
  const QString shown = QFileInfo(reader->WebBrowser1->source().toLocalFile()).fileName();
  if (h->hugePage > 0) {
    // Said, and on with the others.
    EXPECT_EQ(shown, "0002.htm");
    EXPECT_EQ(reader->Label2->text(), "Page 2 of 2");
    // First: the page past the cap is said again, and passed.
    d.expect("The page 0001.htm is not shown");
    reader->Command3_Click(1);
    EXPECT_TRUE(d.allAnswered());
    EXPECT_EQ(reader->Label2->text(), "Page 2 of 2");
  } else {
    EXPECT_EQ(shown, "0001.htm");
    EXPECT_TRUE(reader->WebBrowser1->toPlainText().contains("one"));
    // Asks the view for the resource directly, so the answer does not depend on what the page has
    // laid out so far.
    const auto picture = [&](const QString &name) {
      return reader->WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };
    EXPECT_EQ(picture("good.png").pixelColor(5, 5), QColor(Qt::green)) << "the book's own picture";
    // Each of these is tried with each book that shows its first page, not just with the book
    // whose page names it.
    QStringList refused{"/dev/zero", "file:///dev/zero", "/dev/urandom", fifo};
    // In the other books pic.png is the book's own red picture and would load, so it is refused
    // only where the FIFO holds the name.
    if (h->fifoInTheBookFolder) refused << "pic.png";
    for (const QString &name : refused)
      EXPECT_EQ(picture(name).size(), QSize(16, 16)) << "the missing picture: " << name.toStdString();
  }
  // Closing the reader takes this run's files away, and only those.
  reader->wxd_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // QDir::System is what makes the listing include a FIFO; without it the kept pic.png would not
  // appear. Hidden files are listed too, so that a leftover dot file also fails the check.
  QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  left.sort();
  EXPECT_EQ(left, h->fifoInTheBookFolder ? (QStringList{"hostile.htx", "pic.png"}) : QStringList{"hostile.htx"});
  archive::brallow::discard();
}

TEST(HostileBooks, OpenWithinAMemoryCap) {
  if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
  for (const Hostile &h : hostileBooks) {
    SCOPED_TRACE(h.name);
    QProcess child;
    // The child inherits this environment, display settings included. The sanitizer option is
    // appended after a colon, its separator, so that options already given stay in force.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(CaseVariable, h.name);
    // A reader that reads without end is stopped at 1.5 GB instead of taking the machine.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":hard_rss_limit_mb=1500");
    child.setProcessEnvironment(env);
    // One stream then carries both the test output and any sanitizer report, and the failure
    // messages below show its last 4000 bytes.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The same test binary is started again, with a filter that lets just the child test run.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HostileBookChild.OpensThroughTheCommandLine"});
    ASSERT_TRUE(child.waitForStarted());
    // A reader that waits on a FIFO for ever is stopped too.
    if (!child.waitForFinished(180000)) {
      child.kill();
      child.waitForFinished();
      ADD_FAILURE() << "the reader did not come up within three minutes";
      // A book that hangs counts as a failure, but the remaining books are still tried.
      continue;
    }
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.right(4000).toStdString();
    // The exit code alone is not enough: it is also 0 when the child test skipped itself or the
    // filter matched nothing, and the count of passed tests is then 0.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.right(4000).toStdString();
  }
}

namespace {

// A book of pages made in the test, opened with "/un" in this process.
class BookOnTheCommandLine : public ::testing::Test {
protected:
  TempHome home;
  EndCatcher end;
  QString folder, book;
  void SetUp() override {
    folder = home.path() + "/books";
    book = folder + "/links.htx";
    QDir().mkpath(folder);
  }
  void TearDown() override {
    // The reader and the book state are discarded while the main window still exists; main_ goes
    // only with the fixture itself.
    Form7::discard();
    archive::brallow::discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Returns nullptr when the book could not be written or no reader came up, so callers assert on
  // the result before using it. A main window from an earlier call is destroyed by emplace()
  // before the new one is built.
  Form7 *open(const QList<std::pair<QString, QByteArray>> &entries) {
    if (!writeBook(book, entries)) return nullptr;
    main_.emplace("/un " + book);
    return Form7::loaded() ? Form7::instance() : nullptr;
  }
  // Declared last and so destroyed first, while the end catcher and the temporary home are still
  // there.
  std::optional<MainWindow> main_;
};

} // namespace

TEST_F(BookOnTheCommandLine, LinksToTheBooksFilesGetTheWarningsOfItsEntries) {
  if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
  // The known-bad list names one of the book's files.
  home.write(home.programDir().mid(home.path().size() + 1) + "/viri.dat", "invoice.pdf\r\n");
  const QByteArray links = "<a href=\"setup.exe\">a</a> <a href=\"run.sh\">b</a> <a href=\"notes.desktop\">c</a> "
                           "<a href=\"invoice.pdf\">d</a> <a href=\"photo.png\">e</a>";
  const QString RunnableWarning = "WARNING: This file is a high risk file for containing a virus. It is a program or "
                                  "script that your computer can run.";
  struct Case {
    QString link, warning; // empty: none
  } cases[] = {
      {"setup.exe", "WARNING: This file is a high risk file for containing a virus. .EXE files are programs."},
      {"run.sh", RunnableWarning},
      {"notes.desktop", RunnableWarning},
      {"invoice.pdf", "SEVERE VIRUS/WORM WARNING: This file is on a list of known virus or worm email attachments "
                      "based on its file name."},
      {"photo.png", QString()},
  };
  // Each case writes and opens the book afresh, because the cases with a warning end with the
  // reader closed.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.link.toStdString());
    Form7 *w = open({{"0001.htm", page("Links", links)},
                     {"setup.exe", "MZ"},
                     {"run.sh", "#!/bin/sh\n"},
                     {"notes.desktop", "[Desktop Entry]\nExec=true\n"},
                     {"invoice.pdf", "%PDF"},
                     {"photo.png", png(Qt::blue)}});
    ASSERT_NE(w, nullptr);
    // New for each case, so the counts below start from zero.
    RecordingLauncher launcher;
    {
      ScriptedDialogs d;
      if (!c.warning.isEmpty()) {
        // The dialogs of one click, in order: the warning, the advice, the offer to delete the
        // file and the offer to quit. With No to both offers the file stays and is opened.
        d.expect(c.warning).expect(codec::neverOpenAdvice());
        d.expect("   Would you like this file, " + folder + "/" + c.link + " deleted", Answer::No);
        d.expect("Would you like to quit now without opening this file?", Answer::No);
      }
      w->WebBrowser1_LinkClicked(QUrl(c.link));
      EXPECT_TRUE(d.allAnswered());
    }
    // Warned and let go on: then, and only then, it opens.
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{folder + "/" + c.link});
    // Quitting instead closes the book, which takes its files away.
    if (!c.warning.isEmpty()) {
      ScriptedDialogs d;
      d.expect(c.warning).expect(codec::neverOpenAdvice());
      d.expect("   Would you like this file, ", Answer::No);
      d.expect("Would you like to quit now without opening this file?", Answer::Yes);
      w->WebBrowser1_LinkClicked(QUrl(c.link));
      EXPECT_TRUE(d.allAnswered());
      // The one call is the earlier click's; quitting must not add a second.
      EXPECT_EQ(launcher.calls.size(), 1u) << "nothing more opened";
      EXPECT_FALSE(Form7::loaded());
      EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"links.htx"});
    }
    Form7::discard();
    main_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Files still lying beside the book would make the next opening ask about names already taken,
    // a dialog that no case scripts.
    for (const QString &f : QDir(folder).entryList(QDir::Files))
      if (f != "links.htx") QFile::remove(folder + "/" + f);
  }
}

TEST_F(BookOnTheCommandLine, EndingTheProgramWithTheBookOpenTakesItsFilesAway) {
  if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
  Form7 *w = open({{"0001.htm", page("One", "<p>one</p>")}, {"pic.png", png(Qt::red)}});
  ASSERT_NE(w, nullptr);
  // Shows that the page was unpacked at all; otherwise the listing at the end would prove nothing.
  EXPECT_TRUE(QFile::exists(folder + "/0001.htm"));
  EXPECT_TRUE(end.endsProgram([] { platform::endProgram(); }));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"links.htx"});
}

TEST_F(BookOnTheCommandLine, ATermSignalWithTheBookOpenTakesItsFilesAway) {
  if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
  Form7 *w = open({{"0001.htm", page("One", "<p>one</p>")}, {"pic.png", png(Qt::red)}});
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(QFile::exists(folder + "/0001.htm"));
  platform::endOnSignals();
  // Stays -1 until the hook has run, which is what the wait below watches.
  int ended = -1;
  platform::setEndProgramHook([&](int code) { ended = code; }); // the signal's end comes from the event loop
  ASSERT_EQ(::raise(SIGTERM), 0);
  // qWait() runs the event loop, which a plain sleep would not. It gives up after about 500 * 10
  // ms, or five seconds, and the next check then fails on -1.
  for (int waited = 0; ended < 0 && waited < 500; ++waited) QTest::qWait(10);
  // The shell's convention for an end by signal: SIGTERM is 15, so 143.
  EXPECT_EQ(ended, 128 + SIGTERM);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"links.htx"});
  // Signal handlers belong to the whole process, so the defaults are put back for the tests that
  // follow.
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) std::signal(sig, SIG_DFL);
}

// On a real display: the colours the picture-book wizard gives its pages are those on the screen.
TEST(ReaderOnScreen, ThePageShowsTheWizardsColours) {
  TempHome home;
  EndCatcher end;
  const QString pictures = home.path() + "/pictures", out = home.path() + "/books/";
  QDir().mkpath(pictures);
  QDir().mkpath(out);
  HtxBookRequest r;
  r.outputFolder = out;
  r.bookName = "navy.htx";
  QImage picture(60, 40, QImage::Format_RGB32);
  // A green that is none of the three colours counted below, so the picture adds to no count.
  picture.fill(QColor(0, 160, 0));
  ASSERT_TRUE(picture.save(pictures + "/green.png"));
  r.paths << pictures + "/green.png";
  r.names << "green.png";
  r.order = {"0"};
  r.titles = {"1Navy page"};
  r.captionFolder = home.programDir();
  QDir().mkpath(r.captionFolder);
  // home.write() takes a path relative to the temporary home, so the home's own path and the slash
  // after it are cut off. Wide letters, set bold at 36 points, give large areas of unblended
  // letter colour.
  home.write(home.programDir().mid(home.path().size() + 1) + "/temp1.txt", "MMMMMMMM WWWWWWWW MMMMMMMM\r\n");
  r.fontPoints = 36;
  r.bold = true;
  r.textColour = QColor(0, 0, 0x7F); // navy, as the wizard's colour dialog gives it
  r.backColour = QColor(0xFF, 0xFF, 0xE0);
  r.coloursChanged = true;
  {
    ScriptedDialogs d;
    d.expect("Done.");
    ASSERT_TRUE(makeHtxBook(r));
  }
  closeZipLibrary();
  MainWindow w{"/un " + out + "navy.htx"};
  ASSERT_TRUE(Form7::loaded());
  Form7 *reader = Form7::instance();
  reader->resize(700, 500);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(reader));
  QTest::qWait(300);
  // The viewport leaves out the view's frame and scroll bars, whose pixels would otherwise be
  // counted.
  QWidget *view = reader->WebBrowser1->viewport();
  // From the screen itself where there is one; headless, the view's own drawing.
  QImage shot;
  if (QGuiApplication::platformName() == "xcb") {
    // Window 0 means the whole screen, so the view's corner is needed in screen coordinates.
    const QPoint at = view->mapToGlobal(QPoint(0, 0));
    shot = reader->screen()->grabWindow(0, at.x(), at.y(), view->width(), view->height()).toImage();
  } else {
    shot = view->grab().toImage();
  }
  ASSERT_FALSE(shot.isNull());
  // Lets runs with different settings keep separate pictures; when unset, the name is
  // form7-colours.png.
  const QString suffix = qEnvironmentVariable("KESTRUN_SHOT_SUFFIX");
  shot.save(QDir(KESTRUN_BINARY_DIR).filePath("form7-colours" + suffix + ".png"));
  int navy = 0, black = 0, back = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      // Only exact matches count, so the blended pixels at the edges of letters fall into none of
      // the three counts.
      const QColor c = shot.pixelColor(x, y);
      if (c == QColor(0, 0, 0x7F)) ++navy;
      if (c == QColor(Qt::black)) ++black;
      if (c == QColor(0xFF, 0xFF, 0xE0)) ++back;
    }
  EXPECT_GT(navy, 200) << "the caption in the wizard's letter colour";
  EXPECT_EQ(black, 0) << "no letters in black";
  // In a view of 600 by 400, for example, more than 120,000 pixels must have the background
  // colour.
  EXPECT_GT(back, shot.width() * shot.height() / 2) << "the page's background";
  reader->wxd_Click();
  archive::brallow::discard();
}
