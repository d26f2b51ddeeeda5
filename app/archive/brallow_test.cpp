/*
 * Drives the archive browser window and the entry opener through their own handlers, and checks
 * the window-free rules beneath them. A window test builds an archive with the fixture, sets the
 * fields of rt() that say how the program was started, and then calls open(), so those fields must
 * be set before Form_Load() runs. Questions are answered by a ScriptedDialogs created before the
 * step that asks them, and launches are read from a RecordingLauncher. Results are read back from
 * the labels, from browserLists(), which outlives a window, and from the files on disk.
 */
#include "archive/brallow.h"
#include "archive/browser_rules.h"
#include "archive/entry_dialogue.h"
#include "archive/entry_opener.h"
#include "archive/zip_layer.h"
#include "platform/codec_calls.h"
#include "platform/folder_lists.h"
#include "platform/wrapped_caption.h"
#include "testsupport/readable_text.h"
#include "testsupport/zip_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace archive;
using archive::testing_zip::ZipFixture;
using platform::Answer;
using platform::rt;
using testing_support::EndCatcher;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;

namespace {

// The window is one shared instance reached through brallow::instance(), so TearDown() discards
// it; a window left open by one test would otherwise be met by the next.
class Browser : public ZipFixture {
protected:
  EndCatcher end; // the main window's unload and the opener's ends are caught
  void SetUp() override {
    ZipFixture::SetUp();
    // 1 stands for a start without a file, where gogo() may close the window;
    // RefusedNamesAndTheWayOut switches to 0 for the other case.
    rt().StartMode = 1;
    rt().ProgramDir = home.programDir();
    rt().TempDir = work; // as from the main window: the working folder is the scratch folder
  }
  void TearDown() override {
    brallow::discard();
    // deleteLater() only queues an event, and no event loop runs between tests, so the queued
    // windows are destroyed here, before the base class tears down its part.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ZipFixture::TearDown();
  }
  // An archive of n entries named e00.txt, e01.txt, ...
  void makeArchive(int n, const QString &prefix = "e") {
    QStringList files;
    // The index is padded to two digits, so i = 7 gives e07.txt. Its content is sample(i + 1, 5),
    // which tests call again to recognise the extracted copy.
    for (int i = 0; i < n; ++i)
      files << put(QString("%1%2.txt").arg(prefix).arg(i, 2, 10, QChar('0')), sample(i + 1, 5));
    // ASSERT_TRUE contains a bare return, so this helper has to stay void; a failure ends the
    // helper, not the test that called it.
    ASSERT_TRUE(AddMainListToZip(files));
  }
  // Form_Load() may end with the window gone, so loaded() is asked before instance() is used
  // again. Callers check the result for null.
  brallow *open() {
    brallow::instance()->Form_Load();
    return brallow::loaded() ? brallow::instance() : nullptr;
  }
  // Reads List7, which holds just the page on screen: with 25 entries this gives 10 names, while
  // List1 has the rows of the whole archive.
  static QStringList visibleNames() {
    QStringList names;
    for (int i = 0; i < browserLists().List7.count(); ++i) names << rowEntryName(browserLists().List7.row(i));
    return names;
  }
  // Selecting a row in code is no mouse click, so the handler is called by hand after it. The row
  // counts from the top of the page, not of the archive.
  static void pick(brallow *w, int visibleRow) {
    browserLists().List7.selectOnly(visibleRow);
    w->List7_MouseDown(visibleRow, Qt::LeftButton);
  }
  // Image10 is numbered from 1, so visible row k has its icon in Image10[k + 1].
  static int iconsShown(brallow *w) {
    int n = 0;
    for (int k = 1; k <= 10; ++k) n += w->Image10[k]->pixmap().isNull() ? 0 : 1;
    return n;
  }
  QStringList unzipList(const QString &password) {
    QByteArray out;
    QStringList args{"-Z1", archive()};
    run("zipinfo", args, base, &out);
    (void)password;
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
  }
};

} // namespace

// The cases sit on both sides of the page size: 10 rows need no scroll bar, 11 need one with a
// maximum of 1. With 25 rows the last start is 25 - 10 = 15, so a wish for 40 gives 15 and one for
// -3 gives 0.
TEST(BrowserRules, PagingArithmetic) {
  struct Case {
    int count, first;
    bool shown;
    int max, start, rows;
  } cases[] = {{0, 0, false, 0, 0, 0},     {10, 0, false, 0, 0, 10},  {10, 5, false, 0, 0, 10},
               {11, 0, true, 1, 0, 10},    {11, 1, true, 1, 1, 10},   {25, 15, true, 15, 15, 10},
               {25, 40, true, 15, 15, 10}, {25, -3, true, 15, 0, 10}, {20000, 19990, true, 19990, 19990, 10}};
  for (const Case &c : cases) {
    const PageView v = pageView(c.count, c.first);
    EXPECT_EQ(v.scrollShown, c.shown) << c.count << " " << c.first;
    EXPECT_EQ(v.scrollMax, c.max) << c.count;
    EXPECT_EQ(v.first, c.start) << c.count << " " << c.first;
    EXPECT_EQ(v.shown, c.rows) << c.count;
  }
}

