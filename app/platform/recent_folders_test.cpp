/*
 * Checks the recent-folder file by its exact bytes after a rewrite, and the captions read from it.
 * Each rewrite case writes a starting file, records one folder and compares the result, line ends
 * included.
 */
#include "platform/recent_folders.h"

#include "testsupport/scripted.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace platform;
using testing_support::TempHome;

namespace {

QByteArray crlfLines(const QStringList &lines) {
  QByteArray out;
  for (const QString &l : lines) out += l.toUtf8() + "\r\n";
  return out;
}

QStringList numbered(int count) {
  QStringList folders;
  // The numbers start at 1, so numbered(21).mid(1) runs from /pics/2 to /pics/21.
  for (int i = 1; i <= count; ++i) folders << QString("/pics/%1").arg(i);
  return folders;
}

} // namespace

TEST(RecentFolders, RewriteKeepsTheNewFolderFirstAndTwentyOlderOnes) {
  TempHome home;
  const QString file = home.path() + "/lastdirs.ini";
  struct Case {
    const char *what;
    QStringList before;
    QString folder;
    // In the last case the first 20 lines are /pics/1, /dup and /pics/2 to /pics/19. /dup moves to
    // the front and 19 others follow, so /pics/20 does not move up into the free place.
    QStringList after;
  } cases[] = {
      {"empty file", {}, "/home/me/Pics", {"/home/me/Pics"}},
      {"25 others: the first 20 stay", numbered(25), "/new", QStringList{"/new"} + numbered(20)},
      {"older copy dropped, case kept", {"/a", "/Home/Pics", "/b"}, "/Home/Pics", {"/Home/Pics", "/a", "/b"}},
      {"another case is the same folder", {"/a", "/home/pics"}, "/home/Pics", {"/home/Pics", "/a"}},
      {"trailing separator is the same folder", {"/a/", "/b"}, "/a", {"/a", "/b"}},
      {"commas stay in one line", {"/my,pictures", "/x"}, "/x", {"/x", "/my,pictures"}},
      {"blank lines go", {"", "/a", "  ", "/b"}, "/c", {"/c", "/a", "/b"}},
      {"a copy among the first 20 counts as one of them", QStringList{"/pics/1", "/dup"} + numbered(21).mid(1), "/dup",
       QStringList{"/dup", "/pics/1"} + numbered(19).mid(1)},
  };
  for (const Case &c : cases) {
    home.write("lastdirs.ini", crlfLines(c.before));
    ASSERT_TRUE(recordRecentFolder(file, c.folder)) << c.what;
    EXPECT_EQ(home.read("lastdirs.ini"), crlfLines(c.after)) << c.what;
  }
  QFile::remove(file);
  ASSERT_TRUE(recordRecentFolder(file, "/made")); // a missing file is made
  EXPECT_EQ(home.read("lastdirs.ini"), QByteArray("/made\r\n"));
  // The file can be made, but not the folder it should lie in.
  EXPECT_FALSE(recordRecentFolder(home.path() + "/missing/lastdirs.ini", "/x"));
}

TEST(RecentFolders, CaptionsShowAbsolutePathsAsTheyStand) {
  TempHome home;
  const QString file = home.path() + "/lastdirs.ini";
  EXPECT_EQ(recentFolderCaptions(file, 3), QStringList({"", "", ""}));
  EXPECT_FALSE(QFileInfo::exists(file)); // reading never makes the file
  home.write("lastdirs.ini", "/Home/My Pics, 2003\r\nrelative/dir\r\n\r\nc:\\pics\r\n/last\n/beyond\n");
  // The drive path gets an empty caption because it is not absolute on Linux. Empty captions hold
  // their places, so "/last" stays fifth, and its bare LF ends a line as well as CR LF does.
  // "/beyond" is the sixth line, past the count.
  EXPECT_EQ(recentFolderCaptions(file, 5), QStringList({"/Home/My Pics, 2003", "", "", "", "/last"}));
  home.write("lastdirs.ini", crlfLines(numbered(21)));
  // 21 lines are the most a rewrite leaves; the captions stop at the 15 asked for.
  EXPECT_EQ(recentFolderCaptions(file, 15), numbered(15));
}
