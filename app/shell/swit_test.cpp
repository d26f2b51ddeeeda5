/*
 * Starts the main window with different command lines and settings folders, then works it by mouse
 * clicks, menu actions and direct calls. A TempHome comes first in each test, because the window
 * takes its program folder from there while it is constructed. What start-up and the options
 * decide is read from two places: the widgets, and the run state behind rt(), which outlives a
 * window. Boxes are answered by a ScriptedDialogs that is alive during the click, and the end of
 * the program is caught by a hook or an EndCatcher. Windows opened along the way are closed by the
 * test that opened them.
 */
#include "archive/Form1.h"
#include "archive/brallow.h"
#include "platform/runtime.h"
#include "platform/settings_file.h"
#include "platform/text_fit.h"
#include "platform/units.h"
#include "shell/about_box.h"
#include "shell/main_options.h"
#include "shell/other.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"
#include "viewer/viewer_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

// Reads the colour from the palette, so it can be checked without the widget having been painted.
std::uint32_t fg(QWidget *w) { return platform::bgrFromColor(w->palette().color(QPalette::WindowText)); }

// isHidden() tells the widget's own state. isVisible() would be false for children of a window
// that has not been shown, and many checks here run before show().
bool shown(QWidget *w) { return !w->isHidden(); }

} // namespace

TEST(StartUp, WithoutArgument) {
  TempHome home;
  MainWindow w{QString()};
  const QString dir = home.programDir();
  EXPECT_EQ(rt().ProgramDir, dir);
  // 1 marks a start without a file; a start with a file on the command line gives 0.
  EXPECT_EQ(rt().StartMode, 1);
  EXPECT_EQ(rt().Edition, platform::Kestrun);
  EXPECT_EQ(rt().TempDir, dir + "/temp");
  EXPECT_EQ(w->Text1->text(), dir + "/temp");
  EXPECT_EQ(rt().ProgramParentDir, QFileInfo(dir).path());
  EXPECT_EQ(rt().CurrentFavoritesList, dir + "/default.fpl");
  EXPECT_EQ(rt().WindowsDir, home.path() + "/home");
  EXPECT_FALSE(rt().LogonUserName.isEmpty());
  EXPECT_EQ(QDir::currentPath(), dir);
  for (const char *sub : {"temp", "favori~1", "New ZIP or HTX files"})
    EXPECT_TRUE(QFileInfo(dir + "/" + sub).isDir()) << sub;
  EXPECT_TRUE(QFileInfo(dir + "/murvane").isExecutable()); // the quoted-printable program
  // A first start creates both settings files empty, which leaves their switches off.
  for (const char *f : {"xpswitch.ini", "configks.dat"}) {
    EXPECT_TRUE(QFileInfo::exists(dir + "/" + f)) << f;
    EXPECT_EQ(QFileInfo(dir + "/" + f).size(), 0) << f;
  }

  EXPECT_EQ(w->windowTitle(), "Kestrun 2004");
  EXPECT_FALSE(shown(w->Label1));
  EXPECT_TRUE(w->Label3->text().isEmpty());
  EXPECT_EQ(w->apt[1]->text(), "Select/Open/View a file");
  EXPECT_EQ(w->apt[2]->text(), "Create compressed or encoded file");
  EXPECT_FALSE(shown(w->apt[3]));
  EXPECT_FALSE(shown(w->Opt[3]));
  EXPECT_TRUE(shown(w->Label15[0]));
  EXPECT_EQ(w->ope->text(), "Open an encoded or compressed file");
  EXPECT_EQ(w->abzip->text(), "About Kestrun 2004...");
  EXPECT_EQ(w->Opti[2]->text(), "Create a PICS or HTX file of pictures and/or html documents");
  EXPECT_FALSE(w->xpmen->menuAction()->isVisible());
  EXPECT_FALSE(w->xpth->isChecked());
  EXPECT_EQ(w->Picture1->backColor(), 0x000000u);
  // The options are numbered from 1, so index 0 of the colour table is passed over. Button and
  // caption of an option share one base colour.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(fg(w->Opt[i]), shell::kOptionColours[i].base) << i;
    EXPECT_EQ(fg(w->apt[i]), shell::kOptionColours[i].base) << i;
  }

  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  const QSize client = w->size();
  w->resize(600, 500); // the window keeps its size
  QApplication::processEvents();
  EXPECT_EQ(w->size(), client);
  // 4060 / 15 is 270.67, so the window is 271 pixels wide. Back in twips that is 4065, and 4065 +
  // 120 = 4185 = 4180 + 5.
  EXPECT_EQ(platform::pixelsToTwips(client.width()) + 120, 4180 + 5); // 4060 twips round to 271 pixels
  // 3300 - 390 = 2910 twips, or 194 pixels; the tolerance of 15 twips is one pixel.
  EXPECT_NEAR(platform::pixelsToTwips(client.height()) + 390, 3300, 15);
}