TEST(BrowserRules, EntryNamesAndTheirCopies) {
  // The columns before the name may hold anything, a percent sign included; just the last TAB
  // counts.
  EXPECT_EQ(rowEntryName("01/02/03 04:05\t1\t2\t50%\tx"), "x");
  EXPECT_EQ(rowEntryName("no tab"), "no tab");
  EXPECT_EQ(rowEntryName("a\tb\tsub/dir name.txt"), "sub/dir name.txt");
  // The two forms of the folder check that exactly one slash joins folder and name.
  EXPECT_EQ(extractedFileOf("/w", "a.txt"), "/w/a.txt");
  EXPECT_EQ(extractedFileOf("/w/", "d/a.txt"), "/w/d/a.txt");
  // Backslashes and drive letters are refused too, although Linux takes them as ordinary
  // characters in a name. A refusal is a null QString, which compares equal to "".
  for (const char *bad : {"../notes.txt", "..\\notes.txt", "/etc/passwd", "d/../../x", "c:\\x", ""})
    EXPECT_EQ(extractedFileOf("/w", bad), "") << bad;
}

// A refused move has to leave both files as they were, so the source is checked as well as the
// target.
TEST(BrowserRules, MoveNeverReplaces) {
  testing_support::TempHome home;
  const QString a = home.write("a.txt", "mine"), b = home.write("b.txt", "theirs");
  EXPECT_FALSE(moveFileNoReplace(a, b));
  EXPECT_EQ(home.read("b.txt"), "theirs");
  EXPECT_TRUE(QFile::exists(a));
  EXPECT_TRUE(moveFileNoReplace(a, home.path() + "/c.txt"));
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_EQ(home.read("c.txt"), "mine");
}

TEST(BrowserRules, MoveAcrossFileSystemsCopiesThenDeletes) {
  testing_support::TempHome home;
  home.write("c.txt", "mine");
  // /dev/shm is another file system on most machines.
  struct stat here {
  }, there{};
  // st_dev identifies the file system. On a single one the rename would succeed and the copying
  // branch of moveFileNoReplace() would not be reached, so the test skips itself.
  if (::stat(home.path().toLocal8Bit().constData(), &here) != 0 || ::stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev || !QFileInfo("/dev/shm").isWritable())
    GTEST_SKIP() << "no writable /dev/shm on another file system than " << home.path().toStdString();
  // The process id keeps parallel runs apart; a file already under this name would make the move
  // return false.
  const QString shm = "/dev/shm/kestrun-move-" + QString::number(QCoreApplication::applicationPid());
  ASSERT_TRUE(moveFileNoReplace(home.path() + "/c.txt", shm));
  EXPECT_FALSE(QFile::exists(home.path() + "/c.txt"));
  QFile f(shm);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "mine");
  f.close();
  // Goes back over the same border, which tests the other direction and also clears the file out
  // of /dev/shm.
  EXPECT_TRUE(moveFileNoReplace(shm, home.path() + "/back.txt"));
  EXPECT_FALSE(QFile::exists(shm));
  EXPECT_EQ(home.read("back.txt"), "mine");
}

TEST_F(Browser, OpensExtractsAndPagesTenRowsAtATime) {
  makeArchive(25);
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Label23->text(), "25");
  EXPECT_EQ(w->Label21->toolTip(), archive().toLower());
  EXPECT_EQ(w->Label4->text(), "test.zip");
  EXPECT_EQ(w->windowTitle(), "Kestrun 2004");
  // All 25 entries are extracted on opening, not just the ten whose rows are on the first page.
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(slurp(work + QString("/e%1.txt").arg(i, 2, 10, QChar('0'))), sample(i + 1, 5)) << i;
  EXPECT_FALSE(w->VScroll2->isHidden());
  EXPECT_EQ(w->VScroll2->maximum(), 15);
  EXPECT_EQ(visibleNames().first(), "e00.txt");
  EXPECT_EQ(visibleNames().size(), 10);
  EXPECT_EQ(iconsShown(w), 10);
  // A click in the track moves a page.
  w->VScroll2->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // One page step is ten rows, so the view goes from row 0 to row 10, still below the maximum of
  // 15.
  EXPECT_EQ(w->FirstVisibleRow(), 10);
  EXPECT_EQ(visibleNames().first(), "e10.txt");
  // 15 is the last possible start: rows 15 to 24 fill the page with no empty slot.
  w->VScroll2->setValue(15);
  EXPECT_EQ(visibleNames().first(), "e15.txt");
  EXPECT_EQ(visibleNames().last(), "e24.txt");
  // The selection mirror: the visible row plus the first visible row.
  pick(w, 3);
  // Visible row 3 with row 15 at the top is row 15 + 3 = 18 of the full list.
  EXPECT_EQ(browserLists().List1.selectedRows(), std::vector<int>{18});
  // By the keyboard too.
  w->List7->setFocus();
  // Changing the current index stands for an arrow key. No mouse handler is called here, so List1
  // has to follow the change by itself, to 15 + 5 = 20.
  w->List7->setCurrentIndex(browserLists().List7.index(5));
  EXPECT_EQ(browserLists().List1.selectedRows(), std::vector<int>{20});
  EXPECT_TRUE(testing_support::textsFit(w));
}

