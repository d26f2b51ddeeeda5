/*
 * Drives real picture windows in the viewer's frame, opened either through the open dialog or by a
 * request like the strip's. The tests call handlers or trigger menu actions, then check window
 * sizes, scroll ranges, item states, files and drawn pixels. Sizes are worked out from the screen
 * and its twips per pixel, so they hold on different displays. The pixel checks rest on a test
 * picture whose quarters differ in colour.
 */
#include "platform/folder_lists.h"
#include "platform/recent_folders.h"
#include "platform/units.h"
#include "viewer/frmopen.h"
#include "viewer/frmpic.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_fixture.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

using namespace viewer_testing;
using testing_support::ScriptedDialogs;

namespace {

// A picture whose four quarters have four colours, so that flips can be seen.
QImage quarters(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  const int w = size.width(), h = size.height();
  // Red is top left, green top right, blue bottom left and yellow bottom right. The flip tests
  // read their expected colours from this layout.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y,
                     x < w / 2 ? (y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                               : (y < h / 2 ? qRgb(0, 255, 0) : qRgb(255, 255, 0)));
  return image;
}

class PictureWindowTest : public ViewerTest {
protected:
  // The extension of the name chooses the file format, and a failed save is reported here, not
  // later as a puzzling window.
  QString picture(const QString &name, QSize size) {
    const QString path = home.path() + '/' + name;
    EXPECT_TRUE(quarters(size).save(path));
    return path;
  }

  // Opens a picture window as the strip would, with the Files display of the picture's folder.
  frmPic *openFromStrip(const QString &path) {
    viewer::PictureRequest r;
    r.path = path;
    r.caption = path;
    // The origin is the current folder, which need not be the picture's own; the favourites test
    // depends on that difference.
    r.origin = QDir::currentPath();
    r.fromStrip = true;
    // Save as is turned off in these windows, so the copy test has to call the handler itself.
    r.saveAsEnabled = false;
    return frmPic::create(r);
  }

  // drawn() scales on demand, so a pixel can be read without waiting for a paint. The position
  // counts in widget pixels at the present zoom.
  static QRgb drawnAt(const frmPic *w, int x, int y) { return w->Image1->drawn().pixel(x, y); }
};

} // namespace

TEST_F(PictureWindowTest, OpenedFromTheDialogAtItsNaturalSize) {
  const QString path = picture("small.png", {400, 300});
  viewer::OpenPictureViewer();
  frmOpen *dialog = frmOpen::loaded();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->Dir1->setPath(home.path()));
  const auto rows = dialog->File1->findItems("small.png", Qt::MatchExactly);
  ASSERT_TRUE(rows.isEmpty()); // the dialog lists its pattern only
  picture("small.bmp", {400, 300});
  // The bitmap was written after the folder had been listed, so the folder and then the file list
  // must be read again.
  dialog->Dir1->refresh();
  dialog->Dir1_Change();
  const auto bmp = dialog->File1->findItems("small.bmp", Qt::MatchExactly);
  ASSERT_EQ(bmp.size(), 1);
  dialog->File1->setCurrentItem(bmp[0]);
  dialog->Command1_Click();
  // The new window's Form_Load closes the dialog.
  EXPECT_FALSE(frmOpen::loaded());
  ASSERT_TRUE(tittwo::loaded()); // the strip opens beside it, with no folders
  EXPECT_TRUE(tittwo::loaded()->List2.isEmpty());
  frmMDI *frame = frmMDI::instance();
  QMdiSubWindow *sub = frame->Area->activeSubWindow();
  ASSERT_TRUE(sub);
  auto *w = qobject_cast<frmPic *>(sub->widget());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "small.bmp");
  EXPECT_EQ(w->Label1->text(), home.path());
  EXPECT_EQ(w->Tag, "1");
  const double tpp = platform::twipsPerPixel();
  // At 15 twips a pixel this is 6120 x 5000. The picture then fits the inside exactly, which is
  // why neither scroll bar shows below.
  EXPECT_EQ(w->windowTwips(), QSize(int(400 * tpp) + 120, int(300 * tpp) + 500));
  // 1455 twips are 97 pixels at 15 twips each.
  EXPECT_EQ(sub->x(), platform::twipsToPixels(1455));
  EXPECT_FALSE(w->HScroll1->isVisible());
  EXPECT_FALSE(w->VScroll1->isVisible());
  EXPECT_EQ(w->Image1->size(), QSize(400, 300));
  EXPECT_TRUE(w->addcur->isEnabled());
  EXPECT_EQ(frame->menuBar()->actions().size(), 8); // the window's menus and its two zoom items
  // Opening through the dialog also puts the folder on the list of recent ones.
  EXPECT_EQ(platform::recentFolderCaptions(viewer::recentFoldersFile(), 1), QStringList({home.path()}));
}

