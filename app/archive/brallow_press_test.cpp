// Every control of the contents browser pressed as a user does, with what shows that the right
// handler ran.
#include "archive/brallow.h"
#include "archive/browser_rules.h"
#include "archive/zip_layer.h"
#include "platform/folder_lists.h"
#include "testsupport/press.h"
#include "testsupport/zip_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace archive;
using archive::testing_zip::ZipFixture;
using platform::Answer;
using platform::rt;
using testing_support::choose;
using testing_support::click;
using testing_support::clickRow;
using testing_support::doubleClickRow;
using testing_support::EndCatcher;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;
using testing_support::then;

namespace {

// The entries: a text file, a program, and enough others for the scroll bar.
const QStringList Entries = {"notes.txt", "setup.exe", "b.txt", "c.txt", "d.txt", "e.txt",
                             "f.txt",     "g.txt",     "h.txt", "i.txt", "j.txt", "k.txt"};

// Fixture for the tests below. Each calls open() for a window on a newly built archive, drives its
// controls, then checks three places: the widgets, the row lists in browserLists(), and the files
// on disk under work. The window is a single shared instance and rt() is global, so whatever one
// test or table row leaves behind would reach the next unless open() and TearDown() clear it.
class BrowserControls : public ZipFixture {
protected:
  EndCatcher end;
  void SetUp() override {
    ZipFixture::SetUp();
    // Form_Unload picks the way out by StartMode, so the mode is pinned here; what the leaving
    // rows expect to find in work holds for this value.
    rt().StartMode = 1;
    rt().ProgramDir = home.programDir();
    putHelpFile();
  }
  void TearDown() override {
    // A test that stops half-way can leave a menu or a secondary window showing, so these go
    // first, while the browser that owns the menus still exists.
    testing_support::closeMenus();
    for (const char *name : {"AboutBox", "shell::cmdg"})
      if (QWidget *w = testing_support::shownWindow(name)) w->hide();
    // discard() skips the unload steps, so teardown neither asks a question nor repacks.
    brallow::discard();
    // Qt holds back deleteLater() deletions until an event loop picks them up, and none runs here,
    // so they are flushed by hand before the base fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ZipFixture::TearDown();
  }
  // A fresh archive of the entries, opened in a fresh browser.
  brallow *open() {
    brallow::discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Earlier table rows change the archive (Remove, Save changes) and may leave extracted copies
    // in work. Both are cleared, since a leftover notes.txt would make extracted() true without
    // this session having written it.
    QFile::remove(archive());
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QStringList files;
    // Each entry holds its own name plus " text" and a newline, so notes.txt is 9 + 6 = 15 bytes
    // long. The order of Entries gives the row numbers used below: 0 is notes.txt, 1 setup.exe, 2
    // b.txt.
    for (const QString &name : Entries) files << put(name, name.toUtf8() + " text\n");
    EXPECT_TRUE(AddMainListToZip(files));
    brallow::instance()->Form_Load();
    // loaded() has to be asked before instance(), because instance() would create an unopened
    // window after a failed load and hide the failure.
    if (!brallow::loaded()) return nullptr;
    brallow *w = brallow::instance();
    w->activateWindow();
    // Key presses such as F1 go to the active window, so the rows may not start before activation
    // has happened.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }
  bool extracted(const QString &name) const { return QFile::exists(work + "/" + name); }
  // Reads List1, which has every entry, rather than List7, which has at most the ten rows on view.
  static QStringList entryNames() {
    QStringList names;
    for (int i = 0; i < browserLists().List1.count(); ++i) names << rowEntryName(browserLists().List1.row(i));
    return names;
  }
};

using Row = testing_support::ControlRow<brallow>;

} // namespace

// Each table row gives a name, the dialogs expected with their answers, the action, and the check
// made afterwards. The lambdas capture this function's locals by reference, which holds because
// runRows finishes before they go out of scope.
TEST_F(BrowserControls, EveryControlDoesWhatItSays) {
  RecordingLauncher launcher;
  const QString helpFile = rt().ProgramDir + "/kest2004.html";
  auto openedInEditor = [&](const QString &name) {
    // Exactly one launch is required before calls[0] is read; the ASSERT leaves just this lambda,
    // not the whole test.
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_FALSE(launcher.calls[0].program.isEmpty());
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{work + "/" + name});
  };
  auto selectNotes = [](brallow *w) { return clickRow(w->List7, 0); };
  // Takes no window pointer because the window is gone by then. notes.txt is on the first page and
  // k.txt, at index 11, is beyond the ten visible rows, so the pair shows that the clean-up is not
  // limited to the rows on view.
  auto leftByRepack = [&](brallow *) {
    EXPECT_FALSE(brallow::loaded());
    EXPECT_FALSE(extracted("notes.txt"));
    EXPECT_FALSE(extracted("k.txt"));
  };
  auto chooserForAdding = [&](brallow *) {
    QWidget *chooser = testing_support::shownWindow("shell::cmdg");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), "Add files to zip");
    EXPECT_TRUE(brallow::loaded());
  };
  auto removed = [&](brallow *w) {
    EXPECT_TRUE(brallow::loaded());
    EXPECT_FALSE(entryNames().contains("b.txt"));
    EXPECT_EQ(entryNames().size(), Entries.size() - 1);
    // The counter label has to follow the list: 12 entries less one gives "11".
    EXPECT_EQ(w->Label23->text(), QString::number(Entries.size() - 1));
    EXPECT_TRUE(extracted("b.txt")); // the copy stays
  };
  const QString exitQuestion = "Are you sure you want to exit leaving these files uncompressed in \n" + work;
  const QString removeQuestion = "Are you sure you wish to remove b.txt from this ZIP file?";
  const QString moveTarget = base + "/moved";
  const QByteArray edited = "a longer text than the entry held before\n";
  const std::vector<Row> rows = {
      {"File > Open",
       {},
       [&](brallow *w) { return then(selectNotes(w), [&] { return choose(w->menuBar, w->peo); }); },
       [&](brallow *) { openedInEditor("notes.txt"); }},
      {"pop-up Open",
       {},
       [&](brallow *w) {
         // A failed step is returned as it stands, so the row reports that step's message instead
         // of carrying on to the next press.
         if (auto r = selectNotes(w); !r) return r;
         if (auto r = clickRow(w->List7, 0, Qt::RightButton); !r) return r;
         EXPECT_TRUE(w->dvd->isVisible()) << "a right press on a row shows the pop-up menu";
         return choose(w->dvd, w->opt);
       },
       [&](brallow *) { openedInEditor("notes.txt"); }},
      {"double-click on a row",
       {},
       [&](brallow *w) { return doubleClickRow(w->List7, 0); },
       [&](brallow *) { openedInEditor("notes.txt"); }},
      {"toolbar 1 (open), its frame",
       {},
       [&](brallow *w) { return then(selectNotes(w), [&] {
                           // A point near the corner hits the click area itself; the centre is
                           // covered by the picture, which the next row presses.
                           return click(w->Image1[1], Qt::LeftButton, {3, 3});
                         }); },
       [&](brallow *) { openedInEditor("notes.txt"); }},
      {"toolbar 1 (open), its picture",
       {},
       [&](brallow *w) { return then(selectNotes(w), [&] { return click(w->Image2[1]); }); },
       [&](brallow *) { openedInEditor("notes.txt"); }},
      {"toolbar 2 (move)",
       {},
       [&](brallow *w) { return click(w->Image2[2]); },
       [&](brallow *w) {
         EXPECT_TRUE(w->Picture2->isVisible());
         EXPECT_EQ(w->Label5->text(), w->Dir1->path());
         EXPECT_EQ(w->Dir1->path(), "/");
       }},
      {"toolbar 3 (repack and exit)", {}, [&](brallow *w) { return click(w->Image2[3]); }, leftByRepack},
      {"toolbar 4 (exit without repacking)",
       {{exitQuestion, Answer::Yes}},
       [&](brallow *w) { return click(w->Image2[4]); },
       [&](brallow *) {
         EXPECT_FALSE(brallow::loaded());
         // Leaving this way keeps the extracted files in work, the opposite of what leftByRepack
         // checks.
         EXPECT_TRUE(extracted("notes.txt"));
       }},
      {"File > Repack and exit", {}, [&](brallow *w) { return choose(w->menuBar, w->rpnex); }, leftByRepack},
      {"File > Exit without repacking",
       {{exitQuestion, Answer::No}},
       [&](brallow *w) { return choose(w->menuBar, w->exnrp); },
       [&](brallow *) { EXPECT_TRUE(brallow::loaded()); }},
      {"Edit > Add files", {}, [&](brallow *w) { return choose(w->menuBar, w->adtozip); }, chooserForAdding},
      {"pop-up Add files",
       {},
       [&](brallow *w) {
         if (auto r = clickRow(w->List7, 1, Qt::RightButton); !r) return r;
         return choose(w->dvd, w->ads);
       },
       chooserForAdding},
      {"Edit > Remove",
       {{removeQuestion, Answer::Yes}},
       [&](brallow *w) { return then(clickRow(w->List7, 2), [&] { return choose(w->menuBar, w->remzip); }); },
       removed},
      {"pop-up Remove",
       {{removeQuestion, Answer::Yes}},
       [&](brallow *w) {
         // The left click selects b.txt, the entry named in the question; the right click then
         // opens the menu on that same row.
         if (auto r = clickRow(w->List7, 2); !r) return r;
         if (auto r = clickRow(w->List7, 2, Qt::RightButton); !r) return r;
         return choose(w->dvd, w->rrm);
       },
       removed},
      {"Edit > Save changes",
       {},
       [&](brallow *w) {
         // Changes the extracted copy in work, which is what gets saved into the archive. The file
         // is closed before the menu is used so that the new bytes are on disk when they are read.
         QFile f(work + "/notes.txt");
         EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(edited);
         f.close();
         return then(selectNotes(w), [&] { return choose(w->menuBar, w->savzipch); });
       },
       [&](brallow *) {
         // The re-listed row shows the new uncompressed size.
         const int at = int(entryNames().indexOf("notes.txt"));
         // The entry is looked up by name since saving may have moved it; -1 must not reach row().
         // The third tab-separated field is the size, which goes from 15 to 41 bytes.
         ASSERT_GE(at, 0);
         EXPECT_EQ(browserLists().List1.row(at).section('\t', 2, 2).trimmed(), QString::number(edited.size()));
       }},
      {"Help > Help",
       {},
       [&](brallow *w) { return choose(w->menuBar, w->help); },
       [&](brallow *) {
         ASSERT_EQ(launcher.calls.size(), 1u);
         EXPECT_EQ(launcher.calls[0].arguments, QStringList{helpFile});
       }},
      {"F1",
       {},
       [&](brallow *w) { return testing_support::pressKey(w, Qt::Key_F1); },
       [&](brallow *) {
         ASSERT_EQ(launcher.calls.size(), 1u);
         EXPECT_EQ(launcher.calls[0].arguments, QStringList{helpFile});
       }},
      {"Help > About",
       {},
       [&](brallow *w) { return choose(w->menuBar, w->abt); },
       [&](brallow *) { EXPECT_NE(testing_support::shownWindow("AboutBox"), nullptr); }},
      {"pop-up Load file into .. > lto",
       {},
       [&](brallow *w) {
         if (auto r = clickRow(w->List7, 0, Qt::RightButton); !r) return r;
         return choose(w->dvd, w->lto[0]);
       },
       [&](brallow *) {
         EXPECT_TRUE(brallow::loaded());
         EXPECT_TRUE(launcher.calls.empty());
       }},
      {"scroll bar track",
       {},
       [&](brallow *w) {
         // Twelve entries with ten on view leave 12 - 10 = 2 as the last possible first row. The
         // press is 20 pixels above the bottom edge, aimed at the track below the handle.
         EXPECT_EQ(w->VScroll2->maximum(), 2);
         return click(w->VScroll2, Qt::LeftButton, {w->VScroll2->width() / 2, w->VScroll2->height() - 20});
       },
       [&](brallow *w) {
         // With two rows scrolled past, notes.txt and setup.exe are off the top and b.txt comes
         // first.
         EXPECT_EQ(w->FirstVisibleRow(), 2);
         EXPECT_EQ(rowEntryName(browserLists().List7.row(0)), "b.txt");
       }},
      {"path label, click",
       {},
       [&](brallow *w) { return click(w->Label21); },
       [&](brallow *w) { EXPECT_EQ(w->Label21->toolTip(), archive().toLower()); }},
      {"path label, double-click",
       {},
       [&](brallow *w) { return testing_support::doubleClick(w->Label21); },
       [&](brallow *w) { EXPECT_EQ(w->Label21->toolTip(), "\\test.zip"); }},
      {"a program's row, then the launch button",
       {{".EXE files are programs"},
        {"NEVER open files of this type"},
        {"deleted from your computer", Answer::No},
        {"Would you like to quit now", Answer::Yes}},
       [&](brallow *w) {
         if (auto r = clickRow(w->List7, 1); !r) return r;
         EXPECT_TRUE(w->Picture9->isVisible()) << "the launch button shows the program's icon";
         // It lies below the window's normal area.
         EXPECT_FALSE(testing_support::reachable(w->Picture9));
         w->showMaximized();
         // Lets the resize take effect, so that the button is within the window before it is
         // clicked.
         QCoreApplication::processEvents();
         return click(w->Picture9);
       },
       leftByRepack},
      {"move panel: Cancel",
       {},
       [&](brallow *w) { return then(click(w->Image2[2]), [&] { return click(w->Command4); }); },
       [&](brallow *w) {
         EXPECT_FALSE(w->Picture2->isVisible());
         EXPECT_TRUE(brallow::loaded());
       }},
      {"move panel: a folder row",
       {},
       [&](brallow *w) {
         // The folder has to exist before setPath() lists base, or there would be no row for it.
         QDir().mkpath(moveTarget);
         if (auto r = click(w->Image2[2]); !r) return r;
         w->Dir1->setPath(base);
         // Finds the row by the full path kept in its user data, as its position depends on what
         // else lies in base.
         for (int i = 0; i < w->Dir1->count(); ++i)
           if (w->Dir1->item(i)->data(Qt::UserRole).toString() == moveTarget) return clickRow(w->Dir1, i);
         return ::testing::AssertionFailure() << "no row for " << moveTarget.toStdString();
       },
       [&](brallow *w) {
         EXPECT_EQ(w->Dir1->path(), moveTarget);
         EXPECT_EQ(w->Label5->text(), moveTarget);
       }},
      {"move panel: new folder",
       {{"Type a name below for the new folder you wish to create in " + base, Answer::Ok, "fresh"}},
       [&](brallow *w) {
         if (auto r = click(w->Image2[2]); !r) return r;
         w->Dir1->setPath(base);
         return click(w->Command3);
       },
       [&](brallow *w) {
         // The folder is made on disk under the name given in the scripted answer, and the panel
         // then moves into it.
         EXPECT_TRUE(QFileInfo(base + "/fresh").isDir());
         EXPECT_EQ(w->Dir1->path(), base + "/fresh");
       }},
      {"move panel: Move",
       {},
       [&](brallow *w) {
         QDir().mkpath(moveTarget);
         if (auto r = click(w->Image2[2]); !r) return r;
         w->Dir1->setPath(moveTarget);
         return click(w->Command2);
       },
       [&](brallow *) {
         EXPECT_FALSE(brallow::loaded());
         // Present in the target and absent from work: the files are moved, not copied, and the
         // window closes afterwards.
         EXPECT_TRUE(QFile::exists(moveTarget + "/notes.txt"));
         EXPECT_FALSE(extracted("notes.txt"));
       }},
      {"close box",
       {},
       [&](brallow *w) {
         w->close();
         return ::testing::AssertionSuccess();
       },
       [&](brallow *) {
         // Unlike toolbar 4, the close box has no question scripted, yet the extracted files stay
         // as well.
         EXPECT_FALSE(brallow::loaded());
         EXPECT_TRUE(extracted("notes.txt"));
       }},
  };
  testing_support::runRows<brallow>(
      rows,
      [&] {
        // Launches are counted per row, so the record is emptied before each window opens.
        launcher.calls.clear();
        return open();
      },
      [] {
        // These windows do not go with the browser; left showing, they would satisfy shownWindow()
        // in a later row.
        if (QWidget *about = testing_support::shownWindow("AboutBox")) about->close();
        if (QWidget *chooser = testing_support::shownWindow("shell::cmdg")) chooser->hide();
      });
}

