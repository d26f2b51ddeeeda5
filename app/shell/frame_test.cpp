// The main window's frame: its menus, the closing steps, the sizing switch, the star animation,
// the picture buttons and the help opener.
#include "platform/runtime.h"
#include "platform/units.h"
#include "shell/about_box.h"
#include "shell/help.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"
#include "viewer/frmmdi.h"
#include "viewer/savpic.h"
#include "viewer/viewer_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

// Path below the temporary home; it must name the same file that Form_Unload writes in ProgramDir,
// or the checks would read another one.
const char *const kIni = "home/.local/share/kestrun 2004/xpswitch.ini";

// Counts the ends of the program without unwinding, as the window's close box needs.
struct CountedEnds {
  // The hook captures this, so the object has to stay where it was built for as long as the hook
  // is set.
  CountedEnds() {
    platform::setEndProgramHook([this](int) { ++ends; });
  }
  // Takes the hook away before the counter dies; a later end of the program would otherwise write
  // into a destroyed object.
  ~CountedEnds() { platform::setEndProgramHook(nullptr); }
  int ends = 0;
};

} // namespace

// Compares each menu item with one table row, so a changed caption, shortcut or visibility is
// reported with the caption it belongs to. Separators have no caption worth checking and are
// tested apart.
TEST(Frame, MenusCarryTheirCaptionsShortcutsAndHiddenItems) {
  TempHome home;
  MainWindow w{QString()};
  struct Item {
    QAction *action;
    const char *caption;
    const char *key;
    bool visible;
  };
  const Item items[] = {
      {w->ope, "Open an encoded or compressed file", "Ctrl+O", true},
      {w->mpics, "Open a picture (Jpeg, Bmp, etc) or a set of pictures (.PICS file) into the built-in multi-viewer",
       "F2", true},
      {w->ofpl, "Open a Favorite Pictures List into the built-in multi-viewer", "", true},
      {w->crzip, "Create a new encoded or compressed file, book, or picture book", "Ctrl+C", true},
      {w->exi, "E&xit this program", "F4", true},
      {w->intro, "Introduction to this progam", "", true},
      {w->hito, "How to decode other types of files", "", false},
      {w->disz, "", "", false},
      {w->huse, "How to use this program", "", true},
      {w->xpth, "Use WinXP theme sizing (WinXP theme users click if not checked)", "", true},
      {w->rdhlp, "Help for Kestrun 2004", "F1", true},
      {w->ski, "", "", false},
      {w->hyto, "How to decode other types of files", "", false},
      {w->mkzipdef, "Make this program the default program for ZIP files", "", true},
      {w->reged, "Add/edit default settings for other types of files or programs", "", true},
      {w->abzip, "About Kestrun 2004...", "", true},
  };
  for (const Item &i : items) {
    EXPECT_EQ(i.action->text(), i.caption);
    // An empty key text makes an empty QKeySequence, so those rows also check that the item has no
    // shortcut.
    EXPECT_EQ(i.action->shortcut(), QKeySequence(i.key)) << i.caption;
    EXPECT_EQ(i.action->isVisible(), i.visible) << i.caption;
  }
  for (QAction *separator : {w->kdw, w->dki, w->szi, w->dka, w->kss, w->ks}) {
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_TRUE(separator->isVisible());
  }
  EXPECT_EQ(w->fifi->title(), "File");
  EXPECT_EQ(w->tutu->title(), "&Tutorial");
  EXPECT_EQ(w->hel->title(), "&Help");
  EXPECT_FALSE(w->xpmen->menuAction()->isVisible()); // never Windows XP here
}

