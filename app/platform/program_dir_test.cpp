// Helper programs installed into the program folder.
#include "platform/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not the
// calling test.
void write(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray read(const QString &path) {
  QFile f(path);
  // The marker tells a file that cannot be opened from an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(HelperProgram, InstalledWhenMissingOrChangedAndExecutable) {
  QTemporaryDir tmp;
  const QString shipped = tmp.filePath("bin"), dir = tmp.filePath("home");
  QDir().mkpath(shipped);
  QDir().mkpath(dir);
  // Written without setting an execute bit, so the one found later comes from the install.
  write(shipped + "/tool", "version 1");
  EXPECT_TRUE(platform::installHelperProgram(dir, shipped + "/tool"));
  EXPECT_EQ(read(dir + "/tool"), "version 1");
  EXPECT_TRUE(QFileInfo(dir + "/tool").isExecutable());
  // Ten bytes instead of nine, so the size alone forces a new copy even if both files carry the
  // same time.
  write(shipped + "/tool", "version 22");
  EXPECT_TRUE(platform::installHelperProgram(dir, shipped + "/tool"));
  EXPECT_EQ(read(dir + "/tool"), "version 22");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"tool"}); // no scratch file left
  // nothing shipped and nothing installed
  EXPECT_FALSE(platform::installHelperProgram(dir, shipped + "/other"));
}
