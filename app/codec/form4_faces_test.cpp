// Form4's copy face: the picture copied to the chosen folder, an existing file there replaced only
// by a complete copy, the picture never copied onto itself.
#include "codec/extension_chooser.h"

#include "platform/codec_calls.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
  void TearDown() override {
    if (Form4::loaded()) delete Form4::instance();
  }
  static void write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  static QByteArray read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static bool closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !Form4::loaded();
  }
  Form4 *open() {
    codec::ChooseCopyDestination("a.jpg", from);
    return Form4::instance();
  }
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
    w->Command2_Click();
    EXPECT_TRUE(closed()) << c.why;
  }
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
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->grab().save(
        QDir(KESTRUN_BINARY_DIR).filePath(face.name + qEnvironmentVariable("KESTRUN_SHOT_SUFFIX") + ".png")));
    EXPECT_TRUE(testing_support::textsFit(w)) << face.name;
    EXPECT_TRUE(testing_support::noOverlaps(w)) << face.name;
    EXPECT_TRUE(w->rect().contains(w->Command2->geometry())) << face.name;
    delete w;
  }
}
