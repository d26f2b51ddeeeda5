/*
 * Opens the about box once per edition and the other-products window once, and checks their texts,
 * link colours, focus and launches through synthetic mouse events and direct calls of the timer
 * handler. OpenAboutBox holds the set-up that the about box tests share: it resets the program's
 * global run state, opens the box and takes it away again. Launches are read back from a
 * RecordingLauncher, which has to exist before the click it is to record. Two tests also save a
 * picture of their window to the build folder, and no check depends on those files.
 */
#include "shell/about_box.h"
#include "shell/other.h"

#include "platform/runtime.h"
#include "platform/units.h"
#include "shell/form_controls.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

// The about box of one edition, closed when the guard goes.
struct OpenAboutBox {
  // The whole run state is replaced first, so nothing an earlier test left in rt() carries over,
  // and the edition is set before the box is loaded. A test that needs other values in rt() must
  // set them after this constructor, or they are wiped.
  explicit OpenAboutBox(int edition) {
    rt() = platform::RunState{};
    rt().Edition = edition;
    shell::ShowAboutBox();
    box = shell::LoadedAboutBox();
  }
  // The box may be gone already, as after a click on OK. Deferred deletes wait for an event loop
  // that is not running here, so they are sent by hand; otherwise the next guard could meet the
  // old box.
  ~OpenAboutBox() {
    if (shell::LoadedAboutBox()) shell::LoadedAboutBox()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  shell::AboutBox *box = nullptr;
};

// A press and its release: no button stays held for the tests that follow.
void press(QWidget *w) {
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 2));
}
void move(QWidget *w) { QTest::mouseMove(w, QPoint(3, 3)); }

// Adds 1 for each pixel that is exactly opaque white; a blended edge pixel of a star or letter
// does not count.
int whitePixels(const QImage &img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(255, 255, 255);
  return n;
}

} // namespace

TEST(AboutBox, EachEditionShowsItsTextsAndEveryTextFits) {
  struct Case {
    int edition;
    const char *caption, *title, *former, *version;
    bool largeTitle;
  };
  // Kestrun expects the Larkfen title in label7 under its own caption; its name stands in Label15,
  // which is visible for that edition alone.
  const Case cases[] = {
      {platform::Larkfen, "About Larkfen 2004", "Larkfen 2002", "(Formerly known as Quillon)", "Version 10.0", false},
      {platform::Kestrun, "About Kestrun 2004", "Larkfen 2002", "(Formerly known as Quillon)", "Version 10.0", true},
      {platform::Pellory, "About Pellory XP 2004", "Pellory XP 2004", "Formerly known as Nerrow", "Version 10.0",
       false},
      {platform::Trunvel, "About Trunvel 2004", "Trunvel 2004", "", "Version 10.0 - 32-bit", false},
  };
  for (const Case &c : cases) {
    OpenAboutBox open(c.edition);
    shell::AboutBox *b = open.box;
    ASSERT_TRUE(b);
    EXPECT_EQ(b->windowTitle(), c.caption);
    EXPECT_EQ(b->label7[0]->text(), c.title);
    EXPECT_EQ(b->label7[1]->text(), c.title);
    EXPECT_EQ(b->label7[2]->text(), c.former);
    EXPECT_EQ(b->label7[3]->text(), c.version);
    EXPECT_EQ(b->Label15[0]->isVisible(), c.largeTitle);
    // The text is the same in each edition; only the visibility checked above differs.
    EXPECT_EQ(b->Label15[0]->text(), "Kestrun 2004");
    EXPECT_TRUE(b->label7[8]->text().startsWith(QChar(169)));
    EXPECT_TRUE(textsFit(b)) << c.caption;
  }
}

