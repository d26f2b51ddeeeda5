// The create panel on a real X display: a picture of each face and step, and files encoded from
// the main window that decode back through the first main option.
#include "archive/Form1.h"
#include "archive/create_wizard.h"
#include "archive/zip_layer.h"
#include "platform/runtime.h"
#include "shell/cmdg.h"
#include "shell/regd.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

// A file that cannot be read gives a marker instead of empty bytes, so a failed decode is not
// mistaken for an empty file.
QByteArray slurp(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Shows the main window for each test and clears up the windows a test may have opened. home is a
// member, so its variables are set before SetUp creates the window, and they stay set until
// TearDown is done.
class PanelOnX : public ::testing::Test {
protected:
  TempHome home;
  std::optional<MainWindow> w;
  QString src;

  void SetUp() override {
    // Passing a command line, even an empty one, makes the guard run Form_Load; without an
    // argument the window would only be created.
    w.emplace(QString());
    (*w)->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->get()));
    src = home.path() + "/my files";
    QDir().mkpath(src);
  }
  void TearDown() override {
    // The chooser and Form1 go first, while the main window still exists. Sending the
    // DeferredDelete events then destroys whatever waits for deleteLater, which would otherwise
    // linger into the next test. The zip library is closed last, when no window is left.
    shell::CloseChooser();
    archive::Form1::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.reset();
    archive::closeZipLibrary();
  }
  swit &m() { return **w; }

  // Pictures the main window into the build folder and checks the panel as it shows.
  void picture(const QString &name) {
    // The wait runs the event loop so that the last click is painted before the screen is grabbed.
    QTest::qWait(150);
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(m().winId()).toImage();
    // A failed ASSERT leaves only picture(), not the test that called it.
    ASSERT_FALSE(img.isNull());
    EXPECT_TRUE(img.save(QStringLiteral(KESTRUN_BINARY_DIR) + "/create-panel-" + name + ".png")) << name.toStdString();
    EXPECT_TRUE(textsFit(w->get())) << name.toStdString();
    EXPECT_TRUE(noOverlaps(m().Picture4)) << name.toStdString();
  }
  // Option buttons and check boxes ignore clicks in the empty space after their text, so the click
  // goes 8 pixels from the left edge and not to the middle of a wide control.
  void click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2)); }
};

} // namespace

// Walks through the choices and steps in the order a user meets them, with a picture at each stop.
// Between two faces Option4_Click and option 2 start the panel again.
TEST_F(PanelOnX, EveryFaceAndStepPictured) {
  // The temporary QFile is destroyed at once, which leaves an empty file on disk for the chooser
  // to pick.
  QFile(src + "/report one.txt").open(QIODevice::WriteOnly);
  ScriptedDialogs d;
  click(m().Opt[2]);
  picture("0-choices");
  click(m().Opti[2]);
  picture("1-book-choices");
  m().Option4_Click();
  click(m().Opt[2]);
  click(m().Opti[5]);
  picture("2-encode-choices");
  m().Option4_Click();
  click(m().Opt[2]);
  click(m().Opti[1]);
  picture("3-step-one");
  click(m().Command1);
  picture("4-step-two");
  QTest::keyClicks(m().Text2, "pictured");
  QTest::keyClicks(m().Text3, "secret");
  // Return in the first field moves the wizard on; the assertion makes sure of it, since the
  // picture that follows would otherwise show the wrong step.
  QTest::keyClick(m().Text2, Qt::Key_Return);
  ASSERT_EQ(archive::wizardStep(m().Label4->text()), archive::WizardStep::Three);
  picture("5-step-three");
  click(m().Command3);
  shell::cmdg *c = shell::LoadedChooser();
  ASSERT_NE(c, nullptr);
  c->setDirPath(src);
  c->selectFiles({"report one.txt"});
  // The answer must be in the queue before the click that brings up the dialog, because an
  // unscripted dialog fails the test.
  d.expect("This file was just added to the list.");
  c->Command1_Click();
  c->Command2_Click();
  picture("6-step-four");
  click(m().Command1);
  ASSERT_EQ(m().Label4->text(), archive::DoneText);
  picture("7-done");
  click(m().Command1);
  EXPECT_TRUE(archive::Form1::instance()->isVisible());
  EXPECT_TRUE(d.allAnswered());
}

