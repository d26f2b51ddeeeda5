// Every control of the main window pressed as a user does it: a click at its place, a menu item
// chosen from its opened menu, a key typed on the focused window. Each row names the effect that
// shows the right handler ran: the dialog with its text, the window or panel it opens, the file
// or row it changes, or the end of the program.
#include "archive/Form1.h"
#include "archive/create_wizard.h"
#include "archive/htxwiz.h"
#include "archive/htxwiz_rules.h"
#include "platform/runtime.h"
#include "platform/viewer_calls.h"
#include "shell/about_box.h"
#include "shell/cmdg.h"
#include "shell/other.h"
#include "shell/regd.h"
#include "shell/swit.h"
#include "testsupport/mail_fixtures.h"
#include "testsupport/main_window.h"
#include "testsupport/press_stage.h"
#include "viewer/frmopen.h"
#include "viewer/savpic.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;
using platform::Answer;
using platform::rt;

namespace {

// Every window but the main one goes, with the menus, so that the next row starts afresh.
void closeOtherWindows(QWidget *main) {
  // Menus go first, through their own helper, because the loop below passes over each QMenu it
  // meets.
  closeMenus();
  viewer::CloseViewerFrame(); // with its children
  // Windows already waiting for deletion are destroyed here, before topLevelWidgets() is read, so
  // the loop does not find them again.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // deleteLater() keeps the pointers in this list valid while the loop runs, even if one window
  // goes along with another. A window that has a parent is left for that parent to delete.
  for (QWidget *t : QApplication::topLevelWidgets())
    if (t != main && !t->parentWidget() && !qobject_cast<QMenu *>(t)) t->deleteLater();
  // deleteLater() merely posts an event, and no event loop need be running here. This call carries
  // the deletions out before the caller goes on, in ~Stage before the main window itself goes.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window shown and made the active window, so that clicks and keys reach it.
void showActive(QWidget *w) {
  w->show();
  w->activateWindow();
  // The window system grants activation some time after activateWindow() has returned, so a key
  // typed at once could miss the window. A timeout marks the test as failed but lets it go on.
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// A started main window, shown and active, its splash gone.
struct Stage : PressStage {
  // Filled once the PressStage part is built and emptied in ~Stage before that part goes, so the
  // main window can use the home, script and launcher for its whole life.
  std::optional<MainWindow> main;
  swit *w = nullptr;

  Stage() {
    main.emplace(QString());
    w = main->get();
    // The timer's handler is called by hand, so no row has to wait for the timer to fire.
    w->Timer22_Timer();
    showActive(w);
  }
  ~Stage() {
    // The main window must still exist here: its pointer tells closeOtherWindows which window to
    // spare.
    closeOtherWindows(w);
    main.reset();
  }
  // A decode that listed name in the decoded-files panel, its row selected.
  QString decoded(const QString &name, const QByteArray &bytes) {
    // Writing .keep gives the path of the mail folder. The snapshot is then taken before the named
    // file is written, so that ListNewFiles() reports the file as new. In the opposite order the
    // file would count as old and the panel would stay empty.
    const QString folder = QFileInfo(home.write("mail/.keep", "")).absolutePath();
    w->SnapshotDirectory(folder);
    const QString path = home.write("mail/" + name, bytes);
    for (const QString &n : w->ListNewFiles()) w->ShowDecodedFiles(n);
    // The rename, erase and virus check buttons act on the selected row, so their rows in the
    // table depend on this selection.
    w->List3->setCurrentRow(0);
    return path;
  }
  // The current file, as the chooser sets it.
  void current(const QString &name, const QByteArray &bytes) {
    const QString path = home.write(name, bytes);
    rt().CurrentFileDir = QFileInfo(path).absolutePath() + "/";
    rt().CurrentFileName = name;
    // A failed ASSERT leaves just this function: run() still makes the press, and the failure is
    // reported with the row's name.
    ASSERT_TRUE(w->SetCurrentFile(rt().CurrentFileDir, name));
  }
};

// isVisible() is false for a widget whose parent is hidden, so this answers what the user sees and
// not the widget's own flag. Null counts as not shown, which lets callers pass the result of a
// loaded() call straight in.
bool shown(QWidget *w) { return w && w->isVisible(); }

// The chooser carries its mode as its window title, so the title tells which job it was opened
// for. With no chooser loaded the answer is false.
bool chooserIn(const QString &mode) {
  shell::cmdg *c = shell::LoadedChooser();
  return c && c->isVisible() && c->windowTitle() == mode;
}

// One control and what is expected of it. The tables fill the fields by position, so their order
// must stay as it is. All functions get the Stage as an argument because it does not exist yet
// when a table is built.
struct Row {
  const char *control;
  std::function<void(Stage &)> arrange; // may be empty
  std::function<::testing::AssertionResult(Stage &)> press;
  bool ends = false;                   // the press ends the program
  std::function<void(Stage &)> effect; // what shows that its handler ran
};

// Plays one row on a Stage of its own: arrange, press, then effect. Files, queued answers and
// recorded launches therefore do not pass from one row to the next.
void run(const Row &r) {
  SCOPED_TRACE(r.control);
  Stage s;
  // Answers to message boxes are queued here, before the press, because the boxes come up while
  // the press is still running.
  if (r.arrange) r.arrange(s);
  ::testing::AssertionResult pressed = ::testing::AssertionSuccess();
  // endsProgram() returns whether the program ended, so the result of the press comes out through
  // the captured variable. Should the end cut the press short, the variable keeps its starting
  // success and `ended` decides.
  const bool ended = s.end.endsProgram([&] { pressed = r.press(s); });
  ASSERT_TRUE(pressed);
  // Checked both ways: Opt(5) fails if the program goes on, and Opt(4) fails if it ends.
  EXPECT_EQ(ended, r.ends);
  if (r.effect) r.effect(s);
  // A queued box that did not come up fails the row. For rows without an effect, such as Tutorial
  // > intro, this is the proof that the handler ran.
  EXPECT_TRUE(s.script.allAnswered());
}

// The index is captured by value because the lambda runs long after clickOpt has returned. The
// button itself is looked up at the press, in the window of that row's Stage.
auto clickOpt(int i) {
  return [i](Stage &s) { return clickOption(s.w->Opt[i]); };
}
auto clickApt(int i) {
  return [i](Stage &s) { return click(s.w->apt[i]); };
}
// Takes a pointer to a member, since no window exists when the table is built: &swit::ope names
// the field, and s.w->*item reads it from the row's own window.
auto chooseItem(QAction *swit::*item) {
  return [item](Stage &s) { return choose(s.w->menuBar, s.w->*item); };
}
// The capture copies the key sequence. The argument is a temporary that is gone by the time the
// row runs.
auto key(const QKeySequence &k) {
  return [k](Stage &s) { return pressKey(s.w, k); };
}

// Effects shared by several rows.
void opensTheChooser(Stage &) { EXPECT_TRUE(chooserIn(shell::ChooserModeOpenAny)); }
// Timer2 stands still while the create panel is open. The rows for Opti(4) and Command2 check the
// other half, that it runs again after Cancel.
void opensTheCreatePanel(Stage &s) {
  EXPECT_TRUE(shown(s.w->Picture4));
  EXPECT_EQ(s.w->Label4->text(), "Step One - Select a directory to create the new ZIP file in");
  EXPECT_FALSE(s.w->Timer2->isActive());
}
// The ASSERT guards the lines after it, which would otherwise go through a null pointer when no
// box was loaded.
void showsTheAboutBox(Stage &) {
  ASSERT_TRUE(shell::LoadedAboutBox());
  EXPECT_TRUE(shell::LoadedAboutBox()->isVisible());
  EXPECT_EQ(shell::LoadedAboutBox()->windowTitle(), "About Kestrun 2004");
}
void opensTheViewer(Stage &) { EXPECT_TRUE(shown(frmOpen::loaded())); }
void opensTheFavouriteLists(Stage &) {
  ASSERT_TRUE(SavPic::loaded());
  EXPECT_TRUE(SavPic::loaded()->isVisible());
  EXPECT_EQ(SavPic::loaded()->windowTitle(), "Favorite Picture Lists");
}
// Exactly one launch is allowed, so a handler that opened the help twice would fail as well. Which
// program was launched is not compared here.
void opensTheHelpFile(Stage &s) {
  ASSERT_EQ(s.launcher.calls.size(), 1u);
  EXPECT_EQ(s.launcher.calls[0].arguments, QStringList{rt().ProgramDir + "/kest2004.html"});
}
constexpr char kSwitch[] = "home/.local/share/kestrun 2004/xpswitch.ini";
// Gives the switch file a known content that is not empty, so that finding it empty afterwards
// shows it was rewritten.
void oldSwitch(Stage &s) { s.home.write(kSwitch, "old\r\n"); }
// The main window's closing steps ran: the sizing switch is rewritten, empty without XP sizing.
void writesTheSizingSwitch(Stage &s) {
  EXPECT_TRUE(QFileInfo::exists(rt().ProgramDir + "/xpswitch.ini"));
  EXPECT_EQ(s.home.read(kSwitch), QByteArray());
  // The end must be asked for once; closing steps that ended the program a second time would show
  // here.
  EXPECT_EQ(s.end.ends, 1);
}

} // namespace

// Many effects can be reached in several ways, and each way has its own row: the create panel
// opens from Opt(2), apt(2), File > crzip and Ctrl+C. A broken connection thus shows up under the
// name of the control concerned.
TEST(MainWindowControls, OptionsPictureButtonsMenusAndKeys) {
  const Row rows[] = {
      {"Opt(1)", nullptr, clickOpt(1), false, opensTheChooser},
      {"apt(1)", nullptr, clickApt(1), false, opensTheChooser},
      {"Opt(1) with a current file",
       [](Stage &s) {
         // A mail with a single attachment of 3000 bytes. The effect calls sampleBytes with the
         // same arguments to get the bytes it compares the decoded file with.
         s.current("mail.mim", joinLines(mimeMailLines({{"report.pdf", sampleBytes(3000, 1)}})));
       },
       clickOpt(1), false,
       [](Stage &s) {
         // The decode path ran: the attachment lies beside the mail and the panel lists it.
         ASSERT_EQ(s.w->List3->count(), 1);
         EXPECT_EQ(s.w->List3->item(0)->text(), "report.pdf");
         EXPECT_EQ(s.home.read("report.pdf"), sampleBytes(3000, 1));
       }},
      {"Opt(2)", nullptr, clickOpt(2), false, opensTheCreatePanel},
      {"apt(2)", nullptr, clickApt(2), false, opensTheCreatePanel},
      {"Opt(2) with a current file",
       [](Stage &s) {
         s.current("mail.mim", "x");
         // With a current file the second option goes to the virus scan instead of the create
         // panel. No antivir.dat has been written in this row, so the program asks about it; after
         // No the panel must still be hidden.
         s.script.expect("You have not configured this program to work with your anti-virus program", Answer::No);
       },
       clickOpt(2), false, [](Stage &s) { EXPECT_FALSE(shown(s.w->Picture4)); }},
      {"Opt(3) with an archive", [](Stage &s) { s.current("backup.zip", "PK"); }, clickOpt(3), false,
       [](Stage &) {
         // The file holds just the two letters PK, so this row shows that the window opens and
         // bears the archive's name, not that any contents are listed.
         ASSERT_TRUE(archive::Form1::loaded());
         EXPECT_TRUE(archive::Form1::instance()->isVisible());
         EXPECT_EQ(archive::Form1::instance()->windowTitle(), "backup.zip");
       }},
      {"apt(3) with an archive", [](Stage &s) { s.current("backup.zip", "PK"); }, clickApt(3), false,
       [](Stage &) { EXPECT_TRUE(archive::Form1::loaded()); }},
      {"Opt(4)", nullptr, clickOpt(4), false, showsTheAboutBox},
      {"apt(4)", nullptr, clickApt(4), false, showsTheAboutBox},
      {"Opt(5)", oldSwitch, clickOpt(5), true, writesTheSizingSwitch},
      {"apt(5)", oldSwitch, clickApt(5), true, writesTheSizingSwitch},
      {"Opt(6)", nullptr, clickOpt(6), false,
       [](Stage &) {
         ASSERT_TRUE(shell::LoadedOtherProducts());
         EXPECT_TRUE(shell::LoadedOtherProducts()->isVisible());
       }},
      {"apt(6)", nullptr, clickApt(6), false, [](Stage &) { EXPECT_TRUE(shown(shell::LoadedOtherProducts())); }},
      {"Image1", nullptr, [](Stage &s) { return click(s.w->Image1); }, false, opensTheFavouriteLists},
      {"Image2", nullptr, [](Stage &s) { return click(s.w->Image2); }, false, opensTheViewer},

      {"File > ope", nullptr, chooseItem(&swit::ope), false, opensTheChooser},
      {"File > mpics", nullptr, chooseItem(&swit::mpics), false, opensTheViewer},
      {"File > ofpl", nullptr, chooseItem(&swit::ofpl), false, opensTheFavouriteLists},
      {"File > crzip", nullptr, chooseItem(&swit::crzip), false, opensTheCreatePanel},
      {"File > exi", oldSwitch, chooseItem(&swit::exi), true, writesTheSizingSwitch},
      {"Tutorial > intro",
       [](Stage &s) {
         // Five boxes are expected in all, this one and the four in the loop.
         s.script.expect("This program combines three single-purpose programs in one: Pellory");
         for (const char *box : {"It can decode MIME, UUE, ZIP, yEnc", "first ever combination ZIP/UNZIP programs",
                                 "More programs that show HTX books may follow", "useful help file"})
           s.script.expect(box);
       },
       chooseItem(&swit::intro), false, nullptr},
      {"Tutorial > huse, answered Yes",
       [](Stage &s) { s.script.expect("The easiest way to learn how to use this program", Answer::Yes); },
       chooseItem(&swit::huse), false, opensTheHelpFile},
      {"Help > rdhlp", nullptr, chooseItem(&swit::rdhlp), false, opensTheHelpFile},
      {"Help > mkzipdef", nullptr, chooseItem(&swit::mkzipdef), false,
       [](Stage &) {
         ASSERT_TRUE(shell::regd::loaded());
         EXPECT_TRUE(shell::regd::instance()->isVisible());
         EXPECT_EQ(shell::regd::instance()->Text3->text(), "ZIP");
       }},
      {"Help > reged", [](Stage &s) { s.script.expect("This program comes with a little editor"); },
       chooseItem(&swit::reged), false,
       [](Stage &) {
         ASSERT_TRUE(shell::regd::loaded());
         EXPECT_TRUE(shell::regd::instance()->isVisible());
         // Help > mkzipdef opens the same window but with "ZIP" in Text3. The empty field is what
         // tells the two handlers apart.
         EXPECT_TRUE(shell::regd::instance()->Text3->text().isEmpty());
       }},
      {"Help > abzip", nullptr, chooseItem(&swit::abzip), false, showsTheAboutBox},

      {"Ctrl+O", nullptr, key(QKeySequence("Ctrl+O")), false, opensTheChooser},
      {"F2", nullptr, key(QKeySequence(Qt::Key_F2)), false, opensTheViewer},
      {"Ctrl+C", nullptr, key(QKeySequence("Ctrl+C")), false, opensTheCreatePanel},
      {"F4", oldSwitch, key(QKeySequence(Qt::Key_F4)), true, writesTheSizingSwitch},
      {"F1", nullptr, key(QKeySequence(Qt::Key_F1)), false, opensTheHelpFile},
  };
  // A fatal failure leaves run() but not this loop, so the remaining rows are still tried.
  for (const Row &r : rows) run(r);
}

// The counterpart of the tables: controls a user must not be able to get at. A click helper that
// worked on hidden widgets would let the other tests pass wrongly.
TEST(MainWindowControls, HiddenOnesCannotBeReached) {
  Stage s;
  // The hidden dummy option, the third option without an archive, the XP menu on this system and
  // the two hidden menu items.
  EXPECT_FALSE(reachable(s.w->Option1));
  EXPECT_FALSE(reachable(s.w->Opt[3]));
  EXPECT_FALSE(reachable(s.w->apt[3]));
  // The menu's own isVisible() would tell whether it is popped open. Whether its entry stands in
  // the menu bar is a property of its menuAction().
  EXPECT_FALSE(s.w->xpmen->menuAction()->isVisible());
  // Each item is looked for in both menus and then tried through the menu bar, so it does not
  // matter which menu it belongs to.
  for (QAction *item : {s.w->hito, s.w->hyto}) {
    EXPECT_FALSE(offered(s.w->tutu, item) || offered(s.w->hel, item)) << item->text().toStdString();
    EXPECT_FALSE(choose(s.w->menuBar, item));
  }
  // The decoded-files and create panels wait hidden until a decode or option 2 shows them.
  EXPECT_FALSE(reachable(s.w->Command5));
  EXPECT_FALSE(reachable(s.w->Command1));
  // The create panel's later steps wait outside its visible area, and Next > under the choices.
  ASSERT_TRUE(clickOption(s.w->Opt[2]));
  // The casts give the list a single element type; pointers to different widget classes could not
  // be deduced into one list.
  for (QWidget *later : {static_cast<QWidget *>(s.w->Text2), static_cast<QWidget *>(s.w->Command3)})
    EXPECT_FALSE(reachable(later));
  // Checked a second time on purpose: the panel is open now, so a hidden parent no longer explains
  // why the button is out of reach.
  EXPECT_FALSE(reachable(s.w->Command1));
}

// All rows start from decoded(), that is with one file listed and selected. Each effect looks at
// the disk or the launch record as well as the panel where the button acts on the file.
TEST(MainWindowControls, DecodedFilesPanel) {
  const Row rows[] = {
      {"Command6 Help",
       [](Stage &s) {
         s.decoded("a.dat", "data");
         for (const char *box :
              {"Sometimes files can get made that are misnamed", "You can rename files",
               "Other files typically misnamed come out as 3dgenerator", "If the file is named properly"})
           s.script.expect(box);
       },
       [](Stage &s) { return click(s.w->Command6); }, false, nullptr},
      {"Command5 Rename",
       [](Stage &s) {
         s.decoded("a.dat", "data");
         s.script.expectInput("   Enter a new name for the file called a.dat", QString("b.dat"));
       },
       [](Stage &s) { return click(s.w->Command5); }, false,
       [](Stage &s) {
         // The list, the new file's content and the absence of the old name together show that the
         // file was moved, not copied or merely relabelled.
         EXPECT_EQ(s.w->List3->item(0)->text(), "b.dat");
         EXPECT_EQ(s.home.read("mail/b.dat"), "data");
         EXPECT_FALSE(QFileInfo::exists(s.home.path() + "/mail/a.dat"));
       }},
      {"Command4 Exit",
       [](Stage &s) {
         s.decoded("a.dat", "data");
         // The same file that oldSwitch fills for the other exits, here used the opposite way: its
         // content has to survive.
         s.home.write(kSwitch, "kept\r\n");
       },
       [](Stage &s) { return click(s.w->Command4); }, true,
       [](Stage &s) {
         // The main window's closing steps, which rewrite the sizing switch, do not run.
         EXPECT_EQ(s.home.read(kSwitch), "kept\r\n");
       }},
      {"Command7 Erase file",
       [](Stage &s) {
         s.decoded("a.dat", "data");
         s.script.expect("    Are you sure you wish to delete the file called a.dat?", Answer::Yes);
       },
       [](Stage &s) { return click(s.w->Command7); }, false,
       [](Stage &s) {
         EXPECT_EQ(s.w->List3->count(), 0);
         EXPECT_FALSE(QFileInfo::exists(s.home.path() + "/mail/a.dat"));
         // With the list empty, the buttons that act on a row are disabled.
         for (QPushButton *b : {s.w->Command5, s.w->Command7, s.w->Command8}) EXPECT_FALSE(reachable(b));
         // Help and Exit need no selected row, so they must stay usable when the last file is
         // gone.
         EXPECT_TRUE(reachable(s.w->Command6));
         EXPECT_TRUE(reachable(s.w->Command4));
       }},
      {"Command8 Virus check file",
       [](Stage &s) {
         s.decoded("a.dat", "data");
         // The path written here is the program that the recorded launch must name. Without this
         // file the program would ask about the anti-virus set-up, as in the row for Opt(2) with a
         // current file.
         s.home.write("home/.local/share/kestrun 2004/antivir.dat", "/opt/av/scan\r\n");
       },
       [](Stage &s) { return click(s.w->Command8); }, false,
       [](Stage &s) {
         ASSERT_EQ(s.launcher.calls.size(), 1u);
         EXPECT_EQ(s.launcher.calls[0].program, "/opt/av/scan");
       }},
      {"List3 double-click",
       [](Stage &s) {
         s.decoded("notes.txt", "some text");
         s.script.expect("This program will now attempt to load this file into the default program");
       },
       [](Stage &s) { return doubleClickRow(s.w->List3, 0); }, false,
       [](Stage &s) {
         ASSERT_EQ(s.launcher.calls.size(), 1u);
         EXPECT_EQ(s.launcher.calls[0].arguments, QStringList{s.home.path() + "/mail/notes.txt"});
       }},
  };
  for (const Row &r : rows) run(r);
}

TEST(MainWindowControls, CreatePanel) {
  // This step and those below build on each other: panel opens the create panel, book, encode and
  // zip each make one choice on it, and stepTwo goes on from zip with Next >. A row takes as its
  // arrange the state just before its own press.
  auto panel = [](Stage &s) { ASSERT_TRUE(clickOption(s.w->Opt[2])); };
  auto book = [panel](Stage &s) {
    panel(s);
    ASSERT_TRUE(clickOption(s.w->Opti[2]));
  };
  // book and encode both lead to Frame2, where the same Option2 buttons then mean different
  // things: Option2[1] makes a PICS file after book but picks MIME after encode. A row on Option2
  // therefore needs the right one of the two.
  auto encode = [panel](Stage &s) {
    panel(s);
    ASSERT_TRUE(clickOption(s.w->Opti[5]));
  };
  auto zip = [panel](Stage &s) {
    panel(s);
    ASSERT_TRUE(clickOption(s.w->Opti[1]));
  };
  auto stepTwo = [zip](Stage &s) {
    zip(s);
    ASSERT_TRUE(click(s.w->Command1));
  };
  // Builds a whole row, since these differ just in the button and in the chooser mode it must lead
  // to. The index and mode are captured by value because they are gone when the row runs.
  auto encodeAs = [encode](const char *control, int i, const QString &mode) {
    return Row{control, encode, [i](Stage &s) { return clickOption(s.w->Option2[i]); }, false,
               [mode](Stage &s) {
                 EXPECT_TRUE(chooserIn(mode));
                 EXPECT_FALSE(shown(s.w->Picture4));
               }};
  };
  const Row rows[] = {
      {"Opti(1) regular ZIP", panel, [](Stage &s) { return clickOption(s.w->Opti[1]); }, false,
       [](Stage &s) {
         EXPECT_EQ(s.w->Label2->text(), archive::ZipWizardTitle);
         // Once the choices are out of the way Next > can be clicked, and the rows arranged with
         // zip or stepTwo rely on that.
         EXPECT_FALSE(shown(s.w->Frame1));
       }},
      {"Opti(2) PICS or HTX", panel, [](Stage &s) { return clickOption(s.w->Opti[2]); }, false,
       [](Stage &s) {
         EXPECT_EQ(s.w->Label2->text(), archive::HtxWizardTitle);
         EXPECT_TRUE(shown(s.w->Frame2));
         // simplified() trims the caption and reduces runs of spaces to one, so padding in the
         // caption does not matter.
         EXPECT_EQ(s.w->Option2[1]->text().simplified(), "Make a PICS file from pictures only");
       }},
      {"Opti(3) explain",
       [panel](Stage &s) {
         panel(s);
         // The expected texts come from the same rules the archive part offers, so a changed
         // wording or number of boxes needs no change here.
         for (const QString &box : archive::firstChoicesHelp(true)) s.script.expect(box);
       },
       [](Stage &s) { return clickOption(s.w->Opti[3]); }, false, [](Stage &s) { EXPECT_TRUE(shown(s.w->Frame1)); }},
      {"Opti(4) Cancel", panel, [](Stage &s) { return clickOption(s.w->Opti[4]); }, false,
       [](Stage &s) {
         EXPECT_FALSE(shown(s.w->Picture4));
         EXPECT_TRUE(s.w->Timer2->isActive());
       }},
      {"Opti(5) encoded file", panel, [](Stage &s) { return clickOption(s.w->Opti[5]); }, false,
       [](Stage &s) {
         EXPECT_TRUE(shown(s.w->Frame2));
         EXPECT_EQ(s.w->Option2[4]->text().simplified(), "Create a yEncoded file");
       }},
      encodeAs("Option2(0) UUE", 0, shell::ChooserModeEncodeUue),
      encodeAs("Option2(1) MIME", 1, shell::ChooserModeEncodeMime),
      encodeAs("Option2(2) XXE", 2, shell::ChooserModeEncodeXxe),
      encodeAs("Option2(4) yEnc", 4, shell::ChooserModeEncodeYenc),
      {"Option2(0) HTX of files", book, [](Stage &s) { return clickOption(s.w->Option2[0]); }, false,
       [](Stage &s) {
         // Here the panel stays open and both frames of choices go, whereas the two picture
         // choices below close the panel and open a window of their own.
         EXPECT_TRUE(shown(s.w->Picture4));
         EXPECT_FALSE(shown(s.w->Frame1));
         EXPECT_FALSE(shown(s.w->Frame2));
       }},
      {"Option2(1) PICS file", book, [](Stage &s) { return clickOption(s.w->Option2[1]); }, false,
       [](Stage &s) {
         EXPECT_FALSE(shown(s.w->Picture4));
         ASSERT_TRUE(archive::HtxWiz::loaded());
         EXPECT_TRUE(archive::HtxWiz::instance()->isVisible());
         EXPECT_EQ(archive::HtxWiz::instance()->windowTitle(), archive::PicsWizCaption);
       }},
      {"Option2(2) HTX of pictures", book, [](Stage &s) { return clickOption(s.w->Option2[2]); }, false,
       [](Stage &s) {
         EXPECT_FALSE(shown(s.w->Picture4));
         ASSERT_TRUE(archive::HtxWiz::loaded());
         EXPECT_TRUE(archive::HtxWiz::instance()->isVisible());
         // The PICS choice opens the same window, so the caption has to differ for the row to show
         // that the right kind of book was chosen.
         EXPECT_NE(archive::HtxWiz::instance()->windowTitle(), archive::PicsWizCaption);
       }},
      {"Option2(4) explain",
       [book](Stage &s) {
         book(s);
         for (const QString &box : archive::bookChoicesHelp()) s.script.expect(box);
       },
       [](Stage &s) { return clickOption(s.w->Option2[4]); }, false, [](Stage &s) { EXPECT_TRUE(shown(s.w->Frame2)); }},
      {"Option4 Cancel", book, [](Stage &s) { return clickOption(s.w->Option4); }, false,
       [](Stage &s) { EXPECT_FALSE(shown(s.w->Picture4)); }},
      {"Command1 Next >", zip, [](Stage &s) { return click(s.w->Command1); }, false,
       [](Stage &s) { EXPECT_EQ(archive::wizardStep(s.w->Label4->text()), archive::WizardStep::Two); }},
      {"Drive1 a drive from its pop-up",
       [zip](Stage &s) {
         zip(s);
         // The offered drive is expected at the end of the list, which is why the press picks
         // count() - 1, worked out after the drive has been added.
         s.offerDrive(s.w->Drive1);
       },
       [](Stage &s) { return chooseFromPopupByKeys(s.w->Drive1, s.w->Drive1->count() - 1); }, false,
       [](Stage &s) {
         // The folder list, the program's work folder and the process's current folder have to
         // agree after a change of drive.
         EXPECT_EQ(s.w->Dir1->path(), s.home.path() + "/disk");
         EXPECT_EQ(rt().WorkDir, s.home.path() + "/disk");
         EXPECT_EQ(QDir::currentPath(), s.home.path() + "/disk");
       }},
      {"Alt+N, the mnemonic of Next >", zip, [](Stage &s) { return pressKey(s.w, QKeySequence("Alt+N")); }, false,
       [](Stage &s) {
         // A mnemonic presses the button and lets it go a moment later, as a click does.
         EXPECT_TRUE(QTest::qWaitFor(
             [&] { return archive::wizardStep(s.w->Label4->text()) == archive::WizardStep::Two; }, 2000));
       }},
      {"Command2 Cancel", zip, [](Stage &s) { return click(s.w->Command2); }, false,
       [](Stage &s) {
         EXPECT_FALSE(shown(s.w->Picture4));
         EXPECT_TRUE(s.w->Timer2->isActive());
       }},
      {"Command3 Add to this list",
       [stepTwo](Stage &s) {
         stepTwo(s);
         // Command3 belongs to a later step and lies outside the visible area until then. Typing a
         // name and pressing Next > brings it into reach.
         QTest::keyClicks(s.w->Text2, "new files");
         ASSERT_TRUE(click(s.w->Command1));
       },
       [](Stage &s) { return click(s.w->Command3); }, false,
       [](Stage &) { EXPECT_TRUE(chooserIn(shell::ChooserModeCopyToZip)); }},
  };
  for (const Row &r : rows) run(r);
}
