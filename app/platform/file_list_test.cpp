/*
 * Checks pattern matching, the ".pics" name test and the emptying of a temporary folder, each on
 * files made in a folder of the test's own.
 */
#include "platform/file_list.h"

#include "testsupport/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

using testing_support::writeFileBytes;

TEST(FileList, PatternsIgnoreCaseAndStarDotStarListsEverything) {
  QTemporaryDir dir;
  for (const char *name : {"b.zip", "report.Zip", "book.HTX", "book.htx.bak", ".hidden.zip", "notes", "c.txt",
                           "page.html", "page.HTM", "page.htmx", "SCAN.EXE", "scan.exe.txt", "abc.txt"})
    ASSERT_TRUE(writeFileBytes(dir.filePath(name), "x"));
  // A folder whose name fits "*.zip" must not turn up among the files.
  QDir(dir.path()).mkdir("folder.zip");
  // The expected lists are in the order of the result, so they check the sorting as well:
  // "report.Zip" stands before "SCAN.EXE" because case is ignored.
  const std::pair<const char *, QStringList> cases[] = {
      {"*.zip;*.htx", {".hidden.zip", "b.zip", "book.HTX", "report.Zip"}},
      {"*.htm;*.html", {"page.HTM", "page.html"}},
      {"*.exe", {"SCAN.EXE"}},
      {"a?c.txt", {"abc.txt"}},
      {"*.*",
       {".hidden.zip", "abc.txt", "b.zip", "book.HTX", "book.htx.bak", "c.txt", "notes", "page.HTM", "page.html",
        "page.htmx", "report.Zip", "SCAN.EXE", "scan.exe.txt"}},
  };
  for (const auto &[pattern, names] : cases) EXPECT_EQ(listMatchingFiles(dir.path(), pattern), names) << pattern;
  // The space after the pattern is trimmed before it is compared with "*.*".
  EXPECT_EQ(listMatchingFiles(dir.path(), "*.* "), listMatchingFiles(dir.path(), "*.*"));
  EXPECT_TRUE(listMatchingFiles(dir.filePath("missing"), "*.*").isEmpty());

  // Programs without ".exe" are listed for the anti-virus choice.
  QFile::setPermissions(dir.filePath("notes"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // "notes" is listed for its execute permission alone, and "SCAN.EXE" for its name.
  EXPECT_EQ(listMatchingFiles(dir.path(), "*.exe"), QStringList({"notes", "SCAN.EXE"}));
}


TEST(FileList, PicsNames) {
  // ".pics" is exactly 5 characters long and so fails the length test, though its ending fits.
  const std::pair<const char *, bool> cases[] = {
      {"photos.PICS", true}, {"x.pics", true}, {".pics", false}, {"photos.pic", false}, {"pics", false}};
  for (const auto &[name, pics] : cases) EXPECT_EQ(isPicsFileName(name), pics) << name;
}


TEST(FileList, EmptyingTempTouchesOnlyItsOwnFiles) {
  QTemporaryDir root;
  const QString temp = root.filePath("temp");
  // A missing scratch folder deletes nothing anywhere.
  ASSERT_TRUE(writeFileBytes(root.filePath("keep.txt"), "x"));
  EXPECT_EQ(emptyTempFolder(temp, "*.*"), 0);
  EXPECT_EQ(emptyTempFolder(QString(), "*.*"), 0);
  EXPECT_TRUE(QFile::exists(root.filePath("keep.txt")));

  QDir(root.path()).mkpath("temp/sub");
  ASSERT_TRUE(writeFileBytes(temp + "/a.jpg", "x"));
  ASSERT_TRUE(writeFileBytes(temp + "/.b", "x"));
  ASSERT_TRUE(writeFileBytes(temp + "/sub/inner.jpg", "x"));
  ASSERT_TRUE(QFile::link(root.filePath("keep.txt"), temp + "/link.txt"));
  // The three are a.jpg, .b and link.txt. A link to a file is listed as a file, while sub is a
  // folder and is not entered.
  EXPECT_EQ(emptyTempFolder(temp, "*.*"), 3);
  EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_TRUE(QFile::exists(temp + "/sub/inner.jpg"));
  // Only the link to this file went.
  EXPECT_TRUE(QFile::exists(root.filePath("keep.txt")));
}