// The lists outlive the discarded window, so rows of the first archive would still be there if
// loading did not clear them before trying the second.
TEST_F(Browser, AnArchiveThatCannotBeListedShowsNoRowsOfAnEarlierOne) {
  makeArchive(3);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(browserLists().List1.count(), 3);
  brallow::discard();
  // Clears the copies of the first archive, so that an empty folder at the end can be put down to
  // the broken one.
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  put("broken.zip", "PK but not an archive", base);
  rt().CurrentFileName = "broken.zip";
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(browserLists().List1.count(), 0);
  EXPECT_TRUE(visibleNames().isEmpty());
  EXPECT_EQ(w->Label23->text(), "0");
  EXPECT_TRUE(QDir(work).isEmpty()) << "nothing is extracted";
}

TEST_F(Browser, SmallArchivesHaveNoScrollBarAndEmptySlotsBelow) {
  makeArchive(11);
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->VScroll2->maximum(), 1);
  // With 11 rows and row 1 at the top, visible row 9 is entry 10, which is why the question below
  // names e10.txt.
  w->VScroll2->setValue(1);
  pick(w, 9);
  ScriptedDialogs d;
  d.expect("Are you sure you wish to remove e10.txt from this ZIP file?", Answer::Yes);
  w->Remove_Click();
  EXPECT_EQ(d.messages().at(0).title, "Warning: file erasure alert");
  // No is the default, so pressing Enter by habit keeps the entry.
  EXPECT_EQ(d.messages().at(0).defaultAnswer, Answer::No);
  // Ten rows are left and fit on one page: the bar goes, and the start falls back from 1 to 0, or
  // e00.txt would be out of reach.
  EXPECT_TRUE(w->VScroll2->isHidden());
  EXPECT_EQ(w->FirstVisibleRow(), 0);
  EXPECT_EQ(visibleNames().size(), 10);
  EXPECT_EQ(visibleNames().first(), "e00.txt");
  EXPECT_EQ(iconsShown(w), 10);
  // The removed entry's copy stays.
  EXPECT_TRUE(QFile::exists(work + "/e10.txt"));
  // Remove on an empty selection asks nothing.
  w->Remove_Click();
}