TEST_F(PictureWindowTest, ALargePictureScrollsToEveryEdge) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // Twice the screen is more than the frame can show in either direction, yet below the limit of
  // four screens, so the picture is not reduced and both bars are needed.
  frmPic *w = openFromStrip(picture("large.png", screen * 2));
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->f[2]->isEnabled());
  ASSERT_TRUE(w->HScroll1->isVisible());
  ASSERT_TRUE(w->VScroll1->isVisible());
  EXPECT_EQ(w->HScroll1->minimum(), 0);
  // The range is the hidden part: a picture of 1000 pixels in an area of 600 would scroll from 0
  // to 400.
  EXPECT_EQ(w->HScroll1->maximum(), w->Image1->width() - w->Picture1->width());
  EXPECT_EQ(w->VScroll1->maximum(), w->Image1->height() - w->Picture1->height());
  EXPECT_EQ(w->Image1->pos(), QPoint(0, 0)); // the first row and column show
  w->HScroll1->setValue(w->HScroll1->maximum());
  w->VScroll1->setValue(w->VScroll1->maximum());
  EXPECT_EQ(w->Image1->x() + w->Image1->width(), w->Picture1->width()); // so does the last
  EXPECT_EQ(w->Image1->y() + w->Image1->height(), w->Picture1->height());

  // trigger() toggles the check before the handler runs, as a click does. The picture was scrolled
  // to its far corner, so the position checked below shows that the new layout brought it back.
  w->f[8]->trigger(); // scroll bars off: the picture is clipped
  EXPECT_FALSE(w->HScroll1->isVisible());
  EXPECT_FALSE(w->VScroll1->isVisible());
  EXPECT_EQ(w->Image1->pos(), QPoint(0, 0));
}

TEST_F(PictureWindowTest, ZoomLevelsStepsAndBounds) {
  frmPic *w = openFromStrip(picture("z.png", {100, 60}));
  ASSERT_TRUE(w);
  // Level 19 is five times the natural size: 100 becomes 500. The step after it adds a tenth of
  // what is shown, giving 550.
  w->zo_Click(19);
  EXPECT_EQ(w->Image1->width(), 500);
  w->zi_Click();
  EXPECT_EQ(w->Image1->width(), 550);
  // Back to 100 from 550, which shows that levels start from the natural size and not from the
  // zoomed one.
  w->zl_Click(7);
  EXPECT_EQ(w->Image1->width(), 100);
  EXPECT_EQ(w->zo[15]->text(), "200% (3 to 1)");
  EXPECT_EQ(w->zl[3]->text(), "33% (1 to 3)");
  for (int i = 0; i < 200; ++i) w->zi_Click(); // no bound would ask for more than all memory
  const QSize limit = QGuiApplication::primaryScreen()->geometry().size() * 4;
  EXPECT_LE(w->Image1->width(), limit.width());
  EXPECT_LE(w->Image1->height(), limit.height());
  // Twice as many steps down as up, starting from the upper bound. A side of 0 would leave nothing
  // to draw, so both must stay at 1 or more.
  for (int i = 0; i < 400; ++i) w->zox_Click();
  EXPECT_GE(w->Image1->width(), 1);
  EXPECT_GE(w->Image1->height(), 1);
}

TEST_F(PictureWindowTest, FlipsTheWholePictureAtAnyZoom) {
  frmPic *w = openFromStrip(picture("flip.png", {80, 40}));
  ASSERT_TRUE(w);
  w->repaint();
  // A copy, not a reference: drawn() returns the cache, which the next flip replaces, and the
  // comparison below would then compare an image with itself.
  const QImage original = w->Image1->drawn();
  w->fliph_Click();
  w->repaint();
  EXPECT_EQ(drawnAt(w, 5, 5), qRgb(0, 255, 0)); // the right half comes left
  w->fliph_Click();
  w->repaint();
  EXPECT_EQ(w->Image1->drawn(), original); // twice gives it back

  w->zo_Click(13); // 200 %: the flip takes the whole picture, not its top-left part
  w->flipv_Click();
  w->repaint();
  // The drawn image must have the zoomed size before its pixels are read; 80 x 40 doubled is 160 x
  // 80.
  ASSERT_EQ(w->Image1->drawn().size(), QSize(160, 80));
  // Blue comes up from the bottom left and green goes down from the top right. The two horizontal
  // flips before have cancelled out, so left and right are as in the file.
  EXPECT_EQ(drawnAt(w, 10, 10), qRgb(0, 0, 255));
  EXPECT_EQ(drawnAt(w, 150, 70), qRgb(0, 255, 0));
  EXPECT_TRUE(w->flippedVertically());
  w->zl_Click(7); // a later zoom keeps the flip
  w->repaint();
  EXPECT_EQ(drawnAt(w, 5, 5), qRgb(0, 0, 255));
}

