/*
 * Drives the chooser window the way a user would: a test opens it with a mode string, goes to a
 * folder under a temporary home, selects rows and calls the click handlers. The mode is also the
 * window title, and it decides what Command1_Click() does with the selection. Results are read
 * from the shared run state, the main window's labels, the disk and the recorded dialogs and
 * program starts. A closed chooser is deleted later, by a posted event, so tests that open a fresh
 * window or finish have to deliver that event themselves. A chooser that is still open is reused
 * by the next OpenChooser() call.
 */
#include "shell/cmdg.h"

#include "archive/zip_layer.h"
#include "codec/extension_chooser.h"
#include "platform/runtime.h"
#include "platform/viewer_calls.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace shell;
using namespace platform;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;
using testing_support::TempHome;

namespace {

// The two leading spaces belong to the message, which one test compares as a whole.
constexpr char NoFile[] = "  No file was selected, if you do not wish to select a file, click on the Cancel button.";

QStringList rows(const QListWidget *list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

class ChooserTest : public ::testing::Test {
protected:
  void SetUp() override {
    main.emplace();
    platform::rt().ProgramDir = home.programDir();
    platform::rt().TempDir = platform::rt().ProgramDir + "/temp";
    platform::rt().NewArchivesDir = platform::rt().ProgramDir + "/New ZIP or HTX files";
    platform::rt().FavoritesDir = platform::rt().ProgramDir + "/favori~1";
    platform::rt().ProgramParentDir = QFileInfo(platform::rt().ProgramDir).path();
    // The folders must exist before a chooser opens, since some modes start in NewArchivesDir and
    // the temp and favourites folders are read by handlers.
    for (const QString &dir : {platform::rt().TempDir, platform::rt().NewArchivesDir, platform::rt().FavoritesDir})
      QDir().mkpath(dir);
    work = home.path() + "/work";
    QDir().mkpath(work);
    oldCwd = QDir::currentPath();
    // Several modes start in the current folder, so it is moved into the temporary home. The old
    // one is kept because it has to be restored before that home goes away.
    QDir::setCurrent(work);
  }
  void TearDown() override {
    // Windows are closed first, then their deferred deletes are delivered, and only then is the
    // main window destroyed. Another order would leave a chooser alive without its main window.
    CloseChooser();
    viewer::CloseViewerFrame(); // a PICS file opens the viewer
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(oldCwd);
    main.reset();
  }
  // A file in the work folder (or under it).
  QString file(const QString &relative, const QByteArray &bytes = "data") {
    // Returns the path of the written file, which the anti-virus tests compare with the started
    // program and its argument.
    return home.write("work/" + relative, bytes);
  }
  cmdg *open(const QString &mode) {
    OpenChooser(mode);
    return LoadedChooser();
  }
  // Closed now or by the next deferred delete.
  static bool closed() { return LoadedChooser() == nullptr; }

  TempHome home;
  std::optional<testing_support::MainWindow> main;
  ScriptedDialogs dialogs;
  RecordingLauncher launcher;
  QString work, oldCwd;
};

// Walks through the modes as a table: where the chooser starts, which files its pattern lets
// through and which controls it shows.
TEST_F(ChooserTest, EachModeSetsUpItsWindow) {
  home.write("home/.local/share/kestrun 2004/New ZIP or HTX files/book.HTX", "z");
  home.write("home/.local/share/kestrun 2004/New ZIP or HTX files/notes", "n");
  file("page.htm");
  file("prog.exe");
  // The field tall stands for a folder list that is higher than the file list. The other flags say
  // whether the tab strip, List1 and the favourites area are shown.
  struct Case {
    QString mode;
    QString folder;
    QStringList files;
    bool tabs, list1, favorites, tall;
  };
  const QString archives = platform::rt().NewArchivesDir;
  // The archive mode lists book.HTX but not notes, so its pattern ignores case and filters by
  // extension. The two modes after it start in the same folder and list both files. The anti-virus
  // mode leaves out page.htm.
  const Case cases[] = {
      {"Select a ZIP or HTX file to open or view", archives, {"book.HTX"}, false, false, true, true},
      {"Select a file to open, view or decode", archives, {"book.HTX", "notes"}, true, false, true, true},
      {"Select a file to decode", archives, {"book.HTX", "notes"}, true, false, true, true},
      {"Add files to zip", work, {"page.htm", "prog.exe"}, false, true, true, false},
      {"Select the anti-virus program you wish to use", work, {"prog.exe"}, false, false, true, false},
      {"Select files to copy into a new ZIP file", work, {"page.htm", "prog.exe"}, false, true, true, false},
      {"Create a UUE encoded file", work, {"page.htm", "prog.exe"}, false, false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode.toStdString());
    cmdg *w = open(c.mode);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), c.mode);
    EXPECT_EQ(platform::rt().ChooserMode, c.mode);
    EXPECT_EQ(w->dirPath(), c.folder);
    EXPECT_EQ(platform::rt().ChooserDirPrefix, c.folder + "/");
    EXPECT_EQ(rows(w->File1), c.files);
    // List1 is filled with the same names as File1 even in the modes that hide it.
    EXPECT_EQ(rows(w->List1), c.files);
    EXPECT_EQ(!w->Image1->isHidden(), c.tabs);
    EXPECT_EQ(!w->Image2->isHidden(), c.tabs);
    EXPECT_EQ(!w->Line6->isHidden(), c.tabs);
    EXPECT_EQ(!w->List1->isHidden(), c.list1);
    EXPECT_EQ(!w->Picture1->isHidden(), c.favorites);
    EXPECT_EQ(w->Dir1->height() > w->File1->height(), c.tall);
    // Without this the next round would get the same window back and skip the steps that choose
    // its starting folder.
    CloseChooser();
  }
}