TEST_F(Browser, PasswordArchiveEditSaveRemoveAddRepack) {
  REQUIRE_TOOL("unzip");
  // Set before the archive is made, so that its entries are encrypted, and kept for the
  // extraction, the saving and the adding that follow.
  rt().ArchivePassword = "pass word";
  ASSERT_TRUE(AddMainListToZip({put("Notes.TXT", "first text\n"), put("old.bin", "old"), put("keep.txt", "keep")}));
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(visibleNames(), (QStringList{"notes.txt", "old.bin", "keep.txt"}));
  // The copy has the entry's real name, though the row shows it in lower case.
  ASSERT_EQ(slurp(work + "/Notes.TXT"), "first text\n");
  EXPECT_EQ(w->extractedFileOfRow(0), work + "/Notes.TXT");
  {
    // The block ends the life of f, which flushes and closes it; without that savzipch_Click()
    // could read the copy before the new text is on disk.
    QFile f(work + "/Notes.TXT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("edited text\n");
  }
  pick(w, 0);
  // Puts the edited copy of the selected row back into the archive; the check with unzip at the
  // end reads it from there.
  w->savzipch_Click();
  pick(w, 1);
  {
    ScriptedDialogs d;
    d.expect("remove old.bin", Answer::Yes);
    w->Remove_Click();
  }
  const QString added = put("Added File.txt", "added\n");
  // This changes the archive alone. ziconize() then brings the window and the extracted copies up
  // to date.
  ASSERT_TRUE(AddChosenFilesToZip(src, {"Added File.txt"}));
  w->ziconize();
  // Three entries, less old.bin, plus the added file.
  EXPECT_EQ(w->Label23->text(), "3");
  EXPECT_TRUE(QFile::exists(work + "/Added File.txt"));
  w->RepackAndExit();
  EXPECT_FALSE(brallow::loaded());
  for (const char *gone : {"Notes.TXT", "keep.txt", "Added File.txt"})
    EXPECT_FALSE(QFile::exists(work + "/" + gone)) << gone;
  EXPECT_TRUE(QFile::exists(work + "/old.bin")); // no longer listed: left alone
  QByteArray out;
  // Asks a separate program from here on, so the checks do not rest on the code that wrote the
  // archive.
  ASSERT_EQ(run("unzip", {"-l", archive()}, base, &out), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("Notes.TXT"));
  EXPECT_TRUE(out.contains("Added File.txt"));
  EXPECT_TRUE(out.contains("keep.txt"));
  EXPECT_FALSE(out.contains("old.bin"));
  ASSERT_EQ(run("unzip", {"-P", "pass word", "-p", archive(), "Notes.TXT"}, base, &out), 0);
  EXPECT_EQ(out, "edited text\n");
  ASSERT_EQ(run("unzip", {"-P", "pass word", "-p", archive(), "Added File.txt"}, base, &out), 0);
  EXPECT_EQ(out, "added\n");
  // keep.txt was neither edited nor added later, so this shows that removing and adding around it
  // left it encrypted.
  EXPECT_NE(run("unzip", {"-P", "wrong", "-p", archive(), "keep.txt"}, base, &out), 0);
}

TEST_F(Browser, InTheArchivesOwnFolderTheUsersFilesAreReplacedOnlyWhenAgreed) {
  // As with "/un": the entries go beside the archive, where the user has files of their own.
  REQUIRE_TOOL("zip");
  put("a.txt", "from the archive");
  put("b.txt", "b from the archive");
  put("docs/c.txt", "c from the archive");
  // Run from within src, so the entries get relative names, docs/c.txt among them.
  ASSERT_EQ(run("zip", {"-q", archive(), "a.txt", "b.txt", "docs/c.txt"}, src), 0);
  // The scratch folder has to differ from WorkDir, or the extraction would count as going to
  // scratch and not to the user's folder.
  rt().TempDir = home.path() + "/scratch";
  enum class Leave { Repack, Move, CloseBox };
  // Each case pairs the answer given on opening with one way of leaving the window. Yes is tried
  // with Repack, No with all three ways.
  struct Case {
    const char *what;
    Answer replace; // to the question about the user's a.txt
    Leave leave;
  } cases[] = {
      {"kept, repack", Answer::No, Leave::Repack},
      {"replaced, repack", Answer::Yes, Leave::Repack},
      {"kept, move", Answer::No, Leave::Move},
      {"kept, close box", Answer::No, Leave::CloseBox},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew in each round, since the round with Yes loses the file.
    put("a.txt", "the user's own", base);
    rt().WorkDir = base;
    brallow *w = nullptr;
    {
      ScriptedDialogs d;
      d.expect("There is already a file " + base + "/a.txt. Replace it with a.txt from test.zip?", c.replace);
      w = open();
      ASSERT_EQ(d.messages().size(), 1u) << "asked once, for the one file there";
      EXPECT_EQ(d.messages()[0].defaultAnswer, Answer::No);
    }
    ASSERT_NE(w, nullptr);
    // Opening must keep the folder that was set, since leaving uses it to find the extracted
    // copies.
    EXPECT_EQ(rt().WorkDir, base);
    const bool replaced = c.replace == Answer::Yes;
    EXPECT_EQ(slurp(base + "/a.txt"), replaced ? "from the archive" : "the user's own");
    EXPECT_EQ(slurp(base + "/b.txt"), "b from the archive");
    EXPECT_EQ(slurp(base + "/docs/c.txt"), "c from the archive");
    const QString target = base + "/target";
    switch (c.leave) {
    case Leave::Repack: w->RepackAndExit(); break;
    case Leave::Move:
      QDir().mkpath(target);
      ASSERT_TRUE(w->Dir1->setPath(target));
      w->Command2_Click();
      break;
    case Leave::CloseBox: w->close(); break;
    }
    EXPECT_FALSE(brallow::loaded());
    // The closed window waits for its deferred deletion; it is destroyed now so that the next
    // round starts with a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The user's file is never deleted or moved; what this run extracted goes with Repack and Move.
    const bool gone = c.leave != Leave::CloseBox;
    // After Yes the file counts as a copy made by this run, so Repack removes it. After No it
    // stays, whichever way the window is left.
    EXPECT_EQ(QFile::exists(base + "/a.txt"), !replaced) << "a.txt";
    if (!replaced) EXPECT_EQ(slurp(base + "/a.txt"), "the user's own");
    EXPECT_EQ(QFile::exists(base + "/b.txt"), !gone);
    EXPECT_EQ(QFileInfo::exists(base + "/docs"), !gone) << "the folder the extraction made";
    if (c.leave == Leave::Move) {
      EXPECT_EQ(slurp(target + "/b.txt"), "b from the archive");
      EXPECT_EQ(slurp(target + "/docs/c.txt"), "c from the archive");
      // The kept file was not extracted, so Move does not take it along even though the archive
      // has an entry of that name.
      EXPECT_FALSE(QFile::exists(target + "/a.txt"));
    }
    EXPECT_TRUE(QFile::exists(archive()));
    // Clears what the round left behind, such as b.txt and docs after the close box; the next
    // round would otherwise be asked about more than the one file. docs goes last because rmdir()
    // takes only an empty folder.
    for (const char *f : {"a.txt", "b.txt", "docs/c.txt", "target"}) QDir(base + "/" + f).removeRecursively();
    for (const char *f : {"a.txt", "b.txt", "docs/c.txt"}) QFile::remove(base + "/" + f);
    QDir().rmdir(base + "/docs");
  }
}

TEST_F(Browser, AnAddedFilesCopyAsksBeforeReplacingTheUsersFile) {
  makeArchive(1);
  put("notes.txt", "the user's own", base);
  const QString added = base + "/elsewhere";
  put("notes.txt", "added from elsewhere", added);
  rt().TempDir = home.path() + "/scratch";
  rt().WorkDir = base;
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  {
    ScriptedDialogs d;
    d.expect("There is already a file " + base + "/notes.txt. Replace it with " + added + "/notes.txt?", Answer::No);
    ASSERT_TRUE(AddChosenFilesToZip(added, {"notes.txt"}));
    // The file is in the archive by now; this step extracts its copy into WorkDir, where the
    // user's file of the same name is in the way.
    w->ziconize();
  }
  // Answering No concerns just the copy on disk, so the entry is still counted.
  EXPECT_EQ(w->Label23->text(), "2");
  w->RepackAndExit();
  EXPECT_EQ(slurp(base + "/notes.txt"), "the user's own") << "kept, and not taken for this run's copy";
  // The copy of e00.txt was made by this run and goes, unlike notes.txt beside it.
  EXPECT_FALSE(QFile::exists(base + "/e00.txt"));
}

TEST_F(Browser, RepackComparesTheRealFolder) {
  makeArchive(2);
  QFile::link(work, base + "/link");
  // As text this differs from work by the link and by the slash at the end, so the two prove equal
  // only once their real paths are compared, as sameFolder() does.
  rt().WorkDir = base + "/link/"; // another spelling of the same folder
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  w->RepackAndExit();
  EXPECT_FALSE(brallow::loaded());
  EXPECT_FALSE(QFile::exists(work + "/e00.txt"));
}

TEST_F(Browser, MoveTakesTheFilesAndNeverReplaces) {
  makeArchive(3);
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  const QString target = base + "/target";
  QDir().mkpath(target);
  // The entry e01.txt meets a file of its own name in the target, while e00.txt and e02.txt have a
  // free way.
  put("e01.txt", "already there", target);
  w->mover();
  EXPECT_TRUE(w->Picture2->isVisible());
  EXPECT_TRUE(testing_support::textsFit(w)) << "move panel";
  // The buttons break the captions as written where they are too narrow.
  EXPECT_EQ(platform::captionOf(w->Command2), "Move the files to this directory folder");
  EXPECT_EQ(platform::captionOf(w->Command3), "Create a new directory in current directory folder");
  ASSERT_TRUE(w->Dir1->setPath(target));
  // The label has to follow the folder list, as it shows where Command2_Click() will move the
  // files.
  EXPECT_EQ(w->Label5->text(), target);
  w->Command2_Click();
  // One file that could not be moved does not keep the window open.
  EXPECT_FALSE(brallow::loaded());
  EXPECT_EQ(slurp(target + "/e00.txt"), sample(1, 5));
  EXPECT_EQ(slurp(target + "/e01.txt"), "already there");
  EXPECT_TRUE(QFile::exists(work + "/e01.txt")); // not moved, not lost
  EXPECT_FALSE(QFile::exists(work + "/e02.txt"));
}

TEST_F(Browser, ClimbingEntryNamesAreNeverTouched) {
  // An archive written by hand with an entry that climbs out of its folder.
  REQUIRE_TOOL("python3");
  // zipfile stores the ".." in the name as given, which makes it possible to build such an entry
  // here.
  const QString script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('../outside.txt','x')\n"
                         "z.writestr('inside.txt','y')\nz.close()\n";
  ASSERT_EQ(run("python3", {"-c", script, archive()}, base), 0);
  // Stands for a file that neither the extraction nor the removal in RepackAndExit() may reach.
  put("outside.txt", "the user's", base);
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(visibleNames(), (QStringList{"../outside.txt", "inside.txt"}));
  // The refused entry has a row but no icon; Image10 counts from 1, so this is row 0.
  EXPECT_TRUE(w->Image10[1]->pixmap().isNull());
  EXPECT_FALSE(w->Image10[2]->pixmap().isNull());
  EXPECT_EQ(w->extractedFileOfRow(0), "");
  RecordingLauncher launcher;
  pick(w, 0);
  w->OpenSelectedEntry(); // nothing, not even a box
  EXPECT_TRUE(launcher.calls.empty());
  // The removal goes by the listed rows, and the row without a path has to be passed over.
  w->RepackAndExit();
  EXPECT_EQ(slurp(base + "/outside.txt"), "the user's");
}

TEST_F(Browser, EntriesThatCannotBeExtractedAreNamedWhenTheArchiveOpens) {
  REQUIRE_TOOL("python3");
  const QString script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                         "z.writestr('packed.txt','lzma '*100,compress_type=zipfile.ZIP_LZMA)\n"
                         "z.writestr('plain.txt','plain '*100,compress_type=zipfile.ZIP_DEFLATED)\nz.close()\n";
  ASSERT_EQ(run("python3", {"-c", script, archive()}, base), 0);
  // Created before open(), because the message comes up while the window loads.
  ScriptedDialogs d;
  d.expect("1 entry of 2 could not be extracted:\n\npacked.txt: it is compressed with LZMA, which this program "
           "cannot extract.");
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(d.allAnswered());
  // Listing does not depend on extraction, so the entry that failed keeps its row.
  EXPECT_EQ(visibleNames(), (QStringList{"packed.txt", "plain.txt"}));
  EXPECT_EQ(slurp(work + "/plain.txt"), QByteArray("plain ").repeated(100));
  EXPECT_FALSE(QFileInfo::exists(work + "/packed.txt"));
  w->RepackAndExit();
  EXPECT_FALSE(QFileInfo::exists(work + "/plain.txt"));
}

TEST_F(Browser, RefusedNamesAndTheWayOut) {
  makeArchive(1);
  rt().CurrentFileName = "test.Zip";
  // The file does exist under the new name, so the window stays hidden because of the spelling and
  // not because of a missing archive.
  QFile::rename(archive(), base + "/test.Zip");
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(browserLists().List1.count(), 0);
  brallow::discard();
  rt().CurrentFileName = "test.zip";
  QFile::rename(base + "/test.Zip", archive());
  // "Exit without repacking" closes only when started without a file.
  rt().StartMode = 0;
  w = open();
  {
    ScriptedDialogs d;
    d.expect("Are you sure you want to exit leaving these files uncompressed in \n" + work, Answer::Yes);
    w->gogo();
    EXPECT_EQ(d.messages().at(0).defaultAnswer, Answer::No);
  }
  // Even after Yes the window stays when the program was started with a file.
  EXPECT_TRUE(brallow::loaded());
  EXPECT_TRUE(QFile::exists(work + "/e00.txt"));
  // Closed in a program started with a file: the program ends.
  EXPECT_TRUE(end.endsProgram([&] { w->close(); }));
  // Destroys the closed window before open() asks for the next one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  rt().StartMode = 1;
  w = open();
  {
    ScriptedDialogs d;
    d.expect("Are you sure you want to exit", Answer::No);
    w->gogo();
  }
  EXPECT_TRUE(brallow::loaded());
  {
    ScriptedDialogs d;
    d.expect("Are you sure you want to exit", Answer::Yes);
    // In a start without a file, Yes closes this window alone and the program goes on.
    EXPECT_FALSE(end.endsProgram([&] { w->gogo(); }));
  }
  EXPECT_FALSE(brallow::loaded());
  // Leaving without repacking keeps the extracted copies, as the question says.
  EXPECT_TRUE(QFile::exists(work + "/e00.txt"));
}

TEST_F(Browser, PathLabelCommandsAnswerWithAnErrorText) {
  makeArchive(1);
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  // An answer that is not empty is an error text here, since no medium is open.
  EXPECT_FALSE(w->SendMciCommand("status  mode").isEmpty());
  w->Label21_Click(); // nothing to play or pause
  EXPECT_EQ(w->Label21->toolTip(), archive().toLower());
  // The double click changes the tool tip from the full path to a backslash and the bare name,
  // which the single click above must not do.
  w->Label21_DblClick();
  EXPECT_EQ(w->Label21->toolTip(), "\\test.zip");
  EXPECT_EQ(w->Label24->text(), "Files");
}

TEST_F(Browser, HintsAndTheLaunchButton) {
  ASSERT_TRUE(AddMainListToZip({put("setup.exe", "MZ program"), put("b.txt", "b")}));
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  w->Image1_MouseMove(2);
  EXPECT_EQ(w->Label13->text(), "Move all these files to a new directory and exit");
  // The launch panel follows the selection: setup.exe brings it up, and moving on to b.txt has to
  // take it away again.
  pick(w, 0);
  EXPECT_TRUE(w->Picture9->isVisible());
  pick(w, 1);
  EXPECT_FALSE(w->Picture9->isVisible());
}

// ---- the opener's decisions, with scripted answers

namespace {

// Needs no window: an EntryToOpen carries the name, the paths and the repack step, so the opener's
// decisions show in the dialogs, the launcher and the counter.
class Opener : public ::testing::Test {
protected:
  testing_support::TempHome home;
  EndCatcher end;
  RecordingLauncher launcher;
  // Runs on through all blocks of one test, so later checks include the repacks of earlier blocks.
  int repacks = 0;
  QString work, archivePath;
  void SetUp() override {
    work = home.path() + "/work";
    QDir().mkpath(work);
    archivePath = home.write("box.zip", "PK");
  }
  // Writes the file afresh on each call, so a block can use run.exe again after an earlier one
  // deleted it. Empty and starred names get no file.
  EntryToOpen entry(const QString &name, const QByteArray &bytes = "content") {
    if (!name.isEmpty() && !name.startsWith('*')) home.write("work/" + name, bytes);
    return {name, work + "/" + name, work, archivePath, home.programDir(), [this] { ++repacks; }};
  }
  // write() takes a path relative to the home folder, so that prefix and its slash are cut off:
  // with home /t/h and program folder /t/h/prog, mid(5) leaves prog.
  void list(const QByteArray &items) { home.write(home.programDir().mid(home.path().size() + 1) + "/viri.dat", items); }
};

} // namespace

TEST_F(Opener, TextFilesGoToTheEditorOthersToTheirProgram) {
  for (const char *name : {"notes.txt", "readme.me", "file_id.diz"}) {
    launcher.calls.clear();
    OpenSelectedEntry(entry(name));
    ASSERT_EQ(launcher.calls.size(), 1u) << name;
    // A named program means the editor; the empty one checked for photo.jpg below leaves the
    // choice to the launcher.
    EXPECT_FALSE(launcher.calls[0].program.isEmpty()) << name;
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{work + "/" + name});
  }
  launcher.calls.clear();
  OpenSelectedEntry(entry("photo.jpg"));
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_TRUE(launcher.calls[0].program.isEmpty());
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{work + "/photo.jpg"});
  EXPECT_EQ(launcher.calls[0].workingDir, work);
}