TEST_F(PictureWindowTest, SwitchingModes) {
  frmPic *w = openFromStrip(picture("mode.png", {300, 200}));
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->stretchMode());
  w->sm_Click(2); // the checked "Normal mode" item still switches
  EXPECT_TRUE(w->stretchMode());
  EXPECT_TRUE(w->scm[1]->isChecked());
  EXPECT_FALSE(w->scm[2]->isChecked());
  // A size that does not match the picture's shape, so that the picture can fill the area only by
  // being stretched.
  w->setWindowTwips({3000, 3000});
  EXPECT_EQ(w->Image1->size(), w->Picture1->size());
  w->zo_Click(19); // no visible effect while stretched
  EXPECT_EQ(w->Image1->size(), w->Picture1->size());
  // The "stretch" item of the pop-up switches stretching off here, because the handler ignores
  // which item was chosen.
  w->scm_Click(1);
  EXPECT_FALSE(w->stretchMode());
  EXPECT_TRUE(w->sm[2]->isChecked());
  EXPECT_EQ(w->Image1->size(), QSize(300, 200));
  const double tpp = platform::twipsPerPixel();
  // The window leaves 3000 x 3000 for the picture's natural size: at 15 twips a pixel, 300 x 15 +
  // 120 = 4620 by 200 x 15 + 500 = 3500.
  EXPECT_EQ(w->windowTwips(), QSize(int(300 * tpp) + 120, int(200 * tpp) + 500));
}

// Chosen through the menus, as a user does: a checkable item toggles its check before the handler
// runs, and every item of the menu bar and of the pop-up menu still switches the mode.
TEST_F(PictureWindowTest, EveryModeItemSwitchesWhenChosen) {
  frmPic *w = openFromStrip(picture("items.png", {300, 200}));
  ASSERT_TRUE(w);
  const struct {
    const char *name;
    QAction *item;
  } items[] = {{"sm(1)", w->sm[1]}, {"sm(2)", w->sm[2]}, {"scm(1)", w->scm[1]}, {"scm(2)", w->scm[2]}};
  for (const auto &[name, item] : items) {
    // One window serves all four cases, so each must start in normal mode; the second trigger of
    // the case before has to have restored it.
    ASSERT_FALSE(w->stretchMode()) << name;
    item->trigger();
    EXPECT_TRUE(w->stretchMode()) << name;
    EXPECT_EQ(w->Image1->size(), w->Picture1->size()) << name;
    // Both menus are checked whichever one was used, since a choice in one must show in the other.
    for (QAction *const *checks : {w->sm, w->scm}) {
      EXPECT_TRUE(checks[1]->isChecked()) << name;
      EXPECT_FALSE(checks[2]->isChecked()) << name;
    }
    item->trigger();
    EXPECT_FALSE(w->stretchMode()) << name;
    EXPECT_EQ(w->Image1->size(), QSize(300, 200)) << name;
    for (QAction *const *checks : {w->sm, w->scm}) {
      EXPECT_FALSE(checks[1]->isChecked()) << name;
      EXPECT_TRUE(checks[2]->isChecked()) << name;
    }
  }
}

TEST_F(PictureWindowTest, FavouritesGetThePicturesRealPath) {
  const QString path = picture("fav.png", {50, 50});
  // Also becomes the origin given by openFromStrip(), so a list entry put together from origin and
  // file name would be wrong and fail the test.
  QDir::setCurrent(QDir::tempPath()); // the current folder is not the picture's
  frmPic *w = openFromStrip(path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), path);
  w->addcur_Click();
  QFile list(platform::rt().CurrentFavoritesList);
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // The whole file is compared: one full path, in UTF-8, ended by a carriage return and a line
  // feed.
  EXPECT_EQ(list.readAll(), (path + "\r\n").toUtf8());
  list.close();
  ScriptedDialogs dialogs;
  dialogs.expect(path + " is already on the Favorite Pictures list.");
  // The second attempt goes through the pop-up, which shares its handler with the menu item. It
  // must bring the message and not a second entry.
  w->ipm[1]->trigger();
}

