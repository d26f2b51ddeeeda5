// Archives exchanged with the common ZIP programs: ours extract with them, theirs through us.
#include "archive/zip_layer.h"
#include "archive/zip_parallel.h"
#include "testsupport/zip_fixture.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace archive;
using archive::testing_zip::ZipFixture;

namespace {

// Bytes that do not compress, so that peers store them.
QByteArray noise(int n) {
  QByteArray b(n, 0);
  QRandomGenerator gen(42);
  for (char &c : b) c = char(gen.generate());
  return b;
}

class ZipInterop : public ZipFixture {
protected:
  QStringList files;
  QString peerOut;

  void SetUp() override {
    ZipFixture::SetUp();
    files = {put("report.txt", sample(11, 3000)), put("name with blanks.csv", sample(12)),
             put("binary.bin", QByteArray(70000, '\x01') + sample(13)), put("random.bin", noise(50000))};
    peerOut = base + "/peer";
    QDir().mkpath(peerOut);
  }
  void expectSameFiles(const QString &dir) {
    for (const QString &f : files)
      EXPECT_EQ(slurp(dir + "/" + QFileInfo(f).fileName()), slurp(f)) << dir.toStdString() << " " << f.toStdString();
  }
  // Makes the peers' archive from the source files, then lists and extracts it through the layer.
  void readThroughLayer(int expectedEncrypted) {
    ASSERT_TRUE(ListZipIntoInfoWindow());
    EXPECT_EQ(infoLists().Label5.text(), "4 items");
    EXPECT_EQ(platform::rt().ArchiveIsEncrypted, expectedEncrypted != 0);
    EXPECT_TRUE(listAndExtract());
    expectSameFiles(work);
  }
};

} // namespace

TEST_F(ZipInterop, OurArchivesExtractWithUnzip) {
  REQUIRE_TOOL("unzip");
  for (const QString &pw : {QString(), QString("s3cret pass")}) {
    QFile::remove(archive());
    QDir(peerOut).removeRecursively();
    QDir().mkpath(peerOut);
    platform::rt().ArchivePassword = pw;
    ASSERT_TRUE(AddMainListToZip(files));
    QStringList args{"-q", "-o"};
    if (!pw.isEmpty()) args << "-P" << pw;
    QByteArray out;
    ASSERT_EQ(run("unzip", args + QStringList{"-t", archive()}, peerOut, &out), 0) << out.toStdString();
    ASSERT_EQ(run("unzip", args + QStringList{archive(), "-d", peerOut}, peerOut, &out), 0) << out.toStdString();
    expectSameFiles(peerOut);
    if (!pw.isEmpty()) {
      QDir(peerOut).removeRecursively();
      QDir().mkpath(peerOut);
      EXPECT_NE(run("unzip", {"-q", "-o", "-P", "not it", archive(), "-d", peerOut}, peerOut), 0);
    }
  }
}

TEST_F(ZipInterop, OurArchivesExtractWith7zz) {
  REQUIRE_TOOL("7zz");
  for (const QString &pw : {QString(), QString("another-one")}) {
    QFile::remove(archive());
    QDir(peerOut).removeRecursively();
    QDir().mkpath(peerOut);
    platform::rt().ArchivePassword = pw;
    ASSERT_TRUE(AddMainListToZip(files));
    QByteArray out;
    ASSERT_EQ(run("7zz", {"x", "-y", "-p" + pw, "-o" + peerOut, archive()}, peerOut, &out), 0) << out.toStdString();
    expectSameFiles(peerOut);
  }
}

TEST_F(ZipInterop, InfoZipArchivesReadThroughTheLayer) {
  REQUIRE_TOOL("zip");
  ASSERT_EQ(run("zip", QStringList{"-q", "-j", archive()} + files, src), 0);
  readThroughLayer(0);
}

