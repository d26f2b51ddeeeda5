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
  EXPECT_FALSE(platform::writeLines(file, {"another"}));
  EXPECT_FALSE(platform::writeFileAtomically(file, QByteArray(100000, 'x')));
  EXPECT_EQ(contents(file), "old line\r\n");
  EXPECT_EQ(disk.entries(), QStringList{"settings.ini"}) << "no scratch file is left";
  disk.unfill();
  EXPECT_TRUE(platform::writeFileAtomically(file, "new line\r\n"));
  EXPECT_EQ(contents(file), "new line\r\n");
}

TEST(AtomicReplace, ALinkIsFollowedToTheFileItNames) {
  QTemporaryDir dir;
  const QString real = dir.filePath("real.ini"), link = dir.filePath("link.ini");
  ASSERT_TRUE(platform::writeFileAtomically(real, "one"));
  QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(QFile::link(real, link));
  EXPECT_TRUE(platform::writeFileAtomically(link, "two"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(contents(real), "two");
  EXPECT_EQ(QFile::permissions(real) & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOwner), QFile::Permissions())
      << "the replaced file keeps its permissions";
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere.ini"), dir.filePath("dangling.ini")));
  EXPECT_FALSE(platform::writeFileAtomically(dir.filePath("dangling.ini"), "x"));
  EXPECT_FALSE(QFile::exists(dir.filePath("nowhere.ini")));
}

TEST(RegularOutputs, LinksAndFifosAreNeverOpened) {
  QTemporaryDir dir;
  const std::string base = QFile::encodeName(dir.path()).toStdString();
  ASSERT_EQ(::symlink((base + "/elsewhere").c_str(), (base + "/link").c_str()), 0);
  ASSERT_EQ(::mkfifo((base + "/fifo").c_str(), 0600), 0);
  EXPECT_LT(platform::openRegularForWriting(base + "/link", O_CREAT), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
  EXPECT_LT(platform::openRegularForWriting(base + "/fifo", O_CREAT | O_APPEND), 0); // no reader: no wait
  const int reader = ::open((base + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_LT(platform::openRegularForWriting(base + "/fifo", O_APPEND), 0);
  ::close(reader);
  const int fd = platform::openRegularForWriting(base + "/plain", O_CREAT | O_EXCL);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}
