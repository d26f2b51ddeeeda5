/*
 * Checks ownership and transfers of UniqueFd on real descriptors, asking the system whether each
 * is still open.
 */
#include "platform/unique_fd.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// F_GETFD changes nothing and fails on a number that is not open.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

} // namespace

TEST(UniqueFd, OneOwnerClosesOnceAndAMoveHandsItOver) {
  int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(raw, 0);
  {
    platform::UniqueFd a(raw);
    platform::UniqueFd b(std::move(a));
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(b.get(), raw);
    platform::UniqueFd c;
    c = std::move(b);
    EXPECT_TRUE(isOpen(raw));
    EXPECT_TRUE(c.close());
    EXPECT_FALSE(isOpen(raw));
    EXPECT_TRUE(c.close()) << "closing none is no error";
  }
  raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  { platform::UniqueFd d(raw); }
  EXPECT_FALSE(isOpen(raw));
}

TEST(UniqueFd, WritesAndReadsAtThePositionOrAtAnOffset) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("f"));
  platform::UniqueFd fd(::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  ASSERT_TRUE(fd.valid());
  ASSERT_TRUE(fd.writeAll("abcdef", 6));
  ASSERT_TRUE(fd.writeAll("XY", 2, 1)); // leaves the file position at the end
  ASSERT_TRUE(fd.writeAll("g", 1));
  // Zeroed, so the 7 bytes read are followed by the terminator EXPECT_STREQ needs.
  char buf[16] = {};
  // XY replaced bc at offset 1, and g went to position 6, where the first write had ended.
  EXPECT_EQ(fd.readSome(buf, sizeof buf, 0), 7);
  EXPECT_STREQ(buf, "aXYdefg");
  // The read at offset 0 did not move the file position, which is still 7.
  EXPECT_EQ(fd.readSome(buf, sizeof buf), 0) << "at the end";
  platform::UniqueFd readOnly(::open(path.constData(), O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(readOnly.writeAll("z", 1));
  EXPECT_EQ(platform::readSome(-1, buf, 1), -1);
}
