// Pictures the program's windows on a real X display: the main window with its stars, with its
// File and Help menus open, its create and decoded-files panels, the chooser, the about box and
// the other-products window. Usage: frame_shots OUT-FOLDER. Fails when a window or menu does not
// show, when a picture is of one colour, or when the option panel shows no star.
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "shell/about_box.h"
#include "shell/cmdg.h"
#include "shell/other.h"
#include "shell/swit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString outDir;
int failures = 0;

// Runs an event loop instead of sleeping, so that painting, timers and X events go on during the
// wait.
void wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Tests the condition before the first wait, so one that already holds costs nothing; after that
// it polls about every 50 ms until ms has passed.
bool waitUntil(const std::function<bool()> &done, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    wait(50);
  }
  return true;
}

// Only counts the failure, so the remaining pictures are still taken; main() turns the count into
// the exit status.
void fail(const QString &what) {
  std::fprintf(stderr, "frame_shots: %s\n", qPrintable(what));
  ++failures;
}

// The screen's picture of the rectangle (global coordinates), saved as name.
QImage shoot(const QRect &area, const QString &name) {
  wait(300);
  const QImage img = QGuiApplication::primaryScreen()
                         ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
  // Samples every second pixel of every second row and stops at the second colour found. An empty
  // grab yields no colour and fails as well.
  QSet<QRgb> colours;
  for (int y = 0; y < img.height() && colours.size() < 2; y += 2)
    for (int x = 0; x < img.width() && colours.size() < 2; x += 2) colours.insert(img.pixel(x, y));
  if (colours.size() < 2) fail(name + " is of one colour");
  // Only the saved copy is reduced to a palette; img stays RGB32, so whitePixels() can compare
  // exact colours.
  if (!img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save(outDir + "/" + name))
    fail(name + " could not be saved");
  std::printf("%s/%s: %dx%d\n", qPrintable(outDir), qPrintable(name), img.width(), img.height());
  return img;
}

// The widget's own area in global coordinates, without the window manager's frame.
QRect onScreen(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// r is in the picture's coordinates and must lie inside it. QRect's right() and bottom() are
// inclusive, hence <=: a width of 3 from x = 10 ends at 12.
int whitePixels(const QImage &img, const QRect &r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == qRgb(255, 255, 255);
  return n;
}

void shootMenu(swit *w, QMenu *menu, const QString &name) {
  w->activateWindow();
  w->menuBar->setActiveAction(menu->menuAction());
  if (!waitUntil([&] { return menu->isVisible(); }, 5000)) return fail(name + ": the menu did not open");
  wait(200);
  // The menu is a window of its own and may reach past the main window, so the picture covers the
  // rectangle around both.
  shoot(onScreen(w).united(menu->geometry()), name);
  menu->hide();
  w->menuBar->setActiveAction(nullptr);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_shots OUT-FOLDER\n");
    return 2;
  }
  // Declared before app, so it is destroyed after it and the folder outlasts the application
  // object.
  QTemporaryDir home;
  for (const char *sub : {"/.local/share", "/.config"}) QDir().mkpath(home.path() + sub);
  // The environment is set before QApplication is constructed, since Qt picks its platform plugin
  // there.
  setenv("HOME", qPrintable(home.path()), 1);
  setenv("XDG_DATA_HOME", qPrintable(home.path() + "/.local/share"), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(home.path() + "/.config"), 1);
  setenv("KESTRUN_HOME", qPrintable(home.path() + "/.local/share/kestrun 2004"), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath(); // start-up changes the current folder

  swit *w = swit::instance();
  w->Form_Load();
  w->show();
  // isVisible() is true as soon as show() has run; isExposed() waits for the window to be really
  // on the display. The comma lets the void fail() be followed by the exit status 1.
  if (!waitUntil([&] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }))
    return fail("the main window did not show"), 1;
  wait(3600); // the splash goes after 3 s; the stars have been running since
  const QImage main = shoot(onScreen(w), "main-window.png");
  // Mapped to w and not to the screen, because the picture begins at w's top left corner: a panel
  // at (20, 60) in the window is at (20, 60) in the picture.
  const QRect panel(w->Picture1->mapTo(w, QPoint(0, 0)), w->Picture1->size());
  if (whitePixels(main, panel) == 0) fail("no star on the option panel");
  shootMenu(w, w->fifi, "main-window-file-menu.png");
  shootMenu(w, w->hel, "main-window-help-menu.png");

  w->Opt_Click(2);
  shoot(onScreen(w), "create-panel.png");
  w->Picture4->hide();
  w->SetStarfieldRunning(true);

  w->File3.Path = home.path();
  w->ShowDecodedFiles("holiday.jpg");
  w->ShowDecodedFiles("letter.doc");
  shoot(onScreen(w), "decoded-files.png");
  w->Picture2->hide();

  w->Opt_Click(1);
  // A null pointer means the window did not open; that is counted and the run goes on to the next
  // window.
  if (shell::cmdg *c = shell::LoadedChooser()) {
    waitUntil([&] { return c->windowHandle() && c->windowHandle()->isExposed(); });
    shoot(onScreen(c), "chooser.png");
    shell::CloseChooser();
  } else {
    fail("the chooser did not open");
  }

  shell::ShowAboutBox();
  if (shell::AboutBox *b = shell::LoadedAboutBox()) {
    waitUntil([&] { return b->windowHandle() && b->windowHandle()->isExposed(); });
    wait(1000);
    shoot(onScreen(b), "about-box.png");
    b->close();
  } else {
    fail("the about box did not open");
  }
  shell::ShowOtherProducts();
  if (shell::other *o = shell::LoadedOtherProducts()) {
    waitUntil([&] { return o->windowHandle() && o->windowHandle()->isExposed(); });
    shoot(onScreen(o), "other-products.png");
    o->close();
  } else {
    fail("the other-products window did not open");
  }
  // The count is folded to 1 because an exit status keeps only eight bits: 256 failures returned
  // as they are would read as 0.
  return failures == 0 ? 0 : 1;
}
