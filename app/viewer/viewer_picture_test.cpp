// Pictures of the viewer's windows, saved into the build folder for a look; also run on an X
// display (KESTRUN_SHOT_SUFFIX names those pictures apart).
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "viewer/frmopen.h"
#include "viewer/frmpic.h"
#include "viewer/savpic.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_fixture.h"

#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace viewer_testing;

namespace {

// Drives the viewer's windows into typical states, saves a PNG of each into KESTRUN_BINARY_DIR and
// checks their layout. Each test makes its pictures or list under the fixture's fresh home, calls
// the windows' handlers directly, passes a window to pictureOf and saves the result under a name
// from shotPath. The saved pictures are not compared with stored ones, so a change of look that
// keeps texts fitting and windows in place still passes.
QString shotPath(const QString &name) {
  return QString(KESTRUN_BINARY_DIR) + "/viewer-" + name + qEnvironmentVariable("KESTRUN_SHOT_SUFFIX") + ".png";
}

// Handles events, waits 50 ms and handles them again, so that pending layout and painting are done
// before the picture is taken. On xcb the window is read from the screen; a null result there
// falls through to grab, which has the widget render itself.
QImage pictureOf(QWidget *window) {
  QApplication::processEvents();
  QTest::qWait(50);
  QApplication::processEvents();
  if (QApplication::platformName() == "xcb") {
    QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    if (!shot.isNull()) return shot;
  }
  return window->grab().toImage();
}

} // namespace

class ViewerPicture : public ViewerTest {};

TEST_F(ViewerPicture, FrameWithTheStripAndTheOpenDialog) {
  const QString folder = pictureFolder("pictures", 30, {320, 240});
  tittwo *strip = openFolder(folder);
  ASSERT_TRUE(strip);
  viewer::OpenPictureViewer(); // the dialog again, beside the strip
  frmMDI *frame = frmMDI::instance();
  const QImage shot = pictureOf(frame);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(shotPath("frame")));
  EXPECT_TRUE(testing_support::textsFit(frame)) << "frame with the strip and the open dialog";
  const QImage dialogShot = pictureOf(frmOpen::loaded());
  EXPECT_TRUE(dialogShot.save(shotPath("open-dialog")));

  frmOpen::close_();
  // The frame's bar follows the active child, so the strip has to be active before its menus are
  // counted.
  frame->Area->setActiveSubWindow(frmMDI::childWindowOf(strip));
  EXPECT_EQ(frame->menuBar()->actions().size(), 4); // the strip's menus in the frame
  EXPECT_TRUE(pictureOf(frame).save(shotPath("strip")));
}

TEST_F(ViewerPicture, PictureWindowsBesideTheStrip) {
  const QString folder = pictureFolder("pictures", 5, {320, 240});
  tittwo *strip = openFolder(folder);
  ASSERT_TRUE(strip);
  strip->Image7_MouseUp(0, Qt::LeftButton);
  QImage big(1600, 1200, QImage::Format_RGB32);
  big.fill(QColor(40, 90, 160));
  ASSERT_TRUE(big.save(folder + "/big.jpg"));
  // The strip has to take in the new file first; big.jpg sorts before p00.jpg, so slot 0 then
  // opens it. Likewise a-wide.png sorts before big.jpg further down.
  strip->imgrefresh();
  strip->Image7_MouseUp(0, Qt::LeftButton);
  frmMDI *frame = frmMDI::instance();
  QMdiSubWindow *active = frame->Area->activeSubWindow();
  ASSERT_TRUE(active);
  auto *w = qobject_cast<frmPic *>(active->widget());
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->HScroll1->isVisible() && w->VScroll1->isVisible());
  EXPECT_TRUE(testing_support::textsFit(frame)) << "frame with picture windows";
  // One more beside them, where the frame finds room: it stays inside the frame.
  QImage wide(600, 320, QImage::Format_RGB32);
  wide.fill(QColor(200, 60, 40));
  ASSERT_TRUE(wide.save(folder + "/a-wide.png"));
  strip->imgrefresh();
  strip->Image7_MouseUp(0, Qt::LeftButton);
  EXPECT_TRUE(testing_support::noWindowOutside(frame->Area)) << "picture windows";
  EXPECT_TRUE(pictureOf(frame).save(shotPath("pictures")));
}

TEST_F(ViewerTest, FavouriteListsManager) {
  QFile list(platform::rt().ProgramDir + "/holiday.fpl");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("/pics/a.jpg\r\n/pics/b.jpg\r\n");
  list.close();
  viewer::OpenFavoriteListsManager();
  SavPic *w = SavPic::loaded();
  ASSERT_TRUE(w);
  w->List1->setCurrentRow(0);
  // The handler is called directly after the row is made current, since a real click does both.
  w->List1_Click(0);
  const QImage shot = pictureOf(w);
  EXPECT_TRUE(shot.save(shotPath("favourite-lists")));
  EXPECT_TRUE(testing_support::textsFit(w)) << "list manager";
}

TEST_F(ViewerPicture, FavouritesCopyWindow) {
  const QString folder = pictureFolder("pictures", 3);
  // This changes the current folder of the whole process; the fixture's TearDown puts the old one
  // back.
  QDir::setCurrent(folder);
  viewer::OpenFavoritesCopyWindow();
  SavPic *w = SavPic::loaded();
  ASSERT_TRUE(w);
  EXPECT_TRUE(pictureOf(w).save(shotPath("favourites-copy")));
  EXPECT_TRUE(testing_support::textsFit(w)) << "copy window";
  EXPECT_TRUE(testing_support::noOverlaps(w)) << "copy window";
}