// Encodes a file with each of the listed choices, deletes the original and decodes the result,
// which must give the same bytes under the same name.
TEST_F(PanelOnX, FilesEncodedFromTheMainWindowDecodeBack) {
  QByteArray original(150000, 0);
  // The fixed seed gives the same 150000 bytes on every run, so a failure can be repeated.
  QRandomGenerator gen(7);
  for (char &ch : original) ch = char(gen.generate());
  const QString name = "photo data.bin";
  for (int i : {0, 1, 2, 4}) {
    SCOPED_TRACE(archive::encodeChoiceCaptions()[i].toStdString());
    // The folder starts empty in each round, so that later the only file besides the original is
    // the encoded one.
    QDir(src).removeRecursively();
    QDir().mkpath(src);
    QFile f(src + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
    // Closing writes out the buffered bytes; the encoder must find the whole file on disk.
    f.close();
    ScriptedDialogs d;
    // Encode: option 2, the encode choice, one of the four, then the file in the chooser.
    click(m().Opt[2]);
    click(m().Opti[5]);
    click(m().Option2[i]);
    shell::cmdg *c = shell::LoadedChooser();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), archive::encodeChoiceCaptions()[i]);
    c->setDirPath(src);
    c->selectFiles({name});
    d.expect("Done.");
    click(c->Command1);
    EXPECT_EQ(shell::LoadedChooser(), nullptr);
    QStringList encoded = QDir(src).entryList(QDir::Files);
    // The name of the encoded file depends on the choice, so it is found by taking the original
    // off the list.
    encoded.removeAll(name);
    ASSERT_EQ(encoded.size(), 1) << encoded.join(", ").toStdString();
    // With the original gone, the file compared below can only come from the decode.
    QFile::remove(src + "/" + name);

    // Decode: option 1 opens the chooser, the encoded file becomes current, option 1 decodes it.
    click(m().Opt[1]);
    c = shell::LoadedChooser();
    ASSERT_NE(c, nullptr);
    c->setDirPath(src);
    c->selectFiles({encoded[0]});
    click(c->Command1);
    // Confirms that the chooser made the encoded file current, as the same option now decodes
    // instead of opening the chooser.
    ASSERT_EQ(m().apt[1]->text(), "Decode/open " + encoded[0]);
    click(m().Opt[1]);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both byte arrays.
    EXPECT_TRUE(slurp(src + "/" + name) == original) << encoded[0].toStdString();
    EXPECT_TRUE(d.allAnswered());
    // Brings the main options and the panel back for the next round, since all rounds share one
    // window.
    m().ResetMainOptions();
    m().Picture2->hide();
  }
}

TEST_F(PanelOnX, LinkHuntPictured) {
  // Both files named by the page exist, though empty, so its links lead to real files. The page
  // also links to itself.
  for (const char *name : {"a.jpg", "b.gif"}) QFile(src + "/" + name).open(QIODevice::WriteOnly);
  QFile page(src + "/index.htm");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<body background=\"b.gif\"><img src=\"a.jpg\"><a href=\"index.htm\">me</a>\n");
  page.close();
  ScriptedDialogs d;
  shell::OpenChooser(shell::ChooserModeCopyToHtx);
  shell::cmdg *c = shell::LoadedChooser();
  ASSERT_TRUE(c->setDirPath(src));
  c->selectFiles({"index.htm"});
  d.expect("This file was just added to the list.");
  c->Command1_Click();
  // The chooser is a window of its own, so it must be on screen before its picture is grabbed;
  // picture() covers only the main window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
  QTest::qWait(150);
  const QImage img = QGuiApplication::primaryScreen()->grabWindow(c->winId()).toImage();
  EXPECT_TRUE(img.save(QStringLiteral(KESTRUN_BINARY_DIR) + "/chooser-link-hunt.png"));
  EXPECT_TRUE(textsFit(c));
  EXPECT_TRUE(noOverlaps(c->Picture2));
}

TEST_F(PanelOnX, AssociationEditorPictured) {
  m().mkzipdef_Click();
  shell::regd *e = shell::regd::instance();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
  QTest::qWait(150);
  EXPECT_TRUE(QGuiApplication::primaryScreen()
                  ->grabWindow(e->winId())
                  .toImage()
                  .save(QStringLiteral(KESTRUN_BINARY_DIR) + "/association-editor.png"));
  EXPECT_TRUE(textsFit(e));
  EXPECT_TRUE(noOverlaps(e));
  // Opens the picker inside the same window, which gets its own picture; this time the overlap
  // check covers only Frame1, not the controls around it.
  e->Command1_Click(0);
  QTest::qWait(150);
  EXPECT_TRUE(QGuiApplication::primaryScreen()
                  ->grabWindow(e->winId())
                  .toImage()
                  .save(QStringLiteral(KESTRUN_BINARY_DIR) + "/association-editor-picker.png"));
  EXPECT_TRUE(textsFit(e));
  EXPECT_TRUE(noOverlaps(e->Frame1));
  // TearDown does not unload this window, so the test does it.
  shell::regd::unload();
}
