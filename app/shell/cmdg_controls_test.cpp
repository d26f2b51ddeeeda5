// The chooser pressed as a user does, in each of its modes: Select, Cancel, rows clicked and
// double-clicked, the pattern options, the favourite and recent folders, the tab strip, the link
// hunt's and the merge panel's buttons, the drive lists' pop-ups, and Form4's link face that "Add a
// new favorite directory" opens. Each row names the effect that shows its handler ran.
#include "codec/extension_chooser.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "platform/viewer_calls.h"
#include "shell/cmdg.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/press_stage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;
using platform::Answer;
using platform::rt;
using shell::cmdg;

namespace {

// Start-up run in a fresh home, a work folder with a mail, a page, a program and a data file, and
// the chooser opened in a mode on that folder.
struct Stage : PressStage {
  // Held as an optional so that the destructor can take the main window down by hand, after the
  // chooser, viewer and Form4 but before the base class's parts go.
  std::optional<MainWindow> main;
  QString work;
  Stage() {
    main.emplace(QString());
    // write returns the new file's path, and its folder becomes work. The later writes name the
    // same folder relative to the home, so they land beside the mail.
    work = QFileInfo(home.write("work/mail.mim", "begin 644 a.txt\r\n#86)C\r\n`\r\nend\r\n")).absolutePath();
    // The picture's link has no folder in it, and pic.gif lies beside the page. The HTX rows need
    // both, since the hunt offers files from the page's own folder.
    home.write("work/page.htm", "<html><body><img src=\"pic.gif\"></body></html>");
    home.write("work/pic.gif", "GIF89a");
    home.write("work/tool.exe", "#!/bin/sh\n");
    home.write("work/data.bin", "some bytes");
    // The current folder belongs to the whole process, so it is set again for every stage instead
    // of being left at the previous row's home.
    QDir::setCurrent(work);
  }
  // Windows go before the main window they were opened from. Qt carries out a deleteLater only
  // when its event is delivered, so the queued deletions are sent here, while the main window
  // still exists.
  ~Stage() {
    shell::CloseChooser();
    viewer::CloseViewerFrame();
    if (Form4::loaded()) delete Form4::instance();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
  }
  swit *w() { return main->get(); }
};

cmdg *chooser() { return shell::LoadedChooser(); }
// Queued deletions are delivered first, so a chooser waiting to be deleted is gone before it is
// looked for. One that is only hidden counts as closed too.
bool closed() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return !chooser() || !chooser()->isVisible();
}
// The index of the first row whose whole text is the name, or -1 when there is none; an effect can
// therefore test for presence with a result of at least 0.
int row(QListWidget *list, const QString &name) {
  const auto found = list->findItems(name, Qt::MatchExactly);
  return found.isEmpty() ? -1 : list->row(found.first());
}
// Texts in list order. Comparing the result with a full list also catches rows that are extra or
// out of place, which a search for one name would miss.
QStringList names(QListWidget *list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// One press and its proof. The functions are stored when the table is built, before a stage or
// chooser exists, so they must look up chooser() when called and must not capture its widgets.
struct Row {
  // Also the trace text that names the row in a failure message.
  const char *control;
  QString mode;
  std::function<void(Stage &)> arrange; // may be empty
  std::function<::testing::AssertionResult()> press;
  std::function<void(Stage &)> effect; // may be empty: the scripted dialogs are the effect
  // What endsProgram must report for the press. The default says that the program goes on running.
  bool ends = false;
};

// Each row gets its own Stage, so no row depends on what an earlier one left behind. A failed
// ASSERT here leaves this function only, and the table's loop goes on with the next row.
void run(const Row &r) {
  SCOPED_TRACE(r.control);
  Stage s;
  shell::OpenChooser(r.mode);
  ASSERT_TRUE(chooser());
  // The folder is set after opening, so the row starts in the work folder whatever folder the mode
  // itself opens on.
  ASSERT_TRUE(chooser()->setDirPath(s.work));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser()));
  // Runs with the chooser already on screen and listing the work folder. Files made here are
  // therefore newer than the lists, and rows that need them must have the lists read again.
  if (r.arrange) r.arrange(s);
  ::testing::AssertionResult pressed = ::testing::AssertionSuccess();
  // endsProgram returns whether the program ended, so the press's own result is carried out
  // through the captured variable.
  EXPECT_EQ(s.end.endsProgram([&] {
    pressed = r.press();
    QApplication::processEvents(); // a double-click selects by a queued call
  }),
            r.ends);
  // A press that failed stops the row here; the effect would otherwise report follow-on failures
  // that hide the real one.
  ASSERT_TRUE(pressed);
  if (r.effect) r.effect(s);
  // Catches a dialog that was scripted but did not come up. For a row with no effect function this
  // is the main proof that the handler ran.
  EXPECT_TRUE(s.script.allAnswered());
}