TEST_F(BrowserControls, ControlsOutOfReach) {
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  // The focus button, the full list and the hidden labels lie out of sight.
  EXPECT_FALSE(testing_support::reachable(w->Command1));
  EXPECT_FALSE(testing_support::reachable(w->List1));
  for (QLabel *l : {w->Label2, w->Label3, w->Label4}) EXPECT_FALSE(l->isVisible());
  // The pop-up menu is not in the menu bar.
  for (QAction *top : w->menuBar->actions()) EXPECT_NE(top->menu(), w->dvd);
  // Remove with no row selected asks nothing.
  ScriptedDialogs none;
  // The menu item can still be chosen with nothing selected; the handler then leaves all 12
  // entries in place.
  EXPECT_TRUE(choose(w->menuBar, w->remzip));
  EXPECT_EQ(entryNames().size(), Entries.size());
}

TEST_F(BrowserControls, HintsFollowTheMouse) {
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  // Index 0 is a filler, so that hints[i] lines up with Image1[i] and Image2[i], which are used
  // from 1 to 4.
  const char *hints[] = {"", "Open or play selected program or file",
                         "Move all these files to a new directory and exit",
                         "Repack the contents of this compressed file and exit", "Exit without repacking the contents"};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(testing_support::hover(w->Image2[i]));
    EXPECT_EQ(w->Label13->text(), hints[i]);
    // The hint must go blank between the two hovers; otherwise text left by the picture would let
    // the check on its frame pass.
    ASSERT_TRUE(testing_support::hover(w->Picture1, {2, 2}));
    EXPECT_EQ(w->Label13->text(), "");
    ASSERT_TRUE(testing_support::hover(w->Image1[i], {3, 3}));
    EXPECT_EQ(w->Label13->text(), hints[i]);
    ASSERT_TRUE(testing_support::hover(w->List7));
    EXPECT_EQ(w->Label13->text(), "");
  }
  ASSERT_TRUE(clickRow(w->List7, 1)); // setup.exe: the launch button
  w->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(testing_support::hover(w->Picture9));
  // The launch button shares its hint with toolbar 1.
  EXPECT_EQ(w->Label13->text(), hints[1]);
}

TEST_F(BrowserControls, TheMovePanelsDriveList) {
  brallow *w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(click(w->Image2[2]));
  if (w->Drive1->count() < 2) GTEST_SKIP() << "one volume only: no other drive to choose";
  // Either key is sure to change the choice: Down goes from index 0 to 1, and Home goes from, say,
  // index 2 back to 0.
  ASSERT_TRUE(testing_support::pressKeyOn(w->Drive1, w->Drive1->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Home));
  // cleanPath() drops a trailing slash, so a drive given as "/mnt/x/" compares equal to the folder
  // "/mnt/x".
  EXPECT_EQ(w->Dir1->path(), QDir::cleanPath(w->Drive1->drive()));
  EXPECT_EQ(w->Label5->text(), w->Dir1->path());
}