// This mode ignores the current folder and starts at the root. The prefix must then be "/" and not
// "//", as it is joined directly to file names.
TEST_F(ChooserTest, HtxCopyModeStartsAtTheRootWithTheLinkHuntArea) {
  cmdg *w = open(ChooserModeCopyToHtx);
  EXPECT_EQ(w->dirPath(), "/");
  EXPECT_EQ(platform::rt().ChooserDirPrefix, "/");
  EXPECT_TRUE(w->Picture1->isHidden());
  EXPECT_FALSE(w->List1->isHidden());
  EXPECT_EQ(w->filePattern(), "*.htm;*.html");
}

// The edition is set before opening because the lines are shown or hidden as the window is set up.
// In the mode table the same decode mode shows Line6.
TEST_F(ChooserTest, TrunvelDecodeModeKeepsLine6Hidden) {
  platform::rt().Edition = Trunvel;
  cmdg *w = open(ChooserModeDecode);
  EXPECT_FALSE(w->Line1->isHidden());
  EXPECT_TRUE(w->Line6->isHidden());
}

TEST_F(ChooserTest, OpenModesMakeTheChosenFileCurrent) {
  for (const QString &mode : {ChooserModeOpenArchive, ChooserModeOpenAny, ChooserModeDecode}) {
    SCOPED_TRACE(mode.toStdString());
    // Written before the chooser opens so that the first listing already holds it. The mixed case
    // of the extension must not matter.
    home.write("home/.local/share/kestrun 2004/New ZIP or HTX files/report.Zip", "PK");
    // A password left from an earlier archive must be cleared when another file becomes current,
    // so one is set again in each round.
    platform::rt().ArchivePassword = "secret";
    cmdg *w = open(mode);
    w->selectFiles({"report.Zip"});
    w->Command1_Click();
    EXPECT_TRUE(closed());
    EXPECT_EQ(platform::rt().CurrentFileDir, platform::rt().NewArchivesDir);
    EXPECT_EQ(platform::rt().CurrentFileName, "report.Zip");
    EXPECT_TRUE(platform::rt().ArchivePassword.isEmpty());
  }
}

