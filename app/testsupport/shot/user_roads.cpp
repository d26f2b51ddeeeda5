// Roads that a user takes, walked on an X display with a window manager: keys and clicks go through
// the X server (xdotool), and what the screen then shows is checked: that a window's title bar is
// on the screen, which window is on top, what a box says, that a window is painted. Pictures of
// the roads are saved into the build folder (road-*.png).
#include "codec/trouble_guide.h"
#include "platform/codec_calls.h"
#include "platform/runtime.h"
#include "platform/viewer_calls.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/overlaps.h"
#include "testsupport/scripted.h"
#include "viewer/frmmdi.h"
#include "viewer/frmopen.h"
#include "viewer/frmpic.h"
#include "viewer/savpic.h"
#include "viewer/tittwo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

bool waitUntil(const std::function<bool()> &done, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(50);
  }
  return true;
}

// Input through the X server, as from the mouse and the keyboard.
void xdo(const QStringList &args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); }

void clickAt(QPoint global) {
  xdo({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click", "1"});
  QTest::qWait(100);
}

void clickOn(const QWidget *w) { clickAt(w->mapToGlobal(w->rect().center())); }

void pressKey(const QString &key) {
  xdo({"key", key});
  QTest::qWait(100);
}

// Opens the menu captioned title in bar and chooses its item whose caption begins with item.
void chooseFromMenu(QMenuBar *bar, const QString &title, const QString &item) {
  QAction *menuAction = nullptr;
  for (QAction *a : bar->actions())
    if (a->text().remove('&') == title) menuAction = a;
  ASSERT_TRUE(menuAction && menuAction->menu()) << title.toStdString();
  QMenu *menu = menuAction->menu();
  clickAt(bar->mapToGlobal(bar->actionGeometry(menuAction).center()));
  ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }, 5000)) << title.toStdString() << ": the menu did not open";
  QTest::qWait(200);
  QAction *chosen = nullptr;
  for (QAction *a : menu->actions())
    if (a->text().startsWith(item)) chosen = a;
  ASSERT_TRUE(chosen) << item.toStdString();
  clickAt(menu->mapToGlobal(menu->actionGeometry(chosen).center()));
}

// The program's managed top-level windows, bottom to top, as the window manager stacks them.
QList<WId> stacking() {
  QProcess xprop;
  xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  xprop.waitForFinished(5000);
  const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  QList<WId> ids;
  const qsizetype hash = out.indexOf('#');
  if (hash < 0) return ids;
  for (const QString &id : out.mid(hash + 1).split(',', Qt::SkipEmptyParts))
    ids << id.trimmed().toULongLong(nullptr, 16);
  return ids;
}

::testing::AssertionResult onTop(const QWidget *window) {
  // The window manager restacks a moment after a window maps or asks to be raised.
  QList<WId> ids;
  waitUntil(
      [&] {
        ids = stacking();
        return !ids.isEmpty() && ids.last() == window->winId();
      },
      3000);
  if (!ids.isEmpty() && ids.last() == window->winId()) return ::testing::AssertionSuccess();
  QStringList names;
  for (WId id : ids) {
    QString name = QString::number(id, 16);
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->winId() == id) name = w->windowTitle();
    names << name;
  }
  return ::testing::AssertionFailure() << window->windowTitle().toStdString()
                                       << " is not on top; bottom to top: " << names.join(" | ").toStdString();
}

// The window's title bar, with its close box, lies on the screen.
::testing::AssertionResult titleBarOnScreen(const QWidget *window) {
  waitUntil([&] { return window->frameGeometry().top() < window->geometry().top(); }, 3000);
  const QRect frame = window->frameGeometry(), client = window->geometry();
  const QRect screen = window->screen()->geometry();
  if (client.top() - frame.top() < 10)
    return ::testing::AssertionFailure() << window->windowTitle().toStdString() << " has no title bar";
  if (!screen.contains(QRect(frame.topLeft(), QSize(frame.width(), client.top() - frame.top()))))
    return ::testing::AssertionFailure() << window->windowTitle().toStdString() << "'s title bar lies at "
                                         << frame.left() << "," << frame.top() << " " << frame.width() << " wide, "
                                         << "off the screen " << screen.width() << "x" << screen.height();
  return ::testing::AssertionSuccess();
}