TEST_F(ZipInterop, InfoZipPasswordArchivesReadThroughTheLayer) {
  REQUIRE_TOOL("zip");
  ASSERT_EQ(run("zip", QStringList{"-q", "-j", "-P", "zip pass", archive()} + files, src), 0);
  platform::rt().ArchivePassword = "zip pass";
  readThroughLayer(1);
}

TEST_F(ZipInterop, SevenZipArchivesReadThroughTheLayerAlsoWithAes) {
  REQUIRE_TOOL("7zz");
  struct Case {
    QStringList options;
    QString password;
  } cases[] = {{{}, {}}, {{"-mem=ZipCrypto", "-pz1p"}, "z1p"}, {{"-mem=AES256", "-paes pass"}, "aes pass"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    QFile::remove(archive());
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    closeZipLibrary();
    platform::rt().ArchiveIsEncrypted = false;
    ASSERT_EQ(run("7zz", QStringList{"a", "-tzip", "-bd"} + c.options + QStringList{archive()} + files, src), 0);
    platform::rt().ArchivePassword = c.password;
    readThroughLayer(c.password.isEmpty() ? 0 : 1);
  }
  // AES with the wrong password: nothing extracted, nothing partial left.
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  platform::rt().ArchivePassword = "wrong";
  listAndExtract();
  EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

TEST_F(ZipInterop, EmptyArchiveAfterDeletingIsValidForPeers) {
  REQUIRE_TOOL("unzip");
  ASSERT_TRUE(AddMainListToZip({files[0]}));
  ASSERT_TRUE(ListZipIntoBrowser());
  browserLists().List1.selectOnly(0);
  EXPECT_TRUE(DeleteSelectedFromZip());
  QByteArray out;
  // unzip says "zipfile is empty" with exit code 1 for an archive without entries, not an error.
  EXPECT_EQ(run("unzip", {"-l", archive()}, base, &out), 1);
  EXPECT_TRUE(out.contains("empty")) << out.toStdString();
}

// Adds of several MiB are deflated (and encrypted) on every core into scratch files first (whole
// by libdeflate, stored when that saves nothing, a file past a worker's buffer by zlib's stream);
// the archive reads the same in the peers and through the layer, passwords included, with the
// files' times and modes; replaced entries and a later small add (one thread) too; a wrong password
// is refused and no scratch file stays.
TEST_F(ZipInterop, LargeAddsDeflatedOnEveryCoreReadTheSameInThePeers) {
  REQUIRE_TOOL("unzip");
  REQUIRE_TOOL("7zz");
  REQUIRE_TOOL("bsdtar");
  REQUIRE_TOOL("python3");
  QStringList big;
  for (int i = 0; i < 6; ++i)
    big << put(QString("part %1.dat").arg(i), i % 2 ? noise(900000 + i) : sample(20 + i, 40000 + i * 5000));
  const QString pastBuffer = put("past the buffer.txt", sample(5, int(PredeflatedFiles::WholeBuffer / 20)));
  ASSERT_GT(QFileInfo(pastBuffer).size(), qint64(PredeflatedFiles::WholeBuffer));
  big << pastBuffer << put("empty.txt", QByteArray()) << put("tiny.txt", "tiny\n");
  const QDateTime stamp(QDate(2019, 3, 4), QTime(5, 6, 8));
  auto setTimes = [&](const QStringList &list) {
    for (const QString &f : list) {
      QFile file(f);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
  };
  setTimes(big);
  const QStringList late{put("late.txt", sample(7, 20))};
  const QStringList all = big + late;
  for (const QString &pw : {QString(), QString("par pass")}) {
    SCOPED_TRACE(pw.toStdString());
    QFile::remove(archive());
    platform::rt().ArchivePassword = pw;
    ASSERT_TRUE(AddMainListToZip(big));
    // The same names again with new contents: the entries are replaced.
    put("part 0.dat", sample(99, 60000));
    put("part 1.dat", noise(1200000));
    setTimes(big);
    ASSERT_TRUE(AddMainListToZip(big));
    ASSERT_TRUE(AddMainListToZip(late));
    QByteArray out;
    const QStringList pwArgs = pw.isEmpty() ? QStringList() : QStringList{"-P", pw};
    ASSERT_EQ(run("unzip", QStringList{"-tq"} + pwArgs + QStringList{archive()}, base, &out), 0) << out.toStdString();
    ASSERT_EQ(run("unzip", QStringList{"-l", archive()}, base, &out), 0);
    EXPECT_TRUE(out.contains("10 files")) << out.toStdString();
    const QString unzipOut = base + "/unzip", tarOut = base + "/bsdtar", pyOut = base + "/python";
    for (const QString &dir : {unzipOut, tarOut, pyOut}) {
      QDir(dir).removeRecursively();
      QDir().mkpath(dir);
    }
    ASSERT_EQ(run("unzip", QStringList{"-q"} + pwArgs + QStringList{archive(), "-d", unzipOut}, base, &out), 0)
        << out.toStdString();
    QStringList tarArgs{"-x", "-f", archive(), "-C", tarOut};
    if (!pw.isEmpty()) tarArgs << "--passphrase" << pw;
    ASSERT_EQ(run("bsdtar", tarArgs, base, &out), 0) << out.toStdString();
    // Python's own decryption is slow: it reads the archive without a password only.
    if (pw.isEmpty()) {
      ASSERT_EQ(run("python3",
                    {"-c",
                     "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                     "assert z.testzip() is None; z.extractall(sys.argv[2])",
                     archive(), pyOut},
                    base, &out),
                0)
          << out.toStdString();
    }
    QDir(peerOut).removeRecursively();
    ASSERT_EQ(run("7zz", {"x", "-y", "-p" + pw, "-o" + peerOut, archive()}, base, &out), 0) << out.toStdString();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    closeZipLibrary();
    EXPECT_TRUE(listAndExtract());
    for (const QString &f : all) {
      const QString name = QFileInfo(f).fileName();
      EXPECT_EQ(slurp(peerOut + "/" + name), slurp(f)) << name.toStdString();
      EXPECT_EQ(slurp(work + "/" + name), slurp(f)) << name.toStdString();
      EXPECT_EQ(slurp(unzipOut + "/" + name), slurp(f)) << name.toStdString();
      EXPECT_EQ(slurp(tarOut + "/" + name), slurp(f)) << name.toStdString();
      if (pw.isEmpty()) {
        EXPECT_EQ(slurp(pyOut + "/" + name), slurp(f)) << name.toStdString();
      }
      // The peers restore the file's own mode, not one open to everyone.
      EXPECT_EQ(QFileInfo(unzipOut + "/" + name).permissions(), QFileInfo(f).permissions()) << name.toStdString();
      EXPECT_EQ(QFileInfo(tarOut + "/" + name).permissions(), QFileInfo(f).permissions()) << name.toStdString();
      if (big.contains(f)) {
        EXPECT_EQ(QFileInfo(work + "/" + name).lastModified(), stamp) << name.toStdString();
      }
    }
    if (!pw.isEmpty()) {
      QDir(peerOut).removeRecursively();
      QDir().mkpath(peerOut);
      EXPECT_NE(run("unzip", {"-q", "-o", "-P", "not it", archive(), "-d", peerOut}, base), 0);
      EXPECT_NE(run("7zz", {"t", "-pnot it", archive()}, base), 0);
      QDir(work).removeRecursively();
      QDir().mkpath(work);
      closeZipLibrary();
      platform::rt().ArchivePassword = "not it";
      listAndExtract();
      // (An empty entry has nothing a wrong password could garble: its check byte alone guards it.)
      QStringList left = QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System);
      left.removeAll("empty.txt");
      EXPECT_EQ(left, QStringList());
    }
    EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"test.zip"});
  }
}
