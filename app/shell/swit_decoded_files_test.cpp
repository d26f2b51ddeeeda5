// The decoded-files panel as a user drives it, one handler at a time: rename, erase, virus check,
// help, exit, and the opener with its warnings, deletion offer and the guide. What renaming and
// opening decide is tested in codec/decoded_files_test.cpp.
#include "codec/decoded_files.h"
#include "codec/extension_chooser.h"
#include "codec/trouble_guide.h"
#include "platform/runtime.h"
#include "shell/cmdg.h"
#include "shell/procedures.h"
#include "shell/swit.h"
#include "testsupport/mail_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testing_support;
using platform::Answer;

namespace {

// Whether the guide is open; closes it, so the next look starts afresh.
bool takeGuide() {
  // Null when no guide is loaded, and deleting null does nothing. Visibility is read before the
  // delete, and a guide that is loaded but hidden counts as not open.
  Form3 *g = Form3::loaded();
  const bool shown = g && g->isVisible();
  delete g;
  return shown;
}

// Works with two folders: the mail folder, where the decoded files are, and a second one that
// becomes the current folder and holds a decoy of the same name. A handler that looked a row's
// name up in the current folder would touch the decoy, so tests check both copies.
class Panel : public MailFolderTest {
protected:
  // The base class runs first, because the mail folder and the temporary home used here are its
  // own.
  void SetUp() override {
    MailFolderTest::SetUp();
    decoded = mail;
    // Writing a file creates the folder around it; absolutePath then gives that folder, not the
    // file.
    elsewhere = QFileInfo(home.write("other/.keep", "")).absolutePath();
    // undec normally sets this path. These tests skip the decode, so the encoded file is put in
    // place by hand for the deletion offer.
    platform::rt().EncodedFilePath = put("message.eml", "encoded text");
  }
  void TearDown() override {
    shell::CloseChooser();
    // Objects released with deleteLater wait for an event loop, which does not run here. Sending
    // the deferred deletes destroys them before the base class takes its own state down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MailFolderTest::TearDown();
  }

  // A decode that wrote name with bytes into the mail folder; the row is then selected and
  // the current folder moved elsewhere, holding a file of the same name.
  void decodedFile(const QString &name, const QByteArray &bytes) {
    // The snapshot must be taken before the file is written: ListNewFiles reports what was not
    // there at that moment.
    w->SnapshotDirectory(decoded);
    put(name, bytes);
    for (const QString &n : w->ListNewFiles()) w->ShowDecodedFiles(n);
    home.write("other/" + name, "decoy");
    // Done after the rows exist, so each handler under test runs with a current folder that
    // differs from the file's own.
    QDir::setCurrent(elsewhere);
    select(name);
  }
  void select(const QString &name) {
    auto found = w->List3->findItems(name, Qt::MatchExactly);
    // Exactly one match is required, so a row left over from an earlier step under the same name
    // fails here. The failure leaves this helper, not the test.
    ASSERT_EQ(found.size(), 1);
    // Makes the row current and selects it as well; the handlers need both.
    w->List3->setCurrentItem(found[0]);
  }

  QString decoded, elsewhere;
};

// Covers a rename that works, a name that is refused and a click without a selection.
TEST_F(Panel, RenameActsOnTheDecodedFile) {
  decodedFile("a.dat", "data");
  script.expectInput("   Enter a new name for the file called a.dat", QString("photo.jpg"));
  w->Command5_Click();
  // The recorded text puts the box's title before its message, so this checks both at once.
  EXPECT_EQ(script.shown().last(), "Rename a.dat:    Enter a new name for the file called a.dat");
  EXPECT_EQ(rows(), QStringList{"photo.jpg"});
  EXPECT_TRUE(QFile::exists(inMail("photo.jpg")));
  EXPECT_FALSE(QFile::exists(inMail("a.dat")));
  EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath("a.dat"))); // the decoy stays

  // A name that points out of the folder is refused with a message, and neither the row nor the
  // file moves.
  script.expectInput("Enter a new name", QString("../x"));
  script.expect("Bad file name or number");
  w->Command5_Click();
  EXPECT_EQ(rows(), QStringList{"photo.jpg"});
  // Checked before the last click, so a box left over from the steps above is not blamed on it.
  ASSERT_TRUE(script.allAnswered());
  // The row stays the current one after this, which is the state that a look at currentItem alone
  // would take for a selection.
  w->List3->clearSelection();
  w->Command5_Click(); // no selection: nothing is asked
}