// Waits until the window manager has framed and placed a new window, so that clicks find it.
void settle(QWidget *window) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  waitUntil([&] { return window->frameGeometry().top() < window->geometry().top(); }, 3000);
  QTest::qWait(400);
}

QImage screenPicture(const QString &name) {
  QTest::qWait(300);
  const QImage img = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  img.save(QString(KESTRUN_BINARY_DIR) + "/road-" + name + ".png");
  return img;
}

// What a box showed, recorded while it is open, and the button that answered it.
struct SeenBox {
  QString text;
  bool plainText = false;
  bool onTop = false;
};

// Watches for the program's modal boxes; each is recorded, pictured and answered by a click on
// the button captioned answers[n] (the n-th box), or by Escape when there is none.
class BoxAnswerer {
public:
  BoxAnswerer(QString name, QStringList answers) : name_(std::move(name)), answers_(std::move(answers)) {
    timer_.setInterval(150);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
  }
  std::vector<SeenBox> seen;

private:
  void look() {
    QWidget *box = QApplication::activeModalWidget();
    if (!box || box == last_ || !box->isVisible()) return;
    last_ = box;
    SeenBox s;
    for (QLabel *label : box->findChildren<QLabel *>()) {
      if (label->text().isEmpty() || !label->isVisible()) continue;
      s.text += label->text();
      s.plainText = label->textFormat() == Qt::PlainText;
    }
    s.onTop = bool(onTop(box));
    screenPicture(QString("%1-%2").arg(name_).arg(seen.size() + 1));
    const QString answer = seen.size() < size_t(answers_.size()) ? answers_[qsizetype(seen.size())] : QString();
    seen.push_back(s);
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
      if (!answer.isEmpty() && b->text().remove('&') == answer) {
        clickOn(b);
        return;
      }
    pressKey("Escape");
  }
  QString name_;
  QStringList answers_;
  QTimer timer_;
  QWidget *last_ = nullptr;
};

class Roads : public ::testing::Test {
protected:
  TempHome home;
  std::optional<MainWindow> w;
  QString pictures;

  void SetUp() override {
    w.emplace(QString()); // through start-up, which makes the program folder
    (*w)->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->get()));
    pictures = home.path() + "/pictures";
    QDir().mkpath(pictures);
    const QColor colours[] = {QColor(40, 90, 160), QColor(200, 60, 40), QColor(30, 160, 70)};
    const QSize sizes[] = {{500, 300}, {600, 320}, {320, 240}};
    for (int i = 0; i < 3; ++i) {
      QImage img(sizes[i], QImage::Format_RGB32);
      img.fill(colours[i]);
      ASSERT_TRUE(img.save(pictures + QString("/p%1.png").arg(i)));
    }
  }
  void TearDown() override {
    if (frmMDI::loaded()) frmMDI::instance()->close();
    if (SavPic::loaded()) SavPic::loaded()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.reset();
  }
  swit &m() { return **w; }

  // The viewer on the picture folder: the open dialog shown at it, Open with no file chosen.
  tittwo *openStrip() {
    viewer::OpenPictureViewer();
    frmOpen *dialog = frmOpen::loaded();
    if (!dialog || !waitUntil([&] { return dialog->isVisible(); })) return nullptr;
    settle(frmMDI::instance());
    dialog->Dir1->setPath(pictures);
    clickOn(dialog->Command1);
    waitUntil([] { return tittwo::loaded() && tittwo::loaded()->isVisible(); });
    return tittwo::loaded();
  }
  frmPic *activePicture() {
    QMdiSubWindow *sub = frmMDI::instance()->Area->activeSubWindow();
    return sub ? qobject_cast<frmPic *>(sub->widget()) : nullptr;
  }
};

} // namespace