// Goes through the tutorial and help items in the edition the new window starts with. Each block
// has its own dialog script, so the boxes of one item cannot answer for another.
TEST(Frame, TutorialAndHelpItemsShowTheirTextsAndOpenTheHelp) {
  TempHome home;
  MainWindow w{QString()};
  home.write("home/.local/share/kestrun 2004/kest2004.html", "<html></html>");
  RecordingLauncher launcher;
  {
    // The five expected pieces follow the order of the Kestrun texts in introductionTexts: one
    // from each text, the last two from the shared password and F1 paragraphs.
    ScriptedDialogs d;
    d.expect("combines three").expect("It can decode MIME, UUE, ZIP, yEnc").expect("Along with the separate");
    d.expect("password").expect("by pressing the F1 key");
    w->intro->trigger();
    EXPECT_TRUE(d.allAnswered());
    // The second message still begins with its four blanks, so the paragraph indent reaches the
    // box untrimmed.
    EXPECT_EQ(d.messages()[1].text.left(4), "    ");
  }
  {
    ScriptedDialogs d; // no box in this edition
    w->hito->trigger();
    w->hyto->trigger();
  }
  {
    ScriptedDialogs d;
    // The offer is made twice. Answering No must leave the launcher untouched, and only the second
    // round, answered Yes, opens the help.
    d.expect("    The easiest way to learn how to use this program", platform::Answer::No);
    w->huse->trigger();
    EXPECT_EQ(d.messages()[0].defaultAnswer, platform::Answer::No);
    EXPECT_EQ(d.messages()[0].icon, platform::Icon::Question);
    EXPECT_TRUE(launcher.calls.empty());
    d.expect("The easiest way", platform::Answer::Yes);
    w->huse->trigger();
  }
  w->rdhlp->trigger();
  // One call comes from the Yes above and one from the Help menu item; both must make the same
  // request, with an empty program so that the desktop picks the browser.
  ASSERT_EQ(launcher.calls.size(), 2u);
  for (const auto &call : launcher.calls) {
    EXPECT_TRUE(call.program.isEmpty());
    EXPECT_EQ(call.arguments, QStringList{home.programDir() + "/kest2004.html"});
    EXPECT_TRUE(call.workingDir.isEmpty()); // no current file yet
  }
  {
    ScriptedDialogs d;
    // Seven boxes, as many as decodingAdviceTexts has texts. Only the last is tied to a wording,
    // the one that points to the help file.
    for (int i = 0; i < 7; ++i) d.expect(i == 6 ? "help file" : "");
    w->hardd();
    EXPECT_TRUE(d.allAnswered());
  }
}

// Needs no main window: OpenHelpFile reads the edition and folders from the run state, which is
// therefore reset and filled by hand. Covers a named help program, a missing file and a launcher
// that refuses.
TEST(Frame, TheHelpFileOpensInEveryEditionOrItsAbsenceIsSaid) {
  TempHome home;
  rt() = platform::RunState{};
  rt().ProgramDir = home.programDir();
  rt().WorkDir = home.path();
  home.write("home/.local/share/kestrun 2004/kest2004.html", "<html></html>");
  RecordingLauncher launcher;
  ScriptedDialogs d;
  // The yEnc edition's help program gets the path, blanks and all, as one argument.
  rt().Edition = platform::Trunvel;
  home.write("home/.local/share/kestrun 2004/trunvel.html", "<html></html>");
  shell::OpenHelpFile();
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].program, shell::kHelpProgram);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{home.programDir() + "/trunvel.html"});
  EXPECT_EQ(launcher.calls[0].workingDir, home.path());

  // With the page gone the file check fails before the launcher is reached, so the number of calls
  // stays at one.
  QFile::remove(home.programDir() + "/trunvel.html");
  d.expect("The help file " + home.programDir() + "/trunvel.html was not found.");
  shell::OpenHelpFile();
  EXPECT_EQ(launcher.calls.size(), 1u);

  rt().Edition = platform::Pellory;
  // A refusing launcher still records the attempt, so the count rises to two although the message
  // appears.
  launcher.succeed = false;
  d.expect("The help could not be shown: no program here opens HTML pages. The help file is " + home.programDir() +
           "/kest2004.html");
  shell::OpenHelpFile();
  EXPECT_EQ(launcher.calls.size(), 2u);
  EXPECT_TRUE(launcher.calls[1].program.isEmpty());
  EXPECT_TRUE(d.allAnswered());
}