TEST(StartUp, CommandLineForms) {
  TempHome home;
  const QString mail = home.write("my files/mail.mim", "body");
  const QString zip = home.write("archives/backup.ZIP", "PK");
  const QString empty = home.write("archives/empty.txt", "");
  const QString longPath = home.write("a folder with a rather long name/and another one/report.txt", "x");
  // The path must be long enough for the label to fall back to the bare name. Its length depends
  // on the temporary folder, so the precondition is checked rather than assumed.
  ASSERT_GE(longPath.size(), 56);

  // Expected state per command line. A path need not exist to become the current file, as
  // "/mail.mim" shows, and an empty file keeps its name in the state while the captions stay those
  // without a file. "/UE" in capitals is taken as a file in the root folder, not as the switch
  // "/ue".
  struct Case {
    QString commandLine;
    QString label3, dir, name, apt1;
    bool third;
  } cases[] = {
      {"?", "", "", "", "Select/Open/View a file", false},
      {"\"" + mail + "\"", mail, QFileInfo(mail).path(), "mail.mim", "Decode/open mail.mim", false},
      {zip, zip, QFileInfo(zip).path(), "backup.ZIP", "Decode/open backup.ZIP", true},
      {"/mail.mim", "/mail.mim", "/", "mail.mim", "Decode/open mail.mim", false},
      {longPath, "report.txt", QFileInfo(longPath).path(), "report.txt", "Decode/open report.txt", false},
      {empty, empty, QFileInfo(empty).path(), "empty.txt", "Select/Open/View a file", false},
      {"/UE", "/UE", "/", "UE", "Decode/open UE", false},
      {"mail.mim", "mail.mim", "", "mail.mim", "Decode/open mail.mim", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.commandLine.toStdString());
    // The run state survives from one case to the next, so these values also show that start-up
    // overwrites the old ones: "mail.mim" must clear the folder "/" left by "/UE".
    MainWindow w{c.commandLine};
    EXPECT_EQ(w->Label3->text(), c.label3);
    if (c.commandLine == longPath) {
      EXPECT_EQ(w->GetCurrentFilePath(), longPath); // the label shows the name, the path stays whole
    }
    EXPECT_EQ(rt().CurrentFileDir, c.dir);
    EXPECT_EQ(rt().CurrentFileName, c.name);
    EXPECT_EQ(rt().WorkDir, c.dir);
    EXPECT_EQ(w->apt[1]->text(), c.apt1);
    EXPECT_EQ(w->apt[2]->text(),
              c.apt1.startsWith("Decode") ? "Virus Scan " + c.name : "Create compressed or encoded file");
    EXPECT_EQ(shown(w->apt[3]), c.third);
    EXPECT_EQ(shown(w->Opt[3]), c.third);
    if (c.third) {
      EXPECT_EQ(w->apt[3]->text(), "View contents of the file");
    }
    // The heading follows the name, not the captions: it is shown for the empty file too.
    EXPECT_EQ(shown(w->Label1), !c.name.isEmpty());
    EXPECT_EQ(rt().StartMode, c.commandLine == "?" ? 1 : 0);
  }
}