// Builds an arrange step instead of clicking at once. The click goes to File1 where the mode shows
// that list and to List1 where it does not, so one helper serves the open, decode and encoding
// modes.
auto pick(const char *name) {
  return [name](Stage &) {
    ASSERT_TRUE(
        clickRow(chooser()->File1->isVisible() ? chooser()->File1 : chooser()->List1, row(chooser()->File1, name)));
  };
}
// Returns the click as a function, because the table is built before there is a chooser to click.
auto select() {
  return [] { return click(chooser()->Command1); };
}
// Shared by the rows that open the mail. The current name is kept without its folder, while the
// caption puts the action in front of it.
void becameCurrent(Stage &s) {
  EXPECT_EQ(s.w()->apt[1]->text(), "Decode/open mail.mim");
  EXPECT_EQ(rt().CurrentFileName, "mail.mim");
  EXPECT_TRUE(closed());
}
constexpr char NoFile[] = "  No file was selected, if you do not wish to select a file, click on the Cancel button.";

} // namespace

TEST(ChooserControls, OpenAndAntivirusModes) {
  const QString open = shell::ChooserModeOpenAny;
  const Row rows[] = {
      {"Command1 Select", open, pick("mail.mim"), select(), becameCurrent},
      {"File1 double-click", open, nullptr,
       [] { return doubleClickRow(chooser()->File1, row(chooser()->File1, "mail.mim")); }, becameCurrent},
      {"Command1 Select, nothing chosen", open, [](Stage &s) { s.script.expect(NoFile); }, select(),
       [](Stage &) { EXPECT_FALSE(closed()); }},
      {"Command2 Cancel", open, nullptr, [] { return click(chooser()->Command2); },
       [](Stage &s) {
         // Cancel must leave the main window in its resting state: the first option checked and
         // the general caption, not the "Decode/open" one that a selection gives.
         EXPECT_TRUE(closed());
         EXPECT_TRUE(s.w()->Option1->isChecked());
         EXPECT_EQ(s.w()->apt[1]->text(), "Select/Open/View a file");
       }},
      {"Dir1 a folder row", open,
       [](Stage &s) {
         // The folder is made after the chooser has listed work, so Dir1 is given its path again
         // to pick up the new row.
         QDir(s.work).mkpath("inner");
         chooser()->Dir1->setPath(s.work);
       },
       [] {
         // Matched by its ending, so any text in front of the folder's name does not matter.
         // Exactly one match is demanded, so that the click can't land on another row.
         const auto found = chooser()->Dir1->findItems("inner", Qt::MatchEndsWith);
         return found.size() == 1 ? clickRow(chooser()->Dir1, chooser()->Dir1->row(found[0]))
                                  : ::testing::AssertionFailure() << "no row inner";
       },
       [](Stage &s) {
         // The same folder is kept in two forms. dirPath has no closing slash; ChooserDirPrefix
         // has one, because file names are appended to it directly, as addLinkedFiles does with
         // prefix + name.
         EXPECT_EQ(chooser()->dirPath(), s.work + "/inner");
         EXPECT_EQ(rt().ChooserDirPrefix, s.work + "/inner/");
       }},
      {"Drive1 a drive from its pop-up", open, [](Stage &s) { s.offerDrive(chooser()->Drive1); },
       [] { return chooseFromPopup(chooser()->Drive1, chooser()->Drive1->count() - 1); },
       [](Stage &s) {
         // The press took the last entry of the pop-up, which is the drive that offerDrive added.
         EXPECT_EQ(chooser()->dirPath(), s.home.path() + "/disk");
         // Only the drive's own file may be listed; a list that still held the work folder's files
         // would fail here.
         EXPECT_EQ(names(chooser()->File1), QStringList{"on-disk.txt"});
       }},
      {"Command1 Select, decode mode", shell::ChooserModeDecode, pick("mail.mim"), select(), becameCurrent},
      {"Command1 Select, archive mode", shell::ChooserModeOpenArchive,
       [](Stage &s) {
         // Written after the files were listed, hence the refresh before its row is looked up. Two
         // letters are no complete archive, but this row checks only the selection and the main
         // window's answer to it.
         s.home.write("work/old.zip", "PK");
         chooser()->refreshFiles();
         ASSERT_TRUE(clickRow(chooser()->File1, row(chooser()->File1, "old.zip")));
       },
       select(),
       [](Stage &s) {
         EXPECT_EQ(s.w()->apt[1]->text(), "Decode/open old.zip");
         // isHidden asks about the widget's own state. isVisible would also be false whenever the
         // window around it is not shown.
         EXPECT_FALSE(s.w()->apt[3]->isHidden());
       }},
      {"Command1 Select, anti-virus mode", shell::ChooserModeAntivirus,
       [](Stage &) {
         rt().CurrentFileDir = rt().ProgramDir;
         rt().CurrentFileName = "xpswitch.ini";
         // The folder holds five files and this mode lists just the program, so row 0 is certain
         // to be tool.exe.
         ASSERT_EQ(names(chooser()->File1), QStringList{"tool.exe"});
         ASSERT_TRUE(clickRow(chooser()->File1, 0));
       },
       select(),
       [](Stage &s) {
         // The count is asserted before calls[0] is read, since indexing an empty list would be
         // undefined.
         ASSERT_EQ(s.launcher.calls.size(), 1u);
         EXPECT_EQ(s.launcher.calls[0].program, s.work + "/tool.exe");
         // The choice is also stored, as the full path in UTF-8 followed by a carriage return and
         // line feed.
         EXPECT_EQ(s.home.read("home/.local/share/kestrun 2004/antivir.dat"), (s.work + "/tool.exe\r\n").toUtf8());
         EXPECT_TRUE(closed());
       }},
      {"Command1 Select, anti-virus mode, nothing chosen", shell::ChooserModeAntivirus,
       [](Stage &s) { s.script.expect("You did not select a program name."); }, select(),
       [](Stage &) { EXPECT_FALSE(closed()); }},
  };
  for (const Row &r : rows) run(r);
}