// Checks the whole way from the main window's first option through the chooser and back to its
// labels.
TEST_F(ChooserTest, FirstMainOptionChoosesTheCurrentFile) {
  const QString archives = platform::rt().NewArchivesDir;
  home.write("home/.local/share/kestrun 2004/New ZIP or HTX files/report.Zip", "PK");
  home.write("home/.local/share/kestrun 2004/New ZIP or HTX files/book.htx.bak", "b");
  struct Case {
    QString name;
    bool third;
  };
  // Only the last extension counts: book.htx.bak contains ".htx" but is not an archive, so the
  // third option stays hidden for it.
  for (const Case &c : {Case{"report.Zip", true}, Case{"book.htx.bak", false}}) {
    SCOPED_TRACE(c.name.toStdString());
    (*main)->ResetMainOptions();
    (*main)->Opt_Click(1);
    cmdg *w = LoadedChooser();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), ChooserModeOpenAny);
    EXPECT_EQ(w->dirPath(), archives);
    w->selectFiles({c.name});
    w->Command1_Click();
    EXPECT_TRUE(closed());
    EXPECT_EQ((*main)->apt[1]->text(), "Decode/open " + c.name);
    EXPECT_EQ((*main)->apt[2]->text(), "Virus Scan " + c.name);
    EXPECT_EQ(!(*main)->apt[3]->isHidden(), c.third);
    EXPECT_EQ((*main)->Label3->text(), archives + "/" + c.name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The name is stored before the contents are checked, so it stays in the run state although the
// main window shows no path.
TEST_F(ChooserTest, EmptyChosenFileIsReportedAndTheChooserCloses) {
  file("empty.txt", "");
  cmdg *w = open(ChooserModeOpenAny);
  w->setDirPath(work);
  w->selectFiles({"empty.txt"});
  dialogs.expect("This file has no contents");
  w->Command1_Click();
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_TRUE(closed());
  EXPECT_EQ(platform::rt().CurrentFileName, "empty.txt");
  EXPECT_TRUE((*main)->Label3->text().isEmpty());
}

// Covers the modes that need one selected file. Each must give its own message, stay open, and
// leave the run state and the program launcher untouched.
TEST_F(ChooserTest, MissingSelectionsKeepTheChooserOpen) {
  file("a.txt");
  struct Case {
    QString mode;
    const char *message;
  };
  const Case cases[] = {
      {ChooserModeOpenAny, NoFile},   {ChooserModeOpenArchive, NoFile},
      {ChooserModeDecode, NoFile},    {ChooserModeAntivirus, "You did not select a program name."},
      {ChooserModeEncodeUue, NoFile}, {ChooserModeEncodeMime, NoFile},
      {ChooserModeEncodeXxe, NoFile}, {ChooserModeEncodeYenc, NoFile},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode.toStdString());
    // Cleared in each round so that a handler which stored something before checking the selection
    // would be noticed.
    platform::rt().CurrentFileName.clear();
    platform::rt().ChooserEncodingKind = 0;
    cmdg *w = open(c.mode);
    w->setDirPath(work);
    // A row that was clicked and then deselected does not count.
    w->File1->setCurrentRow(0);
    // clearSelection() leaves the current row in place, so this tells a test of the selection from
    // a test of the current row.
    w->File1->clearSelection();
    dialogs.expect(c.message);
    w->Command1_Click();
    // The whole text is compared here, while the scripted expectation is also met by a part of a
    // message.
    EXPECT_EQ(dialogs.messages().back().text, c.message);
    EXPECT_EQ(LoadedChooser(), w);
    EXPECT_TRUE(platform::rt().CurrentFileName.isEmpty());
    EXPECT_EQ(platform::rt().ChooserEncodingKind, 0);
    EXPECT_TRUE(launcher.calls.empty());
    CloseChooser();
  }
  EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(ChooserTest, EncodeModesStoreTheirKind) {
  file("photo.jpg");
  const std::pair<QString, int> cases[] = {
      {ChooserModeEncodeUue, 1}, {ChooserModeEncodeMime, 2}, {ChooserModeEncodeXxe, 4}};
  for (const auto &[mode, kind] : cases) {
    SCOPED_TRACE(mode.toStdString());
    // Zero is none of the expected kinds, so a value left over from the previous mode cannot pass
    // for the new one.
    platform::rt().ChooserEncodingKind = 0;
    cmdg *w = open(mode);
    w->selectFiles({"photo.jpg"});
    dialogs.expect("Done.");
    w->Command1_Click();
    EXPECT_EQ(platform::rt().ChooserEncodingKind, kind);
    CloseChooser();
  }
}

TEST_F(ChooserTest, PicsFileEmptiesOnlyTheProgramsTempFolder) {
  // One picture "new.jpg" of three bytes, without thumbnails.
  file("photos.PICS", "PICS_1.1.03.xyz:TAMRELLPICSTAGXX:new" + QByteArray("Happynew.jpg^3").leftJustified(300, '@'));
  // A picture beside the chosen file must survive, while the two old pictures in the temp folder
  // must go. Together they show which folder gets emptied.
  file("mine.jpg");
  home.write("home/.local/share/kestrun 2004/temp/old1.jpg", "1");
  home.write("home/.local/share/kestrun 2004/temp/old2.bmp", "2");
  cmdg *w = open(ChooserModeOpenAny);
  w->setDirPath(work);
  w->selectFiles({"photos.PICS"});
  w->Command1_Click();
  EXPECT_TRUE(closed());
  // The list must equal this one name: the unpacked picture is there and both old files are gone.
  EXPECT_EQ(QDir(platform::rt().TempDir).entryList(QDir::Files), QStringList{"new.jpg"});
  EXPECT_TRUE(QFile::exists(work + "/mine.jpg"));
  EXPECT_TRUE(QFile::exists(work + "/photos.PICS"));
  EXPECT_EQ(platform::rt().CurrentFileDir, work);
  EXPECT_EQ(platform::rt().CurrentFileName, "photos.PICS");
}

// With the temp folder gone there is nothing to empty. The current folder is the work folder, so a
// cleanup that fell back to a relative path would remove mine.jpg.
TEST_F(ChooserTest, PicsFileWithoutTempFolderDeletesNothing) {
  file("photos.pics");
  file("mine.jpg");
  QDir(platform::rt().TempDir).removeRecursively();
  cmdg *w = open(ChooserModeOpenAny);
  w->setDirPath(work);
  w->selectFiles({"photos.pics"});
  dialogs.expect("This is not a valid PICS file"); // an empty file
  w->Command1_Click();
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_TRUE(QFile::exists(work + "/mine.jpg"));
  EXPECT_TRUE(QFile::exists(work + "/photos.pics"));
}

TEST_F(ChooserTest, AntivirusModeStoresTheProgramAndStartsItWithTheFile) {
  const QString scanner = file("tools/scan.exe", "#!");
  // The folder name contains a space, so the test also shows that the path reaches the program as
  // one argument and is not split.
  const QString mail = file("mail box/msg.mim");
  // The file to scan comes from the run state, not from the chooser, whose selection is the
  // scanner itself.
  platform::rt().CurrentFileDir = work + "/mail box";
  platform::rt().CurrentFileName = "msg.mim";
  cmdg *w = open(ChooserModeAntivirus);
  w->setDirPath(work + "/tools");
  w->selectFiles({"scan.exe"});
  w->Command1_Click();
  EXPECT_TRUE(closed());
  EXPECT_EQ(home.read("home/.local/share/kestrun 2004/antivir.dat"), (scanner + "\r\n").toUtf8());
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].program, scanner);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{mail});
}