TEST_F(Opener, NothingForEmptyStarredOrMissing) {
  OpenSelectedEntry(entry(""));
  OpenSelectedEntry(entry(" "));
  OpenSelectedEntry(entry("*star"));
  EXPECT_TRUE(launcher.calls.empty());
  // A copy that was never extracted is said, and nothing goes to the launcher.
  ScriptedDialogs d;
  d.expect("gone.txt was not found in " + work);
  // Built by hand because entry() would create the very file that has to be missing.
  EntryToOpen e{"gone.txt", work + "/gone.txt", work, archivePath, home.programDir(), {}};
  OpenSelectedEntry(e);
  EXPECT_TRUE(launcher.calls.empty());
  EXPECT_TRUE(d.allAnswered());
}

TEST_F(Opener, RiskyTypes) {
  const QString exePath = work + "/setupexe";
  struct Case {
    const char *name;
    const char *warning;
  } cases[] = {{"setupexe", ".EXE files are programs"}, {"a.pif", ".PIF files"}, {"s.scr", ".SCR files"}};
  // setupexe has no dot and still gets the .EXE warning, so the match is on the last letters of
  // the name and not on an extension.
  for (const Case &c : cases) {
    // No to deleting, No to quitting: it opens.
    launcher.calls.clear();
    ScriptedDialogs d;
    // The strings are parts of the messages, in the order of the boxes: the warning, the advice,
    // the question about deleting and the one about quitting.
    d.expect(c.warning)
        .expect("NEVER open files of this type")
        .expect("Would you like this file, ", Answer::No)
        .expect("Would you like to quit now", Answer::No);
    OpenSelectedEntry(entry(c.name));
    EXPECT_TRUE(d.allAnswered()) << c.name;
    ASSERT_EQ(launcher.calls.size(), 1u) << c.name;
    // Index 2 is the question about deleting. Its default is Yes, so Enter removes the risky file.
    EXPECT_EQ(d.messages()[2].defaultAnswer, Answer::Yes);
  }
  (void)exePath;
  {
    // Yes to quitting: repack, nothing opened.
    launcher.calls.clear();
    ScriptedDialogs d;
    d.expect("EXE").expect("NEVER").expect("deleted from your computer", Answer::No).expect("quit now", Answer::Yes);
    OpenSelectedEntry(entry("run.exe"));
    EXPECT_EQ(repacks, 1);
    EXPECT_TRUE(launcher.calls.empty());
  }
  {
    // Delete the file, keep the archive: the program ends.
    ScriptedDialogs d;
    d.expect("EXE")
        .expect("NEVER")
        .expect("deleted from your computer", Answer::Yes)
        .expect("was deleted before it was be opened")
        .expect("also to be deleted fromyour computer", Answer::No);
    EXPECT_TRUE(end.endsProgram([&] { OpenSelectedEntry(entry("run.exe")); }));
    EXPECT_FALSE(QFile::exists(work + "/run.exe"));
    EXPECT_TRUE(QFile::exists(archivePath));
  }
  {
    // Delete both: repack, and the program goes on.
    ScriptedDialogs d;
    d.expect("EXE")
        .expect("NEVER")
        .expect("deleted from your computer", Answer::Yes)
        .expect("was deleted")
        .expect(archivePath + " also to be deleted", Answer::Yes)
        .expect(archivePath + " has been deleted also.");
    EXPECT_FALSE(end.endsProgram([&] { OpenSelectedEntry(entry("run.exe")); }));
    EXPECT_FALSE(QFile::exists(archivePath));
    // One from quitting two blocks above and one from here.
    EXPECT_EQ(repacks, 2);
    EXPECT_TRUE(launcher.calls.empty());
  }
}