TEST(ChooserControls, CopyAndEncodeModes) {
  const QString zip = shell::ChooserModeCopyToZip, htx = shell::ChooserModeCopyToHtx;
  // Makes a row for an encoding mode. The mode's text doubles as the trace name, and the second
  // argument is the file expected beside data.bin. Both pointers are kept, so they must be string
  // literals.
  auto encoded = [](const char *mode, const char *name) {
    return Row{mode, mode,
               [](Stage &s) {
                 pick("data.bin")(s);
                 // The encoder's finish shows "Done." only when the file was written, and another
                 // text when it was not, so this expectation already tells success from failure.
                 s.script.expect("Done.");
               },
               select(),
               [name](Stage &s) {
                 // QFileInfo gives size 0 for a file that does not exist, so one comparison proves
                 // both that the file is there and that it has content.
                 EXPECT_TRUE(QFileInfo(s.work + "/" + name).size() > 0) << name;
                 EXPECT_TRUE(closed());
               }};
  };
  const Row rows[] = {
      {"Command1 Select, copy mode", zip,
       [](Stage &s) {
         ASSERT_TRUE(clickRow(chooser()->List1, row(chooser()->List1, "data.bin")));
         s.script.expect("This file was just added to the list.");
       },
       select(),
       [](Stage &s) {
         // The create panel keeps full paths while List2 shows bare names, so the two are compared
         // with different texts.
         EXPECT_EQ(s.w()->FilesToCompress.paths(), QStringList{s.work + "/data.bin"});
         EXPECT_EQ(names(chooser()->List2), QStringList{"data.bin"});
         EXPECT_EQ(chooser()->Command2->text(), "Done");
       }},
      {"List1 double-click, copy mode", zip, [](Stage &s) { s.script.expect("This file was just added to the list."); },
       [] { return doubleClickRow(chooser()->List1, row(chooser()->List1, "data.bin")); },
       [](Stage &) { EXPECT_EQ(names(chooser()->List2), QStringList{"data.bin"}); }},
      {"Command2 Done, copy mode", zip, nullptr, [] { return click(chooser()->Command2); },
       [](Stage &) { EXPECT_TRUE(closed()); }},
      {"Command1 Select, adding to the open archive", shell::ChooserModeAddToArchive,
       [](Stage &s) {
         // This mode changes the archive itself, so a real one is made with the zip tool. Without
         // that tool waitForFinished returns false and the row fails at once.
         QProcess zip;
         zip.setWorkingDirectory(s.work);
         zip.start("zip", {"-q", "old.zip", "pic.gif"});
         ASSERT_TRUE(zip.waitForFinished());
         ASSERT_EQ(zip.exitCode(), 0);
         // The mode adds to the current file, so the archive is made current by hand. Writing
         // .keep is a way to get an existing folder for WorkDir.
         rt().CurrentFileDir = s.work;
         rt().CurrentFileName = "old.zip";
         rt().WorkDir = QFileInfo(s.home.write("extracted/.keep", "")).absolutePath();
         ASSERT_TRUE(clickRow(chooser()->List1, row(chooser()->List1, "data.bin")));
       },
       select(),
       [](Stage &s) {
         QProcess unzip;
         // The -Z1 option prints bare member names, one to a line. SkipEmptyParts drops the empty
         // piece after the last line break, leaving the old member followed by the added one.
         unzip.start("unzip", {"-Z1", s.work + "/old.zip"});
         ASSERT_TRUE(unzip.waitForFinished());
         EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                   (QStringList{"pic.gif", "data.bin"}));
         EXPECT_TRUE(closed());
       }},
      {"Option2 all files, HTX copy mode", htx, nullptr, [] { return clickOption(chooser()->Option2); },
       [](Stage &) { EXPECT_GE(row(chooser()->List1, "data.bin"), 0); }},
      {"Option1 HTML only, HTX copy mode", htx, [](Stage &) { ASSERT_TRUE(clickOption(chooser()->Option2)); },
       [] { return clickOption(chooser()->Option1); },
       [](Stage &) { EXPECT_EQ(names(chooser()->List1), QStringList{"page.htm"}); }},
      {"Command1 Select a page, HTX copy mode", htx,
       [](Stage &s) {
         ASSERT_TRUE(clickRow(chooser()->List1, row(chooser()->List1, "page.htm")));
         s.script.expect("This file was just added to the list.");
       },
       select(),
       [](Stage &) {
         // The link hunt found the page's picture.
         EXPECT_EQ(names(chooser()->List3), QStringList{"pic.gif"});
         // buildLinkHuntArea creates this button disabled, and ScanPageForValidLinks enables it
         // once a picture is found. Being reachable therefore shows that the hunt ran to its end.
         EXPECT_TRUE(reachable(chooser()->Command3));
       }},
      {"Command3 Add valid images", htx,
       [](Stage &s) {
         // The page must be added first, because that starts the hunt which fills List3 and
         // enables the button about to be pressed.
         ASSERT_TRUE(clickRow(chooser()->List1, row(chooser()->List1, "page.htm")));
         s.script.expect("This file was just added to the list.");
         ASSERT_TRUE(click(chooser()->Command1));
       },
       [] { return click(chooser()->Command3); },
       [](Stage &s) {
         // addLinkedFiles joins the chooser's folder prefix to the name found: the work folder, a
         // slash and pic.gif. The picture follows the page because it was added later.
         EXPECT_EQ(s.w()->FilesToCompress.paths(), (QStringList{s.work + "/page.htm", s.work + "/pic.gif"}));
         EXPECT_FALSE(reachable(chooser()->Command3));
       }},
      {"Command6 what valid means", htx,
       [](Stage &s) {
         s.script.expect("An HTX file is a web page with its images compressed into one file");
         s.script.expect("HTX files use no scheme of their own");
         // Command6_Click shows the ten texts of helpBoxes, one box each: two are expected by
         // their opening words and eight here. A text added there or taken away changes this upper
         // bound.
         for (int box = 3; box <= 10; ++box) s.script.expect(QString()); // the rest of the explanation
       },
       [] { return click(chooser()->Command6); }, nullptr},
      encoded("Create a UUE encoded file", "data.UUE"),
      encoded("Create a MIME encoded file", "data.MME"),
      encoded("Create an XXEncoded file", "data.XXE"),
      encoded("Create a yEncoded file", "data.ync"),
  };
  for (const Row &r : rows) run(r);
}