TEST_F(ChooserTest, AntivirusStartThatFailsIsReported) {
  file("scan.exe");
  file("msg.mim");
  platform::rt().CurrentFileDir = work;
  platform::rt().CurrentFileName = "msg.mim";
  // Makes the recorded start report failure. The chooser still has to close after the message.
  launcher.succeed = false;
  cmdg *w = open(ChooserModeAntivirus);
  w->setDirPath(work);
  w->selectFiles({"scan.exe"});
  dialogs.expect("could not be started");
  w->Command1_Click();
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_TRUE(closed());
}

// One window per mode goes through three additions: a new name, a mix of new and known names, and
// a known name from another folder. Names are compared without their folder.
TEST_F(ChooserTest, CopyModesSkipNamesAlreadyChosen) {
  file("one/a.htm");
  file("one/b.htm");
  file("two/a.htm");
  for (const QString &mode : {ChooserModeCopyToZip, ChooserModeCopyToHtx}) {
    SCOPED_TRACE(mode.toStdString());
    cmdg *w = open(mode);
    w->setDirPath(work + "/one");
    w->selectFiles({"b.htm"});
    (*main)->FilesToCompress.clear();
    (*main)->Label4->clear();
    (*main)->Label12->clear();
    // The message and the labels follow from the last selected row being new, which is why this
    // first round with one new file shows them all.
    dialogs.expect("This file was just added to the list.\nYou have selected a total of 1 files");
    w->Command1_Click();
    EXPECT_EQ(w->Command2->text(), "Done");
    EXPECT_EQ(rows(w->List2), QStringList{"b.htm"});
    EXPECT_EQ((*main)->FilesToCompress.paths(), QStringList{work + "/one/b.htm"});
    EXPECT_EQ((*main)->Label4->text(), "Step Four - Copy files into the zip file and compress them.");
    EXPECT_EQ((*main)->Label12->text(), "1 files");
    // The selection is cleared after adding, so a second click does not offer the same rows again.
    EXPECT_TRUE(w->List1->selectedItems().isEmpty());

    // a.htm is new, b.htm was chosen: a.htm is added, the last row was skipped, no message.
    w->Command2->setText("Cancel");
    (*main)->Label4->clear();
    w->selectFiles({"a.htm", "b.htm"});
    w->Command1_Click();
    EXPECT_EQ(rows(w->List2), QStringList({"b.htm", "a.htm"}));
    EXPECT_EQ((*main)->FilesToCompress.names(), QStringList({"b.htm", "a.htm"}));
    // The caption and labels were reset by hand above. They stay that way because the last row,
    // b.htm, was already chosen, even though a.htm was added before it. That is also why the count
    // still reads "1 files" with two names in the list.
    EXPECT_EQ(w->Command2->text(), "Cancel");
    EXPECT_EQ((*main)->Label12->text(), "1 files");
    EXPECT_TRUE((*main)->Label4->text().isEmpty());

    // The same name from another folder counts as chosen.
    w->setDirPath(work + "/two");
    w->selectFiles({"a.htm"});
    w->Command1_Click();
    // The file two/a.htm is a different file from one/a.htm, but only the bare name counts, so the
    // list does not grow.
    EXPECT_EQ(rows(w->List2), QStringList({"b.htm", "a.htm"}));
    EXPECT_EQ(LoadedChooser(), w);
    EXPECT_TRUE(dialogs.allAnswered());

    // "Done" returns to the create panel with "Next >" as the default button.
    w->Command2_Click();
    EXPECT_TRUE(closed());
    EXPECT_TRUE((*main)->Command1->isDefault());
    (*main)->Command1->setDefault(false);
  }
}