TEST_F(Opener, KnownBadListHits) {
  // Items stand one to a line; a plain one is matched against the file name without folding case,
  // and one with "=" against the size in bytes, here 7.
  list("Setup.exe\r\nsetup.exe\r\n=7\r\n");
  {
    // Name item setup.exe (not Setup.exe), then the size item; No, No to both; then the program
    // warning, and at last it runs.
    ScriptedDialogs d;
    d.expect("based on its file name")
        .expect("NEVER")
        .expect("deleted from", Answer::No)
        .expect("quit now", Answer::No)
        .expect("based on its file size")
        .expect("NEVER")
        .expect("deleted from", Answer::No)
        .expect("quit now", Answer::No)
        .expect(".EXE files are programs")
        .expect("NEVER")
        .expect("deleted from", Answer::No)
        .expect("quit now", Answer::No);
    // The content is 7 bytes long, so the file meets both the name item and the size item, and the
    // type warning comes after those.
    OpenSelectedEntry(entry("setup.exe", "1234567"));
    EXPECT_TRUE(d.allAnswered());
    EXPECT_EQ(launcher.calls.size(), 1u);
  }
  {
    // Yes to quitting after a hit: repack, nothing more read or opened.
    ScriptedDialogs d;
    d.expect("file size").expect("NEVER").expect("deleted from", Answer::No).expect("quit now", Answer::Yes);
    // The text "7 bytes" is itself seven characters long, so this file hits by size while its name
    // is harmless.
    OpenSelectedEntry(entry("other.txt", "7 bytes"));
    EXPECT_EQ(repacks, 1);
    // Still the one launch from the block above.
    EXPECT_EQ(launcher.calls.size(), 1u);
  }
  {
    // Deleting the file and the archive after a hit ends the program.
    ScriptedDialogs d;
    d.expect("file size")
        .expect("NEVER")
        .expect("deleted from", Answer::Yes)
        .expect("was deleted")
        .expect("also to be deleted", Answer::Yes)
        .expect("has been deleted also.");
    // This differs from the plain type warning in RiskyTypes, where deleting both lets the program
    // go on.
    EXPECT_TRUE(end.endsProgram([&] { OpenSelectedEntry(entry("other.txt", "7 bytes")); }));
    EXPECT_EQ(repacks, 2);
  }
}