// A path too long for the label shows its end, where the file's name is; the label keeps it whole.
TEST(StartUp, TheCurrentFileLabelShowsTheNamesEnd) {
  TempHome home;
  MainWindow w{QString()};
  const QString folder = home.path() + "/mail from the newsgroups/saved in the year 2003/part two/";
  // home.write() takes a path relative to the home folder, so the home path and its slash are cut
  // off again.
  home.write(folder.mid(home.path().size() + 1) + "holiday pictures.mim", "body");
  ASSERT_TRUE(w->SetCurrentFile(folder, "holiday pictures.mim"));
  auto *label = qobject_cast<platform::EndShownLabel *>(w->Label3);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), folder + "holiday pictures.mim");
  EXPECT_EQ(w->GetCurrentFilePath(), folder + "holiday pictures.mim");
  // text() keeps the full path for GetCurrentFilePath(), while shownText() is the shortened form:
  // an ellipsis, then the end of the path.
  EXPECT_TRUE(label->shownText().endsWith("holiday pictures.mim")) << label->shownText().toStdString();
  EXPECT_TRUE(label->shownText().startsWith(QChar(0x2026))) << label->shownText().toStdString();
  EXPECT_TRUE(testing_support::textsFit(w->Picture1)) << "option panel with a long current file";
  // A short path is drawn whole.
  home.write("a.mim", "body");
  ASSERT_TRUE(w->SetCurrentFile(home.path() + "/", "a.mim"));
  // Whether even this path fits depends on the temporary folder and the font, so it is checked
  // just where it does.
  if (label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width())
    EXPECT_EQ(label->shownText(), label->text());
}

TEST(StartUp, Switches) {
  TempHome home;
  const QString zip = home.write("a/b.zip", "PK");
  {
    // The switch opens the create panel at once and stops Timer2. No file is selected, so the name
    // label stays empty although its heading is shown.
    MainWindow w{"/ue"};
    EXPECT_TRUE(shown(w->Picture4));
    EXPECT_FALSE(w->Timer2->isActive());
    EXPECT_TRUE(shown(w->Label1));
    EXPECT_TRUE(w->Label3->text().isEmpty());
    EXPECT_TRUE(rt().CurrentFileName.isEmpty());
    EXPECT_EQ(w->Label4->text(), "Step One - Select a directory to create the new ZIP file in");
    EXPECT_EQ(w->Dir1->path(), home.programDir() + "/New ZIP or HTX files");
    EXPECT_EQ(QDir::currentPath(), w->Dir1->path());
  }
  {
    MainWindow w{"/un " + zip};
    // The switch and the blank after it are cut off; what remains is handled like a plain path,
    // down to the third option of a ZIP file.
    EXPECT_EQ(rt().CommandLineArg, zip);
    EXPECT_EQ(rt().WorkDir, home.path() + "/a");
    EXPECT_EQ(rt().CurrentFileName, "b.zip");
    EXPECT_EQ(rt().InfoOnlyMode, 0);
    EXPECT_TRUE(shown(w->apt[3]));
  }
  {
    MainWindow w{"/vi " + zip};
    // This mode flag is what sets "/vi" apart from "/un"; the path is taken over in the same way.
    EXPECT_EQ(rt().InfoOnlyMode, 1);
    EXPECT_EQ(rt().CommandLineArg, zip);
    EXPECT_EQ(rt().CurrentFileName, "b.zip");
  }
  // The browser of "/un" and the information window of "/vi" go with their runs.
  archive::brallow::discard();
  archive::Form1::unload();
}

TEST(StartUp, SettingsFilesAndAMissingProgramFolder) {
  TempHome home;
  // Both files must exist before the window is constructed, because start-up reads them then. A
  // file that is already there is not replaced by an empty one.
  home.write("home/.local/share/kestrun 2004/xpswitch.ini", "a$\r\n");
  home.write("home/.local/share/kestrun 2004/configks.dat", "ok\r\n");
  {
    MainWindow w{QString()};
    EXPECT_FALSE(w->xpth->isChecked()); // never Windows NT 5.1 here
    EXPECT_FALSE(w->xpmen->menuAction()->isVisible());
    EXPECT_EQ(home.read("home/.local/share/kestrun 2004/xpswitch.ini"), "a$\r\n");
    // Unchecking the switch leaves the height alone until the window is next sized: at the
    // latest when it is first shown.
    EXPECT_EQ(w->height(), platform::twipsToPixels(3450 - 390));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The height drops from 204 pixels (3060 twips) to 194 (2910 twips) with the first sizing.
    EXPECT_EQ(w->height(), platform::twipsToPixels(3300 - 390));
  }
  // Settings files that cannot be read (folders in their place): their switches stay off.
  {
    const QString other = home.path() + "/unreadable";
    ASSERT_TRUE(QDir().mkpath(other + "/xpswitch.ini"));
    ASSERT_TRUE(QDir().mkpath(other + "/configks.dat"));
    // The variable names the program folder for the windows constructed from here on, as the
    // current folder shows below.
    qputenv("KESTRUN_HOME", other.toUtf8());
    ScriptedDialogs noDialogs;
    MainWindow w{"/x/backup.zip"};
    EXPECT_FALSE(w->xpth->isChecked());
    EXPECT_EQ(w->windowTitle(), "Kestrun 2004");
    EXPECT_EQ(QDir::currentPath(), other);
    EXPECT_TRUE(shown(w->apt[3]));
  }
  // A program folder that cannot be made: start-up goes on without a message.
  home.write("blocked", "a file");
  // "blocked" is a regular file, so no folder can be made beneath it.
  qputenv("KESTRUN_HOME", (home.path() + "/blocked/kestrun 2004").toUtf8());
  const QString before = QDir::currentPath();
  ScriptedDialogs noDialogs;
  MainWindow w{"/x/mail.mim"};
  // The change into the program folder fails along with its creation, so the process stays where
  // it was. TempDir is still derived from the folder that does not exist.
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_EQ(w->apt[1]->text(), "Decode/open mail.mim");
  EXPECT_EQ(rt().TempDir, home.path() + "/blocked/kestrun 2004/temp");
}