// Opening again while the chooser is loaded keeps the window, its folder and its chosen files.
// Even a change of mode only gives it the new title and leaves List2 alone.
TEST_F(ChooserTest, SecondOpenSkipsTheLoadSteps) {
  file("sub/x.htm");
  cmdg *w = open(ChooserModeCopyToZip);
  w->setDirPath(work + "/sub");
  w->selectFiles({"x.htm"});
  dialogs.expect("This file was just added");
  w->Command1_Click();
  // Moves the current folder away, so a second run of the starting steps would show up as a
  // changed folder.
  QDir::setCurrent(home.path());

  OpenChooser(ChooserModeCopyToZip);
  EXPECT_EQ(LoadedChooser(), w);
  EXPECT_EQ(w->dirPath(), work + "/sub"); // not sent back to the current folder
  EXPECT_EQ(rows(w->List2), QStringList{"x.htm"});
  EXPECT_EQ(w->Command2->text(), "Done");

  OpenChooser(ChooserModeCopyToHtx);
  EXPECT_EQ(LoadedChooser(), w);
  EXPECT_EQ(w->windowTitle(), ChooserModeCopyToHtx);
  EXPECT_EQ(rows(w->List2), QStringList{"x.htm"});
}

// The names come from List1 alone: b.txt is selected only in File1 and is left out. The rows are
// selected last to first, yet the result follows the list order.
TEST_F(ChooserTest, AddModeHandsOverTheListSelection) {
  file("a.txt");
  file("b.txt");
  file("c.txt");
  cmdg *w = open(ChooserModeAddToArchive);
  w->List1->item(2)->setSelected(true);
  w->List1->item(0)->setSelected(true);
  w->File1->item(1)->setSelected(true);
  const ChooserSelection s = GetChooserSelection();
  EXPECT_EQ(s.dirPrefix, work + "/");
  EXPECT_EQ(s.names, QStringList({"a.txt", "c.txt"}));
}

TEST_F(ChooserTest, AddModeAddsTheChosenFilesToTheOpenArchive) {
  const QString extra = file("archive/extra.txt", "e");
  file("a.txt", "a");
  file("b.txt", "b");
  file("c.txt", "c");
  // These must be set before the archive is made, because AddMainListToZip() is given only the
  // files to add and takes the archive from the run state.
  platform::rt().CurrentFileDir = work + "/archive";
  platform::rt().CurrentFileName = "box.zip";
  platform::rt().WorkDir = work + "/extracted";
  QDir().mkpath(platform::rt().WorkDir);
  // Creates box.zip with one entry, so that the later count of 3 stands for extra.txt plus a.txt
  // and c.txt.
  ASSERT_TRUE(archive::AddMainListToZip({extra}));
  cmdg *w = open(ChooserModeAddToArchive);
  w->setDirPath(work);
  w->List1->item(0)->setSelected(true);
  w->List1->item(2)->setSelected(true);
  w->Command1_Click();
  EXPECT_TRUE(closed());
  archive::ListZipIntoBrowser();
  EXPECT_EQ(archive::browserLists().List1.count(), 3);
  // The added files are also copied to the work folder of the open archive, while b.txt, which was
  // not selected, must not be.
  EXPECT_TRUE(QFile::exists(platform::rt().WorkDir + "/a.txt"));
  EXPECT_TRUE(QFile::exists(platform::rt().WorkDir + "/c.txt"));
  EXPECT_FALSE(QFile::exists(platform::rt().WorkDir + "/b.txt"));
}