TEST_F(Panel, EraseDeletesTheFileBeforeTheRow) {
  decodedFile("a.dat", "data");
  // A No must leave the file alone, and No must also be the answer the box offers by default.
  script.expect("    Are you sure you wish to delete the file called a.dat?", Answer::No);
  w->Command7_Click();
  EXPECT_EQ(script.messages().back().defaultAnswer, Answer::No);
  EXPECT_TRUE(QFile::exists(inMail("a.dat")));

  // the file went behind the panel's back: the delete fails and the row stays
  QFile::remove(inMail("a.dat"));
  script.expect("Are you sure", Answer::Yes).expect("a.dat could not be deleted: File not found.");
  w->Command7_Click();
  EXPECT_EQ(rows(), QStringList{"a.dat"});

  // Puts the file back under the row that survived, so the same row can now be erased properly.
  home.write("mail/a.dat", "again");
  script.expect("Are you sure", Answer::Yes);
  w->Command7_Click();
  EXPECT_FALSE(QFile::exists(inMail("a.dat")));
  EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath("a.dat")));
  EXPECT_TRUE(rows().isEmpty());
  // That was the last row, so the three buttons that need one are disabled.
  EXPECT_FALSE(w->Command5->isEnabled());
  EXPECT_FALSE(w->Command7->isEnabled());
  EXPECT_FALSE(w->Command8->isEnabled());

  // The handler is called directly, past the disabled button, and still has to cope with an empty
  // list.
  script.expect("You have not yet selected a file to erase.");
  w->Command7_Click();

  decodedFile("b.dat", "next"); // a later decode makes them usable again
  EXPECT_TRUE(w->Command5->isEnabled() && w->Command7->isEnabled() && w->Command8->isEnabled());
}

TEST_F(Panel, VirusCheckScansTheSelectedFile) {
  script.expect("You have not yet selected a file.");
  w->Command8_Click();

  decodedFile("report.doc", "doc");
  // The program is the part before the comma: "/opt/av/scan,more" starts "/opt/av/scan".
  home.write("home/.local/share/kestrun 2004/antivir.dat", "/opt/av/scan,more\r\n");
  w->Command8_Click();
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].program, "/opt/av/scan");
  // The argument is the full path in the mail folder, not the decoy of the same name.
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{inMail("report.doc")});

  // A scanner that does not start is said, from the panel and from the main option alike.
  launcher.succeed = false;
  script.expect("The anti-virus program /opt/av/scan could not be started.");
  w->Command8_Click();
  script.expect("The anti-virus program /opt/av/scan could not be started.");
  // scanbutt takes its file from the runtime state, but its failed start is told in the same
  // words.
  w->scanbutt();
}

TEST_F(Panel, VirusCheckWithoutAProgramAsksToSetOneUp) {
  decodedFile("report.doc", "doc");
  const QString setting = QDir(home.programDir()).filePath("antivir.dat");
  const char *const settings[] = {nullptr, " \r\n"}; // missing, a single blank
  // In the first round no setting file is written, yet it must exist after the click, so the
  // lookup creates it. In the second the file holds one blank, which counts as no program.
  for (const char *content : settings) {
    if (content) home.write("home/.local/share/kestrun 2004/antivir.dat", content);
    script.expect(" You have not configured this program to work with your anti-virus program to scan zip files, "
                  "would you like to do so now?",
                  Answer::No);
    w->Command8_Click();
    EXPECT_TRUE(QFile::exists(setting));
    EXPECT_EQ(script.messages().back().title, "No Anti-virus has been setup");
    EXPECT_EQ(script.messages().back().defaultAnswer, Answer::No);
  }
  // Yes: the chooser's anti-virus mode scans the selected decoded file, not the encoded one
  const QString scanner = home.write("tools/scan", "#!");
  // The chosen file has to be executable to pass for a scanner.
  QFile::setPermissions(scanner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  script.expect("You have not configured", Answer::Yes);
  w->Command8_Click();
  shell::cmdg *chooser = shell::LoadedChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), shell::ChooserModeAntivirus);
  // Yes has so far just opened the chooser; nothing runs until a program is picked in it.
  EXPECT_TRUE(launcher.calls.empty());
  // The same steps a user takes: go to the folder, select the program, press the button.
  chooser->setDirPath(QFileInfo(scanner).absolutePath());
  chooser->selectFiles({"scan"});
  chooser->Command1_Click();
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].program, QFileInfo(scanner).absoluteFilePath());
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{inMail("report.doc")});
  // The target is used once and then cleared, so a later use of the chooser does not scan this
  // file again.
  EXPECT_TRUE(platform::rt().AntivirusScanPath.isEmpty());
}

