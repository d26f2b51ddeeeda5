/*
 * Checks that a replaced file is either old or new as a whole, using a disk small enough to fill,
 * and that links and FIFOs are treated as the file functions promise. After each failure on the
 * small disk the tests look at the old content and at the folder's entries, since a scratch file
 * left behind would be a fault too.
 */
#include "platform/files.h"
#include "platform/settings_file.h"
#include "testsupport/small_disk.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testing_support::SmallDisk;

namespace {

QByteArray contents(const QString &path) {
  QFile f(path);
  // The marker tells a file that cannot be opened from an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AtomicReplace, AFullDiskKeepsTheOldFileAndSaysSo) {
  SmallDisk disk;
  REQUIRE_SMALL_DISK(disk);
  const QString file = disk.path() + "/settings.ini";
  ASSERT_TRUE(platform::writeFileAtomically(file, "old line\r\n"));
  disk.fill();
  // A few bytes, which a buffered writer would hold until its commit.
  EXPECT_FALSE(platform::writeFileAtomically(file, "new line\r\n"));
  // writeLines, from the settings code, must report the full disk in the same way.
  EXPECT_FALSE(platform::writeLines(file, {"another"}));
  EXPECT_FALSE(platform::writeFileAtomically(file, QByteArray(100000, 'x')));
  EXPECT_EQ(contents(file), "old line\r\n");
  EXPECT_EQ(disk.entries(), QStringList{"settings.ini"}) << "no scratch file is left";
  // With room again the same write goes through, so the failures above came from the full disk
  // alone.
  disk.unfill();
  EXPECT_TRUE(platform::writeFileAtomically(file, "new line\r\n"));
  EXPECT_EQ(contents(file), "new line\r\n");
}

TEST(AtomicReplace, ALinkIsFollowedToTheFileItNames) {
  QTemporaryDir dir;
  const QString real = dir.filePath("real.ini"), link = dir.filePath("link.ini");
  ASSERT_TRUE(platform::writeFileAtomically(real, "one"));
  // Permissions tighter than a new file would usually get, so that the check below can tell kept
  // ones from fresh ones.
  QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(QFile::link(real, link));
  EXPECT_TRUE(platform::writeFileAtomically(link, "two"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(contents(real), "two");
  EXPECT_EQ(QFile::permissions(real) & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOwner), QFile::Permissions())
      << "the replaced file keeps its permissions";
  // The link names a file that does not exist. The write must fail and must not create that file.
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere.ini"), dir.filePath("dangling.ini")));
  EXPECT_FALSE(platform::writeFileAtomically(dir.filePath("dangling.ini"), "x"));
  EXPECT_FALSE(QFile::exists(dir.filePath("nowhere.ini")));
}

TEST(AtomicReplace, ACopyReplacesItsTargetOnlyWhenComplete) {
  SmallDisk disk(512);
  REQUIRE_SMALL_DISK(disk);
  QTemporaryDir elsewhere;
  const QString big = elsewhere.filePath("big.jpg"), small = elsewhere.filePath("small.jpg");
  const QString target = disk.path() + "/picture.jpg";
  // The big file has 1048576 bytes and the small one 100000, so only the small one can fit.
  for (const auto &[path, bytes] : {std::pair{big, QByteArray(1 << 20, 'b')}, std::pair{small, QByteArray(100000, 's')},
                                    std::pair{target, QByteArray("old")}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  EXPECT_FALSE(platform::copyThroughScratch(big, target)); // larger than the disk
  // A missing source fails at its open, before any scratch file is made.
  EXPECT_FALSE(platform::copyThroughScratch(elsewhere.filePath("gone.jpg"), target));
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(disk.entries(), QStringList{"picture.jpg"}) << "no scratch file is left";
  ASSERT_TRUE(platform::copyThroughScratch(small, target));
  EXPECT_EQ(contents(target), QByteArray(100000, 's'));
  EXPECT_EQ(disk.entries(), QStringList{"picture.jpg"});
}

TEST(RegularOutputs, LinksAndFifosAreNeverOpened) {
  QTemporaryDir dir;
  const std::string base = QFile::encodeName(dir.path()).toStdString();
  ASSERT_EQ(::symlink((base + "/elsewhere").c_str(), (base + "/link").c_str()), 0);
  ASSERT_EQ(::mkfifo((base + "/fifo").c_str(), 0600), 0);
  // With O_CREAT, an open that followed the link would create "elsewhere", which the next check
  // rules out.
  EXPECT_LT(platform::openRegularForWriting(base + "/link", O_CREAT), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
  EXPECT_LT(platform::openRegularForWriting(base + "/fifo", O_CREAT | O_APPEND), 0); // no reader: no wait
  // With a reader present, opening the FIFO for writing would succeed, so the refusal has to come
  // from the check for a regular file.
  const int reader = ::open((base + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_LT(platform::openRegularForWriting(base + "/fifo", O_APPEND), 0);
  ::close(reader);
  const int fd = platform::openRegularForWriting(base + "/plain", O_CREAT | O_EXCL);
  EXPECT_GE(fd, 0);
  // Any non-blocking mode used for the open must be off again on the descriptor handed out.
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}