// The argument is a horizontal position on the tab strip: 3000 opens the merge panel and 100
// closes it. At the right end, 5590 and 5600, the panel keeps whichever state it had.
TEST_F(ChooserTest, TabStripShowsAndHidesTheMergePanel) {
  cmdg *w = open(ChooserModeOpenAny);
  w->Picture2->hide();
  w->Image1_MouseDown(3000);
  EXPECT_FALSE(w->Picture2->isHidden());
  EXPECT_FALSE(w->Picture3->isHidden());
  w->Image1_MouseDown(5600); // right end: the merge panel stays
  EXPECT_FALSE(w->Picture3->isHidden());
  w->Image1_MouseDown(100);
  EXPECT_TRUE(w->Picture3->isHidden());
  w->Image1_MouseDown(5590);
  EXPECT_TRUE(w->Picture3->isHidden());
}

TEST_F(ChooserTest, OneClickOnAFolderRowEntersIt) {
  QDir(work).mkpath("inner/deeper");
  cmdg *w = open(ChooserModeOpenAny);
  w->setDirPath(work + "/inner");
  // Rows are matched by their ending because they may be indented, and the leading space in "
  // inner" makes it match a whole name. The ASSERT leaves only this lambda, not the test.
  auto clickRow = [w](const QString &text) {
    const QList<QListWidgetItem *> found = w->Dir1->findItems(text, Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // The row has to be scrolled into view first, or its rectangle would lie outside the viewport
    // that receives the click.
    w->Dir1->scrollToItem(found[0]);
    QTest::mouseClick(w->Dir1->viewport(), Qt::LeftButton, {}, w->Dir1->visualItemRect(found[0]).center());
  };
  clickRow("deeper");
  EXPECT_EQ(w->dirPath(), work + "/inner/deeper");
  EXPECT_EQ(platform::rt().ChooserDirPrefix, work + "/inner/deeper/");
  clickRow(" inner");
  EXPECT_EQ(w->dirPath(), work + "/inner");
  EXPECT_EQ(platform::rt().ChooserDirPrefix, work + "/inner/");
  clickRow(" work");
  EXPECT_EQ(w->dirPath(), work);

  // A drive change goes to that volume's root.
  const int rootRow = w->Drive1->findText("/");
  // findText() returns -1 when there is no such entry, and selecting that would clear the combo
  // box.
  ASSERT_GE(rootRow, 0);
  w->Drive1->setCurrentIndex(rootRow);
  w->Drive1_Change();
  EXPECT_EQ(w->dirPath(), "/");
  EXPECT_EQ(platform::rt().ChooserDirPrefix, "/");

  // A folder that is gone leaves the view where it was.
  EXPECT_FALSE(w->setDirPath(work + "/missing"));
  EXPECT_EQ(w->dirPath(), "/");
}

TEST_F(ChooserTest, PatternOptionsRereadBothLists) {
  file("a.htm");
  file("b.HTML");
  file("c.txt");
  file("README");
  cmdg *w = open(ChooserModeCopyToHtx);
  w->setDirPath(work);
  w->Option2_Click();
  // README is listed although it has no extension. It comes after c.txt, so the sort ignores case;
  // a plain byte order would put it first.
  EXPECT_EQ(rows(w->File1), QStringList({"a.htm", "b.HTML", "c.txt", "README"}));
  // The pattern applies to both lists, and they have to stay equal after each change.
  EXPECT_EQ(rows(w->List1), rows(w->File1));
  w->Option1_Click();
  EXPECT_EQ(rows(w->File1), QStringList({"a.htm", "b.HTML"}));
  EXPECT_EQ(rows(w->List1), rows(w->File1));
}

// A press on the list reads the folder again. The new a.txt moves c.txt from row 1 to row 2, so
// restoring the row number would silently choose b.txt. The selection is therefore restored by
// name.
TEST_F(ChooserTest, RereadOnPressKeepsTheChosenFileByName) {
  file("b.txt");
  file("c.txt");
  cmdg *w = open(ChooserModeOpenAny);
  w->setDirPath(work);
  w->selectFiles({"c.txt"});
  file("a.txt"); // appears above the chosen row
  w->File1_MouseDown();
  EXPECT_EQ(rows(w->File1), QStringList({"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(w->currentFileRow(), "c.txt");
  w->Command1_Click();
  EXPECT_EQ(platform::rt().CurrentFileName, "c.txt");
}

TEST_F(ChooserTest, CancelAndUnknownCaptions) {
  file("a.txt");
  cmdg *w = open(ChooserModeOpenAny);
  // Replaces the mode string with one that no handler knows, so Command1_Click() finds no branch
  // to run and the window stays open.
  w->setCaption("Something else");
  w->selectFiles({"a.txt"});
  w->Command1_Click(); // no mode: nothing beyond the first steps
  EXPECT_EQ(LoadedChooser(), w);
  EXPECT_TRUE(platform::rt().CurrentFileName.isEmpty());
  w->Command2_Click();
  EXPECT_TRUE(closed());
  // Cancelling from here must not make the main window's Next button the default, as leaving the
  // copy modes does.
  EXPECT_FALSE((*main)->Command1->isDefault());
  EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(ChooserTest, ClickOnAScrolledListChoosesTheRowUnderThePointer) {
  // The numbers are padded to three digits so that the sorted order equals the numeric order and
  // row 250 is f250.txt. Three hundred rows make sure that the list has to scroll.
  for (int i = 0; i < 300; ++i) file(QStringLiteral("f%1.txt").arg(i, 3, 10, QChar('0')));
  cmdg *w = open(ChooserModeOpenAny);
  w->setDirPath(work);
  QListWidgetItem *target = w->File1->item(250);
  w->File1->scrollToItem(target);
  // The rectangle is taken after scrolling, since it is given in viewport coordinates and changes
  // with the scroll position.
  const QPoint at = w->File1->visualItemRect(target).center();
  QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(w->currentFileRow(), "f250.txt");
}

} // namespace

TEST_F(ChooserTest, BackToTheMainWindowEnterPressesNext) {
  swit *w = main->get();
  w->show();
  // Focus and key events need a window that is really on screen, so the test waits for that before
  // it sends Enter.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->ShowCreatePanel();
  ReturnToMainWindow(true);
  EXPECT_TRUE(w->Command1->isDefault());
  QSignalSpy next(w->Command1, &QPushButton::clicked);
  // Enter wherever the focus is in the window, not only on the button.
  w->Text2->setFocus();
  QTest::keyClick(w->Text2, Qt::Key_Return);
  EXPECT_EQ(next.count(), 1);
}

// Follows the two folder lists of the chooser: favourites read from link files, and recent folders
// read from lastdirs.ini.
TEST_F(ChooserTest, FavouriteAndRecentFoldersTabs) {
  const QString pics = home.path() + "/Pics";
  QDir().mkpath(pics);
  home.write("home/Albums/keep", "x");
  const QString links = platform::rt().FavoritesDir;
  // Each link file holds a folder, then "/^", then the name to show. The path is made relative
  // because home.write() takes paths below the temporary home.
  home.write(QDir(home.path()).relativeFilePath(links) + "/pics.hyp", (pics + "/^Pictures\r\n").toUtf8());
  home.write(QDir(home.path()).relativeFilePath(links) + "/gone.hyp", (home.path() + "/Gone/^Gone\r\n").toUtf8());
  // A leading "!" in a link stands for this folder, so "!/Albums" leads to the Albums folder
  // written above.
  platform::rt().WindowsDir = home.path() + "/home";
  home.write(QDir(home.path()).relativeFilePath(links) + "/albums", "!/Albums/^Albums\r\n");
  cmdg *w = open(ChooserModeOpenAny);
  // List5 shows names and List6 holds the folders in the same rows, so row 1 is Pictures in one
  // and its path in the other. The link to Gone is left out because that folder does not exist.
  EXPECT_EQ(rows(w->List5), (QStringList{"Albums", "Pictures"}));
  EXPECT_EQ(rows(w->List6), (QStringList{home.path() + "/home/Albums", pics}));
  w->List5_Click(1);
  EXPECT_EQ(w->dirPath(), pics);

  // Select records the folder first; the tab shows whole lines, commas and all.
  const QString recent = platform::rt().ProgramDir + "/lastdirs.ini";
  QFile::remove(recent);
  // One line contains a comma. If lines were split at commas, the list would have more than the
  // three rows expected below.
  home.write(QDir(home.path()).relativeFilePath(recent), "/My Files, 2003\r\n" + pics.toLower().toUtf8() + "\r\n");
  file("a.txt");
  w->setDirPath(work);
  w->selectFiles({"a.txt"});
  w->Command1_Click();
  // Delivers the delete of the old chooser so that the next open builds a new window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = open(ChooserModeOpenAny);
  w->setDirPath(pics);
  w->Image2_Click();
  EXPECT_TRUE(w->Picture2->isHidden());
  // The folder used last is put in front of the two lines that were already in the file.
  EXPECT_EQ(rows(w->List9).first(), work);
  EXPECT_EQ(rows(w->List9).size(), 3);
  EXPECT_EQ(rows(w->List9)[1], "/My Files, 2003");
  EXPECT_TRUE(w->Option3->isEnabled());
  w->List9_Click(0);
  EXPECT_EQ(w->dirPath(), work);
  EXPECT_FALSE(w->Picture2->isHidden());

  // Clears the list and removes its file, then switches the option off, as there is nothing left
  // to clear.
  w->Option3_Click();
  EXPECT_FALSE(w->Option3->isChecked());
  EXPECT_FALSE(w->Option3->isEnabled());
  EXPECT_EQ(w->List9->count(), 0);
  EXPECT_FALSE(QFile::exists(recent));
  w->Option3_Click(); // an empty list: nothing changes
  EXPECT_FALSE(QFile::exists(recent));
  w->Image2_Click(); // the tab makes the file again
  EXPECT_TRUE(QFile::exists(recent));
  EXPECT_FALSE(w->Option3->isEnabled());
}

// The typed name becomes the name of a link file in the favourites folder, so it must be a plain
// file name. The test goes through refused names, a new link, a replaced link and a cancel.
TEST_F(ChooserTest, MakeLinkAddsOrReplacesAFavouriteFolderUnderAPlainName) {
  const QString pics = home.path() + "/Pics", albums = home.path() + "/Albums";
  QDir().mkpath(pics);
  QDir().mkpath(albums);
  cmdg *w = open(ChooserModeOpenAny);
  EXPECT_EQ(w->List5->count(), 0);
  w->Label3_MouseUp();
  ASSERT_TRUE(Form4::loaded());
  Form4 *f = Form4::instance();
  EXPECT_EQ(f->windowTitle(), "Make a directory link");
  EXPECT_EQ(f->Command1->text(), "Make link");
  EXPECT_TRUE(f->Dir1->isVisible());
  EXPECT_FALSE(f->Frame1->isVisible());
  ASSERT_TRUE(f->Dir1->setPath(pics));

  // Refused answers leave the window open and write nothing.
  const QString mustType = "   You must type in a screen name for the shortcut to this directory before it can add it.";
  const struct {
    // An empty optional stands for Cancel in the input box. It must lead to the same message as an
    // empty name.
    std::optional<QString> answer;
    QString message;
  } refused[] = {{std::nullopt, mustType},
                 {QString(), mustType},
                 {"../Outside", "can not hold a folder"},
                 {"sub/Name", "can not hold a folder"},
                 {"..", "can not hold a folder"}};
  for (const auto &r : refused) {
    dialogs.expectInput("   Enter a Name to show for a shortcut to this directory, " + pics +
                            ", in the list of Favorite directories.",
                        r.answer);
    dialogs.expect(r.message);
    f->Command1_Click();
    EXPECT_TRUE(Form4::loaded()) << r.answer.value_or("<cancel>").toStdString();
  }
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_EQ(QDir(platform::rt().FavoritesDir).entryList(QDir::Files), QStringList());
  // The favourites folder lies directly in the program folder, so "../Outside" would have produced
  // exactly this file.
  EXPECT_FALSE(QFile::exists(platform::rt().ProgramDir + "/Outside.hyp"));
  EXPECT_EQ(dialogs.inputs().back().title, "Enter name for the shortcut");

  dialogs.expectInput("Enter a Name", QString("Pictures"));
  f->Command1_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Form4::loaded());
  // The written line has the same form that the favourites list reads: folder, "/^", name and a
  // line end.
  EXPECT_EQ(home.read(QDir(home.path()).relativeFilePath(platform::rt().FavoritesDir) + "/Pictures.hyp"),
            (pics + "/^Pictures\r\n").toUtf8());
  EXPECT_EQ(rows(w->List5), QStringList{"Pictures"});
  EXPECT_EQ(rows(w->List6), QStringList{pics});

  // The same name again replaces the link.
  w->Label3_MouseUp();
  // The window was deleted after the first link, so a new one is made and its folder has to be set
  // again.
  ASSERT_TRUE(Form4::instance()->Dir1->setPath(albums));
  dialogs.expectInput("Enter a Name", QString("Pictures"));
  Form4::instance()->Command1_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // There is still one row, now leading to the other folder: the name identifies a link, and using
  // it again overwrites its file.
  EXPECT_EQ(rows(w->List5), QStringList{"Pictures"});
  EXPECT_EQ(rows(w->List6), QStringList{albums});

  // Cancel closes the window and makes nothing.
  w->Label3_MouseUp();
  Form4::instance()->Command2_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Form4::loaded());
  EXPECT_EQ(QDir(platform::rt().FavoritesDir).entryList(QDir::Files), QStringList{"Pictures.hyp"});
}