TEST_F(Roads, F2AndCancelLeaveNoTrap) {
  m().activateWindow();
  ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == w->get(); }, 5000));
  pressKey("F2");
  ASSERT_TRUE(waitUntil([] { return frmOpen::loaded() && frmOpen::loaded()->isVisible(); }));
  frmMDI *frame = frmMDI::instance();
  EXPECT_TRUE(titleBarOnScreen(frame));
  EXPECT_TRUE(onTop(frame));
  screenPicture("viewer-open-dialog");
  clickOn(frmOpen::loaded()->Command2); // Cancel
  // Nothing is left in the frame: it goes, and the main window is there again.
  EXPECT_TRUE(waitUntil([] { return !frmMDI::loaded(); }, 5000)) << "the empty frame stays";
  EXPECT_TRUE(m().isVisible());
  EXPECT_TRUE(onTop(w->get()));
  screenPicture("after-cancel");
}

TEST_F(Roads, TheListManagerComesOnTopFromTheViewersFavoritesMenus) {
  ASSERT_TRUE(openStrip());
  frmMDI *frame = frmMDI::instance();
  EXPECT_TRUE(titleBarOnScreen(frame));
  chooseFromMenu(frame->menuBar(), "Favorites", "Select, edit, delete");
  ASSERT_TRUE(waitUntil([] { return SavPic::loaded() && SavPic::loaded()->isVisible(); }));
  settle(SavPic::loaded());
  EXPECT_TRUE(onTop(SavPic::loaded()));
  EXPECT_TRUE(titleBarOnScreen(SavPic::loaded()));
  // The strip closed with it, and nothing was left in the frame.
  EXPECT_TRUE(waitUntil([] { return !frmMDI::loaded(); }, 5000)) << "the empty frame stays";
  screenPicture("list-manager-from-strip");
  clickOn(SavPic::loaded()->Command9); // Cancel and close this window
  ASSERT_TRUE(waitUntil([] { return !SavPic::loaded() || !SavPic::loaded()->isVisible(); }));

  // From a picture window's menu the strip and the picture stay, and the manager comes above them.
  tittwo *strip = openStrip();
  ASSERT_TRUE(strip);
  clickOn(strip->Image7[0]);
  ASSERT_TRUE(waitUntil([&] { return activePicture() != nullptr; }));
  frame = frmMDI::instance();
  chooseFromMenu(frame->menuBar(), "Favorites", "Select, edit, delete");
  ASSERT_TRUE(waitUntil([] { return SavPic::loaded() && SavPic::loaded()->isVisible(); }));
  EXPECT_TRUE(onTop(SavPic::loaded()));
  EXPECT_TRUE(frmMDI::loaded());
  EXPECT_TRUE(titleBarOnScreen(frame));
  screenPicture("list-manager-from-picture");
}

TEST_F(Roads, PictureWindowsStayInTheFrameAndTheAdustMenuSwitchesModes) {
  tittwo *strip = openStrip();
  ASSERT_TRUE(strip);
  frmMDI *frame = frmMDI::instance();
  // Two pictures side by side: the second is placed right of the first, and stays in the frame.
  clickOn(strip->Image7[0]);
  ASSERT_TRUE(waitUntil([&] { return activePicture() != nullptr; }));
  clickOn(strip->Image7[1]);
  ASSERT_TRUE(waitUntil([&] { return frame->Area->subWindowList().size() == 3; }));
  QTest::qWait(300);
  EXPECT_TRUE(noWindowOutside(frame->Area)) << "picture windows";
  screenPicture("two-pictures");

  frmPic *pic = activePicture();
  ASSERT_TRUE(pic);
  QMdiSubWindow *sub = frmMDI::childWindowOf(pic);
  sub->showMaximized();
  QTest::qWait(300);
  chooseFromMenu(frame->menuBar(), "Adust", "Always stretch picture to fit");
  ASSERT_TRUE(waitUntil([&] { return pic->stretchMode(); }, 3000)) << "the menu bar's stretch item left normal mode";
  EXPECT_TRUE(pic->sm[1]->isChecked());
  EXPECT_FALSE(pic->sm[2]->isChecked());
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_EQ(pic->Image1->geometry(), pic->Picture1->rect());
  // Every pixel of the window is painted: the picture's colour, or the window's around it.
  const auto painted = [&](const QString &name) {
    const QImage shot = screenPicture(name);
    const QRect inside(pic->mapToGlobal(QPoint(0, 0)), pic->size());
    const QRect picture(pic->Picture1->mapToGlobal(pic->Image1->geometry().topLeft()), pic->Image1->size());
    const QRgb window = pic->palette().window().color().rgb() | 0xff000000;
    int wrong = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 3)
      for (int x = inside.left(); x <= inside.right(); x += 3) {
        const QRgb px = shot.pixel(x, y);
        const bool ok = px == window || (picture.contains(x, y) && qAbs(qRed(px) - 200) < 12 &&
                                         qAbs(qGreen(px) - 60) < 12 && qAbs(qBlue(px) - 40) < 12);
        wrong += !ok;
      }
    return wrong;
  };
  EXPECT_EQ(painted("stretched-maximised"), 0);
  chooseFromMenu(frame->menuBar(), "Adust", "Normal mode");
  ASSERT_TRUE(waitUntil([&] { return !pic->stretchMode(); }, 3000)) << "the menu bar's normal item left stretch mode";
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_EQ(pic->Image1->size(), QSize(600, 320));
  EXPECT_EQ(painted("normal-maximised"), 0);
}

