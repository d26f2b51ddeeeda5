// Every text of the main window and the chooser can be read at the default font: no label, button
// or option is narrower than its text, and no word-wrapped label is shorter than its lines.
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "shell/cmdg.h"
#include "shell/swit.h"
#include "testsupport/mail_folder.h"
#include "testsupport/readable_text.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class ReadableText : public MailFolderTest {
protected:
  void TearDown() override {
    shell::CloseChooser();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MailFolderTest::TearDown();
  }
};

} // namespace

TEST_F(ReadableText, MainWindowAndItsPanels) {
  EXPECT_TRUE(textsFit(w)) << "option panel";
  // After start-up, with the edition's texts.
  mw.emplace(QString());
  w = mw->get();
  EXPECT_TRUE(textsFit(w)) << "option panel after start-up";
  w->ShowDecodedFiles("photo.jpg");
  EXPECT_TRUE(textsFit(w->Picture2)) << "decoded-files panel";
  w->SetMainProgress(0.5, 3615, true);
  EXPECT_TRUE(textsFit(w)) << "progress";
}

TEST_F(ReadableText, ChooserInEveryMode) {
  platform::rt().TempDir = platform::rt().ProgramDir + "/temp";
  platform::rt().NewArchivesDir = platform::rt().ProgramDir + "/New ZIP or HTX files";
  platform::rt().FavoritesDir = platform::rt().ProgramDir + "/favori~1";
  platform::rt().ProgramParentDir = QFileInfo(platform::rt().ProgramDir).path();
  for (const QString &dir : {platform::rt().TempDir, platform::rt().NewArchivesDir, platform::rt().FavoritesDir})
    QDir().mkpath(dir);
  for (const QString &mode : {shell::ChooserModeOpenArchive, shell::ChooserModeOpenAny, shell::ChooserModeDecode,
                              shell::ChooserModeAddToArchive, shell::ChooserModeAntivirus, shell::ChooserModeCopyToZip,
                              shell::ChooserModeCopyToHtx, shell::ChooserModeEncodeUue, shell::ChooserModeEncodeMime,
                              shell::ChooserModeEncodeXxe, shell::ChooserModeEncodeYenc}) {
    shell::OpenChooser(mode);
    ASSERT_NE(shell::LoadedChooser(), nullptr) << mode.toStdString();
    EXPECT_TRUE(textsFit(shell::LoadedChooser())) << mode.toStdString();
    shell::CloseChooser();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
