// The PICS maker's build as the user sees it: the pictures flash by on frmResize while their
// thumbnails are made, and the progress panel above it shows the copy.
#include "archive/frmresize.h"
#include "archive/htxwiz.h"
#include "archive/pics_build.h"
#include "archive/pics_file.h"
#include "platform/pics_format.h"
#include "platform/runtime.h"
#include "testsupport/file_bytes.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace archive;
using testing_support::readFileBytes;
using testing_support::ScriptedDialogs;

namespace {

// Notes each caption a window shows, and which windows are visible at that moment.
class WindowWatcher : public QObject {
public:
  // A filter on the application sees events before the windows themselves get them, so windows can
  // be watched that the build has yet to create.
  WindowWatcher() { qApp->installEventFilter(this); }
  ~WindowWatcher() override { qApp->removeEventFilter(this); }
  struct Seen {
    QString caption;
    bool resizeShown; // frmResize visible
  };
  std::vector<Seen> seen;
  bool closeResizeAtFirstCaption = false; // as by its close box

protected:
  // Notes a window when it is shown and when its title changes while it is visible. A title set on
  // a hidden window is left out, as the user cannot see it; the Show that follows notes it
  // instead.
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && w->isWindow() && (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) &&
        (event->type() == QEvent::Show || w->isVisible()))
      seen.push_back({w->windowTitle(), frmResize::loaded() && frmResize::loaded()->isVisible()});
    // The flag is cleared first, so only one close is asked for. The close is queued because the
    // window is still in the middle of its own event here; it takes effect when events are next
    // processed.
    if (closeResizeAtFirstCaption && w && w == frmResize::loaded() && w->windowTitle().startsWith("Please wait")) {
      closeResizeAtFirstCaption = false;
      QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
    }
    // False lets the event go on to its window, so watching changes nothing in what is shown.
    return false;
  }
};

class PicsBuild : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    platform::rt().TempDir = dir.filePath("temp");
    QDir().mkpath(platform::rt().TempDir);
  }
  // frmResize outlives a single build, so it is unloaded between tests. Deferred deletes are sent
  // by hand because a test does not return to an event loop that would run them.
  void TearDown() override {
    frmResize::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Saves a picture of one colour and returns its full path. The suffix of the name decides the
  // format it is saved in.
  QString picture(const QString &name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  QTemporaryDir dir;
};

} // namespace

TEST_F(PicsBuild, PicturesFlashByWhileThumbnailsAreMadeAndThePanelShowsTheCopy) {
  const QStringList paths{picture("a.png", {400, 300}, Qt::red), picture("b.png", {300, 400}, Qt::blue),
                          picture("c.png", {40, 30}, Qt::green)};
  const QStringList names{"a.png", "b.png", "c.png"};
  const QString out = dir.filePath("set.pics");
  WindowWatcher watcher;
  {
    ScriptedDialogs dialogs;
    dialogs.expect("   This program is now going to load all the pictures").expect("Done.");
    ASSERT_TRUE(makePicsFile(out, paths, names, true));
    EXPECT_TRUE(dialogs.allAnswered());
  }
  std::vector<QString> captions;
  std::optional<size_t> resizeAt, panelAt;
  for (size_t k = 0; k < watcher.seen.size(); ++k) {
    const auto &s = watcher.seen[k];
    if (s.caption == "Form1" && !resizeAt) resizeAt = k;
    if (s.caption.startsWith("Please wait")) {
      EXPECT_TRUE(s.resizeShown) << s.caption.toStdString();
      if (captions.empty() || captions.back() != s.caption) captions.push_back(s.caption);
    }
    if (s.caption == "Saving a picture" && !panelAt) panelAt = k;
  }
  EXPECT_EQ(captions,
            (std::vector<QString>{"Please wait - Creating Thumbview 1 of 3", "Please wait - Creating Thumbview 2 of 3",
                                  "Please wait - Creating Thumbview 3 of 3"}));
  ASSERT_TRUE(resizeAt && panelAt);
  EXPECT_LT(*resizeAt, *panelAt); // the panel shows above the pictures
  EXPECT_FALSE(frmResize::loaded());

  const QByteArray file = readFileBytes(out);
  for (int i = 0; i < 3; ++i) {
    const QByteArray bmp = makePicsThumbnail(paths[i]);
    EXPECT_EQ(file.mid(33 + i * 15238 + 300, 14938), bmp) << i;
    EXPECT_EQ(readFileBytes(QDir(platform::rt().TempDir).filePath("!R29!" + names[i] + ".bmp")), bmp) << i;
  }
}

