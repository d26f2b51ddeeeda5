#include "platform/files.h"
#include "platform/program_dir.h"
#include "platform/settings_file.h"
#include "platform/units.h"
#include "testsupport/deadline.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testing_support::TempHome;

// An empty rest of a line after its last comma is an item too: "a,\r\nb" gives a, an empty item
// and b.
TEST(SettingsFile, ItemsLinesAndTheirRewrite) {
  TempHome home;
  struct Case {
    const char *text;
    QStringList items;
  } cases[] = {
      {"a$\r\n", {"a$"}},
      {"ok", {"ok"}},
      {"  ok,next\r\n", {"ok", "next"}},
      {"\"/av, pro/scan\",x\r\n", {"/av, pro/scan", "x"}},
      {"\r\nsecond\r\n", {"", "second"}},
      {"one\ntwo\n", {"one", "two"}},
      {"a,\r\nb", {"a", "", "b"}},
      {" \r\n", {""}},
  };
  // Each case overwrites the same items.txt, so the folder listing further down expects just two
  // files.
  for (const Case &c : cases) EXPECT_EQ(readItems(home.write("items.txt", c.text)), c.items) << c.text;
  EXPECT_EQ(readItems(home.write("items.txt", "a,b,c"), 2), QStringList({"a", "b"}));

  // At 22 bytes the old text is longer than the 14 that replace it, so a leftover tail would show
  // in the read below.
  const QString path = home.write("list.txt", "old\nlonger content\r\n\r\n");
  EXPECT_EQ(readLines(path), QStringList({"old", "longer content", ""}));
  ASSERT_TRUE(writeLines(path, {"first", "", "x,y"}));
  EXPECT_EQ(home.read("list.txt"), QByteArray("first\r\n\r\nx,y\r\n"));
  EXPECT_EQ(readLines(path), QStringList({"first", "", "x,y"}));
  ASSERT_TRUE(writeLines(path, {}));
  EXPECT_EQ(home.read("list.txt"), QByteArray());
  EXPECT_EQ(readLines(path), QStringList());
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList({"items.txt", "list.txt"})); // no scratch left
  EXPECT_FALSE(writeLines(home.path() + "/missing/list.txt", {"a"}));
}

TEST(SettingsFile, MissingAndEmptyFiles) {
  TempHome home;
  const QString path = home.path() + "/configks.dat";
  EXPECT_FALSE(readFirstItem(path).has_value());
  EXPECT_FALSE(readLines(path).has_value());
  ASSERT_TRUE(createIfMissing(path));
  EXPECT_EQ(QFileInfo(path).size(), 0);
  EXPECT_FALSE(readFirstItem(path).has_value()); // an empty file holds no item
  home.write("configks.dat", "ok\r\n");
  ASSERT_TRUE(createIfMissing(path)); // an existing file is left as it is
  EXPECT_EQ(readFirstItem(path), QString("ok"));
  EXPECT_FALSE(createIfMissing(home.path() + "/no such folder/x.ini"));
}

// Settings and list files that are not small regular files: a link to /dev/zero, a FIFO no one
// writes, a folder, and a file above the cap. Each reads as missing, at once.
TEST(SettingsFile, OnlySmallRegularFilesAreRead) {
  TempHome home;
  const QString zero = home.path() + "/zero.ini", fifo = home.path() + "/fifo.ini", folder = home.path() + "/dir.ini",
                large = home.path() + "/large.ini";
  ASSERT_TRUE(QFile::link("/dev/zero", zero));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_EQ(::truncate(QFile::encodeName(home.write("large.ini", "a$\r\n")).constData(), off_t(SmallFileCap + 1)), 0);
  {
    testing_support::Deadline cap(30, "reading settings files that are not regular");
    for (const QString &path : {zero, fifo, folder, large}) {
      EXPECT_FALSE(readItems(path).has_value()) << path.toStdString();
      EXPECT_FALSE(readFirstItem(path).has_value()) << path.toStdString();
      EXPECT_FALSE(readLines(path).has_value()) << path.toStdString();
      EXPECT_FALSE(readSmallFile(path).has_value()) << path.toStdString();
      EXPECT_TRUE(createIfMissing(path)) << path.toStdString(); // there, so not made again
    }
    // Nothing is written through the link or over the FIFO.
    EXPECT_FALSE(writeLines(zero, {"x"}));
    EXPECT_FALSE(writeLines(fifo, {"x"}));
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/zero", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // A file at the cap is still read; a link that leads nowhere is not followed to make a file.
  ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), off_t(SmallFileCap)), 0);
  EXPECT_EQ(readFirstItem(large), QString("a$"));
  ASSERT_TRUE(QFile::link(home.path() + "/made.ini", home.path() + "/dangling.ini"));
  EXPECT_FALSE(createIfMissing(home.path() + "/dangling.ini"));
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/made.ini"));
}