// The desktop's opener for real, as a script in place of xdg-open: what it says by its exit status
// is looked at, later, and a help that nothing showed is said with the file's place.
TEST(Frame, HelpThatNoProgramShowsIsSaid) {
  TempHome home;
  rt() = platform::RunState{};
  rt().ProgramDir = home.programDir();
  rt().WorkDir = home.path();
  rt().Edition = platform::Kestrun;
  const QString help = home.write("home/.local/share/kestrun 2004/kest2004.html", "<html></html>");
  const QString bin = home.path() + "/bin", ran = home.path() + "/opened";
  // PATH holds this one folder, so the real desktop opener cannot be found. The script below gets
  // by with the shell's own echo and exit, as no other program is reachable either.
  const testing_support::EnvSetting path("PATH", bin.toLocal8Bit()); // the opener here, or none
  const struct {
    const char *what;
    int exitStatus; // -1: no opener at all
    bool said;
  } cases[] = {{"a browser showed it", 0, false},
               {"no program for HTML", 3, true},
               {"the opener failed", 4, true},
               {"no opener", -1, true}};
  for (const auto &c : cases) {
    // Clears what the previous case left: a remaining opener would spoil the case without one, and
    // an old output file would end the wait below too early.
    QDir(bin).removeRecursively();
    QFile::remove(ran);
    if (c.exitStatus >= 0) {
      const QString opener = home.write("bin/xdg-open", "#!/bin/sh\necho \"$1\" > '" + ran.toLocal8Bit() + "'\nexit " +
                                                            QByteArray::number(c.exitStatus) + "\n");
      QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ScriptedDialogs d;
    if (c.said) d.expect("The help could not be shown: no program here opens HTML pages. The help file is " + help);
    shell::OpenHelpFile();
    if (c.exitStatus >= 0) {
      // Waits for content, not just for the file: the shell creates the file when it sets up the
      // redirection, before echo has written to it.
      EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(ran).size() > 0; }, 10000)) << c.what;
      // The folder name contains a blank, so a path split into several arguments would show up
      // here as a shortened line.
      EXPECT_EQ(home.read("opened"), help.toLocal8Bit() + "\n") << c.what;
    }
    // The exit status is known only after OpenHelpFile has returned, so the message is waited for
    // with the event loop running.
    if (c.said) EXPECT_TRUE(QTest::qWaitFor([&] { return d.allAnswered(); }, 10000)) << c.what;
    else QTest::qWait(400); // the opener's end is seen, and nothing is said
    EXPECT_EQ(d.messages().size(), c.said ? 1u : 0u) << c.what;
  }
}

// Six runs: the switch on and off, each with three ways to close, namely an option button, the
// menu item and the window itself.
TEST(Frame, ClosingRewritesTheSizingSwitchEveryWay) {
  for (const bool xp : {true, false})
    for (int way = 0; way < 3; ++way) {
      TempHome home;
      MainWindow w{QString()};
      // Written once the window exists, so the old text cannot influence the switch's starting
      // state. It must be gone afterwards, also when the switch is off and the file ends up empty.
      home.write(kIni, "old text\r\n");
      if (xp) w->xpth->trigger();
      EXPECT_EQ(w->xpth->isChecked(), xp);
      CountedEnds end;
      w->show();
      if (way == 0) QTest::mouseClick(w->Opt[5], Qt::LeftButton);
      else if (way == 1) w->exi->trigger();
      else w->close();
      // Exactly one end: a closing path that ran the unload steps twice would count two.
      EXPECT_EQ(end.ends, 1) << way;
      EXPECT_EQ(home.read(kIni), xp ? QByteArray("a$\r\n") : QByteArray()) << way;
    }
}

