/*
 * Checks the viewer's rules against tables of inputs and expected results, then runs the
 * favourite-list functions on real files. The table tests loop over independent cases and print
 * the input on failure, so a broken row can be found. The slot test is one sequence instead, where
 * each number depends on the calls before it. The list tests write into a TempHome of their own
 * and compare returned values, file bytes or file types.
 */
#include "viewer/favorites_list.h"
#include "viewer/viewer_rules.h"

#include "testsupport/deadline.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace viewer;
using testing_support::TempHome;

TEST(ViewerRules, PageSizeByScreenHeight) {
  // Each bound appears with the height just below it, so a < turned into <= in the step table
  // fails here: 7899 gives 5 and 7900 gives 6.
  const std::pair<int, int> cases[] = {{0, 5},      {7899, 5},   {7900, 6},   {10999, 6},  {11000, 8},  {11520, 8},
                                       {12949, 8},  {12950, 9},  {12999, 9},  {13000, 10}, {14999, 10}, {15000, 11},
                                       {15399, 11}, {15400, 12}, {17990, 12}, {17991, 13}, {30000, 13}};
  for (const auto &[height, page] : cases) EXPECT_EQ(pageSizeForScreenHeight(height), page) << height;
  // The page size jumps from 6 to 8 at 11000; 7 is no step at all.
  for (int h = 0; h < 20000; h += 10) EXPECT_NE(pageSizeForScreenHeight(h), 7) << h;
}

TEST(ViewerRules, ScrollBarMaximumAndPosition) {
  struct Case {
    int count, page, position;
    bool halved;
    PageView view;
  } cases[] = {
      // count == page: no bar, every entry drawn
      {8, 8, 0, false, {false, 0, 0, 0, 8}},
      {9, 8, 0, false, {true, 1, 0, 0, 8}},
      {9, 8, 1, false, {true, 1, 1, 1, 8}},
      {1000, 13, 987, false, {true, 987, 987, 987, 13}},
      {1000, 13, 2000, false, {true, 987, 987, 987, 13}}, // position brought down to the maximum
      {5, 13, 40, false, {false, 0, 0, 0, 5}},            // a maximum below 0 takes the position to 0
      {0, 8, 3, false, {false, 0, 0, 0, 0}},
      {21, 8, 0, true, {true, 2, 0, 0, 8}}, // 10.5 - 8 = 2.5 rounds to the even 2
      {23, 8, 9, true, {true, 4, 4, 4, 8}}, // 11.5 - 8 = 3.5 rounds to the even 4
      {22, 8, 3, true, {true, 3, 3, 3, 8}},
  };
  for (const Case &c : cases) {
    const PageView v = pageView(c.count, c.page, c.position, c.halved);
    const std::string at = std::to_string(c.count) + "/" + std::to_string(c.page) + "@" + std::to_string(c.position);
    EXPECT_EQ(v.showBar, c.view.showBar) << at;
    EXPECT_EQ(v.maximum, c.view.maximum) << at;
    EXPECT_EQ(v.position, c.view.position) << at;
    EXPECT_EQ(v.first, c.view.first) << at;
    EXPECT_EQ(v.count, c.view.count) << at;
  }
  // The bare maximum may be negative; only pageView lifts it to 0.
  EXPECT_EQ(scrollMaximum(5, 13), -8);
}

TEST(ViewerRules, SlotKindsByExtension) {
  // The near misses matter most: "tiff" ends in "iff" and "mpeg" lacks the j, so both stay blank,
  // while the bare "peg" has no fourth character to look at.
  const std::pair<const char *, SlotKind> cases[] = {
      {"/p/a.jpg", SlotKind::Stretched},   {"/p/A.BMP", SlotKind::Stretched}, {"/p/photo.JPEG", SlotKind::Stretched},
      {"/p/x.gif", SlotKind::Stretched},   {"/p/x.png", SlotKind::Stretched}, {"/p/x.tif", SlotKind::Stretched},
      {"/p/x.tiff", SlotKind::Blank},      {"/p/x.tga", SlotKind::Stretched}, {"/p/x.dib", SlotKind::Stretched},
      {"/p/x.pcx", SlotKind::Stretched},   {"/p/x.fif", SlotKind::Stretched}, {"/p/clip.mpeg", SlotKind::Blank},
      {"/p/logo.ico", SlotKind::Natural},  {"/p/x.HPP", SlotKind::Natural},   {"/p/notes.txt", SlotKind::Blank},
      {"/p/archive.zip", SlotKind::Blank}, {"peg", SlotKind::Blank},          {"", SlotKind::Blank},
  };
  for (const auto &[path, kind] : cases) EXPECT_EQ(slotKind(path), kind) << path;
}

