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
  QDir::setCurrent(old);
}