TEST(AboutBox, StarsDriftOnTheBlackAndAPictureIsSaved) {
  OpenAboutBox open(platform::Kestrun);
  shell::AboutBox *b = open.box;
  // With the timer stopped, the 40 calls below are the only steps the stars take.
  b->Timer1->stop();
  const shell::StarArray start = b->Stars;
  for (const shell::Star &s : start) {
    EXPECT_GE(s.x, 1);
    EXPECT_LE(s.x, 5900);
    EXPECT_GE(s.y, 1);
    EXPECT_LE(s.y, 2600);
  }
  for (int i = 0; i < 40; ++i) b->Timer1_Timer();
  int moved = 0, shown = 0;
  for (int i = 0; i < shell::kStarCount; ++i) {
    moved += b->Stars[i].x != start[i].x || b->Stars[i].y != start[i].y;
    shown += !b->Stars[i].hidden;
  }
  EXPECT_GT(moved, 20);
  const QImage picture = b->grab().toImage();
  EXPECT_GT(whitePixels(picture), 0);
  // With 20 stars shown, for example, the limit is 4 * 20 + 8 * 30 = 320 white pixels.
  EXPECT_LE(whitePixels(picture), 4 * shown + 8 * 30); // the stars, and white in no text
  picture.save(KESTRUN_BINARY_DIR "/about-box.png");

  // Reopening an open box leaves its field as it is; a new opening starts a new one.
  const shell::StarArray now = b->Stars;
  shell::ShowAboutBox();
  EXPECT_EQ(shell::LoadedAboutBox(), b);
  EXPECT_EQ(b->Stars[0].x, now[0].x);
}

TEST(AboutBox, FocusGoesToViewHelpWhenShownAndStaysOnOkThroughRepaints) {
  OpenAboutBox open(platform::Kestrun);
  shell::AboutBox *b = open.box;
  QApplication::setActiveWindow(b);
  // focusWidget() names the child that holds the focus within this window, so the check does not
  // need the desktop to have activated it.
  EXPECT_EQ(b->focusWidget(), b->Command1);
  b->Cmd_OK->setFocus();
  b->repaint();
  b->Surface->repaint();
  QApplication::processEvents();
  EXPECT_EQ(b->focusWidget(), b->Cmd_OK);
}

TEST(AboutBox, LinksLightUpUnderTheMouseAndOpenTheirPages) {
  OpenAboutBox open(platform::Kestrun);
  shell::AboutBox *b = open.box;
  RecordingLauncher launcher;
  // A link goes back to its resting colour only when the mouse moves over something else, so each
  // move onto a link is followed by one onto another label or the black surface.
  move(b->label7[7]);
  EXPECT_EQ(shell::foreground(b->label7[7]), 0xFFFF00u);
  move(b->label7[3]);
  EXPECT_EQ(shell::foreground(b->label7[7]), 0xC0C000u);
  move(b->able);
  EXPECT_EQ(shell::foreground(b->able), 0xFFC0C0u);
  move(b->label7[4]);
  EXPECT_EQ(shell::foreground(b->able), 0xFF8080u);
  move(b->able);
  move(b->Surface);
  EXPECT_EQ(shell::foreground(b->able), 0xFF8080u);

  press(b->label7[4]);
  EXPECT_TRUE(launcher.calls.empty());
  press(b->label7[7]);
  press(b->able);
  ASSERT_EQ(launcher.calls.size(), 2u);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{shell::kMakerHomePage});
  EXPECT_EQ(launcher.calls[0].workingDir, "/");
  EXPECT_EQ(launcher.calls[1].arguments, QStringList{shell::kDesignerPage});
}

TEST(AboutBox, ViewHelpOpensTheHelpFileAndOkCloses) {
  TempHome home;
  OpenAboutBox open(platform::Kestrun);
  // Set after the box is opened, because the guard's constructor replaces the run state.
  rt().ProgramDir = home.programDir();
  home.write("home/.local/share/kestrun 2004/kest2004.html", "<html></html>");
  RecordingLauncher launcher;
  QTest::mouseClick(open.box->Command1, Qt::LeftButton);
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{home.programDir() + "/kest2004.html"});
  QTest::mouseClick(open.box->Cmd_OK, Qt::LeftButton);
  // Closing only schedules the deletion; LoadedAboutBox() is checked once that has been carried
  // out.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shell::LoadedAboutBox(), nullptr);
}

TEST(OtherProducts, ListsTheProgramsReadablyAndOpensTheMakersSite) {
  shell::ShowOtherProducts();
  shell::other *w = shell::LoadedOtherProducts();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Other Tamrell Software Shareware Programs");
  EXPECT_EQ(w->Command2->text(), "Close this window   ( return )");
  EXPECT_TRUE(textsFit(w));
  w->grab().save(KESTRUN_BINARY_DIR "/other-products.png");
  RecordingLauncher launcher;
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{shell::kMakerHomePage});
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shell::LoadedOtherProducts(), nullptr);
}