TEST(ViewerRules, ThumbnailClickTargets) {
  StripEntries e;
  e.tempDir = "/prog/temp";
  e.list3 = {"/pics/a.jpg", "/pics/b.gif"};
  // The first entry carries the thumbnail prefix and an added ".bmp". Only the files tab with
  // PicsThumbnails strips them to reach the full picture; on the other tab the same entry opens as
  // it stands, as the fifth case shows.
  e.list1 = {"/prog/temp/!R29!sunset.jpg.bmp", "/prog/temp/b.jpg"};
  struct Case {
    bool filesTab;
    int picsMode, index;
    QString path, caption;
  } cases[] = {
      {true, PicsFolders, 1, "/pics/b.gif", "/pics/b.gif"},
      {true, PicsThumbnails, 0, "/prog/temp/sunset.jpg", "sunset.jpg"},
      {true, PicsPictures, 1, "/prog/temp/b.jpg", "b.jpg"},
      {false, PicsFolders, 1, "/prog/temp/b.jpg", "b.jpg"},
      {false, PicsThumbnails, 0, "/prog/temp/!R29!sunset.jpg.bmp", "!R29!sunset.jpg.bmp"},
      {true, PicsFolders, 2, "", ""}, // a blank slot below the last entry
      {false, PicsFolders, -1, "", ""},
  };
  for (const Case &c : cases) {
    e.filesTab = c.filesTab;
    e.picsMode = c.picsMode;
    const ThumbnailTarget t = thumbnailTarget(e, c.index);
    EXPECT_EQ(t.path, c.path) << c.picsMode << " " << c.index;
    EXPECT_EQ(t.caption, c.caption) << c.picsMode << " " << c.index;
  }
}

TEST(ViewerRules, PictureSlotsAreReusedOnceFree) {
  PictureSlots slots;
  EXPECT_EQ(slots.alloc(), 1);
  EXPECT_EQ(slots.alloc(), 2);
  EXPECT_EQ(slots.alloc(), 3);
  slots.release(2);
  EXPECT_TRUE(slots.isFree(2));
  EXPECT_EQ(slots.alloc(), 2); // the freed slot, its flag cleared
  EXPECT_FALSE(slots.isFree(2));
  EXPECT_EQ(slots.alloc(), 4); // none free: one more
  // Freed in the order 3, 1 but handed out as 1, 3, so the order of release has no influence.
  slots.release(3);
  slots.release(1);
  EXPECT_EQ(slots.alloc(), 1); // the lowest free one first
  EXPECT_EQ(slots.alloc(), 3);
  slots.release(0);
  slots.release(99); // not a slot: nothing changes
  EXPECT_EQ(slots.size(), 4);
  EXPECT_EQ(slots.alloc(), 5);
}

TEST(FavoritesList, RemovingRewritesWholeLinesWithoutACap) {
  TempHome home;
  QByteArray text;
  // Every line holds a comma, so splitting at commas would break the entries, and 2500 lines would
  // expose a fixed limit on their number.
  for (int i = 0; i < 2500; ++i) text += QString("/p/pic %1, taken.jpg\r\n").arg(i).toUtf8();
  text += "/p/Sunset.jpg\r\n/p/keep.jpg\r\n/p/sunset.JPG\r\n";
  const QString list = home.write("default.fpl", text);
  // The path is matched in any case and at each occurrence: both "Sunset.jpg" and "sunset.JPG" go,
  // while "keep.jpg" between them stays.
  ASSERT_TRUE(removeFromFavoritesList(list, "/p/sunset.jpg"));
  QByteArray expected;
  for (int i = 0; i < 2500; ++i) expected += QString("/p/pic %1, taken.jpg\r\n").arg(i).toUtf8();
  expected += "/p/keep.jpg\r\n";
  EXPECT_EQ(home.read("default.fpl"), expected);
  EXPECT_TRUE(removeFromFavoritesList(home.path() + "/made.fpl", "/x")); // a missing list is made empty
  EXPECT_EQ(home.read("made.fpl"), QByteArray());
}

