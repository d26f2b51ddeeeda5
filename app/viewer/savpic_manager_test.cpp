/*
 * Drives the favourite-lists manager through its handlers, against real list files in the program
 * folder. Each test writes its files first, opens the window and then calls the click methods
 * directly, without mouse events. Dialog answers are queued in ScriptedDialogs before the call
 * that needs them, and RecordingLauncher keeps the editor calls for inspection. Results are read
 * from the widgets, from the files on disk and from the shared CurrentFavoritesList.
 */
#include "viewer/savpic.h"
#include "viewer/viewer_fixture.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

using namespace viewer_testing;
using platform::Answer;
using testing_support::RecordingLauncher;
using testing_support::ScriptedDialogs;

namespace {

QStringList rows(const QListWidget *list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

class ManagerTest : public ViewerTest {
protected:
  // Returns what loaded() gives after opening, which may be null, so the tests assert the pointer
  // before using it.
  SavPic *open() {
    viewer::OpenFavoriteListsManager();
    return SavPic::loaded();
  }
  QString list(const QString &name) const { return platform::rt().ProgramDir + "/" + name + ".fpl"; }
  // Takes the file name with its extension, unlike list and readList, so that a test can also
  // write "x.FPL". A failed assertion here leaves only this helper and not the test that called
  // it.
  void writeList(const QString &file, const QByteArray &bytes) const {
    QFile f(platform::rt().ProgramDir + "/" + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing file and an empty one both give an empty array.
  QByteArray readList(const QString &name) const {
    QFile f(list(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  ScriptedDialogs dialogs;
  RecordingLauncher launcher;
};

} // namespace

TEST_F(ManagerTest, ListsCountAndBecomeCurrent) {
  const QString pics = pictureFolder("pics", 2);
  writeList("abc.fpl", (pics + "/p00.jpg\r\n" + pics + "/p01.jpg\r\n").toUtf8());
  writeList("x.FPL", "");
  writeList("comma.fpl", "/My Pics, 2003/a.jpg\r\n");
  SavPic *w = open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Favorite Picture Lists");
  ASSERT_FALSE(w->Label1_DragIcon.isNull());
  EXPECT_EQ(w->windowIcon().pixmap(32).toImage(), w->Label1_DragIcon.pixmap(32).toImage()); // the favourites icon
  EXPECT_EQ(w->Label3->text(), "Double-click on a list below to open it");
  EXPECT_FALSE(w->Frame2->isHidden());
  // The names come without their extension, which is matched in either case.
  ASSERT_EQ(rows(w->List1), (QStringList{"abc", "comma", "x"}));
  // The single line of comma.fpl counts as two pictures because the comma in it separates entries,
  // just as a line end does.
  struct Case {
    int row;
    const char *text;
  } cases[] = {{0, "2 pictures on the list"}, {1, "2 pictures on the list"}, {2, "No pictures on the list"}};
  for (const Case &c : cases) {
    w->List1_Click(c.row);
    EXPECT_EQ(w->Label4->text(), c.text) << c.row;
  }
  // Row 2 was clicked last, and a single click is enough to make a list current.
  EXPECT_EQ(platform::rt().CurrentFavoritesList, platform::rt().ProgramDir + "/x.fpl");

  w->List1_DblClick(0); // the strip shows the list on its Favorites tab; the manager goes
  // closeWindow only posts the deletion. No event loop runs in the test, so the event is delivered
  // by hand; without this loaded() could still return the window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(platform::rt().CurrentFavoritesList, list("abc"));
  EXPECT_FALSE(SavPic::loaded());
  tittwo *strip = tittwo::loaded();
  ASSERT_TRUE(strip);
  EXPECT_TRUE(strip->favoritesTabActive());
  EXPECT_EQ(strip->List1->count(), 2);
}

// Runs through the buttons in one window, so each step starts from the lists and the selection
// that the step before it left.
TEST_F(ManagerTest, CreateDeleteEditAndHelp) {
  writeList("keep.fpl", "/a.jpg\r\n");
  SavPic *w = open();
  ASSERT_TRUE(w);
  const QString before = platform::rt().CurrentFavoritesList;
  dialogs.expectInput("Enter a name for the new Favorite Pictures List", QString());
  w->Command6_Click(); // empty: nothing
  dialogs.expectInput("Enter a name", QString("../outside")).expect("can not hold a folder");
  w->Command6_Click();
  dialogs.expectInput("Enter a name", QString("keep")); // an existing list keeps its pictures
  w->Command6_Click();
  dialogs.expectInput("Enter a name", QString("Trips"));
  w->Command6_Click();
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_EQ(dialogs.inputs().front().title, "New Favorites List");
  // The refused name "../outside" would have led to the folder above ProgramDir, so that is where
  // the test looks.
  EXPECT_FALSE(QFile::exists(QFileInfo(platform::rt().ProgramDir).path() + "/outside.fpl"));
  EXPECT_EQ(readList("keep"), QByteArray("/a.jpg\r\n"));
  // Upper and lower case sort together: by character code "Trips" would come before "keep".
  EXPECT_EQ(rows(w->List1), (QStringList{"keep", "Trips"}));
  EXPECT_EQ(platform::rt().CurrentFavoritesList, before); // a new list does not become current

  // selectedListName is empty without a selection, so neither button goes on to its dialog, and
  // the launcher has no calls.
  w->List1->clearSelection();
  w->Command7_Click(); // nothing selected: no question
  w->Command8_Click();
  EXPECT_TRUE(dialogs.messages().empty() || dialogs.messages().size() == 1);
  const size_t shownBefore = dialogs.shown().size();
  EXPECT_TRUE(launcher.calls.empty());

  w->List1->setCurrentRow(1);
  dialogs.expect("Are you sure you wish to delete this Favorite list called Trips ?", Answer::No);
  w->Command7_Click();
  EXPECT_TRUE(QFile::exists(list("Trips")));
  // The answer No refilled the list as well, which dropped the selection, so Trips is selected
  // again.
  w->List1->setCurrentRow(1);
  dialogs.expect("Are you sure you wish to delete this Favorite list called Trips ?", Answer::Yes);
  w->Command7_Click();
  EXPECT_FALSE(QFile::exists(list("Trips")));
  EXPECT_EQ(rows(w->List1), QStringList{"keep"});
  EXPECT_EQ(dialogs.messages().back().defaultAnswer, Answer::Yes);

  w->List1->setCurrentRow(0);
  dialogs.expect("To Edit the list manually with Notepad now, click OK.");
  w->Command8_Click();
  ASSERT_EQ(launcher.calls.size(), 1u);
  // The list's file is the last argument, whatever the editor's own arguments before it are.
  EXPECT_EQ(launcher.calls[0].arguments.last(), list("keep")) << launcher.calls[0].arguments.join('|').toStdString();

  dialogs.expect("If you want to use more than one Favorites List").expect("To add files to a list");
  w->Command5_Click();
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_GT(dialogs.shown().size(), shownBefore);

  w->Command9_Click();
  // As above, the posted deletion has to be delivered before loaded() can be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(SavPic::loaded());
}
