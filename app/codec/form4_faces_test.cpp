// Form4's copy face: the picture copied to the chosen folder, an existing file there replaced only
// by a complete copy, the picture never copied onto itself; each of its controls pressed as a user
// does, with the file, dialog or closed window that shows its handler ran.
#include "codec/extension_chooser.h"

#include "platform/codec_calls.h"
#include "testsupport/overlaps.h"
#include "testsupport/press_stage.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using testing_support::ScriptedDialogs;

namespace {

class CopyFace : public ::testing::Test {
protected:
  void SetUp() override {
    for (const QString &d : {from, to}) QDir().mkpath(d);
    write(from + "/a.jpg", "picture");
  }
  // instance() would load a window just to have one to delete, so loaded() is asked first; a test
  // that closed its window has none left here.
  void TearDown() override {
    if (Form4::loaded()) delete Form4::instance();
  }
  static void write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  // A file that cannot be opened reads as "<missing>", so a failed comparison tells an absent copy
  // from an empty one.
  static QByteArray read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // A window that closes through a deferred delete stays loaded until that event is delivered. No
  // event loop runs between the steps of a test, so the events are sent here before the window is
  // looked for.
  static bool closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !Form4::loaded();
  }
  Form4 *open() {
    codec::ChooseCopyDestination("a.jpg", from);
    return Form4::instance();
  }
  // Members are built in the order declared: dir must come before from and to, which take their
  // paths from it.
  QTemporaryDir dir;
  QString from = dir.filePath("From"), to = dir.filePath("To");
  ScriptedDialogs dialogs;
};

} // namespace

TEST_F(CopyFace, CopiesHereReplacingAnExistingFile) {
  write(to + "/a.jpg", "older");
  Form4 *w = open();
  EXPECT_EQ(w->windowTitle(), "Copy / save");
  EXPECT_EQ(w->Command1->text(), "Copy here");
  EXPECT_EQ(w->Label1->text(), "a.jpg");
  EXPECT_EQ(w->Label2->text(), from);
  EXPECT_FALSE(w->Frame1->isVisible());
  EXPECT_TRUE(testing_support::textsFit(w));
  ASSERT_TRUE(w->Dir1->setPath(to));
  w->Command1_Click();
  EXPECT_TRUE(closed());
  EXPECT_EQ(read(to + "/a.jpg"), "picture");
  // Hidden entries are listed too, so a leftover scratch file counts even if its name starts with
  // a dot.
  EXPECT_EQ(QDir(to).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"}) << "no scratch file is left";
}

TEST_F(CopyFace, AFailedCopyIsSaidAndKeepsTheWindow) {
  const struct {
    const char *why;
    bool sameFolder;
    bool sourceGone;
    const char *message;
  } cases[] = {{"onto itself", true, false, "The picture is already in "},
               {"source gone", false, true, "The picture could not be copied to "}};
  for (const auto &c : cases) {
    // Written again on each pass, so no case depends on what the one before left in From. The
    // second case removes the source after the window is open, which makes the press fail and not
    // the opening.
    write(from + "/a.jpg", "picture");
    Form4 *w = open();
    ASSERT_TRUE(w->Dir1->setPath(c.sameFolder ? from : to));
    if (c.sourceGone) QFile::remove(from + "/a.jpg");
    dialogs.expect(c.message);
    w->Command1_Click();
    EXPECT_FALSE(closed()) << c.why;
    EXPECT_TRUE(dialogs.allAnswered()) << c.why;
    if (c.sameFolder) {
      EXPECT_EQ(read(from + "/a.jpg"), "picture") << c.why;
    }
    EXPECT_FALSE(QFile::exists(to + "/a.jpg")) << c.why;
    // Cancel must still work after the message; it also clears the window, so the next pass opens
    // a newly loaded one.
    w->Command2_Click();
    EXPECT_TRUE(closed()) << c.why;
  }
}

namespace {

// A picture in From, and the copy face opened on it as the picture window's Save as does.
struct CopyStage : testing_support::PressStage {
  // The base class is built before these members, so home is ready when they use it.
  // absolutePath() gives the folder that holds the written file, not the file; To gets .keep just
  // so that the folder exists.
  QString from = QFileInfo(home.write("From/a.jpg", "picture")).absolutePath();
  QString to = QFileInfo(home.write("To/.keep", "")).absolutePath();
  // Null once the window is closed; instance() here would load it again and hide the closing.
  Form4 *w() const { return Form4::loaded(); }
  bool closed() const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !w();
  }
  CopyStage() { codec::ChooseCopyDestination("a.jpg", from); }
  ~CopyStage() {
    if (w()) delete w();
  }
};

struct CopyRow {
  const char *control;
  std::function<void(CopyStage &)> arrange; // may be empty
  std::function<::testing::AssertionResult(CopyStage &)> press;
  std::function<void(CopyStage &)> effect;
};

// Gives -1 unless exactly one row ends with the name: with both "To" and "OldTo" in the list, "To"
// fits two rows and none is picked.
int folderRow(platform::DirListBox *list, const QString &name) {
  const auto found = list->findItems(name, Qt::MatchEndsWith);
  return found.size() == 1 ? list->row(found[0]) : -1;
}

} // namespace