TEST(MainWindow, OptionsAsAUserClicksThem) {
  TempHome home;
  MainWindow w{QString()};
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  // Runs the timer's handler directly, which takes the splash away without waiting for the timer.
  w->Timer22_Timer();

  // Option 1 twice without a current file: each click reaches the dispatcher.
  for (int n = 0; n < 2; ++n) {
    QTest::mouseClick(w->Opt[1], Qt::LeftButton);
    // The check goes back to Option1 after the click. If Opt[1] kept it, a second click would
    // bring no change of state.
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_FALSE(w->Opt[1]->isChecked());
  }
  EXPECT_EQ(QDir::currentPath(), rt().ProgramParentDir);

  // The caption of option 2 opens the create panel as its button does.
  QTest::mouseClick(w->apt[2], Qt::LeftButton);
  EXPECT_TRUE(shown(w->Picture4));
  EXPECT_FALSE(w->Timer2->isActive());
  EXPECT_TRUE(QFileInfo(rt().NewArchivesDir).isDir());
  EXPECT_EQ(w->Command1->text(), "&Next >");
  w->Picture4->hide();
  // Opening the create panel stopped Timer2. It is started again here so that the check after the
  // scan can tell whether option 2 stopped it.
  w->SetStarfieldRunning(true);

  // With a current file option 2 scans it; the create panel stays closed.
  const QString mail = home.write("mail.mim", "x");
  rt().CurrentFileDir = home.path() + "/";
  rt().CurrentFileName = "mail.mim";
  ASSERT_TRUE(w->SetCurrentFile(rt().CurrentFileDir, rt().CurrentFileName));
  // Shown beforehand, so that the later check proves that option 2 hides it.
  w->Frame2->show();
  {
    ScriptedDialogs script; // no anti-virus program is set up yet
    script.expect("You have not configured this program to work with your anti-virus program", platform::Answer::No);
    QTest::mouseClick(w->Opt[2], Qt::LeftButton);
  }
  EXPECT_FALSE(shown(w->Picture4));
  EXPECT_FALSE(shown(w->Frame2));
  EXPECT_TRUE(w->Timer2->isActive());

  // A PICS file: TempDir is emptied and the window returns to its no-file state.
  home.write("home/.local/share/kestrun 2004/temp/old.jpg", "x");
  home.write("home/.local/share/kestrun 2004/temp/sub/keep.jpg", "x");
  // The extension alone sends the click down the picture route. TempDir is emptied before the file
  // is found to be unreadable.
  ASSERT_TRUE(w->SetCurrentFile(home.path() + "/", "report.PIC"));
  {
    ScriptedDialogs script;
    script.expect("could not be read"); // there is no such file
    QTest::mouseClick(w->apt[1], Qt::LeftButton);
  }
  EXPECT_FALSE(QFileInfo::exists(rt().TempDir + "/old.jpg"));
  // The emptying takes files directly in TempDir and does not descend into its subfolders.
  EXPECT_TRUE(QFileInfo::exists(rt().TempDir + "/sub/keep.jpg"));
  EXPECT_EQ(w->apt[1]->text(), "Select/Open/View a file");
  EXPECT_TRUE(w->Label3->text().isEmpty());

  // A ZIP file: the archive is opened with TempDir as the working folder.
  ASSERT_TRUE(w->SetCurrentFile(home.path() + "/", "book.HTX"));
  // Cleared first, so that the match with TempDir below must come from this click.
  rt().WorkDir.clear();
  QTest::mouseClick(w->Opt[1], Qt::LeftButton);
  EXPECT_EQ(rt().WorkDir, rt().TempDir);

  // The menus run the same options.
  w->ResetMainOptions();
  // The options were reset just before. With a current file this entry would start a virus scan
  // instead of opening the create panel.
  w->crzip->trigger();
  EXPECT_TRUE(shown(w->Picture4));

  // Help, other programs and a shown third option hand on to their windows; each click leaves
  // the options deselected.
  w->Picture4->hide();
  // A ZIP file brings up the third option, which the loop clicks. Option 5 is left out there
  // because it ends the program.
  ASSERT_TRUE(w->SetCurrentFile(home.path() + "/", "backup.zip"));
  for (int i : {3, 4, 6}) {
    QTest::mouseClick(w->Opt[i], Qt::LeftButton);
    EXPECT_TRUE(w->Option1->isChecked()) << i;
    w->Opt[i]->setChecked(true);
    QTest::mouseClick(w->apt[i], Qt::LeftButton);
    EXPECT_TRUE(w->Option1->isChecked()) << i;
  }
  ASSERT_TRUE(shell::LoadedAboutBox());
  EXPECT_TRUE(shell::LoadedAboutBox()->isVisible());
  ASSERT_TRUE(shell::LoadedOtherProducts());
  EXPECT_TRUE(shell::LoadedOtherProducts()->isVisible());
  shell::LoadedAboutBox()->close();
  shell::LoadedOtherProducts()->close();
  shell::CloseChooser();      // opened by the first option
  viewer::CloseViewerFrame(); // opened by the first option on a PICS file
  archive::Form1::unload();   // opened by the third option
  // close() may leave deletions pending until an event loop runs, and none does here. This carries
  // them out while the main window still exists.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Option 5 ends the program.
  EndCatcher end;
  EXPECT_TRUE(end.endsProgram([&] { QTest::mouseClick(w->Opt[5], Qt::LeftButton); }));
}

