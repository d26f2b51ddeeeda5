/*
 * Drives the strip through real folders of numbered pictures and checks which picture each slot
 * shows, along with the bar, the menus and the files on disk. Most steps call the strip's handlers
 * directly and compare the slots straight afterwards, which works because a page is drawn
 * completely before the handler returns. Questions and messages are answered by scripted dialogs.
 * The last tests go through the open dialog, covering picture sets and the folder it starts in.
 */
#include "platform/recent_folders.h"
#include "platform/units.h"
#include "viewer/frmopen.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>

using namespace viewer_testing;
using platform::Answer;
using testing_support::ScriptedDialogs;

namespace {

class StripTest : public ViewerTest {
protected:
  // Which pictures (by number) the slots show; -1 for a blank slot.
  static std::vector<int> shownPictures(const tittwo *strip, int total) {
    std::vector<int> shown;
    for (const viewer::ThumbnailSlot *slot : strip->Image7) {
      shown.push_back(closestPicture(slot->picture(), total));
    }
    return shown;
  }

  // The expected slots for a page of consecutive pictures: run(3, 4) is 3, 4, 5, 6 and then ten
  // times -1. count must not exceed the 14 slots.
  static std::vector<int> run(int first, int count) {
    std::vector<int> v(tittwo::SlotCount, -1);
    for (int i = 0; i < count; ++i) v[size_t(i)] = first + i;
    return v;
  }
};

} // namespace

TEST_F(StripTest, OpensAFolderAndPagesThroughIt) {
  const QString folder = pictureFolder("holiday", 20);
  // Its suffix is not in the strip's file pattern, so the count below must stay at 20.
  home.write("holiday/notes.txt", "not a picture");
  tittwo *strip = openFolder(folder);
  ASSERT_TRUE(strip);
  EXPECT_FALSE(frmOpen::loaded()); // the strip closes the dialog
  EXPECT_EQ(viewer::vs().OpenDialogLoaded, 0);
  EXPECT_EQ(strip->List2, QStringList({folder}));
  ASSERT_EQ(strip->List3.size(), 20);
  EXPECT_EQ(strip->List3.front(), folder + "/p00.jpg");

  const int screenTwips = platform::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().height());
  const int page = viewer::pageSizeForScreenHeight(screenTwips);
  EXPECT_EQ(strip->pageSize(), page);
  EXPECT_TRUE(strip->VScroll1->isVisible());
  // The bar stops where the last page is still full: a page of 6 would give a maximum of 14.
  EXPECT_EQ(strip->VScroll1->maximum(), 20 - page);
  EXPECT_EQ(shownPictures(strip, 20), run(0, page));

  // Setting the value emits valueChanged, so the strip has redrawn by the next line.
  strip->VScroll1->setValue(3);
  EXPECT_EQ(shownPictures(strip, 20), run(3, page));
  strip->VScroll1->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(shownPictures(strip, 20), run(20 - page, page));

  // The folder was recorded as the newest recent folder, and the File menu lists it.
  EXPECT_EQ(platform::recentFolderCaptions(viewer::recentFoldersFile(), 1), QStringList({folder}));
  // Emitting the signal fills the recent folders without opening the menu on screen.
  Q_EMIT strip->fu->aboutToShow();
  EXPECT_EQ(strip->lastf[0]->text(), folder);
  EXPECT_EQ(strip->lastf[1]->text(), "");
  EXPECT_EQ(strip->lastf[16]->text(), "Clear last opened directories list");
  EXPECT_TRUE(strip->lastf[15]->isSeparator());
}

TEST_F(StripTest, AFolderThatFitsHidesTheBarAndAClickTakesAPictureWindowSlot) {
  tittwo *strip = openFolder(pictureFolder("few", 3));
  ASSERT_TRUE(strip);
  EXPECT_FALSE(strip->VScroll1->isVisible());
  EXPECT_EQ(shownPictures(strip, 3), run(0, 3));

  // Slot 5 lies past the three entries, so the handler returns before asking for a picture window.
  strip->Image7_MouseUp(5, Qt::LeftButton); // a blank slot does nothing
  EXPECT_EQ(viewer::vs().PictureWindowFree.size(), 0);
  EXPECT_TRUE(strip->SelectedPicturePath.isEmpty());
  strip->Image7_MouseUp(1, Qt::LeftButton);
  EXPECT_EQ(strip->SelectedPicturePath, home.path() + "/few/p01.jpg");
  EXPECT_EQ(viewer::vs().PictureWindowFree.size(), 1);

  strip->Image7_MouseUp(0, Qt::RightButton); // Files tab: only the delete item
  EXPECT_FALSE(strip->remv[1]->isEnabled());
  EXPECT_TRUE(strip->remv[2]->isEnabled());
  // The pop-up does not block and is still open here, so the test closes it.
  strip->ze->hide();
}

