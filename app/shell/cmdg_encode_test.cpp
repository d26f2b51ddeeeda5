// The chooser's encode modes, as a user picks a file and presses Select.
#include "codec/yenc.h"
#include "platform/runtime.h"
#include "shell/cmdg.h"
#include "shell/procedures.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace shell;
using testing_support::ScriptedDialogs;
using testing_support::TempHome;

namespace {

// Each test puts files in a temporary work folder, opens the chooser in an encode mode, picks a
// file and presses Select, then checks the message, the file beside the source and the main
// window. The expected message is queued before Select, because the command shows it within the
// click. The failing cases also check that the source and the folder are left as they were.
const QString kFailed = QStringLiteral("could not be encoded");

class EncodeTest : public ::testing::Test {
protected:
  void SetUp() override {
    main.emplace();
    platform::rt().ProgramDir = home.programDir();
    platform::rt().ProgramParentDir = QFileInfo(platform::rt().ProgramDir).path();
    work = home.path() + "/work";
    QDir().mkpath(work);
  }
  // Deferred deletes are carried out by hand, as no event loop runs here, and while the main
  // window still exists.
  void TearDown() override {
    CloseChooser();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
  }
  // Opens the chooser in mode in the work folder and presses Select on name.
  void select(const QString &mode, const QString &name) {
    OpenChooser(mode);
    cmdg *c = LoadedChooser();
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->setDirPath(work));
    c->selectFiles({name});
    c->Command1_Click();
  }
  QByteArray read(const QString &name) { return home.read("work/" + name); }

  TempHome home;
  std::optional<testing_support::MainWindow> main;
  ScriptedDialogs dialogs;
  QString work;
};

} // namespace

TEST_F(EncodeTest, YencModeWritesBesideTheSource) {
  // The length is given because the data holds a zero byte, where a plain C string would end. yEnc
  // adds 42 modulo 256, so D6, E0, E3 and 13 become NUL, LF, CR and "=", the values it has to
  // escape.
  const std::string data("abc\xd6\xe0\xe3\x13\x00\xf6", 9);
  home.write("work/photo.jpeg", QByteArray(data.data(), qsizetype(data.size())));
  dialogs.expect("Done.");
  select(ChooserModeEncodeYenc, "photo.jpeg");
  EXPECT_TRUE(dialogs.allAnswered());
  // The j stays: the last three characters give way to "ync", not the whole extension.
  EXPECT_EQ(read("photo.jync").toStdString(), codec::yenc::encode(data, "photo.jpeg"));
  EXPECT_EQ(LoadedChooser() == nullptr || LoadedChooser()->isHidden(), true);
  EXPECT_TRUE((*main)->isVisible());
}

TEST_F(EncodeTest, LibraryModesWriteTheirExtension) {
  home.write("work/photo.jpg", "picture bytes");
  home.write("work/README", "text");
  (*main)->Label3->setText("current");
  struct Case {
    QString mode, source, target, transfer;
  };
  const Case cases[] = {
      {ChooserModeEncodeUue, "photo.jpg", "photo.UUE", "UUENCODED"},
      {ChooserModeEncodeMime, "photo.jpg", "photo.MME", "Base64"},
      {ChooserModeEncodeXxe, "photo.jpg", "photo.XXE", "XXENCODED"},
      {ChooserModeEncodeXxe, "README", "README.XXE", "XXENCODED"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    dialogs.expect("Done.");
    select(c.mode, c.source);
    const QByteArray text = read(c.target);
    EXPECT_TRUE(text.contains("Content-Transfer-Encoding: " + c.transfer.toUtf8())) << text.left(300).data();
    // Label3 was filled once, before the loop, so the first case shows it being cleared and the
    // later ones that it stays empty.
    EXPECT_TRUE((*main)->Label3->text().isEmpty());
  }
  EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(EncodeTest, TargetsThatWouldBeTheSourceOrCannotBeWrittenAreReported) {
  home.write("work/photo.ync", "yEnc text");
  home.write("work/photo.UUE", "uu text");
  home.write("work/.a", "dot file");
  struct Case {
    const char *what;
    QString mode, source;
  };
  const Case cases[] = {
      {"yEnc target is the source", ChooserModeEncodeYenc, "photo.ync"},
      {"library target is the source", ChooserModeEncodeUue, "photo.UUE"},
      {"yEnc target outside the folder", ChooserModeEncodeYenc, ".a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Hidden is needed for ".a" to be listed.
    const QStringList before = QDir(work).entryList(QDir::Files | QDir::Hidden);
    const QByteArray kept = read(c.source);
    dialogs.expect(kFailed);
    select(c.mode, c.source);
    EXPECT_TRUE(dialogs.messages().back().text.contains(kFailed));
    EXPECT_EQ(read(c.source), kept);
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden), before);
    // Replacing three characters of "work/.a" would take the slash too and put the target in the
    // folder above, so that folder is checked as well.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList());
  }
  // A chosen file that vanished before Select.
  for (const QString &mode : {ChooserModeEncodeYenc, ChooserModeEncodeMime}) {
    SCOPED_TRACE(mode.toStdString());
    home.write("work/gone.bin", "x");
    OpenChooser(mode);
    cmdg *c = LoadedChooser();
    ASSERT_TRUE(c->setDirPath(work));
    c->selectFiles({"gone.bin"});
    // encod stops at its isFile check, while yencod has none and relies on encodeFile to report
    // the failure.
    QFile::remove(work + "/gone.bin");
    dialogs.expect(kFailed);
    c->Command1_Click();
    EXPECT_FALSE(QFile::exists(work + "/gone.ync"));
    EXPECT_FALSE(QFile::exists(work + "/gone.MME"));
  }
  EXPECT_TRUE(dialogs.allAnswered());
}
