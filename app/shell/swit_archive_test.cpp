/*
 * Opens small archives by three routes through the main window and checks what the user gets to
 * see. makeArchive packs one text file using the shared state in rt(), the same state the window
 * works from, so it sets the folder, name and password and clears the password again. A start with
 * "/vi" and the third option both lead to the information window, but only after the first does
 * closing it end the program. The first option leads to the password prompt.
 */
#include "archive/Form1.h"
#include "archive/brallow.h"
#include "archive/open_archive.h"
#include "archive/zip_layer.h"
#include "platform/runtime.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

// A small archive made through the ZIP layer; returns its path.
QString makeArchive(const TempHome &home, const QString &name, const QString &password = QString()) {
  const QString file = home.write("src/notes one.txt", "some notes\n");
  rt().CurrentFileDir = home.path();
  rt().CurrentFileName = name;
  rt().ArchivePassword = password;
  EXPECT_TRUE(archive::AddMainListToZip({file}));
  // Cleared so that a password found in rt() later must have come from the prompt, not from the
  // packing.
  rt().ArchivePassword.clear();
  archive::closeZipLibrary();
  return home.path() + "/" + name;
}

// The information window and the contents browser an opening made go with the test.
struct InfoWindowGone {
  // Declared after the TempHome and before the MainWindow in each test, this runs once the main
  // window is gone and while the folder still exists. Qt holds back deleteLater() until an event
  // loop runs; sending the DeferredDelete events by hand carries it out here.
  ~InfoWindowGone() {
    archive::Form1::unload();
    archive::brallow::discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

} // namespace

TEST(ArchiveFromMainWindow, InfoOnlyStartShowsTheListAndClosingEndsTheProgram) {
  TempHome home;
  InfoWindowGone gone;
  const QString zip = makeArchive(home, "Report.Zip");
  EndCatcher end;
  MainWindow w{"/vi " + zip};
  ASSERT_TRUE(archive::Form1::loaded());
  archive::Form1 *f = archive::Form1::instance();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowTitle(), "Report.Zip");
  EXPECT_EQ(f->Label5->text(), "1 items");
  EXPECT_EQ(f->Label2->text(), archive::groupedSize(QFileInfo(zip).size()));
  EXPECT_TRUE(end.endsProgram([&] { f->Command1_Click(); }));
}

TEST(ArchiveFromMainWindow, ThirdOptionShowsTheInfoWindow) {
  TempHome home;
  InfoWindowGone gone;
  MainWindow w{QString()};
  const QString zip = makeArchive(home, "book.HTX");
  ASSERT_TRUE(w->SetCurrentFile(home.path() + "/", "book.HTX"));
  ASSERT_FALSE(w->apt[3]->isHidden());
  w->Opt_Click(3);
  ASSERT_TRUE(archive::Form1::loaded());
  EXPECT_TRUE(archive::Form1::instance()->isVisible());
  EXPECT_EQ(archive::Form1::instance()->Label5->text(), "1 items");
  EndCatcher end;
  // The main window was opened first here, so closing the information window must leave the
  // program running.
  EXPECT_FALSE(end.endsProgram([] { archive::Form1::instance()->Command1_Click(); }));
}

TEST(ArchiveFromMainWindow, FirstOptionOnAnArchiveAsksForItsPassword) {
  TempHome home;
  InfoWindowGone gone;
  MainWindow w{QString()};
  makeArchive(home, "Secret.Zip", "open sesame");
  ASSERT_TRUE(w->SetCurrentFile(home.path() + "/", "Secret.Zip"));
  ScriptedDialogs d;
  d.expectInput(archive::PasswordPrompt, QString("open sesame"));
  w->Opt_Click(1);
  EXPECT_TRUE(d.allAnswered());
  EXPECT_EQ(rt().ArchivePassword, "open sesame");
  EXPECT_EQ(rt().WorkDir, rt().TempDir);
  EXPECT_FALSE(archive::Form1::instance()->isVisible());
}