TEST(CopyFaceControls, EveryButtonAndList) {
  using testing_support::click;
  // An ASSERT_TRUE that fails in here leaves the lambda alone, not the row: the press still
  // follows.
  auto intoTo = [](CopyStage &s) { ASSERT_TRUE(s.w()->Dir1->setPath(s.to)); };
  const CopyRow rows[] = {
      {"Command1 Copy here", intoTo, [](CopyStage &s) { return click(s.w()->Command1); },
       [](CopyStage &s) {
         EXPECT_EQ(s.home.read("To/a.jpg"), "picture");
         EXPECT_TRUE(s.closed());
       }},
      {"Command1 Copy here, the picture's own folder",
       [](CopyStage &s) {
         ASSERT_TRUE(s.w()->Dir1->setPath(s.from));
         s.script.expect("The picture is already in " + s.from + ".");
       },
       [](CopyStage &s) { return click(s.w()->Command1); },
       [](CopyStage &s) {
         EXPECT_EQ(s.home.read("From/a.jpg"), "picture");
         EXPECT_FALSE(s.closed());
       }},
      {"Command2 Cancel", intoTo, [](CopyStage &s) { return click(s.w()->Command2); },
       [](CopyStage &s) {
         EXPECT_FALSE(QFileInfo::exists(s.to + "/a.jpg"));
         EXPECT_TRUE(s.closed());
       }},
      {"Dir1 a folder row", [](CopyStage &s) { ASSERT_TRUE(s.w()->Dir1->setPath(s.home.path())); },
       [](CopyStage &s) { return testing_support::clickRow(s.w()->Dir1, folderRow(s.w()->Dir1, "To")); },
       [](CopyStage &s) {
         EXPECT_EQ(s.w()->Dir1->path(), s.to);
         EXPECT_FALSE(s.closed());
       }},
      {"Drive1 a drive from its pop-up", [](CopyStage &s) { s.offerDrive(s.w()->Drive1); },
       [](CopyStage &s) { return testing_support::chooseFromPopupByKeys(s.w()->Drive1, s.w()->Drive1->count() - 1); },
       [](CopyStage &s) { EXPECT_EQ(s.w()->Dir1->path(), s.home.path() + "/disk"); }},
  };
  for (const CopyRow &r : rows) {
    SCOPED_TRACE(r.control);
    CopyStage s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.w()));
    if (r.arrange) r.arrange(s);
    // The result is asserted before effect runs, since effect would otherwise judge a press that
    // never landed.
    const ::testing::AssertionResult pressed = r.press(s);
    ASSERT_TRUE(pressed);
    r.effect(s);
    EXPECT_TRUE(s.script.allAnswered());
  }
  // The file name and folder ride in labels of the extension chooser's face, which waits hidden.
  CopyStage s;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s.w()));
  for (QWidget *out : std::initializer_list<QWidget *>{s.w()->Label1, s.w()->Label2, s.w()->Command3, s.w()->Text1})
    EXPECT_FALSE(testing_support::reachable(out)) << out->metaObject()->className();
}

// Pictures of the link and copy faces, saved into the build folder for a look; also run on an X
// display (KESTRUN_SHOT_SUFFIX names those pictures apart).
TEST(Form4Picture, LinkAndCopyFaces) {
  const struct {
    const char *name;
    std::function<void()> open;
  } faces[] = {{"form4-link", [] { codec::OpenFolderLinkDialog(); }},
               {"form4-copy", [] { codec::ChooseCopyDestination("a.jpg", QDir::tempPath()); }}};
  for (const auto &face : faces) {
    face.open();
    Form4 *w = Form4::instance();
    // Lets pending show, layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    // With the variable unset the suffix is empty and the file is "form4-link.png"; a suffix of
    // "-x" gives "form4-link-x.png".
    EXPECT_TRUE(w->grab().save(
        QDir(KESTRUN_BINARY_DIR).filePath(face.name + qEnvironmentVariable("KESTRUN_SHOT_SUFFIX") + ".png")));
    EXPECT_TRUE(testing_support::textsFit(w)) << face.name;
    EXPECT_TRUE(testing_support::noOverlaps(w)) << face.name;
    EXPECT_TRUE(w->rect().contains(w->Command2->geometry())) << face.name;
    // instance() keeps one window, so it is deleted for the next face to start from a fresh one.
    delete w;
  }
}