TEST(MainWindow, ClosingEndsTheProgram) {
  TempHome home;
  MainWindow w{QString()};
  int ends = 0;
  // The hook counts instead of ending the process, so the test can see that closing ends the
  // program exactly once.
  platform::setEndProgramHook([&](int) { ++ends; });
  w->show();
  w->close();
  // The hook holds a reference to ends, which is destroyed before the window is. It must go first,
  // or a late call would write to a dead variable.
  platform::setEndProgramHook(nullptr);
  EXPECT_EQ(ends, 1);
}

TEST(MainWindow, MouseOverHighlight) {
  TempHome home;
  MainWindow w{QString()};
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_TRUE(shown(w->Picture3)); // the splash covers the options for the first seconds
  w->Timer22_Timer();
  EXPECT_FALSE(shown(w->Picture3));
  QTest::mouseMove(w->apt[2]);
  EXPECT_EQ(fg(w->apt[2]), 0x00C0C0FFu);
  QTest::mouseMove(w->apt[5]);
  // Entering one caption returns the previous one to its base colour, so the highlight moves
  // rather than spreads.
  EXPECT_EQ(fg(w->apt[2]), 0x000000FFu);
  EXPECT_EQ(fg(w->apt[5]), 0x00FFFFFFu);
  QTest::mouseMove(w->Opt[4]);
  // The mouse is over the button, yet its caption lights up: the two act as one target.
  EXPECT_EQ(fg(w->apt[4]), 0x00C0FFFFu);
  EXPECT_EQ(fg(w->apt[5]), 0x00C0C0C0u);
  // A spot near the panel's lower left corner, away from the options; moving there clears the
  // highlight.
  QTest::mouseMove(w->Picture1, QPoint(5, w->Picture1->height() - 5));
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(fg(w->apt[i]), shell::kOptionColours[i].base) << i;
  w->Opt_MouseMove(1);
  w->Label8_MouseMove();
  EXPECT_EQ(fg(w->apt[1]), 0x0000C000u);
}