// Checks that the switch changes the height and that switching back restores it, then that a
// failed write of the switch does not keep the program from ending.
TEST(Frame, TheSwitchSizesTheWindowAndAClosedProgramFolderStillEnds) {
  TempHome home;
  MainWindow w{QString()};
  const int normal = w->height();
  w->xpth->trigger();
  // The switch adds 150 twips, 3450 instead of 3300. The width plays no part, being 4180 in both
  // states.
  EXPECT_EQ(w->height() - normal, platform::twipsToPixels(3450) - platform::twipsToPixels(3300));
  // Tries to stretch the window; after Form_Resize the height must again be the one the switch
  // asks for.
  w->resize(w->width() + 40, w->height() + 40);
  w->Form_Resize();
  EXPECT_EQ(w->height() - normal, platform::twipsToPixels(3450) - platform::twipsToPixels(3300));
  w->xpth->trigger();
  EXPECT_EQ(w->height(), normal);

  // This folder does not exist, so xpswitch.ini cannot be written there. The end must come all the
  // same, and the folder must not be created on the way.
  rt().ProgramDir = home.path() + "/gone";
  EndCatcher end;
  EXPECT_TRUE(end.endsProgram([&] { w->Form_Unload(); }));
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/gone"));
}

TEST(Frame, StarsStreamOverTheOptionPanelOnlyWhereItIsBlack) {
  TempHome home;
  MainWindow w{QString()};
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  // From here ticks come only from the direct calls; a timer tick in between would move the stars
  // unseen. Clearing the stars and the panel then gives a known start.
  w->Timer2->stop();
  w->Stars = {};
  w->Picture1->Cls();
  w->Timer2_Timer();
  for (const shell::Star &s : w->Stars) EXPECT_TRUE(s.hidden); // all sent off the panel at first
  int drawn = 0;
  for (int i = 0; i < 20; ++i) {
    w->Timer2_Timer();
    for (const shell::Star &s : w->Stars) {
      if (s.hidden) continue;
      ++drawn;
      EXPECT_EQ(w->Picture1->Point(s.x, s.y), 0xFFFFFF);
    }
  }
  // More than 40 over 20 ticks means that, on average, over two stars are visible per tick;
  // without this the loop could pass with every star hidden.
  EXPECT_GT(drawn, 40);
  // What the panel keeps drawn: this tick's stars, each a line of one or two pixels.
  int white = 0, shown = 0;
  for (const shell::Star &s : w->Stars) shown += !s.hidden;
  // One pixel expressed in twips, since Point takes twips; a smaller step would count the same
  // pixel more than once.
  const int step = static_cast<int>(platform::twipsPerPixel());
  for (int y = 0; y < platform::heightTwips(w->Picture1); y += step)
    for (int x = 0; x < platform::widthTwips(w->Picture1); x += step) white += w->Picture1->Point(x, y) == 0xFFFFFF;
  // With 5 visible stars, 5 to 10 white pixels are allowed. More would mean that lines of earlier
  // ticks were not erased.
  EXPECT_GE(white, shown);
  EXPECT_LE(white, 2 * shown);

  // The create panel stops the animation; its Cancel starts it again.
  w->Timer2->start();
  w->crzip->trigger();
  EXPECT_FALSE(w->Timer2->isActive());
  w->SetStarfieldRunning(true);
  EXPECT_TRUE(w->Timer2->isActive());
}

// The border must come with the press and go with the release, and the release is also what opens
// the window behind each button.
TEST(Frame, PictureButtonsShowABorderWhilePressed) {
  TempHome home;
  MainWindow w{QString()};
  w->show();
  for (QLabel *button : {w->Image1, w->Image2}) {
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->frameShape(), QFrame::Box);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->frameShape(), QFrame::NoFrame);
  }
  // The favourites button opened the list manager, the picture viewer's button the viewer.
  ASSERT_TRUE(SavPic::loaded());
  SavPic::loaded()->close();
  EXPECT_TRUE(frmMDI::loaded());
  viewer::CloseViewerFrame();
  // Deferred deletions wait for an event loop that does not run here, so they are delivered by
  // hand; otherwise closed windows could live on into the next test.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Frame, TheAboutItemAndTheHelpOptionShowTheAboutBox) {
  TempHome home;
  MainWindow w{QString()};
  // Set before the item is triggered, because the expected title is the one for this edition.
  rt().Edition = platform::Kestrun;
  w->abzip->trigger();
  ASSERT_TRUE(shell::LoadedAboutBox());
  EXPECT_EQ(shell::LoadedAboutBox()->windowTitle(), "About Kestrun 2004");
  shell::LoadedAboutBox()->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
