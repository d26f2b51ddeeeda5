/*
 * Checks the path helpers against real files in a temporary home and against plain path texts.
 */
#include "platform/file_helpers.h"

#include "testsupport/scripted.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testing_support;

TEST(FileHelpers, ShortPathAndReadability) {
  TempHome home;
  QString file = home.write("mail/a b.txt", "hello");
  QString empty = home.write("mail/empty.txt", "");
  QString folder = home.path() + "/mail";
  // The folder row keeps the two functions apart: a folder that exists has an absolute path but is
  // not readable as a file.
  struct Case {
    QString path;
    QString shortPath;
    bool readable;
  } cases[] = {
      {file, file, true},
      {empty, empty, true},
      {folder, folder, false},
      {folder + "/missing.txt", QString(), false},
      {QString(), QString(), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(platform::GetShortPath(c.path), c.shortPath);
    EXPECT_EQ(platform::IsFileReadable(c.path), c.readable);
  }
  // A relative path comes back absolute.
  QString old = QDir::currentPath();
  QDir::setCurrent(folder);
  EXPECT_EQ(platform::GetShortPath("a b.txt"), file);
  // The current folder belongs to the whole process, so it is put back for the tests that run
  // after this one.
  QDir::setCurrent(old);
}

TEST(FileHelpers, FoldersAndJoinedPaths) {
  const struct {
    // A closing separator counts as the last one, so "/a/b/" gives "/a/b" and not "/a".
    const char *path, *folder;
  } cases[] = {{"/m/mail.mim", "/m"}, {"/mail.mim", "/"}, {"/a/b/", "/a/b"}, {"a/b.txt", "a"}};
  for (const auto &c : cases) EXPECT_EQ(platform::folderOf(c.path), c.folder) << c.path;
  EXPECT_EQ(platform::folderOf("bare.txt"), QDir::currentPath());
  EXPECT_EQ(platform::joinPath("/m", "x"), "/m/x");
  EXPECT_EQ(platform::joinPath("/", "x"), "/x");
  // Letters outside ASCII show whether encoding and decoding undo each other.
  const QString odd = QString::fromUtf8("d\xc3\xa9j\xc3\xa0 vu.txt");
  EXPECT_EQ(platform::fromNativePath(platform::nativePath(odd)), odd);
}
