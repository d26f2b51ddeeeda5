/*
 * Runs the desktop launcher for real: a copy program must receive awkward file names whole, and
 * missing programs or documents must be refused.
 */
#include "platform/launcher.h"
#include "testsupport/scripted.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TempHome;

namespace {

// Waits up to a few seconds for a file that a started program writes.
QByteArray waitForFile(const QString &path) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = f.readAll();
      // The program runs detached and may still be writing, so the closing newline serves as the
      // sign that the content is complete.
      if (bytes.endsWith('\n')) return bytes;
    }
    QTest::qWait(20);
  }
  return {};
}

} // namespace

TEST(Launcher, StartsAProgramWithItsArgumentWhole) {
  TempHome home;
  const QString source = home.write("my mail.mim", "body\n");
  // A shell would split this name at the spaces and semicolon and run $(mail).
  const QString copy = home.path() + "/copy of; $(mail).txt";
  EXPECT_TRUE(platform::launcher().startProgram("cp", {source, copy}, home.path()));
  EXPECT_EQ(waitForFile(copy), "body\n");
  EXPECT_FALSE(platform::launcher().startProgram(home.path() + "/no such program", {source}));
  EXPECT_FALSE(platform::launcher().startProgram(QString(), {source}));
}

TEST(Launcher, AMissingDocumentIsNotOpened) {
  TempHome home;
  EXPECT_FALSE(platform::launcher().openDocument(home.path() + "/missing.txt"));
}