TEST_F(PictureWindowTest, OnlyPicturesThatStayWhereTheyAreJoinAFavouriteList) {
  const QString shown = picture("shown.png", {40, 40});
  // Lying in the program's temporary folder is what makes a picture count as extracted; the
  // contents are the same as those of the other file.
  const QString extracted = platform::rt().TempDir + "/extracted.png";
  ASSERT_TRUE(QFile::copy(shown, extracted));
  const struct {
    const char *why;
    QString path, origin;
    bool menuItem, popupItem;
  } cases[] = {{"from a folder", shown, home.path(), true, true},
               {"from the Favorites display", shown, QString(), false, true},
               {"a picture set's extracted picture", extracted, home.path(), false, false}};
  for (const auto &c : cases) {
    viewer::PictureRequest r;
    r.path = c.path;
    r.caption = QFileInfo(c.path).fileName();
    r.origin = c.origin;
    r.fromStrip = true;
    frmPic *w = frmPic::create(r);
    ASSERT_TRUE(w) << c.why;
    // create() has already run Form_Activate, so the items are in their final state without a
    // click on the window.
    EXPECT_EQ(w->addcur->isEnabled(), c.menuItem) << c.why;
    EXPECT_EQ(w->ipm[1]->isEnabled(), c.popupItem) << c.why;
  }
}

TEST_F(PictureWindowTest, ClosedWindowsGiveTheirSlotsBack) {
  const QString path = picture("slot.png", {40, 40});
  frmPic *a = openFromStrip(path);
  frmPic *b = openFromStrip(path);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Tag, "1");
  EXPECT_EQ(b->Tag, "2");
  a->mend_Click();
  // The closed window's deletion is only posted, and no event loop runs in the test, so it is
  // carried out here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(viewer::vs().PictureWindowFree.isFree(1));
  frmPic *c = openFromStrip(path);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Tag, "1");
  // Still two slots after three windows: the third took over number 1 and the table did not grow.
  EXPECT_EQ(viewer::vs().PictureWindowFree.size(), 2);
}

TEST_F(PictureWindowTest, SaveAsCopiesThePicture) {
  const QString path = picture("copy me.png", {30, 30});
  frmPic *w = openFromStrip(path);
  ASSERT_TRUE(w);
  const QString out = home.path() + "/out";
  QDir().mkpath(out);
  // Called directly because the menu action is disabled in this window and triggering it would do
  // nothing.
  w->f_Click(2);
  // The copy destination is offered the picture's real file, whatever the window's caption.
  QWidget *copy = nullptr;
  // The handler returns nothing, so the copy window is looked up by its title among the visible
  // top-level windows.
  for (QWidget *top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == "Copy / save") copy = top;
  ASSERT_TRUE(copy);
  QStringList labels;
  for (const QLabel *l : copy->findChildren<QLabel *>()) labels << l->text();
  EXPECT_TRUE(labels.contains("copy me.png"));
  EXPECT_TRUE(labels.contains(home.path()));
  auto *tree = copy->findChild<platform::DirListBox *>();
  ASSERT_TRUE(tree);
  ASSERT_TRUE(tree->setPath(out));
  for (QPushButton *b : copy->findChildren<QPushButton *>())
    if (b->text() == "Copy here") b->click();
  QFile a(path), b(out + "/copy me.png");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
  // Hidden files are listed too, so anything left behind by the copying beside the finished file
  // would show up.
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"copy me.png"}));
}

TEST_F(PictureWindowTest, AnUnreadablePictureFromTheDialogOpensNothing) {
  home.write("shelf/broken.jpg", "not a picture");
  viewer::OpenPictureViewer();
  frmOpen *dialog = frmOpen::loaded();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->Dir1->setPath(home.path() + "/shelf"));
  const auto rows = dialog->File1->findItems("broken.jpg", Qt::MatchExactly);
  // The dialog lists the file by its name; that it holds no picture comes out only when it is
  // opened.
  ASSERT_EQ(rows.size(), 1);
  dialog->File1->setCurrentItem(rows[0]);
  {
    ScriptedDialogs dialogs;
    dialogs.expect("could not be opened");
    dialog->Command1_Click();
  }
  EXPECT_EQ(frmOpen::loaded(), dialog); // still open for another choice
  // The file is tested before a slot is taken, so the refusal leaves the slot table empty.
  EXPECT_EQ(viewer::vs().PictureWindowFree.size(), 0);
  viewer::PictureRequest r;
  r.path = home.path() + "/shelf/broken.jpg";
  r.caption = "broken.jpg";
  // A strip request skips that early test and keeps the window after a failed read, with a picture
  // size of 0 x 0.
  r.fromStrip = true; // the strip's window opens without a picture
  EXPECT_TRUE(viewer::handover::OpenPictureWindow(r));
}