TEST_F(Panel, ScanbuttScansTheCurrentFile) {
  platform::rt().CurrentFileDir = decoded;
  platform::rt().CurrentFileName = "message.eml";
  // The quotes are taken off and the blank inside them does not split the path, so the program is
  // "/opt/my av/scan".
  home.write("home/.local/share/kestrun 2004/antivir.dat", "\"/opt/my av/scan\"\r\n");
  w->scanbutt();
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].program, "/opt/my av/scan");
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{inMail("message.eml")});
  // scanbutt clears the choice among the options before it scans, which leaves Option1 checked.
  EXPECT_TRUE(w->Option1->isChecked());

  home.write("home/.local/share/kestrun 2004/antivir.dat", "");
  script.expect("You have not configured", Answer::No);
  w->scanbutt();
}

TEST_F(Panel, HelpAndExit) {
  script.expect("   Sometimes files can get made that are misnamed")
      .expect("   You can rename files")
      .expect("   Other files typically misnamed come out as 3dgenerator.")
      .expect("   If the file is named properly, meaning it looks like a regular filename with a period (.) and 3 "
              "letters after it, but nothing happens when you click on it, you many not have a program which can "
              "load those kind of files on your computer. A common problems is someone gets a .pdf file but does "
              "not have a .pdf file reader");
  w->Command6_Click();
  // Exit ends the program, so the call is made inside endsProgram, which catches the end and
  // reports it.
  EXPECT_TRUE(end.endsProgram([&] { w->Command4_Click(); }));
}

// The opening words of the last box before a launch. Where it is expected, the opener has got past
// the warnings and the check for an empty file.
const QString LoadBox = " This program will now attempt to load this file";

TEST_F(Panel, OpenerOpensTheFileByItsRealName) {
  decodedFile("Notes.TXT", "hello");
  script.expect(LoadBox);
  w->List3_DblClick();
  ASSERT_EQ(launcher.calls.size(), 1u);
  // The launcher gets the name with its case kept, "Notes.TXT", from the mail folder.
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{inMail("Notes.TXT")});
  EXPECT_EQ(launcher.calls[0].workingDir, "/");
  EXPECT_TRUE(QFile::exists(QDir(home.programDir()).filePath("viri.dat"))); // created empty

  // Has no extension, but its content begins like a GIF picture, so the opener adds ".gif" to the
  // file and to the row before the launch.
  decodedFile("picture", "GIF89a..");
  script.expect(LoadBox);
  w->List3_DblClick();
  EXPECT_EQ(w->List3->currentItem()->text(), "picture.gif");
  EXPECT_EQ(launcher.calls.back().arguments, QStringList{inMail("picture.gif")});
}

TEST_F(Panel, KnownBadAndRiskyWarningsThenOpen) {
  // The list holds names separated by a comma and, after "=", a file size. README.EXE matches by
  // name whatever its case, and two spellings of it still give one warning. Its 11 bytes match
  // "=11", and its extension adds a third warning.
  home.write("home/.local/share/kestrun 2004/viri.dat", "readme.exe,Readme.exe\r\n=11\r\n");
  decodedFile("README.EXE", "hello world"); // 11 bytes
  script
      .expect("SEVERE VIRUS/WORM WARNING: This file is on a list of known virus or worm email attachments based "
              "on its file name. Though it is possible it may be a coincidence, you are advised to proceed with "
              "caution.")
      .expect("NEVER open files of this type")
      .expect("   Would you like this file, " + inMail("README.EXE") +
                  " deleted from your computer so it cannot be run or opened?",
              Answer::No)
      .expect("Would you like to quit now without opening this file?", Answer::No)
      .expect("based on its file size.")
      .expect("NEVER open")
      .expect("Would you like this file", Answer::No)
      .expect("quit now", Answer::No)
      .expect("WARNING: This file is a high risk file for containing a virus. .EXE files are programs.")
      .expect("NEVER open")
      .expect("Would you like this file", Answer::No)
      .expect("quit now", Answer::No)
      .expect(LoadBox);
  w->List3_DblClick();
  // Boxes 0 and 1 are the first warning and its advice; 2 asks about deleting and 3 about
  // quitting. Both must offer Yes by default.
  EXPECT_EQ(script.messages()[2].defaultAnswer, Answer::Yes);
  EXPECT_EQ(script.messages()[3].defaultAnswer, Answer::Yes);
  // Three declined warnings still lead to a single launch.
  EXPECT_EQ(launcher.calls.size(), 1u);
}