TEST(Files, RenameNeverReplaces) {
  TempHome home;
  const QString a = home.write("a.txt", "A"), b = home.write("b.txt", "B");
  // The refusal must leave both files untouched; the rename goes through once the new name is
  // free.
  EXPECT_FALSE(renameNoReplace(a, b));
  EXPECT_EQ(home.read("a.txt"), "A");
  EXPECT_EQ(home.read("b.txt"), "B");
  EXPECT_TRUE(renameNoReplace(a, home.path() + "/c.txt"));
  EXPECT_FALSE(QFileInfo::exists(a));
  EXPECT_EQ(home.read("c.txt"), "A");
  EXPECT_FALSE(renameNoReplace(home.path() + "/gone.txt", home.path() + "/d.txt"));
}

TEST(Files, ReplaceIsOneStepAndKeepsTheOldFileOnFailure) {
  TempHome home;
  const QString target = home.write("mail.mim", "old");
  const QString scratch = home.write("zyxtemp.xyz", "new");
  ASSERT_TRUE(replaceFile(scratch, target));
  EXPECT_EQ(home.read("mail.mim"), "new");
  EXPECT_FALSE(QFileInfo::exists(scratch));
  // With no scratch file to move in, the call fails and the target keeps its text.
  EXPECT_FALSE(replaceFile(home.path() + "/missing.xyz", target));
  EXPECT_EQ(home.read("mail.mim"), "new");

  ASSERT_TRUE(writeFileAtomically(target, "third"));
  EXPECT_EQ(home.read("mail.mim"), "third");
}

TEST(Units, TwipsAndColours) {
  struct Case {
    int twips;
    double perPixel;
    int pixels;
  } cases[] = {{4180, 15, 279}, {3300, 15, 220}, {15, 15, 1}, {0, 15, 0}, {1440, 10, 144}, {7, 15, 0}, {8, 15, 1}};
  for (const Case &c : cases) EXPECT_EQ(twipsToPixels(c.twips, c.perPixel), c.pixels) << c.twips;
  EXPECT_EQ(pixelsToTwips(279, 15), 4185);
  EXPECT_EQ(pixelsToTwips(144, 10), 1440);

  EXPECT_EQ(colorFromBgr(0x000000FF), QColor(255, 0, 0));
  EXPECT_EQ(colorFromBgr(0x00FF0000), QColor(0, 0, 255));
  EXPECT_EQ(colorFromBgr(0x00C0FFFF), QColor(255, 255, 0xC0));
  for (std::uint32_t bgr : {0x0000C000u, 0x00C0C000u, 0x00123456u, 0x00FFFFFFu})
    EXPECT_EQ(bgrFromColor(colorFromBgr(bgr)), bgr);
}

TEST(ProgramDir, SettingDefaultAndFolders) {
  TempHome home;
  EXPECT_EQ(programDirSetting(), home.programDir());
  qputenv("KESTRUN_HOME", "relative/kestrun");
  EXPECT_EQ(programDirSetting(), QDir::currentPath() + "/relative/kestrun");
  qputenv("KESTRUN_HOME", "");
  EXPECT_EQ(programDirSetting(), home.path() + "/home/.local/share/kestrun 2004");
  qputenv("XDG_DATA_HOME", "relative/data"); // not absolute: ignored
  EXPECT_EQ(programDirSetting(), home.path() + "/home/.local/share/kestrun 2004");
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  EXPECT_EQ(programDirSetting(), home.path() + "/data/kestrun 2004");

  const QString dir = home.path() + "/data/kestrun 2004";
  ASSERT_TRUE(ensureProgramDir(dir));
  for (const char *sub : {"temp", "favori~1", "New ZIP or HTX files"})
    EXPECT_TRUE(QFileInfo(dir + "/" + sub).isDir()) << sub;
  EXPECT_TRUE(ensureProgramDir(dir)); // existing folders are no error

  home.write("shipped/viri.dat", "");
  home.write("shipped/default.fpl", "shipped");
  home.write("data/kestrun 2004/default.fpl", "mine");
  installShippedFiles(dir, home.path() + "/shipped");
  EXPECT_TRUE(QFileInfo::exists(dir + "/viri.dat"));
  EXPECT_EQ(home.read("data/kestrun 2004/default.fpl"), "mine");

  home.write("blocked", "a file where the folder should be");
  EXPECT_FALSE(ensureProgramDir(home.path() + "/blocked"));
}
