// Every control of the viewer's windows pressed as a user does, with what shows that the right
// handler ran: the frame, the open dialog, the preview strip, the picture windows and the
// favourite-list window.
#include "platform/recent_folders.h"
#include "testsupport/press.h"
#include "viewer/favorites_list.h"
#include "viewer/frmopen.h"
#include "viewer/frmpic.h"
#include "viewer/savpic.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_fixture.h"

#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <functional>

using namespace viewer_testing;
using platform::Answer;
using testing_support::choose;
using testing_support::click;
using testing_support::clickRow;
using testing_support::doubleClick;
using testing_support::doubleClickRow;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;
using testing_support::shownWindow;
using testing_support::then;

namespace {

// Presses the controls of the viewer's windows from tables of rows. A row holds a name, the
// message boxes expected with their answers, the press itself and a check of its effect. The
// fixture's run hands a table to runRows together with a factory that starts the viewer afresh and
// returns the window to press. Menus carried by both the strip and the picture window have shared
// tables, written once over pointers to members. Files outlast a fresh start unless restart
// removes them, so a row that spoils a picture folder has to mend it.
template <class W> using Row = testing_support::ControlRow<W>;

// Adds to the base fixture two picture folders, helpers that open a window from a clean start, and
// the tables shared between windows. Most helpers look the windows up when they are called and
// keep no pointers, because the windows are closed and made again during a test.
class ViewerControls : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // The different sizes tell the folders apart by count: 20 files can only be holiday and 2 only
    // garden. Twenty pictures are also enough for the strip to scroll by a whole page.
    holiday = pictureFolder("holiday", 20);
    garden = pictureFolder("garden", 2);
  }
  // Windows outside the frame are closed first, then the base class closes the frame and restores
  // the current folder.
  void TearDown() override {
    closeOthers();
    ViewerTest::TearDown();
  }
  // The windows that the viewer's items open outside the frame.
  static void closeOthers() {
    // An open pop-up grabs mouse and keyboard input in Qt, so menus are closed before the windows.
    testing_support::closeMenus();
    // The inner loop closes several windows of one class; it ends because shownWindow no longer
    // finds a window once it is closed.
    for (const char *name : {"AboutBox", "HtxWiz", "SavPic"})
      while (QWidget *w = shownWindow(name)) w->close();
    // This window is known by its title. Qt deletes a window that is set to go on close through
    // deleteLater, so the pointers in the list hold until the deferred deletes are sent below.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == "Copy / save") top->close();
    // Deferred deletes otherwise wait for an event loop. Sending them now makes sure that no
    // closed window lingers while the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Puts the viewer back to a clean start in the middle of a test. The order matters: windows are
  // closed and deleted first and the ViewerState is replaced after that, so that nothing done
  // while closing can write into the new state. The picture folders and other lists in the program
  // folder stay as they are.
  void restart() {
    closeOthers();
    viewer::CloseViewerFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    viewer::vs() = viewer::ViewerState{};
    QFile::remove(recentFile());
    // The run state is not reset here, so CurrentFavoritesList still names the list last chosen:
    // after a row has picked trip.fpl, it is trip.fpl that is removed. Rows and factories that
    // need the file write it again through the same path.
    QFile::remove(platform::rt().CurrentFavoritesList);
  }
  QString recentFile() const { return platform::rt().ProgramDir + "/lastdirs.ini"; }
  // Replaces the whole file; the destructor of f closes it and flushes the bytes. ASSERT_TRUE
  // returns from this function only, so after a failed open the test is marked failed but the
  // caller goes on.
  void writeFile(const QString &path, const QByteArray &bytes) const {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A file that cannot be opened gives a marker instead of empty bytes, so a check can tell an
  // emptied list from a missing one.
  QByteArray readFile(const QString &path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The strip on the holiday folder, active in its frame.
  tittwo *strip() {
    restart();
    tittwo *s = openFolder(holiday);
    if (s) activate(s);
    return s;
  }
  // A picture window opened by a click on the strip's first thumbnail, active in its frame.
  frmPic *picture() {
    tittwo *s = strip();
    if (!s || !click(s->Image7[0])) return nullptr;
    // A press on a thumbnail leaves the new picture window as the active child, so it is looked up
    // there. A child of another type gives null, as a failed click does above.
    QMdiSubWindow *sub = frmMDI::instance()->Area->activeSubWindow();
    auto *w = sub ? qobject_cast<frmPic *>(sub->widget()) : nullptr;
    if (w) activate(w);
    return w;
  }
  // Makes the child current inside the frame and the frame the active window of the application.
  // Both are needed: the menu bar shows the menus of the active child, and Qt delivers keys and
  // shortcuts to the active window. The wait is there because a window system activates windows
  // asynchronously.
  static void activate(QWidget *child) {
    frmMDI *frame = frmMDI::instance();
    if (QMdiSubWindow *sub = frmMDI::childWindowOf(child)) frame->Area->setActiveSubWindow(sub);
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  // Looked up at each press, since a restart closes the frame and its bar goes with it.
  static QMenuBar *bar() { return frmMDI::instance()->menuBar(); }
  // Gives null without a frame, without an active child, and when the active child is the strip or
  // the dialog, so callers assert the result before using it.
  static frmPic *activePicture() {
    QMdiSubWindow *sub = frmMDI::loaded() ? frmMDI::instance()->Area->activeSubWindow() : nullptr;
    return sub ? qobject_cast<frmPic *>(sub->widget()) : nullptr;
  }
  // The strip is a child of the same area; the cast leaves it out of the count. Without a frame
  // the count is 0, so closing everything also satisfies a check for no picture windows.
  static int pictureWindows() {
    int n = 0;
    if (frmMDI::loaded())
      for (QMdiSubWindow *sub : frmMDI::instance()->Area->subWindowList())
        n += qobject_cast<frmPic *>(sub->widget()) ? 1 : 0;
    return n;
  }

  // The callback empties the launcher's record, so that programs started by one row are not
  // counted in another.
  template <class W> void run(const std::vector<Row<W>> &rows, const std::function<W *()> &make) {
    testing_support::runRows<W>(rows, make, [this] { launcher.calls.clear(); });
  }

  // What the File menu's folder items do, for both windows that carry them.
  template <class W>
  std::vector<Row<W>> folderRows(QMenu *W::*file, QAction *W::*change, QAction *W::*add, QAction *(W::*recent)[17]) {
    // Rows call this within the press and not earlier, because the factory's restart deletes the
    // file. garden is the single entry, so it is expected at index 0 of the recent items.
    auto remember = [this] { writeFile(recentFile(), (garden + "\r\n").toUtf8()); };
    // The rows are run after this function has returned, so the lambdas copy the member pointers
    // and remember. The two folders are reached through this, which means the rows must not
    // outlive the fixture.
    return {
        {"File menu opens",
         {},
         [=](W *w) {
           remember();
           // A menu title is no widget of its own, so the press goes to the middle of its
           // rectangle in the bar.
           EXPECT_TRUE(click(bar(), Qt::LeftButton, bar()->actionGeometry((w->*file)->menuAction()).center()));
           return ::testing::AssertionResult((w->*file)->isVisible());
         },
         [=](W *w) { EXPECT_EQ((w->*recent)[0]->text(), garden); }},
        {"File > Change the directory",
         {},
         [=](W *w) { return choose(bar(), w->*change); },
         [](W *) {
           // Changing the directory drops the strip and starts with an empty folder set. Adding
           // one, in the next row, keeps the strip and starts with holiday already in the set.
           // These differences and the caption show which of the two items ran.
           EXPECT_EQ(tittwo::loaded(), nullptr);
           ASSERT_NE(frmOpen::loaded(), nullptr);
           EXPECT_EQ(frmOpen::loaded()->windowTitle(), frmOpen::OpenCaption);
           EXPECT_TRUE(frmOpen::loaded()->folderSet().isEmpty());
         }},
        {"File > Add another directory",
         {{"   Using this option you can have more than one directory of pictures"}},
         [=](W *w) { return choose(bar(), w->*add); },
         [=](W *) {
           EXPECT_NE(tittwo::loaded(), nullptr);
           ASSERT_NE(frmOpen::loaded(), nullptr);
           EXPECT_EQ(frmOpen::loaded()->windowTitle(), frmOpen::AddFolderCaption);
           EXPECT_EQ(frmOpen::loaded()->folderSet(), QStringList{holiday});
         }},
        {"File > Recently opened > a folder",
         {},
         [=](W *w) {
           remember();
           return choose(bar(), (w->*recent)[0]);
         },
         [=](W *) {
           ASSERT_NE(tittwo::loaded(), nullptr);
           EXPECT_EQ(tittwo::loaded()->List2, QStringList{garden});
           // garden has 2 pictures and holiday 20, so this shows that the strip's files were
           // replaced along with its folder, not added to.
           EXPECT_EQ(tittwo::loaded()->List3.size(), 2);
           EXPECT_TRUE(readFile(recentFile()).startsWith(garden.toUtf8()));
         }},
        {"File > Recently opened > clear",
         {},
         [=](W *w) {
           remember();
           // Index 16 is the last of the 17 actions and clears the list; the folders start at
           // index 0.
           return choose(bar(), (w->*recent)[16]);
         },
         [=](W *) { EXPECT_FALSE(QFile::exists(recentFile())); }},
    };
  }
  // What a Favorites menu's items open, for both windows that carry the menu.
  template <class W> std::vector<Row<W>> favouritesRows(QAction *(W::*items)[8]) {
    // The two windows keep these actions in different members, so the array comes in as a member
    // pointer. The parentheses are needed because [] binds tighter than ->*.
    auto item = [items](W *w, int i) { return (w->*items)[i]; };
    // Two items open the same window class, HtxWiz, so only the caption tells whether the album or
    // the PICS maker was asked for.
    auto wizard = [](const QString &caption) {
      QWidget *wiz = shownWindow("HtxWiz");
      ASSERT_NE(wiz, nullptr);
      EXPECT_EQ(wiz->windowTitle(), caption);
    };
    return {
        {"Favorites > lists manager",
         {},
         [=](W *w) { return choose(bar(), item(w, 1)); },
         [](W *) {
           ASSERT_NE(SavPic::loaded(), nullptr);
           EXPECT_EQ(SavPic::loaded()->windowTitle(), "Favorite Picture Lists");
         }},
        {"Favorites > HTX album",
         {},
         [=](W *w) { return choose(bar(), item(w, 3)); },
         [=](W *) { wizard("HTX  Picture Book / Photo Album Maker"); }},
        {"Favorites > copy to a directory",
         {},
         [=](W *w) { return choose(bar(), item(w, 4)); },
         [](W *) {
           ASSERT_NE(SavPic::loaded(), nullptr);
           EXPECT_EQ(SavPic::loaded()->windowTitle(), "Copy files on favorites list to a directory");
         }},
        {"Favorites > PICS file",
         {},
         [=](W *w) { return choose(bar(), item(w, 5)); },
         [=](W *) { wizard("PICS Multiple Picture File Maker"); }},
        {"Favorites > what lists are",
         {{"Favorite Picture Lists are pictures grouped together"},
          {"The Left Picture Preview window in the picture viewer"},
          {"Favorite Pictures Album files (.PICS files)"},
          {"HTX files are mentioned a lot in the Help file"}},
         [=](W *w) { return choose(bar(), item(w, 7)); },
         [](W *) {}},
    };
  }
  // The rows with an empty check rest on their expected messages: the texts in the second field
  // are what identifies the item that ran.
  template <class W> std::vector<Row<W>> helpRows(QAction *(W::*items)[6]) {
    auto item = [items](W *w, int i) { return (w->*items)[i]; };
    return {
        {"Help > Help", {{"The help file "}}, [=](W *w) { return choose(bar(), item(w, 1)); }, [](W *) {}},
        {"Help > blocked items",
         {{"    This picture viewer is a small part"}, {"    This micro version"}, {"    The blocked out features"}},
         [=](W *w) { return choose(bar(), item(w, 3)); },
         [](W *) {}},
        {"Help > About",
         {},
         [=](W *w) { return choose(bar(), item(w, 5)); },
         [](W *) { EXPECT_NE(shownWindow("AboutBox"), nullptr); }},
    };
  }

  QString holiday, garden;
  // Keeps the calls made to start a program; the Notepad row reads from it which file was handed
  // over.
  RecordingLauncher launcher;
};

} // namespace

// Presses the picture window's menus, pop-up menu, keys and picture area. Each window comes from
// picture(), so it shows p00.jpg of the holiday folder at 64 by 48 pixels, and the sizes and paths
// in the checks follow from that.
TEST_F(ViewerControls, PictureWindow) {
  const QString first = holiday + "/p00.jpg";
  // Returns a check for one zoom factor. With 1.1 the picture is expected at 70.4 by 52.8; the
  // 0.01 allows for rounding in the floating-point size.
  auto zoomedTo = [](double factor) {
    return [factor](frmPic *w) {
      EXPECT_NEAR(w->shownSize().width(), 64 * factor, 0.01);
      EXPECT_NEAR(w->shownSize().height(), 48 * factor, 0.01);
    };
  };
  // Presses an item of the picture's own pop-up menu. The menu has to be open before an item can
  // be chosen, so the choice is made in the step that follows the right click.
  auto popup = [](frmPic *w, QAction *item) {
    return then(click(w->Image1, Qt::RightButton), [&] {
      EXPECT_TRUE(w->ipu->isVisible()) << "a right click on the picture shows its pop-up menu";
      return choose(w->ipu, item);
    });
  };
  // The restart has removed the list file, so adding a picture has to create it. Comparing the
  // whole content also catches a second entry or a missing CRLF.
  auto onTheList = [&](frmPic *) {
    EXPECT_EQ(readFile(platform::rt().CurrentFavoritesList), (first + "\r\n").toUtf8());
  };
  auto copyWindow = [](frmPic *) {
    bool shown = false;
    for (QWidget *top : QApplication::topLevelWidgets())
      shown |= top->isVisible() && top->windowTitle() == "Copy / save";
    EXPECT_TRUE(shown);
  };
  std::vector<Row<frmPic>> rows = {
      {"File > Save as",
       {},
       [](frmPic *w) {
         EXPECT_FALSE(testing_support::offered(w->fmen, w->f[2])) << "not for a picture of a folder";
         w->f[2]->setEnabled(true); // as for a picture of a picture set
         return choose(bar(), w->f[2]);
       },
       copyWindow},
      {"Ctrl+S",
       {},
       [](frmPic *w) {
         // Qt does not fire the shortcut of a disabled action, so the item is enabled before the
         // key is pressed.
         w->f[2]->setEnabled(true);
         return testing_support::pressKey(w, QKeySequence("Ctrl+S"));
       },
       copyWindow},
      {"File > Scrollbars on/off",
       {},
       [](frmPic *w) { return choose(bar(), w->f[8]); },
       [](frmPic *w) { EXPECT_FALSE(w->barsOn()); }},
      {"File > Close",
       {},
       [](frmPic *w) { return choose(bar(), w->mend); },
       [](frmPic *) { EXPECT_EQ(pictureWindows(), 0); }},
      {"double-click on the picture",
       {},
       [](frmPic *w) { return doubleClick(w->Image1); },
       [](frmPic *) { EXPECT_EQ(pictureWindows(), 0); }},
      {"double-click beside the picture",
       {},
       [](frmPic *w) {
         // Two pixels in from the bottom right corner of Picture1, a spot that the small picture
         // leaves free, so the press reaches the background and not Image1.
         return doubleClick(w->Picture1, {w->Picture1->width() - 2, w->Picture1->height() - 2});
       },
       [](frmPic *) { EXPECT_EQ(pictureWindows(), 0); }},
      {"Zoom In", {}, [](frmPic *w) { return choose(bar(), w->zi); }, zoomedTo(1.1)},
      {"Zoom Out", {}, [](frmPic *w) { return choose(bar(), w->zox); }, zoomedTo(0.9)},
      {"Favorites > Add this picture", {}, [](frmPic *w) { return choose(bar(), w->addcur); }, onTheList},
      {"Adust > Flip horizontally",
       {},
       [](frmPic *w) { return choose(bar(), w->fliph); },
       [](frmPic *w) {
         // Both directions are checked, so an item wired to the other flip fails here.
         EXPECT_TRUE(w->flippedHorizontally());
         EXPECT_FALSE(w->flippedVertically());
       }},
      {"Adust > Flip vertically",
       {},
       [](frmPic *w) { return choose(bar(), w->flipv); },
       [](frmPic *w) {
         EXPECT_TRUE(w->flippedVertically());
         EXPECT_FALSE(w->flippedHorizontally());
       }},
      {"Adust > Always stretch",
       {},
       [](frmPic *w) { return choose(bar(), w->sm[1]); },
       [](frmPic *w) {
         // The bar and the pop-up have their own stretch items, sm and scm, and both must show the
         // new mode whichever was used. The next row chooses the normal item while it is already
         // checked and expects stretch mode too: choosing it then switches the mode over.
         EXPECT_TRUE(w->stretchMode());
         EXPECT_TRUE(w->sm[1]->isChecked());
         EXPECT_TRUE(w->scm[1]->isChecked());
       }},
      {"Adust > Normal mode while checked",
       {},
       [](frmPic *w) { return choose(bar(), w->sm[2]); },
       [](frmPic *w) { EXPECT_TRUE(w->stretchMode()); }},
      {"Window > the strip",
       {},
       [](frmPic *w) {
         // The strip's entry is found by its text, so the menu is opened first and its actions are
         // then searched. A failed click is returned as it is, to keep its message.
         if (auto r = click(bar(), Qt::LeftButton, bar()->actionGeometry(w->wins->menuAction()).center()); !r) return r;
         for (QAction *a : w->wins->actions())
           if (a->text() == "Left side picture preview") return choose(w->wins, a);
         return ::testing::AssertionFailure() << "the strip is not in the Window menu";
       },
       [](frmPic *) {
         ASSERT_NE(frmMDI::instance()->Area->activeSubWindow(), nullptr);
         EXPECT_EQ(frmMDI::instance()->Area->activeSubWindow()->widget(), tittwo::loaded());
       }},
      {"F1", {{"The help file "}}, [](frmPic *w) { return testing_support::pressKey(w, Qt::Key_F1); }, [](frmPic *) {}},
      {"pop-up Add this picture", {}, [&](frmPic *w) { return popup(w, w->ipm[1]); }, onTheList},
      {"pop-up Zoom in", {}, [&](frmPic *w) { return popup(w, w->ipm[3]); }, zoomedTo(1.1)},
      {"pop-up Zoom out", {}, [&](frmPic *w) { return popup(w, w->ipm[4]); }, zoomedTo(0.9)},
      {"pop-up Always stretch",
       {},
       [&](frmPic *w) { return popup(w, w->scm[1]); },
       [](frmPic *w) {
         EXPECT_TRUE(w->stretchMode());
         EXPECT_TRUE(w->sm[1]->isChecked());
       }},
      {"pop-up Normal mode while checked",
       {},
       [&](frmPic *w) { return popup(w, w->scm[2]); },
       [](frmPic *w) { EXPECT_TRUE(w->stretchMode()); }},
      {"pop-up Flip horizontally",
       {},
       [&](frmPic *w) { return popup(w, w->fhv[1]); },
       [](frmPic *w) { EXPECT_TRUE(w->flippedHorizontally()); }},
      {"pop-up Flip vertically",
       {},
       [&](frmPic *w) { return popup(w, w->fhv[2]); },
       [](frmPic *w) { EXPECT_TRUE(w->flippedVertically()); }},
  };
  // The levels count from 1, and index i means the same level in zo, zl and ZoomLevels. That is
  // why the expected factor can be read from the viewer's own table.
  for (int i = 1; i <= viewer::ZoomLevelCount; ++i) {
    rows.push_back({"Zoom Level > an item",
                    {},
                    [i](frmPic *w) { return choose(bar(), w->zo[i]); },
                    zoomedTo(viewer::ZoomLevels[i].factor)});
    // popup lives until the test ends and can be captured by reference, but i has to be copied:
    // the rows run after the loop, when the variable is gone.
    rows.push_back({"pop-up Zoom level > an item",
                    {},
                    [&, i](frmPic *w) { return popup(w, w->zl[i]); },
                    zoomedTo(viewer::ZoomLevels[i].factor)});
  }
  for (Row<frmPic> &r : folderRows<frmPic>(&frmPic::fmen, &frmPic::fopen, &frmPic::adir, &frmPic::lastf))
    rows.push_back(r);
  for (Row<frmPic> &r : favouritesRows<frmPic>(&frmPic::favmen)) rows.push_back(r);
  for (Row<frmPic> &r : helpRows<frmPic>(&frmPic::h)) rows.push_back(r);
  // The template argument is spelled out because the compiler cannot deduce a std::function
  // parameter from a lambda.
  run<frmPic>(rows, [this] { return picture(); });

  // The items of the full viewer are shown but cannot be chosen; the strip stays open behind the
  // lists manager of a picture window.
  frmPic *w = picture();
  ASSERT_NE(w, nullptr);
  // Counts the disabled items in the File and Adust menus, leaving out separators and submenus.
  // Save as is left out too, since it is disabled for another reason: this picture comes from a
  // folder.
  int blocked = 0;
  for (QMenu *menu : {w->fmen, w->admen})
    for (QAction *a : menu->actions())
      if (!a->isSeparator() && !a->menu() && !a->isEnabled() && a != w->f[2]) ++blocked;
  EXPECT_EQ(blocked, 16);
  EXPECT_TRUE(choose(bar(), w->favmen[1]));
  EXPECT_NE(tittwo::loaded(), nullptr);
}

TEST_F(ViewerControls, PictureWindowScrollBars) {
  restart();
  const QString big = home.path() + "/big.png";
  // Twice the screen in both directions, so the picture is larger than its window whatever the
  // size of the screen.
  QImage image(QGuiApplication::primaryScreen()->geometry().size() * 2, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(big));
  viewer::PictureRequest r{big, "big.png", home.path(), true, true};
  frmPic *w = frmPic::create(r);
  ASSERT_NE(w, nullptr);
  activate(w);
  // The press lands 30 pixels before the right end, beyond the slider of a bar that stands at its
  // start, so the bar moves forward. The picture then lies partly left of its parent, at a
  // negative x; the upright bar does the same for y.
  ASSERT_TRUE(click(w->HScroll1, Qt::LeftButton, {w->HScroll1->width() - 30, w->HScroll1->height() / 2}));
  EXPECT_LT(w->Image1->x(), 0);
  ASSERT_TRUE(click(w->VScroll1, Qt::LeftButton, {w->VScroll1->width() / 2, w->VScroll1->height() - 30}));
  EXPECT_LT(w->Image1->y(), 0);
}

TEST_F(ViewerControls, PreviewStrip) {
  // The tab and the two menu items show the same choice, so they are checked together however the
  // switch was made. The count of 1 matches the single line that the rows write into the list.
  auto favouritesShown = [](tittwo *s) {
    EXPECT_TRUE(s->favoritesTabActive());
    EXPECT_TRUE(s->howf[1]->isChecked());
    EXPECT_FALSE(s->howf[0]->isChecked());
    EXPECT_EQ(s->List1->count(), 1);
  };
  auto filesShown = [&](tittwo *s) {
    EXPECT_TRUE(s->filesTabActive());
    EXPECT_TRUE(s->howf[0]->isChecked());
    EXPECT_EQ(s->List3.size(), 20);
  };
  // Writes a list with p03.jpg and then presses the Favorites tab, in this order so that the list
  // is there when the tab shows it. Rows that return to the files go through here first: the strip
  // opens on the files, and their check would otherwise hold without any press.
  auto onFavourites = [&](tittwo *s) {
    writeFile(platform::rt().CurrentFavoritesList, (holiday + "/p03.jpg\r\n").toUtf8());
    return click(s->Label1[1]);
  };
  std::vector<Row<tittwo>> rows = {
      {"File > Show a Favorites list",
       {},
       [&](tittwo *s) {
         writeFile(platform::rt().CurrentFavoritesList, (holiday + "/p03.jpg\r\n").toUtf8());
         return choose(bar(), s->howf[1]);
       },
       favouritesShown},
      {"File > Show files",
       {},
       [&](tittwo *s) { return then(onFavourites(s), [&] { return choose(bar(), s->howf[0]); }); },
       filesShown},
      {"File > Exit",
       {},
       [](tittwo *s) { return choose(bar(), s->eksi); },
       [](tittwo *) { EXPECT_FALSE(frmMDI::loaded()); }},
      {"the Favorites tab", {}, onFavourites, favouritesShown},
      {"the Files tab",
       {},
       [&](tittwo *s) { return then(onFavourites(s), [&] { return click(s->Label1[0]); }); },
       filesShown},
      {"right press on the Favorites tab",
       {},
       [](tittwo *s) { return click(s->Label1[1], Qt::RightButton); },
       [](tittwo *s) {
         ASSERT_NE(SavPic::loaded(), nullptr);
         EXPECT_EQ(SavPic::loaded()->windowTitle(), "Favorite Picture Lists");
         // The strip stays when the manager is opened from the tab; opened from the strip's
         // Favorites menu, as at the end of this test, the manager closes it.
         EXPECT_EQ(tittwo::loaded(), s);
       }},
      {"close box",
       {},
       [](tittwo *s) { return click(s->Image1); },
       [](tittwo *) { EXPECT_EQ(tittwo::loaded(), nullptr); }},
      {"a thumbnail",
       {},
       [](tittwo *s) { return click(s->Image7[2]); },
       [&](tittwo *) {
         frmPic *p = activePicture();
         ASSERT_NE(p, nullptr);
         // Slots and file names both count from 0, so slot 2 holds p02.jpg.
         EXPECT_EQ(p->picturePath(), holiday + "/p02.jpg");
       }},
      {"a favourite's thumbnail",
       {},
       [&](tittwo *s) { return then(onFavourites(s), [&] { return click(s->Image7[0]); }); },
       [&](tittwo *) {
         frmPic *p = activePicture();
         ASSERT_NE(p, nullptr);
         // Slot 0 of the files would be p00.jpg, so this path shows that the thumbnail was taken
         // from the favourites list.
         EXPECT_EQ(p->picturePath(), holiday + "/p03.jpg");
         EXPECT_FALSE(testing_support::offered(p->favme, p->addcur)) << "a picture without a folder label";
       }},
      {"a blank slot",
       {},
       [](tittwo *s) { return then(click(s->Label1[1]), [&] { return click(s->Image7[3]); }); },
       [](tittwo *) { EXPECT_EQ(pictureWindows(), 0); }},
      {"right click on a thumbnail, Delete",
       {{"Are you sure you wish to delete the file called " + holiday + "/p01.jpg?", Answer::Yes}},
       [](tittwo *s) {
         // A failed right click ends the row with its own message, before the pop-up menu is
         // looked at.
         if (auto r = click(s->Image7[1], Qt::RightButton); !r) return r;
         EXPECT_TRUE(s->ze->isVisible());
         EXPECT_FALSE(testing_support::offered(s->ze, s->remv[1])) << "only the Favorites tab removes from the list";
         return choose(s->ze, s->remv[2]);
       },
       [&](tittwo *s) {
         // The picture is really deleted from the disk, and a restart does not bring picture files
         // back. Without the refill below, later rows that expect 20 files would find 19.
         EXPECT_FALSE(QFile::exists(holiday + "/p01.jpg"));
         EXPECT_EQ(s->List3.size(), 19);
         pictureFolder("holiday", 20); // back for the next rows
       }},
      {"right click on a favourite, Remove",
       {},
       [&](tittwo *s) {
         if (auto r = onFavourites(s); !r) return r;
         if (auto r = click(s->Image7[0], Qt::RightButton); !r) return r;
         EXPECT_FALSE(testing_support::offered(s->ze, s->remv[2])) << "only the Files tab deletes";
         return choose(s->ze, s->remv[1]);
       },
       [&](tittwo *s) {
         // The emptied list file has to remain; a deleted one would read as the marker from
         // readFile. Remove takes the entry only, so the picture itself must still be on the disk.
         EXPECT_EQ(readFile(platform::rt().CurrentFavoritesList), "");
         EXPECT_EQ(s->List1->count(), 0);
         EXPECT_TRUE(QFile::exists(holiday + "/p03.jpg"));
       }},
      {"scroll bar track",
       {},
       [](tittwo *s) {
         // Three quarters of the way down lies below the slider of a bar at the top, so the press
         // moves it by one page, from 0 to pageSize(). Page Down is expected to reach the same
         // value, and the Down key to move by 1.
         return click(s->VScroll1, Qt::LeftButton, {s->VScroll1->width() / 2, s->VScroll1->height() * 3 / 4});
       },
       [](tittwo *s) { EXPECT_EQ(s->VScroll1->value(), s->pageSize()); }},
      {"Page Down",
       {},
       [](tittwo *s) { return testing_support::pressKey(s, Qt::Key_PageDown); },
       [](tittwo *s) { EXPECT_EQ(s->VScroll1->value(), s->pageSize()); }},
      {"Down",
       {},
       [](tittwo *s) { return testing_support::pressKey(s, Qt::Key_Down); },
       [](tittwo *s) { EXPECT_EQ(s->VScroll1->value(), 1); }},
  };
  for (Row<tittwo> &r : folderRows<tittwo>(&tittwo::fu, &tittwo::sledir, &tittwo::adir, &tittwo::lastf))
    rows.push_back(r);
  for (Row<tittwo> &r : favouritesRows<tittwo>(&tittwo::fvmn)) rows.push_back(r);
  for (Row<tittwo> &r : helpRows<tittwo>(&tittwo::hlp)) rows.push_back(r);
  run<tittwo>(rows, [this] { return strip(); });

  // The lists manager from the strip's own menu closes the strip; the View item stays blocked.
  tittwo *s = strip();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->howlef->isChecked());
  EXPECT_FALSE(testing_support::offered(s->vvuu, s->howlef));
  EXPECT_TRUE(choose(bar(), s->fvmn[1]));
  EXPECT_EQ(tittwo::loaded(), nullptr);
  EXPECT_NE(SavPic::loaded(), nullptr);
}

TEST_F(ViewerControls, OpenDialogAndFrame) {
  // Opens the dialog on the holiday folder, whose files the rows pick by number. The return type
  // is written out because nullptr and d would otherwise give the lambda two different return
  // types.
  auto dialog = [this]() -> frmOpen * {
    restart();
    viewer::OpenPictureViewer();
    frmOpen *d = frmOpen::loaded();
    if (!d) return nullptr;
    d->Dir1->setPath(holiday);
    activate(d);
    return d;
  };
  // Row 4 of the file list is p04.jpg, counting from 0. Opening a file closes the dialog, and the
  // window title carries the bare file name while picturePath keeps the folder.
  auto pictureOpened = [&](frmOpen *) {
    EXPECT_EQ(frmOpen::loaded(), nullptr);
    frmPic *p = activePicture();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->picturePath(), holiday + "/p04.jpg");
    EXPECT_EQ(p->windowTitle(), "p04.jpg");
  };
  const std::vector<Row<frmOpen>> rows = {
      {"Open with no file chosen",
       {},
       [](frmOpen *d) { return click(d->Command1); },
       [&](frmOpen *) {
         EXPECT_EQ(frmOpen::loaded(), nullptr);
         ASSERT_NE(tittwo::loaded(), nullptr);
         EXPECT_EQ(tittwo::loaded()->List2, QStringList{holiday});
       }},
      {"Open with a file chosen",
       {},
       [](frmOpen *d) { return then(clickRow(d->File1, 4), [&] { return click(d->Command1); }); },
       pictureOpened},
      {"double-click on a file", {}, [](frmOpen *d) { return doubleClickRow(d->File1, 4); }, pictureOpened},
      {"Cancel",
       {},
       [](frmOpen *d) { return click(d->Command2); },
       [](frmOpen *) {
         EXPECT_EQ(frmOpen::loaded(), nullptr);
         // The viewer state keeps its own mark of the open dialog besides loaded(), so both are
         // checked.
         EXPECT_EQ(viewer::vs().OpenDialogLoaded, 0);
       }},
      {"a folder row",
       {},
       [&](frmOpen *d) {
         // The home folder is the parent of holiday and garden, so garden is one of its rows. Rows
         // are matched by the full path kept under Qt::UserRole and not by the text shown.
         d->Dir1->setPath(home.path());
         for (int i = 0; i < d->Dir1->count(); ++i)
           if (d->Dir1->item(i)->data(Qt::UserRole).toString() == garden) return clickRow(d->Dir1, i);
         return ::testing::AssertionFailure() << "no row for the garden folder";
       },
       [&](frmOpen *d) {
         EXPECT_EQ(d->Dir1->path(), garden);
         // A press on a folder row moves the current folder of the process too, and the file list
         // follows with garden's 2 pictures.
         EXPECT_EQ(QDir::currentPath(), garden);
         EXPECT_EQ(d->File1->count(), 2);
       }},
  };
  run<frmOpen>(rows, dialog);

  // The frame has no menu of its own: its bar shows the active child's menus.
  tittwo *s = strip();
  ASSERT_NE(s, nullptr);
  // The titles are compared in order and with their & marks, so the strip's File and the picture
  // window's &File count as different.
  QStringList titles;
  for (QAction *a : bar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"File", "&View", "&Favorites", "Help"}));
  ASSERT_TRUE(click(s->Image7[0]));
  titles.clear();
  for (QAction *a : bar()->actions()) titles << a->text();
  EXPECT_EQ(titles,
            (QStringList{"&File", "Zoom In", "Zoom Out", "Zoom Level", "Favorites", "Adust", "Window", "Help"}));
  // Closing the frame closes its children.
  frmMDI::instance()->close();
  EXPECT_FALSE(frmMDI::loaded());
  EXPECT_EQ(tittwo::loaded(), nullptr);
}