TEST_F(Panel, DeletingAWarnedFileEndsTheProgram) {
  home.write("home/.local/share/kestrun 2004/viri.dat", "bad.scr");
  // Yes comes first, so message.eml is already gone in the second round. The question about it is
  // asked again all the same, and is answered No.
  for (Answer encoded : {Answer::Yes, Answer::No}) {
    decodedFile("bad.scr", "x");
    script.expect("based on its file name.")
        .expect("NEVER open")
        .expect("Would you like this file", Answer::Yes)
        .expect(inMail("bad.scr") + " was deleted before it was be opened. Your computer was safegaurded if the file "
                                    "did contain a virus or worm which could have infected your computer.")
        .expect("   Would you like the encoded file is program was in, " + platform::rt().EncodedFilePath +
                    " also to be deleted fromyour computer so it cannot be run or opened?",
                encoded);
    // The confirming box is expected just where the encoded file is really deleted.
    if (encoded == Answer::Yes) script.expect(platform::rt().EncodedFilePath + " has been deleted also.");
    EXPECT_TRUE(end.endsProgram([&] { w->List3_DblClick(); }));
    EXPECT_FALSE(QFile::exists(inMail("bad.scr")));
    EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath("bad.scr")));
    // Ending the program leaves the row in the list. Without this, the next round would find two
    // rows named bad.scr and select would fail.
    delete w->List3->currentItem();
  }
  // Deleted in the first round, and not brought back by the second.
  EXPECT_FALSE(QFile::exists(platform::rt().EncodedFilePath));
  EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(Panel, AnEmptyFileOpensTheGuide) {
  // An entry of "=" alone matches a file of zero bytes, so the empty file is warned about by its
  // size before it is reported as badly decoded.
  home.write("home/.local/share/kestrun 2004/viri.dat", "=");
  decodedFile("empty.txt", "");
  // Closes a guide that may still be open, so the one found after the double-click was opened by
  // it.
  takeGuide();
  script.expect("based on its file size.")
      .expect("NEVER open")
      .expect("Would you like this file", Answer::No)
      .expect("quit now", Answer::No)
      .expect("     This file was not decoded properly, it has a zero file size.");
  w->List3_DblClick();
  EXPECT_TRUE(takeGuide());
  EXPECT_TRUE(launcher.calls.empty());
}

// Dialogs and a launcher that fail with an exception, as a failing system call could.
struct Throwing final : platform::Dialogs, platform::Launcher {
  // Takes the place of the fixture's dialogs and launcher for as long as the object lives.
  Throwing() {
    platform::setDialogs(this);
    platform::setLauncher(this);
  }
  ~Throwing() override {
    platform::setDialogs(nullptr);
    platform::setLauncher(nullptr);
  }
  // The overrides throw different kinds: a runtime_error, a bad_alloc and a plain int, which is
  // not a std::exception and would slip past a handler that catches just those.
  platform::Answer message(const platform::MessageRequest &) override { throw std::runtime_error("box"); }
  std::optional<QString> input(const platform::InputRequest &) override { throw std::bad_alloc(); }
  std::optional<QString> saveFileName(const platform::FileRequest &) override { throw 1; }
  std::optional<QString> openFileName(const platform::FileRequest &) override { throw 1; }
  std::optional<QString> folderName(const platform::FileRequest &) override { throw 1; }
  std::optional<std::uint32_t> chooseColor(std::uint32_t) override { throw 1; }
  // Throws instead of returning false, so it differs from launcher.succeed = false: the failure
  // has to be caught, not merely reported.
  bool openDocument(const QString &, const QString &) override { throw std::runtime_error("open"); }
  bool startProgram(const QString &, const QStringList &, const QString &) override {
    throw std::runtime_error("start");
  }
};

TEST_F(Panel, NoErrorEscapesAHandler) {
  decodedFile("report.doc", "doc");
  // With a program configured, the virus check gets as far as startProgram. Otherwise it would
  // fail earlier, at the question about setting one up.
  home.write("home/.local/share/kestrun 2004/antivir.dat", "/opt/av/scan\r\n");
  {
    Throwing failing;
    swit *main = w;
    EXPECT_NO_THROW(main->Command5_Click());
    EXPECT_NO_THROW(main->Command6_Click());
    EXPECT_NO_THROW(main->Command7_Click());
    EXPECT_NO_THROW(main->Command8_Click());
    EXPECT_NO_THROW(main->scanbutt());
    EXPECT_NO_THROW(main->List3_DblClick());
    // The erase asks before it deletes, and the box threw, so the file must still be there.
    EXPECT_EQ(get("report.doc"), "doc");
    // The extension chooser ends the program on an error, and the end still passes through.
    platform::rt().EncodedFilePath = put("x.mim", "body");
    codec::AskForMissingExtension(QString());
    Form4::instance()->Option1[1]->setChecked(true);
    // The end of the program must not be swallowed along with the errors: here the failing call
    // leads to the end, and endsProgram has to see it.
    EXPECT_TRUE(end.endsProgram([] { Form4::instance()->Command3_Click(); }));
    delete Form4::instance();
  }
  // The destructor of Throwing left both hooks at null, so the fixture's own objects are installed
  // again before the test is taken down.
  platform::setDialogs(&script);
  platform::setLauncher(&launcher);
}

} // namespace