TEST(MainWindow, SharedOperations) {
  TempHome home;
  MainWindow w{QString()};
  const QString folder = home.path() + "/";
  home.write("notes.zip", "PK");
  home.write("notes.txt", "text");
  home.write("empty.txt", "");

  EXPECT_TRUE(w->SetCurrentFile(folder, "notes.zip"));
  EXPECT_EQ(w->GetCurrentFilePath(), folder + "notes.zip");
  EXPECT_TRUE(shown(w->apt[3]));
  EXPECT_EQ(w->apt[3]->text(), "View contents of the file");
  EXPECT_TRUE(w->SetCurrentFile(folder, "notes.txt"));
  EXPECT_FALSE(shown(w->apt[3]));
  EXPECT_EQ(w->apt[2]->text(), "Virus Scan notes.txt");
  {
    ScriptedDialogs script;
    script.expect("This file has no contents");
    EXPECT_FALSE(w->SetCurrentFile(folder, "empty.txt"));
    EXPECT_TRUE(script.allAnswered());
  }
  // A refused file clears the name label but leaves the captions of the previous file, so a caller
  // has to run ResetMainOptions() to get back to the state without a file.
  EXPECT_TRUE(w->Label3->text().isEmpty());
  EXPECT_EQ(w->apt[1]->text(), "Decode/open notes.txt");
  w->ResetMainOptions();
  EXPECT_EQ(w->apt[1]->text(), "Select/Open/View a file");
  EXPECT_FALSE(shown(w->Opt[3]));

  // New files since a snapshot.
  w->SnapshotDirectory(home.path());
  EXPECT_TRUE(w->ListNewFiles().isEmpty());
  home.write("notes.txt", "replaced");
  EXPECT_TRUE(w->ListNewFiles().isEmpty());
  home.write("decoded.jpg", "jpg");
  home.write("a.bin", "bin");
  EXPECT_EQ(w->ListNewFiles(), QStringList({"a.bin", "decoded.jpg"}));
  w->ShowDecodedFiles("decoded.jpg");
  EXPECT_EQ(w->List3->count(), 1);
  EXPECT_TRUE(shown(w->Picture2));
  EXPECT_FALSE(shown(w->Picture5));

  // Progress bar.
  const int span = platform::widthTwips(w->Picture5);
  // The arguments are the fraction done, the bar's full width in twips and whether the percentage
  // is written too.
  w->SetMainProgress(1.0, span, true);
  EXPECT_TRUE(shown(w->Picture5));
  EXPECT_EQ(w->Label13->text(), "100%");
  EXPECT_EQ(w->Picture6->x(), w->Picture5->width());
  w->SetMainProgress(0.5, 5055, false);
  // With false as the last argument the bar moves but the label keeps its old text.
  EXPECT_EQ(w->Label13->text(), "100%");
  // Half of 5055 is 2527.5 twips, which puts the edge at 168 pixels.
  EXPECT_EQ(w->Picture6->x(), platform::twipsToPixels(2527));
  w->SetMainProgress(1.2, span, true); // above 100: the label stays
  EXPECT_EQ(w->Label13->text(), "100%");
  w->SetMainProgress(0.337, span, true);
  // 33.7 is cut to 33, not rounded to 34.
  EXPECT_EQ(w->Label13->text(), "33%");
  w->HideMainProgress();
  EXPECT_FALSE(shown(w->Picture5));
  // The text is cleared with the bar, so the next run does not start by showing an old percentage.
  EXPECT_TRUE(w->Label13->text().isEmpty());

  w->AddFileToCompressList("a.htm", "/x/a.htm");
  // The two lists run in parallel: row 0 of List1 holds the name to show and row 0 of List2 the
  // full path of the same file.
  EXPECT_EQ(w->List1->model()->index(0, w->List1->modelColumn()).data().toString(), "a.htm");
  EXPECT_EQ(w->List2->model()->index(0, w->List2->modelColumn()).data().toString(), "/x/a.htm");
  w->SetCreateWizardStep("Step Four - Copy files into the zip file and compress them.");
  EXPECT_EQ(w->Label4->text(), "Step Four - Copy files into the zip file and compress them.");
  w->HideMainWindow();
  EXPECT_FALSE(w->isVisible());
  w->ShowMainWindow();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(swit::instance(), w.get());
}