// SavPic serves as two windows, the lists manager and the copy window. Each has its own factory
// and table here, followed by a check that the controls of the other one are out of reach.
TEST_F(ViewerControls, FavouriteListsWindow) {
  const QString lists = platform::rt().ProgramDir;
  // Writes trip.fpl anew for each window, so a row may delete it, and does so before opening the
  // manager so that the list is shown. This window stands outside the frame, so it is activated
  // directly and not through activate().
  auto manager = [&]() -> SavPic * {
    restart();
    writeFile(lists + "/trip.fpl", (holiday + "/p00.jpg\r\n" + holiday + "/p01.jpg\r\n").toUtf8());
    viewer::OpenFavoriteListsManager();
    SavPic *m = SavPic::loaded();
    if (m) {
      m->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(m));
    }
    return m;
  };
  // Finds a list by its name without the .fpl ending, as other lists, such as the walks.fpl that a
  // row creates, may shift the positions. A missing list gives -1, which the Delete row expects.
  auto row = [](SavPic *m, const QString &name) {
    for (int i = 0; i < m->List1->count(); ++i)
      if (m->List1->item(i)->text() == name) return i;
    return -1;
  };
  const std::vector<Row<SavPic>> managerRows = {
      {"a list name",
       {},
       [&](SavPic *m) { return clickRow(m->List1, row(m, "trip")); },
       [&](SavPic *m) {
         EXPECT_EQ(m->Label4->text(), "2 pictures on the list");
         EXPECT_EQ(platform::rt().CurrentFavoritesList, lists + "/trip.fpl");
       }},
      {"double-click on a list name",
       {},
       [&](SavPic *m) { return doubleClickRow(m->List1, row(m, "trip")); },
       [&](SavPic *) {
         EXPECT_EQ(SavPic::loaded(), nullptr);
         ASSERT_NE(tittwo::loaded(), nullptr);
         // The manager gives way to a strip that opens on the Favorites tab, with the two pictures
         // written into trip.fpl.
         EXPECT_TRUE(tittwo::loaded()->favoritesTabActive());
         EXPECT_EQ(tittwo::loaded()->List1->count(), 2);
       }},
      {"Create",
       {{"Enter a name for the new Favorite Pictures List you wish to create.", Answer::Ok, "walks"}},
       [](SavPic *m) { return click(m->Command6); },
       [&](SavPic *m) {
         // The name typed into the prompt becomes a file with the .fpl ending in the program
         // folder, and the open manager has to show it at once.
         EXPECT_TRUE(QFile::exists(lists + "/walks.fpl"));
         EXPECT_GE(row(m, "walks"), 0);
       }},
      {"Delete",
       {{"    Are you sure you wish to delete this Favorite list called trip ?", Answer::Yes}},
       [&](SavPic *m) { return then(clickRow(m->List1, row(m, "trip")), [&] { return click(m->Command7); }); },
       [&](SavPic *m) {
         EXPECT_FALSE(QFile::exists(lists + "/trip.fpl"));
         EXPECT_EQ(row(m, "trip"), -1);
       }},
      {"Notepad",
       {{"To Edit the list manually with Notepad now, click OK."}},
       [&](SavPic *m) { return then(clickRow(m->List1, row(m, "trip")), [&] { return click(m->Command8); }); },
       [&](SavPic *) {
         // The size is asserted first because calls[0] must not be read from an empty record.
         ASSERT_EQ(launcher.calls.size(), 1u);
         EXPECT_EQ(launcher.calls[0].arguments.value(0), lists + "/trip.fpl");
       }},
      {"Help",
       {{"    If you want to use more than one Favorites List"}, {"    To add files to a list"}},
       [](SavPic *m) { return click(m->Command5); },
       [](SavPic *) {}},
      {"Cancel",
       {},
       [](SavPic *m) { return click(m->Command9); },
       [](SavPic *) { EXPECT_EQ(SavPic::loaded(), nullptr); }},
  };
  run<SavPic>(managerRows, manager);
  {
    // Each face shows only its own controls.
    SavPic *m = manager();
    ASSERT_NE(m, nullptr);
    // The list type is written out because the members are pointers to different classes, from
    // which a bare braced list could not be deduced.
    for (QWidget *c :
         std::initializer_list<QWidget *>{m->Dir1, m->Drive1, m->File1, m->Command1, m->Command10, m->Command2})
      EXPECT_FALSE(testing_support::reachable(c)) << c->metaObject()->className();
  }

  const QString target = home.path() + "/target";
  // Writes the list through CurrentFavoritesList, since a manager row may have made another list
  // current. The window is set to the parent of target, so that target appears as a row; mkpath
  // also succeeds when the folder is already there.
  auto copier = [&]() -> SavPic * {
    restart();
    QDir().mkpath(target);
    writeFile(platform::rt().CurrentFavoritesList, (holiday + "/p00.jpg\r\n" + holiday + "/p01.jpg\r\n").toUtf8());
    viewer::OpenFavoritesCopyWindow();
    SavPic *c = SavPic::loaded();
    if (c) {
      c->Dir1->setPath(home.path());
      c->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(c));
    }
    return c;
  };
  const std::vector<Row<SavPic>> copyRows = {
      {"a folder row",
       {},
       [&](SavPic *c) {
         for (int i = 0; i < c->Dir1->count(); ++i)
           if (c->Dir1->item(i)->data(Qt::UserRole).toString() == target) return clickRow(c->Dir1, i);
         return ::testing::AssertionFailure() << "no row for the target folder";
       },
       [&](SavPic *c) { EXPECT_EQ(c->Dir1->path(), target); }},
      {"Copy files to this directory",
       {},
       [&](SavPic *c) {
         // The folder is set directly here, because the row above already covers choosing it by a
         // click.
         c->Dir1->setPath(target);
         return click(c->Command1);
       },
       [&](SavPic *) {
         EXPECT_TRUE(QFile::exists(target + "/p00.jpg"));
         EXPECT_TRUE(QFile::exists(target + "/p01.jpg"));
         EXPECT_EQ(SavPic::loaded(), nullptr);
       }},
      {"Create a new directory here",
       {{"What would you like to call the new directory to create in ", Answer::Ok, "fresh"}},
       [](SavPic *c) { return click(c->Command10); },
       [&](SavPic *c) {
         EXPECT_TRUE(QFileInfo(home.path() + "/fresh").isDir());
         // The new folder is made inside the one shown, which the factory set to the home folder,
         // and then becomes the folder shown.
         EXPECT_EQ(c->Dir1->path(), home.path() + "/fresh");
       }},
      {"Cancel",
       {},
       [](SavPic *c) { return click(c->Command2); },
       [](SavPic *) { EXPECT_EQ(SavPic::loaded(), nullptr); }},
  };
  run<SavPic>(copyRows, copier);
  SavPic *c = copier();
  ASSERT_NE(c, nullptr);
  // The counterpart of the check on the manager above: neither frame may show in the copy window.
  EXPECT_FALSE(c->Frame2->isVisible());
  EXPECT_FALSE(c->Frame1->isVisible());
}