TEST_F(Browser, Picture) {
  ASSERT_TRUE(AddMainListToZip({put("Letter.txt", sample(3)), put("photo.png", "x"), put("page.html", "<p>"),
                                put("setup.exe", "MZ"), put("data.bin", QByteArray(5000, 'd'))}));
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  pick(w, 1);
  // Lets waiting layout and paint events run, so that the grabbed picture shows the finished
  // window.
  QCoreApplication::processEvents();
  // The suffix lets several runs keep their pictures side by side. The pictures are saved and not
  // compared; what is checked is that the texts fit.
  const QString suffix = qEnvironmentVariable("KESTRUN_SHOT_SUFFIX");
  w->grab().save(QDir(KESTRUN_BINARY_DIR).filePath("brallow" + suffix + ".png"));
  EXPECT_TRUE(testing_support::textsFit(w));
  w->mover();
  w->grab().save(QDir(KESTRUN_BINARY_DIR).filePath("brallow-move" + suffix + ".png"));
}

TEST_F(Browser, TheHelpItemOpensTheHelpFile) {
  makeArchive(1);
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  putHelpFile();
  // Has to exist before the menu item is triggered, so that the launch is recorded.
  RecordingLauncher launcher;
  w->help->trigger();
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{rt().ProgramDir + "/kest2004.html"});
}

TEST_F(Browser, AnOlderFileThatAFailedEntryLeftIsNotTakenAway) {
  rt().ArchivePassword = "right";
  ASSERT_TRUE(AddMainListToZip({put("a.txt", "from the archive"), put("b.txt", "b")}));
  put("a.txt", "the user's older copy", work);
  // The archive was made with the other password, so both entries fail and nothing is written over
  // the older a.txt.
  rt().ArchivePassword = "wrong";
  ScriptedDialogs d;
  d.expect("2 entries of 2 could not be extracted:\n\na.txt: the password does not open it.\nb.txt: the password "
           "does not open it.");
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(d.allAnswered());
  EXPECT_EQ(w->Label23->text(), "2");
  w->RepackAndExit();
  // The row a.txt is listed and a file of that name is there, but this run did not extract it, so
  // Repack leaves it.
  EXPECT_EQ(slurp(work + "/a.txt"), "the user's older copy");
}