TEST(FavoritesList, EntriesAreWholeLinesOfFilesThatHoldSomething) {
  TempHome home;
  const QString full = home.write("pics/a, b.jpg", "x");
  const QString empty = home.write("pics/empty.jpg", "");
  // Five lines, two results: the empty picture, the missing one and the blank line drop out. The
  // repeated path is kept twice, the comma does not split it, and a line may end in \n alone.
  const QString list =
      home.write("default.fpl", (full + "\r\n" + empty + "\r\n/no/such.jpg\r\n\r\n" + full + "\n").toUtf8());
  EXPECT_EQ(favoritesListEntries(list), QStringList({full, full}));
  EXPECT_TRUE(favoritesListEntries(home.path() + "/new.fpl").isEmpty());
  // Reading a missing list has a side effect: it creates the file.
  EXPECT_TRUE(QFileInfo::exists(home.path() + "/new.fpl"));
}

TEST(FavoritesList, ListsThatAreNotRegularFilesCountAsMissingAndAreNotWritten) {
  TempHome home;
  const QString picture = home.write("pics/a.jpg", "x");
  const QString zero = home.path() + "/zero.fpl", fifo = home.path() + "/fifo.fpl";
  ASSERT_TRUE(QFile::link("/dev/zero", zero));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Reading /dev/zero never reaches an end, and opening a fifo for reading normally waits for a
  // writer, so a function that tried either could hang the test run. The deadline is therefore set
  // up before the first call.
  testing_support::Deadline cap(30, "reading favourite lists that are not regular files");
  // Reading gives the same results as an empty list, while adding and removing report failure; a
  // copy from such a list copies nothing.
  for (const QString &list : {zero, fifo}) {
    EXPECT_TRUE(favoritesListEntries(list).isEmpty());
    EXPECT_EQ(favoritesListPictureCount(list), 0);
    EXPECT_EQ(addToFavoritesList(list, picture), FavoriteAdded::Failed);
    EXPECT_FALSE(removeFromFavoritesList(list, picture));
    EXPECT_EQ(
        copyFavoritesListTo(list, home.path() + "/pics", [](const QString &, const QString &) { return true; }).copied,
        0);
  }
  // The paths must still be what they were: writing through a temporary file and a rename would
  // have put a regular file in their place. lstat looks at the entry itself and does not open the
  // fifo.
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(zero).isSymLink());
}

TEST(FavoritesList, CountsItemsNamesListsAndMakesOnlyPlainOnes) {
  TempHome home;
  const QString dir = home.path();
  // Unlike favoritesListEntries, the count does split at a comma, so the single line "/My Pics,
  // 2003/a.jpg" counts as 2. Blank lines add nothing, a quoted path counts once, and none of these
  // pictures has to exist.
  struct Case {
    QByteArray list;
    int count;
    const char *text;
  } cases[] = {
      {"", 0, "No pictures on the list"},
      {"/pics/a.jpg\r\n", 1, "1 picture on the list"},
      {"/My Pics, 2003/a.jpg\r\n", 2, "2 pictures on the list"},
      {"/a.jpg\r\n\r\n\"/b.jpg\"\r\n", 2, "2 pictures on the list"},
  };
  for (const Case &c : cases) {
    const QString file = home.write("count.fpl", c.list);
    EXPECT_EQ(favoritesListPictureCount(file), c.count) << c.list.constData();
    EXPECT_EQ(favoritesCountText(favoritesListPictureCount(file)), c.text) << c.list.constData();
  }
  EXPECT_EQ(favoritesListPictureCount(dir + "/missing.fpl"), 0);
  EXPECT_EQ(favoritesCountText(2500), "2500 pictures on the list");

  // The expected names include "count", left by the loop above. The suffix is matched in any case,
  // the names come back sorted and without it, and notes.txt is passed over.
  home.write("abc.fpl", "/x.jpg\r\n");
  home.write("x.FPL", "");
  home.write("notes.txt", "");
  EXPECT_EQ(favoritesListNames(dir), (QStringList{"abc", "count", "x"}));

  EXPECT_TRUE(createFavoritesList(dir, "abc")); // an existing list keeps its pictures
  EXPECT_EQ(home.read("abc.fpl"), QByteArray("/x.jpg\r\n"));
  EXPECT_TRUE(createFavoritesList(dir, "Holiday 2003"));
  EXPECT_TRUE(QFile::exists(dir + "/Holiday 2003.fpl"));
  // A name has to stay inside the folder, so an empty one, ".." and those with a separator are
  // refused.
  for (const char *name : {"", "..", "../outside", "sub/list"}) EXPECT_FALSE(createFavoritesList(dir, name)) << name;
  // Looks in the parent folder, where "../outside" would have landed, since a false result alone
  // does not prove that nothing was written.
  EXPECT_FALSE(QFile::exists(QFileInfo(dir).path() + "/outside.fpl"));
}