// Picks an entry in the drive box of both windows, by mouse in the open dialog and by keys in the
// copy window, and checks that the folder list and the file list follow.
TEST_F(ViewerControls, DriveListsChangeTheFolderList) {
  restart();
  viewer::OpenPictureViewer();
  frmOpen *d = frmOpen::loaded();
  ASSERT_NE(d, nullptr);
  activate(d);
  // The holiday folder stands in for a mounted volume.
  d->Drive1->addItem(holiday);
  // The added entry is the last one, hence count() - 1.
  ASSERT_TRUE(testing_support::chooseFromPopup(d->Drive1, d->Drive1->count() - 1));
  EXPECT_EQ(d->Dir1->path(), holiday);
  EXPECT_EQ(QDir::currentPath(), holiday);
  EXPECT_EQ(d->File1->count(), 20);

  viewer::OpenFavoritesCopyWindow();
  SavPic *c = SavPic::loaded();
  ASSERT_NE(c, nullptr);
  c->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(c));
  // The current folder is holiday by now, so a different folder is used: arriving at garden with
  // its 2 files can only come from this choice.
  c->Drive1->addItem(garden);
  ASSERT_TRUE(testing_support::chooseFromPopupByKeys(c->Drive1, c->Drive1->count() - 1));
  EXPECT_EQ(c->Dir1->path(), garden);
  EXPECT_EQ(c->File1->count(), 2);
}
