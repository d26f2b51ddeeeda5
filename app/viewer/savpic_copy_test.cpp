/*
 * Runs the copy face against real files in the test's home folder, with scripted answers in place
 * of dialogs. Each test writes a favourites list, opens the window through open(), picks a folder
 * in Dir1 and calls the click handlers directly. Expected questions are queued before the click,
 * because the handler asks them before it returns. The results are then read from the disk and
 * from the window.
 */
#include "viewer/savpic.h"
#include "viewer/viewer_fixture.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

using namespace viewer_testing;
using platform::Answer;
using testing_support::ScriptedDialogs;

namespace {

class CopyWindowTest : public ViewerTest {
protected:
  SavPic *open(const QStringList &lines) {
    // The list must be on disk before the window opens and the copy reads it. Each path goes on a
    // line of its own, in UTF-8 and ended by CR LF.
    QFile list(platform::rt().CurrentFavoritesList);
    EXPECT_TRUE(list.open(QIODevice::WriteOnly));
    for (const QString &line : lines) list.write((line + "\r\n").toUtf8());
    list.close();
    viewer::OpenFavoritesCopyWindow();
    return SavPic::loaded();
  }
  static QByteArray read(const QString &path) {
    QFile f(path);
    // The marker keeps a missing file apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static void write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  static bool closed() {
    // closeWindow only asks for deletion later, and no event loop runs here, so the pending
    // deletion is carried out by hand. After that loaded() gives nullptr.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !SavPic::loaded();
  }
  static QStringList rows(const QListWidget *list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  ScriptedDialogs dialogs;
};

} // namespace

TEST_F(CopyWindowTest, CopiesTheListAskingBeforeReplacingWhatWasThere) {
  const QString pics = pictureFolder("pics", 2), other = home.path() + "/other";
  const QString comma = home.path() + "/My Pics, 2003", album = home.path() + "/album";
  QDir().mkpath(comma);
  QDir().mkpath(other);
  QDir().mkpath(album);
  write(comma + "/a.jpg", "comma picture");
  write(other + "/p00.jpg", "the later p00");
  write(album + "/p01.jpg", "kept");
  write(album + "/a.jpg", "replaced");
  // One line for each outcome: a new file, one the user keeps, a blank line that is passed over, a
  // path with a comma, a second p00.jpg, a file that does not exist and a path that is not
  // absolute.
  SavPic *w = open({pics + "/p00.jpg", pics + "/p01.jpg", "", comma + "/a.jpg", other + "/p00.jpg",
                    home.path() + "/missing.jpg", "relative.jpg"});
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Copy files on favorites list to a directory");
  EXPECT_TRUE(w->Command1->isVisible());
  EXPECT_FALSE(w->Frame2->isVisible());
  ASSERT_TRUE(w->Dir1->setPath(album));
  EXPECT_EQ(rows(w->File1), (QStringList{"a.jpg", "p01.jpg"}));

  // The questions come in list order: p01.jpg from pics, then a.jpg. Only files that were in the
  // album before the copy are asked about.
  dialogs.expect("There is already a file " + album + "/p01.jpg. Replace it with " + pics + "/p01.jpg?", Answer::No);
  dialogs.expect("There is already a file " + album + "/a.jpg.", Answer::Yes);
  // The second p00.jpg replaces the first without a question; the failures are said together.
  dialogs.expect("These pictures could not be copied to " + album + ":\n" + home.path() + "/missing.jpg\nrelative.jpg");
  w->Command1_Click();
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_TRUE(closed());
  EXPECT_EQ(read(album + "/p01.jpg"), "kept");
  EXPECT_EQ(read(album + "/a.jpg"), "comma picture");
  EXPECT_EQ(read(album + "/p00.jpg"), "the later p00");
  // Hidden files are listed as well, so a leftover temporary file would show up under any name.
  EXPECT_EQ(QDir(album).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.jpg", "p00.jpg", "p01.jpg"}))
      << "no scratch file is left";
}

TEST_F(CopyWindowTest, APictureCopiedOntoItselfStaysWhole) {
  const QString pics = pictureFolder("pics", 1);
  const QByteArray before = read(pics + "/p00.jpg");
  SavPic *w = open({pics + "/p00.jpg"});
  ASSERT_TRUE(w);
  // Source and target are the same file here. Opening the target for writing first would empty the
  // picture, so its bytes are compared with those read before.
  ASSERT_TRUE(w->Dir1->setPath(pics));
  w->Command1_Click(); // no question and no failure
  EXPECT_TRUE(closed());
  EXPECT_EQ(read(pics + "/p00.jpg"), before);
  EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden), QStringList{"p00.jpg"});
}

TEST_F(CopyWindowTest, NewFoldersAreMadeInsideTheShownOne) {
  const QString base = home.path() + "/base";
  QDir().mkpath(base);
  SavPic *w = open({});
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->Dir1->setPath(base));
  const QString prompt = "What would you like to call the new directory to create in " + base + "?";
  // Cancelled, empty, and two names that lead to another folder. The first two end without a
  // message, the others with one, and Dir1 must stay where it was.
  const struct {
    std::optional<QString> answer;
    const char *message; // empty: none
  } refused[] = {
      {std::nullopt, ""}, {QString(), ""}, {"../outside", "can not hold a folder"}, {"a/b", "can not hold a folder"}};
  for (const auto &r : refused) {
    dialogs.expectInput(prompt, r.answer);
    if (*r.message) dialogs.expect(r.message);
    w->Command10_Click();
    EXPECT_EQ(w->Dir1->path(), base);
  }
  EXPECT_TRUE(dialogs.allAnswered());
  // "../outside" would have landed beside base, so that place is checked as well as base itself.
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/outside"));
  EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

  dialogs.expectInput(prompt, QString("New Pictures"));
  w->Command10_Click();
  EXPECT_EQ(w->Dir1->path(), base + "/New Pictures");
  EXPECT_TRUE(QFileInfo(base + "/New Pictures").isDir());
  // A successful creation moved Dir1 into the new folder; it goes back to base so that the same
  // name meets the existing folder.
  ASSERT_TRUE(w->Dir1->setPath(base));
  dialogs.expectInput(prompt, QString("New Pictures"));
  dialogs.expect("File exists"); // the system's reason
  w->Command10_Click();
  EXPECT_EQ(w->Dir1->path(), base);
  EXPECT_TRUE(dialogs.allAnswered());
  w->Command2_Click();
  EXPECT_TRUE(closed());
}
