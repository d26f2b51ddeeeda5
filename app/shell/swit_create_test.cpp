// The create panel walked as a user would: the choices, the five steps for a ZIP archive and an
// HTX book of files, the chooser's copy and encode modes, and every way out.
#include "archive/Form1.h"
#include "archive/create_wizard.h"
#include "archive/form7.h"
#include "archive/htxwiz.h"
#include "archive/open_archive.h"
#include "archive/zip_layer.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "platform/wrapped_caption.h"
#include "shell/cmdg.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

// Reads the control's own hidden flag, not isVisible(): a child that was not hidden itself counts
// as shown even while its panel is hidden.
bool shown(const QWidget *w) { return !w->isHidden(); }

// True when the control lies inside the panel's visible area (it is not parked).
bool inPanel(const QWidget *w) {
  // The wizard parks controls instead of hiding them, for instance at a left of 4400 twips, so the
  // hidden flag alone cannot tell. The whole geometry must lie inside the parent; a control that
  // sticks out by one pixel counts as parked.
  const QWidget *panel = w->parentWidget();
  return shown(w) && panel->rect().contains(w->geometry());
}

// An unreadable file gives a marker text, so it cannot pass for an empty one.
QByteArray slurp(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Gives the program's exit code, or -1 when it does not start, does not finish within 120000 ms or
// crashes.
int run(const QString &program, const QStringList &args, const QString &dir) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForStarted() || !p.waitForFinished(120000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool have(const QString &tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Each test gets its own home folder, main window and two folders with blanks in their names: src
// for the files to pack, target for the archives. The helpers click through the wizard by calling
// the window's handlers directly, and they check the step reached on the way. An ASSERT that fails
// in a helper ends only that helper; the test itself goes on.
class CreatePanel : public ::testing::Test {
protected:
  TempHome home;
  // Optional, so that TearDown can destroy the window at a chosen moment, before the ZIP library
  // is closed.
  std::optional<MainWindow> w;
  QString src, target;

  void SetUp() override {
    w.emplace(QString());
    (*w)->show();
    src = home.path() + "/my files";
    target = home.path() + "/archives here";
    QDir().mkpath(src);
    QDir().mkpath(target);
  }
  // The chooser, the information window and the reader go first, and their deferred deletions are
  // carried out while the main window still exists.
  void TearDown() override {
    shell::CloseChooser();
    archive::Form1::unload();
    archive::Form7::discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.reset();
    archive::closeZipLibrary();
  }
  swit &m() { return **w; }
  // Opening for writing truncates, so a second call with the same name replaces the content.
  QString put(const QString &name, const QByteArray &bytes) {
    QFile f(src + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // The wizard keeps its position in the text of Label4, and Command1_Click chooses its action
  // from that text. Checking the label therefore checks the state itself.
  QString step() { return m().Label4->text(); }

  // Main option 2, then a first choice: the wizard's first step, on the target folder.
  void start(int opti, int option2 = -1) {
    m().Opt_Click(2);
    ASSERT_TRUE(shown(m().Picture4));
    m().Opti_Click(opti);
    // The ZIP choice leads straight to step one and needs no second choice, hence the default of
    // -1. The book choice opens a second frame, where 0 stands for a book of files.
    if (option2 >= 0) m().Option2_Click(option2);
    ASSERT_FALSE(shown(m().Frame1));
    ASSERT_TRUE(m().Dir1->setPath(target));
    // Called by hand so that the status line, the current folder and rt().WorkDir follow the new
    // path.
    m().Dir1_Change();
  }
  // Next > on steps one and two with the typed name and password.
  // The first Next of a book shows the reader's size preview on the first file; the user sizes
  // it and closes it.
  void sizeThePreview(const QString &firstPage) {
    // CreateStepFour returns early while rt().ReaderWidth is 0 and the preview opens. Closing the
    // reader stores its size, so the next click on Next > gets past that point and packs.
    ASSERT_TRUE(archive::Form7::loaded());
    archive::Form7 *reader = archive::Form7::instance();
    EXPECT_TRUE(reader->isVisible());
    EXPECT_EQ(reader->WebBrowser1->source(), QUrl::fromLocalFile(firstPage));
    reader->resize(640, 420);
    reader->Command2_Click();
    EXPECT_FALSE(archive::Form7::loaded());
    EXPECT_EQ(rt().ReaderWidth, platform::pixelsToTwips(640));
  }
  void nameIt(const QString &name, const QString &password = QString()) {
    // The first click leaves step one and empties both fields, so the name and password can be
    // typed only after it. The second click checks the name and stores the password.
    m().Command1_Click();
    ASSERT_EQ(archive::wizardStep(step()), archive::WizardStep::Two);
    m().Text2->setText(name);
    m().Text3->setText(password);
    m().Command1_Click();
    ASSERT_EQ(archive::wizardStep(step()), archive::WizardStep::Three) << step().toStdString();
  }
  // "Add to this list", the files picked in the chooser, then its "Done".
  void addThroughChooser(const QStringList &names, ScriptedDialogs &d) {
    // Command3_Click empties FilesToCompress before it opens the chooser, so each call replaces
    // the list instead of adding to it.
    m().Command3_Click();
    shell::cmdg *c = shell::LoadedChooser();
    ASSERT_NE(c, nullptr);
    c->setDirPath(src);
    c->selectFiles(names);
    // One added file is confirmed by a message box, several are not. The answer has to be queued
    // before the click that brings the box up.
    if (names.size() == 1) d.expect("This file was just added to the list.");
    c->Command1_Click();
    EXPECT_EQ(c->Command2->text(), "Done");
    c->Command2_Click();
    EXPECT_EQ(shell::LoadedChooser(), nullptr);
  }
  // Valid from step three on: step one sets the folder in rt(), step two the name.
  QString archivePath() const { return rt().CurrentFileDir + "/" + rt().CurrentFileName; }
};

} // namespace

TEST_F(CreatePanel, ZipOfFiveFilesWithBlanksOpensInUnzipAnd7zz) {
  const QStringList names = {"first report.txt", "a b c.csv", "photo of me.bmp", "notes  two.txt", "last one.bin"};
  // Sizes and letters differ per file, so mixed-up contents would show: the first file is 2000
  // times "a" and a newline, 2001 bytes, the fifth 10000 times "e" and a newline, 10001 bytes.
  for (int i = 0; i < names.size(); ++i) put(names[i], QByteArray(2000 * (i + 1), char('a' + i)) + "\n");
  ScriptedDialogs d;
  start(1);
  EXPECT_EQ(m().Label2->text(), archive::ZipWizardTitle);
  EXPECT_EQ(step(), archive::StepOneText);
  EXPECT_EQ(m().Label5->toolTip(), target);
  EXPECT_TRUE(inPanel(m().Dir1));
  EXPECT_TRUE(textsFit(w->get())) << "step one";
  EXPECT_TRUE(noOverlaps(m().Picture4)) << "step one";
  m().Command1_Click();
  EXPECT_EQ(rt().WorkDir, target);
  EXPECT_FALSE(inPanel(m().Dir1));
  EXPECT_TRUE(inPanel(m().Text2));
  EXPECT_TRUE(inPanel(m().Text3));
  EXPECT_EQ(m().Text3->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(textsFit(w->get())) << "step two";
  EXPECT_TRUE(noOverlaps(m().Picture4)) << "step two";
  // The password goes in first, because Return in the name field already leaves step two.
  m().Text3->setText("pass word 5");
  QTest::keyClicks(m().Text2, "five files");
  QTest::keyClick(m().Text2, Qt::Key_Return); // typing made Next > the default button
  EXPECT_EQ(step(), "Step Three - Select files to copy and compress into the ZIP file");
  EXPECT_EQ(rt().CurrentFileName, "five files.zip");
  // The completed name is written back into the field, so the user sees the ending that was added.
  EXPECT_EQ(m().Text2->text(), "five files.zip");
  EXPECT_EQ(rt().ArchivePassword, "pass word 5");
  EXPECT_TRUE(inPanel(m().List1));
  EXPECT_TRUE(textsFit(w->get())) << "step three";
  EXPECT_TRUE(noOverlaps(m().Picture4)) << "step three";
  addThroughChooser(names, d);
  // The chooser's "Done" moved the wizard on from step three; Next > was not clicked.
  EXPECT_EQ(step(), archive::StepFourReadyText);
  EXPECT_EQ(m().FilesToCompress.count(), 5);
  EXPECT_TRUE(noOverlaps(m().Picture4)) << "step four";
  m().Command1_Click();
  EXPECT_EQ(step(), archive::DoneText);
  EXPECT_EQ(m().Command1->text(), archive::FinishCaption);
  EXPECT_TRUE(textsFit(w->get())) << "done";
  EXPECT_TRUE(noOverlaps(m().Picture4)) << "done";
  // Once the archive is written there is nothing left to cancel, so the button is parked and only
  // Finish remains.
  EXPECT_FALSE(inPanel(m().Command2));
  EXPECT_TRUE(QFileInfo(target + "/five files.zip").isFile());
  // The same button now acts as Finish: it closes the panel, starts the stars again, clears the
  // password and opens the information window on the new archive.
  m().Command1_Click();
  EXPECT_FALSE(shown(m().Picture4));
  EXPECT_TRUE(m().Timer2->isActive());
  EXPECT_TRUE(rt().ArchivePassword.isEmpty());
  ASSERT_TRUE(archive::Form1::loaded());
  EXPECT_TRUE(archive::Form1::instance()->isVisible());
  EXPECT_EQ(archive::Form1::instance()->Label5->text(), "5 items");
  EXPECT_EQ(archive::Form1::instance()->windowTitle(), "five files.zip");
  EXPECT_TRUE(d.allAnswered());

  // The peers read the archive with its password; scripts/deps.sh installs both.
  const QString zip = target + "/five files.zip";
  // Absent tools are only collected here. GTEST_SKIP leaves the test at once, so it stands last
  // and the tool that is installed still gets its turn.
  QStringList missing;
  if (have("unzip")) {
    const QString out = home.path() + "/by unzip";
    QDir().mkpath(out);
    EXPECT_NE(run("unzip", {"-q", "-P", "wrong", zip, "-d", out}, out), 0);
    // With -o unzip overwrites without asking, so anything the attempt with the wrong password
    // left behind cannot stall this run.
    ASSERT_EQ(run("unzip", {"-q", "-o", "-P", "pass word 5", zip, "-d", out}, out), 0);
    for (const QString &n : names) EXPECT_EQ(slurp(out + "/" + n), slurp(src + "/" + n)) << n.toStdString();
  } else {
    missing << "unzip";
  }
  if (have("7zz")) {
    const QString out = home.path() + "/by 7zz";
    // 7zz takes the values of -p and -o joined to the switch, without a blank between them.
    ASSERT_EQ(run("7zz", {"x", "-y", "-ppass word 5", "-o" + out, zip}, home.path()), 0);
    for (const QString &n : names) EXPECT_EQ(slurp(out + "/" + n), slurp(src + "/" + n)) << n.toStdString();
  } else {
    missing << "7zz";
  }
  if (!missing.isEmpty()) GTEST_SKIP() << "not installed: " << missing.join(' ').toStdString();
}

TEST_F(CreatePanel, BookOfPagesGetsItsGeometryFileBesideTheFirstPage) {
  put("index.htm", "<html><body>first</body></html>");
  put("two.html", "<html><body>second</body></html>");
  ScriptedDialogs d;
  start(2, 0);
  EXPECT_EQ(m().Label2->text(), archive::HtxWizardTitle);
  d.expect("If this file ends in .zip it will not be recognized as an HTX file");
  m().Command1_Click();
  m().Text2->setText("manual.zip");
  m().Command1_Click();
  EXPECT_EQ(archive::wizardStep(step()), archive::WizardStep::Two);
  // A refused ending leaves the typed name in place to be corrected; only a name that already
  // exists is cleared.
  EXPECT_EQ(m().Text2->text(), "manual.zip");
  m().Text2->setText("Manual");
  m().Command1_Click();
  EXPECT_EQ(step(), "Step Three - Select Html files to copy and compress into the HTX file");
  EXPECT_EQ(rt().CurrentFileName, "Manual.htx");
  m().Command3_Click();
  shell::cmdg *c = shell::LoadedChooser();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->windowTitle(), shell::ChooserModeCopyToHtx);
  c->setDirPath(src);
  c->selectFiles({"index.htm", "two.html"});
  c->Command1_Click();
  c->Command2_Click();
  // Choosing the book wizard set rt().ReaderWidth to 0, so this first click on step four opens the
  // preview and packs nothing.
  m().Command1_Click();
  EXPECT_NE(step(), archive::DoneText) << "the size preview first";
  sizeThePreview(src + "/index.htm");
  m().Command1_Click();
  ASSERT_EQ(step(), archive::DoneText) << step().toStdString();
  // The geometry file takes the first page's name with another ending: index.htm gives index.r29
  // in the same folder.
  const QByteArray geometry = slurp(src + "/index.r29");
  EXPECT_EQ(geometry,
            archive::readerGeometryText(rt().ReaderWidth, rt().ReaderHeight, rt().ReaderTop, rt().ReaderLeft));
  EXPECT_EQ(m().FilesToCompress.count(), 2); // the geometry file is packed, not listed
  m().Command1_Click();
  // Two pages and the geometry file make three items, though the list on the panel held two.
  EXPECT_EQ(archive::Form1::instance()->Label5->text(), "3 items");
  EXPECT_TRUE(d.allAnswered());

  // The new book opens in the reader at the size given.
  archive::Form1::unload();
  const QString book = rt().CurrentFileDir + "/" + rt().CurrentFileName;
  rt().StartMode = 1;
  archive::OpenArchiveFile(book);
  ASSERT_TRUE(archive::Form7::loaded());
  archive::Form7 *reader = archive::Form7::instance();
  // The width of 640 pixels was stored in twips, packed with the book and read back, and must come
  // out unchanged.
  EXPECT_EQ(reader->width(), 640);
  // The archive holds three items, but the geometry file does not count as a page.
  EXPECT_EQ(reader->pageCount(), 2);
  EXPECT_EQ(reader->Label2->text(), "Page 1 of 2");
  EXPECT_EQ(reader->windowTitle(), "index.htm"); // a page without a title shows its name
  reader->Command3_Click(3);
  EXPECT_TRUE(reader->WebBrowser1->toPlainText().contains("second"));
  reader->wxd_Click();
  EXPECT_TRUE(m().isVisible());
  EXPECT_EQ(slurp(src + "/two.html"), "<html><body>second</body></html>") << "the user's own page stays";
}

TEST_F(CreatePanel, GeometryFileOfTheUserIsReplacedOnlyWhenAgreed) {
  put("index.htm", "<html></html>");
  const QByteArray mine = "mine\r\n";
  put("index.r29", mine);
  // Three runs over the same source folder, so each finds the index.r29 the one before it left. No
  // keeps the user's file, Yes replaces it, and Ok merely marks the third run, where no question
  // is expected.
  for (const auto answer : {platform::Answer::No, platform::Answer::Yes, platform::Answer::Ok}) {
    ScriptedDialogs d;
    start(2, 0);
    // Each run needs a new archive name, since step two refuses one that already exists in the
    // folder.
    nameIt(answer == platform::Answer::No ? "one" : answer == platform::Answer::Yes ? "two" : "three");
    addThroughChooser({"index.htm"}, d);
    m().Command1_Click();
    // The preview comes back in every run, because start() goes through Opti_Click, which sets the
    // reader's width to 0 again.
    sizeThePreview(src + "/index.htm");
    // The third run replaces the file the second wrote without asking.
    if (answer != platform::Answer::Ok) d.expect("A file called index.r29 already lies in", answer);
    m().Command1_Click();
    ASSERT_EQ(step(), archive::DoneText);
    EXPECT_TRUE(d.allAnswered());
    if (answer == platform::Answer::No) {
      EXPECT_EQ(slurp(src + "/index.r29"), mine);
    } else {
      EXPECT_NE(slurp(src + "/index.r29"), mine);
    }
    for (const platform::MessageRequest &r : d.messages()) {
      if (r.text.contains("index.r29")) {
        // Pressing Return without reading must not cost the user the file.
        EXPECT_EQ(r.defaultAnswer, platform::Answer::No);
      }
    }
    m().Command1_Click();
    // The count is the same after No: the geometry path is packed then too, with the user's own
    // content in it.
    EXPECT_EQ(archive::Form1::instance()->Label5->text(), "2 items"); // the page and a geometry file
    archive::Form1::unload();
  }
}

TEST_F(CreatePanel, ArchiveNotWrittenIsSaidAndNextTriesAgain) {
  put("gone soon.txt", "bytes");
  put("stays.txt", "more bytes");
  ScriptedDialogs d;
  start(1);
  nameIt("broken");
  addThroughChooser({"gone soon.txt", "stays.txt"}, d);
  // The list holds paths, and the files are read only when the archive is packed, so removing one
  // now makes the packing fail.
  QFile::remove(src + "/gone soon.txt");
  d.expect("could not be written");
  m().Command1_Click();
  EXPECT_TRUE(d.allAnswered());
  EXPECT_EQ(step(), archive::StepFourReadyText);
  EXPECT_NE(m().Command1->text(), archive::FinishCaption);
  // A failed attempt must leave no partial archive behind; its name would otherwise count as
  // taken.
  EXPECT_FALSE(QFileInfo::exists(archivePath()));
  EXPECT_TRUE(inPanel(m().List1));
  put("gone soon.txt", "back again");
  // The name, password and list outlive the failure, so one more click packs the same files, with
  // the restored one read afresh.
  m().Command1_Click();
  EXPECT_EQ(step(), archive::DoneText);
}

TEST_F(CreatePanel, AddingAgainReplacesTheListThatGoesIntoTheArchive) {
  put("old.txt", "old");
  put("new.txt", "new");
  ScriptedDialogs d;
  start(1);
  nameIt("second round");
  addThroughChooser({"old.txt"}, d);
  addThroughChooser({"new.txt"}, d);
  EXPECT_EQ(m().FilesToCompress.names(), QStringList{"new.txt"});
  EXPECT_EQ(m().FilesToCompress.paths(), QStringList{src + "/new.txt"});
  // The first click packs, the second finishes and fills the information window's lists.
  m().Command1_Click();
  m().Command1_Click();
  EXPECT_EQ(archive::infoLists().List1.count(), 1);
  // The rows are separated by tabs; section counts from 0, so 4 takes the text from the fifth
  // field on, which is the file's name.
  EXPECT_EQ(archive::infoLists().List1.row(0).section('\t', 4), "new.txt");
}

TEST_F(CreatePanel, NameRulesOfStepTwo) {
  put("taken.zip", "PK");
  ScriptedDialogs d;
  start(1);
  // The folder moves from target to src, where taken.zip lies, so that the name can clash.
  ASSERT_TRUE(m().Dir1->setPath(src));
  m().Dir1_Change();
  m().Command1_Click();
  d.expect("You must create a name for the ZIP file you wish to make.");
  m().Command1_Click();
  // The ending is added before the check: "taken" becomes taken.zip and meets the existing file.
  m().Text2->setText("taken");
  d.expect("A file called taken.zip already exists in this directory");
  m().Command1_Click();
  EXPECT_TRUE(m().Text2->text().isEmpty());
  EXPECT_EQ(archive::wizardStep(step()), archive::WizardStep::Two);
  // The ending is recognised in capitals too, so no second .zip is added and the name keeps its
  // spelling.
  m().Text2->setText("REPORT.ZIP");
  m().Command1_Click();
  EXPECT_EQ(rt().CurrentFileName, "REPORT.ZIP");
  d.expect(archive::NoFilesMessage);
  // With an empty list Next > only says so and stays on step three.
  m().Command1_Click();
  EXPECT_EQ(archive::wizardStep(step()), archive::WizardStep::Three);
  EXPECT_TRUE(d.allAnswered());
}

TEST_F(CreatePanel, CancelWorksFromEveryStep) {
  put("a.txt", "a");
  ScriptedDialogs d;
  // How far to go before Cancel: 0 the choices, 1..3 steps one to three, 4 step four, 5 Done.
  for (int depth = 0; depth <= 5; ++depth) {
    SCOPED_TRACE(depth);
    m().Opt_Click(2);
    if (depth > 0) {
      m().Opti_Click(1);
      ASSERT_TRUE(m().Dir1->setPath(target));
    }
    // Depth 3 clicks Next > on steps one and two and stops at step three. Depth 4 adds a file,
    // which moves on to step four by itself, and depth 5 clicks once more to pack.
    if (depth > 1) m().Command1_Click();
    if (depth > 2) {
      m().Text2->setText("cancelled " + QString::number(depth));
      m().Command1_Click();
    }
    if (depth > 3) addThroughChooser({"a.txt"}, d);
    if (depth > 4) m().Command1_Click();
    EXPECT_FALSE(m().Timer2->isActive());
    // At depth 0 the choices still cover the wizard's own Cancel, so their Cancel option is used.
    // It neither empties the list nor parks controls, and at that point there is nothing to undo.
    if (depth == 0) m().Opti_Click(4);
    else m().Command2_Click();
    EXPECT_FALSE(shown(m().Picture4));
    EXPECT_TRUE(m().Timer2->isActive());
    EXPECT_TRUE(m().Label5->text().isEmpty());
    EXPECT_EQ(m().FilesToCompress.count(), 0);
    EXPECT_FALSE(inPanel(m().List1));
    EXPECT_FALSE(inPanel(m().Text2));
  }
  // The second frame's Cancel closes the panel and leaves the stars stopped.
  m().Opt_Click(2);
  m().Opti_Click(2);
  EXPECT_TRUE(shown(m().Frame2));
  m().Option4_Click();
  EXPECT_FALSE(shown(m().Picture4));
  // Option4_Click only hides the panel and its frames; unlike the other two ways out, it does not
  // start the stars.
  EXPECT_FALSE(m().Timer2->isActive());
  EXPECT_FALSE(m().Option4->isChecked());
}

TEST_F(CreatePanel, ChoicesCoverTheStepsBeneathAndExplain) {
  m().Opt_Click(2);
  EXPECT_TRUE(shown(m().Frame1));
  EXPECT_TRUE(m().Frame1->autoFillBackground());
  // The choices lie above the first step's controls that share their place.
  const QObjectList &kids = m().Picture4->children();
  const auto at = [&](QObject *o) { return kids.indexOf(o); };
  for (QWidget *beneath : {static_cast<QWidget *>(m().Label4), static_cast<QWidget *>(m().Dir1),
                           static_cast<QWidget *>(m().Drive1), static_cast<QWidget *>(m().Command1)})
    EXPECT_LT(at(beneath), at(m().Frame1));
  EXPECT_TRUE(textsFit(w->get())) << "the choices";
  EXPECT_TRUE(noOverlaps(m().Picture4)) << "the choices";
  {
    ScriptedDialogs d;
    for (int i = 0; i < 5; ++i) d.expect(QString());
    m().Opti_Click(3);
    EXPECT_TRUE(d.allAnswered());
    EXPECT_TRUE(d.messages().back().text.contains("yEnc"));
    // The options serve as push buttons: the handler deselects the clicked one, so it can be
    // clicked again.
    EXPECT_FALSE(m().Opti[3]->isChecked());
  }
  m().Opti_Click(2);
  EXPECT_TRUE(shown(m().Frame2));
  // The second frame fills only the options 0, 1, 2 and 4. Their captions are wrapped when they
  // are set, so they are read back through captionOf.
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(platform::captionOf(m().Option2[i]), archive::bookChoiceCaptions()[i]);
  EXPECT_TRUE(textsFit(w->get())) << "the book choices";
  EXPECT_TRUE(noOverlaps(m().Picture4)) << "the book choices";
  {
    ScriptedDialogs d;
    for (int i = 0; i < 3; ++i) d.expect(QString());
    m().Option2_Click(4);
    EXPECT_TRUE(d.allAnswered());
  }
  // The picture choices hand over to the picture-book wizard: the panel closes, the stars stay stopped.
  for (int i : {1, 2}) {
    m().Opt_Click(2);
    m().Opti_Click(2);
    m().Option2_Click(i);
    EXPECT_FALSE(shown(m().Picture4)) << i;
    EXPECT_FALSE(m().Timer2->isActive()) << i;
    ASSERT_TRUE(archive::HtxWiz::loaded()) << i;
    EXPECT_TRUE(archive::HtxWiz::instance()->isVisible()) << i;
    // Choice 1 opens the wizard in its picture mode, choice 2 without it.
    EXPECT_EQ(archive::HtxWiz::instance()->picsMode(), i == 1) << i;
    // TearDown does not unload this wizard, so each round does it itself and the next one starts
    // with a new instance.
    archive::HtxWiz::unload();
  }
}

TEST_F(CreatePanel, TheMailEditionOpensOnCaptionedEncodeChoices) {
  // In this edition the main option skips the first choices and opens the second frame at once,
  // with the encode captions on the buttons the book choices use elsewhere.
  rt().Edition = platform::Pellory;
  m().Opt_Click(2);
  ASSERT_TRUE(shown(m().Frame2));
  EXPECT_TRUE(m().Option2[4]->isHidden());
  for (int i : {0, 1, 2}) EXPECT_EQ(platform::captionOf(m().Option2[i]), archive::encodeChoiceCaptions()[i]);
  m().Option2_Click(1);
  ASSERT_NE(shell::LoadedChooser(), nullptr);
  // No separate table of modes is involved: the caption of the clicked option is handed to the
  // chooser as its mode.
  EXPECT_EQ(shell::LoadedChooser()->windowTitle(), shell::ChooserModeEncodeMime);
}

TEST_F(CreatePanel, EncodeChoicesHandOverToTheChooser) {
  for (int i : {0, 1, 2, 4}) {
    SCOPED_TRACE(i);
    m().Opt_Click(2);
    m().Opti_Click(5);
    ASSERT_TRUE(shown(m().Frame2));
    // The first frame's fifth option lies under the second frame, and ShowSecondChoices narrows it
    // to 3090 twips so that its right edge does not stick out.
    EXPECT_LE(platform::leftTwips(m().Opti[5]) + platform::widthTwips(m().Opti[5]),
              platform::leftTwips(m().Frame2) + platform::widthTwips(m().Frame2)); // covered whole
    EXPECT_TRUE(textsFit(w->get())) << "the encode choices";
    EXPECT_TRUE(noOverlaps(m().Picture4)) << "the encode choices";
    m().Option2_Click(i);
    EXPECT_FALSE(shown(m().Picture4));
    EXPECT_FALSE(m().Timer2->isActive());
    shell::cmdg *c = shell::LoadedChooser();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), archive::encodeChoiceCaptions()[i]);
    // Closed in each round, so that the chooser found in the next one is the one its own click
    // opened.
    shell::CloseChooser();
  }
}