TEST(ChooserControls, TabsFavouritesRecentFoldersAndMergePanel) {
  const QString open = shell::ChooserModeOpenAny;
  // Image1 is one picture whose tabs differ only by where it is clicked. Positions are given in
  // twips and converted: at 96 dots per inch, 3000 twips is 200 pixels and 600 is 40.
  auto tab = [](int xTwips) {
    return [xTwips] { return click(chooser()->Image1, Qt::LeftButton, QPoint(platform::twipsToPixels(xTwips), 10)); };
  };
  // Opens the merge panel as an arrange step. Rows with more to prepare call it first, since the
  // panel's lists and buttons can't be pressed while another tab covers them.
  auto merge = [tab](Stage &) { ASSERT_TRUE(tab(3000)()); };
  const Row rows[] = {
      {"Image1 the merge tab", open, nullptr, tab(3000),
       [](Stage &) { EXPECT_TRUE(chooser()->Picture3->isVisible()); }},
      {"Image1 the files tab", open, merge, tab(600),
       [](Stage &) {
         EXPECT_FALSE(chooser()->Picture3->isVisible());
         EXPECT_TRUE(chooser()->File1->isVisible());
       }},
      {"Image2 the recent-folders tab", open,
       [](Stage &s) { s.home.write("home/.local/share/kestrun 2004/lastdirs.ini", (s.home.path() + "\r\n").toUtf8()); },
       [] { return click(chooser()->Image2); },
       [](Stage &s) {
         EXPECT_FALSE(chooser()->Picture2->isVisible());
         // The line break that ends the entry in lastdirs.ini must not be part of the row's text.
         EXPECT_EQ(names(chooser()->List9), QStringList{s.home.path()});
         EXPECT_TRUE(reachable(chooser()->Option3));
       }},
      {"List9 a recent folder", open,
       [](Stage &s) {
         // The file has to be in place before Image2 is clicked, as that click is what fills
         // List9.
         s.home.write("home/.local/share/kestrun 2004/lastdirs.ini", (s.home.path() + "\r\n").toUtf8());
         ASSERT_TRUE(click(chooser()->Image2));
       },
       [] { return clickRow(chooser()->List9, 0); }, [](Stage &s) { EXPECT_EQ(chooser()->dirPath(), s.home.path()); }},
      {"Command11 Cancel of the recent folders", open, [](Stage &) { ASSERT_TRUE(click(chooser()->Image2)); },
       [] { return click(chooser()->Command11); }, [](Stage &) { EXPECT_TRUE(closed()); }},
      {"List5 a favourite folder", open,
       [](Stage &s) {
         // A favourite is a .hyp file holding the folder with a closing slash, a caret and the
         // name to show. Here the row must read Pictures although the folder is called pics.
         const QString pics = QFileInfo(s.home.write("pics/a.jpg", "x")).absolutePath();
         s.home.write(QDir(s.home.path()).relativeFilePath(rt().FavoritesDir) + "/pics.hyp",
                      (pics + "/^Pictures\r\n").toUtf8());
         // The link was written after the chooser opened, so the favourites have to be filled
         // again before the row can be found.
         shell::showlnks();
       },
       [] { return clickRow(chooser()->List5, row(chooser()->List5, "Pictures")); },
       [](Stage &s) { EXPECT_EQ(chooser()->dirPath(), s.home.path() + "/pics"); }},
      {"Label3 add a favourite folder", open, nullptr, [] { return click(chooser()->Label3); },
       [](Stage &) {
         ASSERT_TRUE(Form4::loaded());
         EXPECT_TRUE(Form4::instance()->isVisible());
         EXPECT_EQ(Form4::instance()->windowTitle(), "Make a directory link");
       }},
      {"Drive2 a drive from the merge panel's pop-up", open,
       [merge](Stage &s) {
         merge(s);
         // The drive is offered to both lists because a choice in Drive2 also moves the chooser's
         // main side, and Drive1 can show the drive only if it has it.
         s.offerDrive(chooser()->Drive1);
         s.offerDrive(chooser()->Drive2);
       },
       [] { return chooseFromPopupByKeys(chooser()->Drive2, chooser()->Drive2->count() - 1); },
       [](Stage &s) {
         EXPECT_EQ(chooser()->Dir2->path(), s.home.path() + "/disk");
         EXPECT_EQ(names(chooser()->File2), QStringList{"on-disk.txt"});
         // The two sides move together: the merge panel's choice must also change the chooser's
         // own folder and drive.
         EXPECT_EQ(chooser()->dirPath(), s.home.path() + "/disk");
         EXPECT_EQ(chooser()->Drive1->drive(), s.home.path() + "/disk");
       }},
      {"Command7 add to the merge list, nothing chosen", open,
       [merge](Stage &s) {
         merge(s);
         s.script.expect("You must first select a file from the files list on the left.");
       },
       [] { return click(chooser()->Command7); }, nullptr},
      {"Command7 add to the merge list", open,
       [merge](Stage &s) {
         merge(s);
         ASSERT_TRUE(clickRow(chooser()->File2, row(chooser()->File2, "data.bin")));
       },
       [] { return click(chooser()->Command7); },
       [](Stage &) { EXPECT_EQ(names(chooser()->List7), QStringList{"data.bin"}); }},
      {"Command8 clear the merge list", open,
       [merge](Stage &s) {
         // One file is put on the list first; with an empty list the count of 0 would hold even if
         // the button did nothing.
         merge(s);
         ASSERT_TRUE(clickRow(chooser()->File2, row(chooser()->File2, "data.bin")));
         ASSERT_TRUE(click(chooser()->Command7));
       },
       [] { return click(chooser()->Command8); }, [](Stage &) { EXPECT_EQ(chooser()->List7->count(), 0); }},
      {"Command9 text merge of too few", open,
       [merge](Stage &s) {
         // Nothing is added to the merge list, so the press has to stop at the message.
         merge(s);
         s.script.expect("There are not enough files on the list to merge.");
       },
       [] { return click(chooser()->Command9); }, nullptr},
      {"Command10 yEnc merge of too few", open,
       [merge](Stage &s) {
         merge(s);
         s.script.expect("There are not enough files on the list to merge.");
       },
       [] { return click(chooser()->Command10); }, nullptr},
      {"Command12 merge help", open,
       [merge](Stage &s) {
         merge(s);
         s.script.expect("The way to add files to this list is to first select a file");
         s.script.expect("The second button from the top, 'MERGE AND DECODE CHOSEN FILES (yEnc ENCODED)'");
         s.script.expect("The third button from the top, 'CLEAR LIST OF CHOSEN FILES (NO FILE DELETING)'");
       },
       [] { return click(chooser()->Command12); }, nullptr},
      {"Command13 merge Cancel", open, merge, [] { return click(chooser()->Command13); },
       [](Stage &s) {
         EXPECT_TRUE(closed());
         EXPECT_TRUE(s.w()->Option1->isChecked());
       }},
  };
  for (const Row &r : rows) run(r);
}