TEST_F(StripTest, DeletesAFileOnlyOnAnExplicitYes) {
  const QString folder = pictureFolder("del", 4);
  tittwo *strip = openFolder(folder);
  ASSERT_TRUE(strip);
  const QString target = folder + "/p02.jpg";
  // The right click only selects the picture; the delete command takes its path from that
  // selection.
  strip->Image7_MouseUp(2, Qt::RightButton);
  strip->ze->hide();
  ASSERT_EQ(strip->SelectedPicturePath, target);
  // Ok is among the refusals: nothing but Yes may delete the file.
  for (Answer answer : {Answer::No, Answer::Cancel, Answer::Ok}) {
    ScriptedDialogs dialogs;
    dialogs.expect("Are you sure you wish to delete the file called " + target +
                       "? If you do you will not be able to bring it back.",
                   answer);
    strip->remv_Click(2);
    EXPECT_EQ(dialogs.messages().back().defaultAnswer, Answer::No);
    EXPECT_EQ(dialogs.messages().back().icon, platform::Icon::Critical);
    EXPECT_TRUE(QFile::exists(target)) << int(answer);
  }
  ScriptedDialogs dialogs;
  dialogs.expect("Are you sure", Answer::Yes);
  strip->remv_Click(2);
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(strip->List3.size(), 3);
  // Picture 3 moves up into slot 2. The total stays 4 because the pictures keep their numbers
  // after the deletion.
  EXPECT_EQ(shownPictures(strip, 4), std::vector<int>({0, 1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(StripTest, FavoritesTabShowsTheListAndRemovesFromIt) {
  const QString folder = pictureFolder("fav", 20);
  tittwo *strip = openFolder(folder);
  ASSERT_TRUE(strip);
  // Moves the bar off 0 first, so that the check for 0 after the tab change proves a reset.
  strip->VScroll1->setValue(2);
  QFile list(platform::rt().CurrentFavoritesList);
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  // Four lines: two pictures, a path that does not exist, and the second picture again in
  // capitals. Only 5 and 7 may appear in the slots.
  list.write((folder + "/p05.jpg\r\n/no/such.jpg\r\n" + folder + "/p07.jpg\r\n" + folder + "/P07.JPG\r\n").toUtf8());
  list.close();

  strip->Label1_Click(1);
  EXPECT_TRUE(strip->favoritesTabActive());
  EXPECT_TRUE(strip->howf[1]->isChecked());
  EXPECT_FALSE(strip->howf[0]->isChecked());
  EXPECT_EQ(strip->VScroll1->value(), 0);
  EXPECT_FALSE(strip->VScroll1->isVisible());
  EXPECT_EQ(shownPictures(strip, 20), std::vector<int>({5, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));

  strip->Image7_MouseUp(1, Qt::RightButton); // Favorites tab: only the remove item
  strip->ze->hide();
  EXPECT_TRUE(strip->remv[1]->isEnabled());
  EXPECT_FALSE(strip->remv[2]->isEnabled());
  // Slot 1 held picture 7. Removing it takes out both spellings of its path, while the line for
  // the missing file stays in the list.
  strip->remv_Click(1);
  QFile rewritten(platform::rt().CurrentFavoritesList);
  ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
  EXPECT_EQ(rewritten.readAll(), (folder + "/p05.jpg\r\n/no/such.jpg\r\n").toUtf8());
  EXPECT_EQ(shownPictures(strip, 20), std::vector<int>({5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));

  strip->howf_Click(0);
  EXPECT_TRUE(strip->filesTabActive());
  EXPECT_EQ(shownPictures(strip, 20)[0], 0);
}

TEST_F(StripTest, RecentFoldersMenuOpensAFolderAndClearsTheList) {
  const QString first = pictureFolder("first", 2);
  const QString second = pictureFolder("second", 3);
  tittwo *strip = openFolder(first);
  ASSERT_TRUE(strip);
  // Recorded after the strip opened the first folder, so the second becomes the newest and heads
  // the menu.
  ASSERT_TRUE(platform::recordRecentFolder(viewer::recentFoldersFile(), second));
  Q_EMIT strip->fu->aboutToShow();
  ASSERT_EQ(strip->lastf[0]->text(), second);
  ASSERT_EQ(strip->lastf[1]->text(), first);
  // Opening the older entry moves it to the front of the recorded list, makes it the current
  // folder and replaces the strip's folder set.
  strip->lastf_Click(1);
  EXPECT_EQ(strip->List2, QStringList({first}));
  EXPECT_EQ(QDir::currentPath(), first);
  EXPECT_EQ(platform::recentFolderCaptions(viewer::recentFoldersFile(), 2), QStringList({first, second}));

  strip->lastf_Click(5); // a blank entry does nothing
  EXPECT_EQ(strip->List2, QStringList({first}));
  strip->lastf_Click(16);
  EXPECT_FALSE(QFileInfo::exists(viewer::recentFoldersFile()));
}

TEST_F(StripTest, ChangingAndAddingFolders) {
  const QString first = pictureFolder("one", 2);
  const QString second = pictureFolder("two", 3);
  tittwo *strip = openFolder(first);
  ASSERT_TRUE(strip);
  {
    ScriptedDialogs dialogs;
    // Only the opening words of the message are given.
    dialogs.expect("   Using this option you can have more than one directory of pictures");
    strip->adir_Click();
  }
  frmOpen *dialog = frmOpen::loaded();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Open an additional directory of pictures in the preview window");
  ASSERT_TRUE(dialog->Dir1->setPath(second));
  dialog->Command1_Click();
  // Looked up again, because the earlier pointer need not be the strip that is open after the
  // dialog's command.
  strip = tittwo::loaded();
  ASSERT_TRUE(strip);
  // The added folder goes behind the first one, and the entries add up to 2 + 3 = 5.
  EXPECT_EQ(strip->List2, QStringList({first, second}));
  EXPECT_EQ(strip->List3.size(), 5);

  strip->sledir_Click();
  EXPECT_FALSE(tittwo::loaded());
  dialog = frmOpen::loaded();
  ASSERT_TRUE(dialog);
  // An empty set here is what leaves the second folder alone in the strip opened below.
  EXPECT_TRUE(dialog->folderSet().isEmpty());
  ASSERT_TRUE(dialog->Dir1->setPath(second));
  dialog->Command1_Click();
  ASSERT_TRUE(tittwo::loaded());
  EXPECT_EQ(tittwo::loaded()->List2, QStringList({second}));
}

TEST_F(StripTest, OpeningAPictureSetEmptiesOnlyTheTemporaryFolder) {
  const QString folder = pictureFolder("sets", 2);
  home.write("sets/album.PICS", "PICS_");
  // One file that opening a set must clear from the temporary folder, and one that must survive
  // it.
  for (const char *name : {"!R29!old.jpg.bmp", "notes.txt"}) {
    QFile f(platform::rt().TempDir + '/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A failed ASSERT inside the lambda leaves only the lambda, so the test itself goes on with the
  // checks after the call.
  auto openSet = [&] {
    viewer::OpenPictureViewer();
    frmOpen *dialog = frmOpen::loaded();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->Dir1->setPath(folder));
    const auto rows = dialog->File1->findItems("album.PICS", Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    dialog->File1->setCurrentItem(rows[0]);
    dialog->Command1_Click();
    EXPECT_FALSE(frmOpen::loaded());
  };
  // A temporary folder that is missing: the dialog's own folder keeps its pictures.
  const QString temp = platform::rt().TempDir;
  // With no such folder to empty, the clearing must not fall back on the folder the dialog is
  // showing, where the user's own pictures lie.
  platform::rt().TempDir = home.path() + "/no such temp";
  openSet();
  EXPECT_TRUE(QFile::exists(folder + "/p00.jpg"));
  EXPECT_TRUE(QFile::exists(folder + "/album.PICS"));
  // The real folder is put back before the second run, which checks that clearing does happen
  // there.
  platform::rt().TempDir = temp;
  openSet();
  EXPECT_FALSE(QFile::exists(temp + "/!R29!old.jpg.bmp"));
  EXPECT_TRUE(QFile::exists(temp + "/notes.txt"));
  EXPECT_TRUE(QFile::exists(folder + "/p00.jpg"));
}

TEST_F(StripTest, TheDialogStartsInTheNewArchivesFolderWhenTheCurrentFolderIsTheTemporaryOne) {
  // The current folder is what the dialog looks at when it opens, so it is set beforehand.
  QDir::setCurrent(platform::rt().TempDir);
  frmOpen *dialog = frmOpen::open();
  EXPECT_EQ(dialog->Dir1->path(), platform::rt().NewArchivesDir);
  EXPECT_EQ(QDir::currentPath(), platform::rt().NewArchivesDir);
  EXPECT_EQ(viewer::vs().OpenDialogLoaded, 1);
  // Closed so that the next open starts afresh and reads the current folder again; an ordinary
  // folder is then kept as it is.
  frmOpen::close_();
  EXPECT_EQ(viewer::vs().OpenDialogLoaded, 0);
  const QString elsewhere = pictureFolder("elsewhere", 1);
  QDir::setCurrent(elsewhere);
  EXPECT_EQ(frmOpen::open()->Dir1->path(), elsewhere);
}