TEST_F(Roads, BoxesShowTheirTextsAsWritten) {
  const testing_support::EnvSetting editor("KESTRUN_EDITOR", "/bin/true");
  rt().EncodedFilePath = home.write("mail/odd.eml", "line one\r\n");
  codec::ShowTroubleGuide();
  QWidget *guide = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (QWidget *t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->inherits("Form3")) guide = t;
    return guide != nullptr;
  }));
  settle(guide);
  EXPECT_TRUE(onTop(guide));
  auto option = [&](const QString &start) -> QRadioButton * {
    for (QRadioButton *o : guide->findChildren<QRadioButton *>())
      if (o->isVisible() && o->text().simplified().startsWith(start)) return o;
    return nullptr;
  };
  QRadioButton *editorOption = option("Load the file into a text editor");
  ASSERT_TRUE(editorOption);
  clickOn(editorOption);
  QRadioButton *others = option("Other options");
  ASSERT_TRUE(others && waitUntil([&] { return others->isEnabled(); }, 3000));
  clickOn(others);
  QRadioButton *br = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (QRadioButton *o : guide->findChildren<QRadioButton *>())
          if (o->isVisible() && o->text().contains("<BR>")) br = o;
        return br != nullptr;
      },
      3000))
      << "the choice about <BR> lines";
  {
    BoxAnswerer answers("guide-box", {"OK", "No"});
    clickOn(br);
    ASSERT_TRUE(waitUntil([&] { return answers.seen.size() == 2; }, 20000)) << answers.seen.size() << " boxes";
    for (const SeenBox &s : answers.seen) {
      EXPECT_TRUE(s.plainText) << s.text.toStdString();
      EXPECT_TRUE(s.onTop) << s.text.toStdString();
    }
    EXPECT_TRUE(answers.seen[0].text.contains("They use <BR>, the HTML term for start a new line"))
        << answers.seen[0].text.toStdString();
    EXPECT_TRUE(answers.seen[1].text.contains("long continuous line with <BR> every 60 or 70 characters"))
        << answers.seen[1].text.toStdString();
  }
  // An input box too: the list manager's question for a new list's name, cancelled.
  viewer::OpenFavoriteListsManager();
  ASSERT_TRUE(waitUntil([] { return SavPic::loaded() && SavPic::loaded()->isVisible(); }));
  settle(SavPic::loaded());
  BoxAnswerer answers("input-box", {"Cancel"});
  clickOn(SavPic::loaded()->Command6);
  ASSERT_TRUE(waitUntil([&] { return answers.seen.size() == 1; }, 20000));
  EXPECT_TRUE(answers.seen[0].plainText);
  EXPECT_TRUE(answers.seen[0].onTop);
  EXPECT_TRUE(answers.seen[0].text.contains("Enter a name for the new Favorite Pictures List you wish to create."));
}