TEST_F(PicsBuild, ClosingThePicturesWindowLetsTheBuildGoOn) {
  QStringList paths, names;
  for (int i = 0; i < 6; ++i) {
    paths << picture(QString("p%1.png").arg(i), {60 + i, 40}, QColor::fromHsv(i * 50, 200, 200));
    names << QString("p%1.png").arg(i);
  }
  WindowWatcher watcher;
  watcher.closeResizeAtFirstCaption = true;
  ScriptedDialogs dialogs;
  dialogs.expect("   This program is now going to load").expect("Done.");
  ASSERT_TRUE(makePicsFile(dir.filePath("six.pics"), paths, names, true));
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_FALSE(frmResize::loaded()); // not shown again once closed
  const auto captions = std::count_if(watcher.seen.begin(), watcher.seen.end(),
                                      [](const WindowWatcher::Seen &s) { return s.caption.startsWith("Please wait"); });
  EXPECT_LT(captions, 6);
  const QByteArray file = readFileBytes(dir.filePath("six.pics"));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(file.mid(33 + i * 15238 + 300, 14938), makePicsThumbnail(paths[i])) << i;
}

TEST_F(PicsBuild, WithoutThumbnailsOnlyThePanelShows) {
  const QStringList paths{picture("a.png", {40, 30}, Qt::red)};
  WindowWatcher watcher;
  ScriptedDialogs dialogs;
  dialogs.expect("Done.");
  ASSERT_TRUE(makePicsFile(dir.filePath("one.pics"), paths, {"a.png"}, false));
  EXPECT_TRUE(dialogs.allAnswered());
  for (const auto &s : watcher.seen) EXPECT_FALSE(s.caption.startsWith("Please wait")) << s.caption.toStdString();
  EXPECT_TRUE(QDir(platform::rt().TempDir).isEmpty());
}

TEST_F(PicsBuild, PictureOfTheThumbnailWindow) {
  const QString wide = picture("wide.png", {3000, 900}, Qt::darkCyan);
  const QString small = picture("small.png", {400, 300}, Qt::darkYellow);
  frmResize *w = frmResize::instance();
  w->show();
  EXPECT_EQ(w->windowTitle(), "Form1");
  EXPECT_EQ(w->size(), QGuiApplication::primaryScreen()->geometry().size()); // the whole screen
  w->showThumbnail(0, 2, small, makePicsThumbnail(small));
  EXPECT_EQ(w->windowTitle(), "Please wait - Creating Thumbview 1 of 2");
  // 400 x 300 is taken to fit on the test screen, so the picture is shown unscaled.
  EXPECT_EQ(w->Picture1->geometry(), QRect(0, 0, 400, 300)); // as large as it is, at the top left
  EXPECT_EQ(w->Picture2->size(), QSize(81, 61));
  EXPECT_LT(w->Picture2->y(), 0); // mostly out of sight
  EXPECT_GE(w->Image2->y(), w->height());
  EXPECT_TRUE(testing_support::noOverlaps(w));
  EXPECT_TRUE(testing_support::textsFit(w));
  // The shot is for looking at and is not compared with anything. The suffix comes from the
  // environment and is empty when the variable is not set, so runs with different suffixes keep
  // separate shots.
  w->grab().save(QDir(KESTRUN_BINARY_DIR).filePath("frmresize" + qEnvironmentVariable("KESTRUN_SHOT_SUFFIX") + ".png"));

  w->showThumbnail(1, 2, wide, makePicsThumbnail(wide)); // the last one always shows
  EXPECT_EQ(w->windowTitle(), "Please wait - Creating Thumbview 2 of 2");
  // 81 is the width of the thumbnail canvas, which has to keep its place beside the picture.
  EXPECT_LE(w->Picture1->width(), w->width() - 81); // shrunk to fit beside the canvas
  // 3000 x 900 must keep its shape, so the height is 0.3 of the width; one pixel either way allows
  // for rounding.
  EXPECT_NEAR(w->Picture1->height(), w->Picture1->width() * 900 / 3000, 1);
  EXPECT_TRUE(testing_support::noOverlaps(w));
  // Each of the two showThumbnail calls must have painted at once and not waited for the event
  // loop.
  EXPECT_EQ(w->immediatePaints(), 2);
}