namespace {

// Form4 in its link face, opened by the chooser's "Add a new favorite directory", on the work folder.
Form4 *linkMaker() { return Form4::loaded(); }
// Has the shape of an arrange step, so rows can use it directly. The folder inner is made before
// Dir1 is given its path, so the form's list already shows it.
void openLinkMaker(Stage &s) {
  ASSERT_TRUE(click(chooser()->Label3));
  ASSERT_TRUE(linkMaker());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(linkMaker()));
  QDir(s.work).mkpath("inner");
  ASSERT_TRUE(linkMaker()->Dir1->setPath(s.work));
}
// Stricter than closed(): the form has to be gone, not merely hidden.
bool linkMakerClosed() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return !linkMaker();
}
// QDir returns an empty list for a folder that does not exist, so "no links" holds whether or not
// the favourites folder has been made.
QStringList links() { return QDir(rt().FavoritesDir).entryList(QDir::Files); }
// The folder is part of the prompt, so matching it also shows that the form took the folder chosen
// in its own list.
QString linkPrompt(const QString &folder) {
  return "   Enter a Name to show for a shortcut to this directory, " + folder +
         ", in the list of Favorite directories.";
}

} // namespace

TEST(ChooserControls, FolderLinkMaker) {
  const QString open = shell::ChooserModeOpenAny;
  const Row rows[] = {
      {"Form4 Command1 Make link", open,
       [](Stage &s) {
         openLinkMaker(s);
         s.script.expectInput(linkPrompt(s.work), QString("Work"));
       },
       [] { return click(linkMaker()->Command1); },
       [](Stage &s) {
         // The typed name is used twice, as the file's name and after the caret: "Work" gives
         // Work.hyp, holding the work folder, "/^Work" and a line break.
         EXPECT_EQ(s.home.read(QDir(s.home.path()).relativeFilePath(rt().FavoritesDir) + "/Work.hyp"),
                   (s.work + "/^Work\r\n").toUtf8());
         EXPECT_GE(row(chooser()->List5, "Work"), 0); // the chooser's favourites refilled
         EXPECT_TRUE(linkMakerClosed());
       }},
      {"Form4 Command1 Make link, no name", open,
       [](Stage &s) {
         openLinkMaker(s);
         // The input box gives back no name, after which the form must explain itself, write
         // nothing and stay open.
         s.script.expectInput(linkPrompt(s.work), std::nullopt);
         s.script.expect("   You must type in a screen name for the shortcut to this directory before it can add it.");
       },
       [] { return click(linkMaker()->Command1); },
       [](Stage &) {
         EXPECT_TRUE(links().isEmpty());
         EXPECT_FALSE(linkMakerClosed());
       }},
      {"Form4 Command1 Make link, a name with a folder in it", open,
       [](Stage &s) {
         openLinkMaker(s);
         s.script.expectInput(linkPrompt(s.work), QString("../Work"));
         s.script.expect("A shortcut name can not hold a folder or \"..\": ../Work");
       },
       [] { return click(linkMaker()->Command1); },
       [](Stage &s) {
         EXPECT_TRUE(links().isEmpty());
         // The typed name climbs one folder, so an empty favourites folder is not proof enough;
         // the program's folder is looked at as well.
         EXPECT_FALSE(QFileInfo::exists(s.home.programDir() + "/Work.hyp"));
         EXPECT_FALSE(linkMakerClosed());
       }},
      {"Form4 Command2 Cancel", open, openLinkMaker, [] { return click(linkMaker()->Command2); },
       [](Stage &) {
         EXPECT_TRUE(links().isEmpty());
         EXPECT_TRUE(linkMakerClosed());
         // Cancel closes the form alone and leaves the chooser beneath it open.
         EXPECT_TRUE(chooser()->isVisible());
       }},
      {"Form4 Dir1 a folder row", open, openLinkMaker,
       [] {
         const auto found = linkMaker()->Dir1->findItems("inner", Qt::MatchEndsWith);
         return found.size() == 1 ? clickRow(linkMaker()->Dir1, linkMaker()->Dir1->row(found[0]))
                                  : ::testing::AssertionFailure() << "no row inner";
       },
       [](Stage &s) { EXPECT_EQ(linkMaker()->Dir1->path(), s.work + "/inner"); }},
      {"Form4 Drive1 a drive from its pop-up", open,
       [](Stage &s) {
         openLinkMaker(s);
         s.offerDrive(linkMaker()->Drive1);
       },
       [] { return chooseFromPopup(linkMaker()->Drive1, linkMaker()->Drive1->count() - 1); },
       [](Stage &s) { EXPECT_EQ(linkMaker()->Dir1->path(), s.home.path() + "/disk"); }},
  };
  for (const Row &r : rows) run(r);
  // The extension chooser's face waits hidden under this one.
  Stage s;
  // No folder is set on the chooser here, because openLinkMaker gives the form its own path.
  shell::OpenChooser(open);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser()));
  openLinkMaker(s);
  for (QWidget *out : std::initializer_list<QWidget *>{linkMaker()->Command3, linkMaker()->Command4, linkMaker()->Text1,
                                                       linkMaker()->Option1[1]})
    EXPECT_FALSE(reachable(out)) << out->metaObject()->className();
}

TEST(ChooserControls, WhatAModeLeavesOutOfReach) {
  Stage s;
  // Without the tab strip neither the merge panel nor the recent folders can be reached; the
  // recent list's clear option waits disabled; the link hunt lies under the favourites.
  shell::OpenChooser(shell::ChooserModeOpenArchive);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser()));
  // List1 is among these because this mode shows File1 in its place, the same split that pick
  // relies on. A failure prints only the widget's class, so several entries can give the same
  // text.
  for (QWidget *out :
       std::initializer_list<QWidget *>{chooser()->Image1, chooser()->Image2, chooser()->Command7, chooser()->Option3,
                                        chooser()->Command3, chooser()->Option1, chooser()->List1})
    EXPECT_FALSE(reachable(out)) << out->metaObject()->className();
}
