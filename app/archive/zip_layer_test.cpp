/*
 * Drives the archive layer against real ZIP files on disk and checks what lands in its lists, in
 * the archive and in the working folder. A typical test writes source files with put, adds them,
 * lists the archive into the browser's List1, selects rows, extracts, and compares the results
 * byte for byte with slurp. Which archive and folder are used comes from platform::rt()
 * (CurrentFileDir, CurrentFileName, WorkDir, ArchivePassword), and rows and callbacks sit in
 * objects reached through browserLists(), infoLists() and zipLinks(), so a step sees what the step
 * before it left there. Listing and selecting must come before extracting or deleting, because
 * those work from the rows. Other archives are written by libzip, 7zz or python3, or made by
 * altering bytes, to cover input the layer does not produce itself.
 */
#include "archive/zip_layer.h"
#include "testsupport/zip_fixture.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zip.h>

#include <limits>
#include <sys/stat.h>

using namespace archive;
using archive::testing_zip::ZipFixture;

// The ratio is the percentage saved, 100 * (uncompressed - compressed) / uncompressed. Ties go to
// the even number: 200/101 saves 49.5 and gives 50, 200/103 saves 48.5 and gives 48, 1000/995
// saves 0.5 and gives 0. An entry that grew (100/150) is held at 0, and an uncompressed size of 0
// gives 0 instead of a division by zero. The largest 64-bit size is there because multiplying it
// by 100 in 64-bit integers would overflow.
TEST(ZipRows, RatioRoundsHalfToEvenAndNeverGoesNegative) {
  struct Case {
    std::int64_t uncompressed, compressed;
    int ratio;
  } cases[] = {
      {200, 101, 50},
      {200, 103, 48},
      {0, 0, 0},
      {0, 7, 0},
      {100, 150, 0},
      {100, 0, 100},
      {3, 1, 67},
      {3, 2, 33},
      {1000, 995, 0},
      {1000, 985, 2},
      {std::numeric_limits<std::int64_t>::max(), 0, 100},
      {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max() / 2, 50},
  };
  for (const Case &c : cases)
    EXPECT_EQ(zipRatio(c.uncompressed, c.compressed), c.ratio) << c.uncompressed << "/" << c.compressed;
}

TEST(ZipRows, SizesAreGroupedAndZeroIsEmpty) {
  // The separator is read from the system locale, as the expected strings would otherwise hold for
  // some locales and fail for others.
  const QString sep = QLocale::system().groupSeparator();
  EXPECT_EQ(groupedSize(0), "");
  EXPECT_EQ(groupedSize(7), "7");
  EXPECT_EQ(groupedSize(999), "999");
  EXPECT_EQ(groupedSize(1000), "1" + sep + "000");
  // 2 to the power 32 does not fit in 32 bits, so a size narrowed on the way would show here.
  EXPECT_EQ(groupedSize(4294967296LL), "4" + sep + "294" + sep + "967" + sep + "296");
  // The date text is cut to 15 characters: 14 of date and time plus one of the four blanks. The
  // sizes stay ungrouped so that they can be parsed back from the row, and the name is shown in
  // lower case.
  EXPECT_EQ(entryRow("12/21/26 20:42    ", 101, 200, "Read Me.TXT"), "12/21/26 20:42 \t101\t200\t50%\tread me.txt");
}

TEST_F(ZipFixture, ArchivePathsFollowTheRootRule) {
  platform::rt().CurrentFileDir = "/";
  platform::rt().CurrentFileName = "a.zip";
  EXPECT_EQ(unzipArchivePath(), "/a.zip");
  // The two paths differ at the root: the unzip path avoids a second slash, while the zip path
  // puts one after the folder in either case. Below the root both give the same text.
  EXPECT_EQ(zipArchivePath(), "//a.zip");
  platform::rt().CurrentFileDir = "/data";
  EXPECT_EQ(unzipArchivePath(), "/data/a.zip");
  EXPECT_EQ(zipArchivePath(), "/data/a.zip");
}

TEST_F(ZipFixture, AddListExtractRoundTrip) {
  const QString a = put("alpha.txt", sample(1));
  const QString b = put("with blanks in name.txt", sample(2));
  // The mixed-case name shows that the row is lowered while extraction still writes the entry's
  // real name; the missing content covers an entry of size 0.
  const QString c = put("Empty.DAT", QByteArray());
  ::chmod(QFile::encodeName(a).constData(), 06755); // no exec or set-id bits come back
  ASSERT_TRUE(AddMainListToZip({a, b, c}));

  ASSERT_TRUE(ListZipIntoBrowser());
  auto &bl = browserLists();
  ASSERT_EQ(bl.List1.count(), 3);
  EXPECT_EQ(rowNames(), QStringList({"alpha.txt", "with blanks in name.txt", "empty.dat"}));
  // A row splits at its tabs into date, compressed size, uncompressed size, ratio and name, in
  // that order.
  const QStringList f = bl.List1.row(0).split('\t');
  ASSERT_EQ(f.size(), 5);
  EXPECT_EQ(f[0].size(), 15);
  EXPECT_EQ(f[2].toLongLong(), sample(1).size());
  EXPECT_LT(f[1].toLongLong(), f[2].toLongLong());
  EXPECT_EQ(f[3], QString::number(zipRatio(f[2].toLongLong(), f[1].toLongLong())) + "%");
  // Deflating empty input still yields a couple of bytes, so a compressed size of 0 proves that
  // the entry was stored.
  EXPECT_EQ(bl.List1.row(2).section('\t', 1, 3), "0\t0\t0%"); // stored, not deflated
  EXPECT_EQ(bl.Label20.text(), groupedSize(sample(1).size() + sample(2).size()));
  EXPECT_EQ(bl.Label18.text(), groupedSize(QFileInfo(archive()).size()));

  ListZipIntoInfoWindow();
  EXPECT_EQ(infoLists().Label5.text(), "3 items");
  EXPECT_FALSE(platform::rt().ArchiveIsEncrypted);

  double last = 0;
  int steps = 0;
  // The callback keeps references to last and steps, so it may run only while this test body is
  // active.
  zipLinks().SetMainProgress = [&](double fr) { last = fr, ++steps; };
  selectAll(bl.List1);
  ExtractAllToOutputDir();
  // Progress is reported once per entry here, and the last call must reach exactly 1.0, or a
  // progress bar would stop short of its end.
  EXPECT_EQ(steps, 3);
  EXPECT_DOUBLE_EQ(last, 1.0);
  // Extraction moves the process's current directory to the working folder. The expected path is
  // made canonical because the current directory is reported with symbolic links resolved.
  EXPECT_EQ(QDir::currentPath(), QFileInfo(work).canonicalFilePath());
  EXPECT_EQ(slurp(work + "/alpha.txt"), sample(1));
  EXPECT_EQ(slurp(work + "/with blanks in name.txt"), sample(2));
  EXPECT_EQ(slurp(work + "/Empty.DAT"), QByteArray());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(work + "/alpha.txt").constData(), &st), 0);
  // The mask 07111 covers set-user-id, set-group-id, sticky and the three execute bits. The source
  // had mode 06755, so bits carried through the archive would show up here.
  EXPECT_EQ(st.st_mode & 07111, 0u);
  EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden).size(), 3); // no scratch left
}

TEST_F(ZipFixture, OneEntryShowsOneItemAndNothingSelectedExtractsNothing) {
  ASSERT_TRUE(AddMainListToZip({put("one.txt", "1")}));
  ListZipIntoInfoWindow();
  // The count is put before a fixed word, so one entry reads "1 items" and not a singular form.
  EXPECT_EQ(infoLists().Label5.text(), "1 items");
  ASSERT_TRUE(ListZipIntoBrowser());
  // Extraction follows List1's selection. With it cleared nothing may be written, which is why the
  // other tests select all rows first.
  browserLists().List1.selection()->clear();
  ExtractAllToOutputDir();
  EXPECT_FALSE(QFile::exists(work + "/one.txt"));
}

TEST_F(ZipFixture, AddReplacesAnEntryOfTheSameNameIgnoringCase) {
  ASSERT_TRUE(AddMainListToZip({put("notes.txt", "old")}));
  QDir().mkpath(src + "/other");
  ASSERT_TRUE(AddMainListToZip({put("NOTES.TXT", "new", src + "/other"), put("b.txt", "b")}));
  ASSERT_TRUE(ListZipIntoBrowser());
  // The replacement keeps the old entry's place, so notes.txt is still ahead of b.txt. The lowered
  // row cannot tell which spelling was kept; extracting NOTES.TXT below shows that the entry took
  // the new one.
  EXPECT_EQ(rowNames(), QStringList({"notes.txt", "b.txt"}));
  selectAll(browserLists().List1);
  ExtractAllToOutputDir();
  EXPECT_EQ(slurp(work + "/NOTES.TXT"), "new");
}

TEST_F(ZipFixture, AnEmptyFileIsTakenAsANewArchive) {
  put("test.zip", QByteArray(), base);
  // Listing a 0-byte file: no open request, one entry request that fails, the rows emptied.
  browserLists().List1.append("stale row");
  EXPECT_FALSE(ListZipIntoBrowser());
  // The stale row must go, since the file exists but holds nothing. A missing archive is treated
  // differently: its failed listing leaves the rows alone.
  EXPECT_EQ(browserLists().List1.count(), 0);
  ASSERT_TRUE(AddWizardListToZip({put("page.htm", "<p>"), put("pic.gif", "GIF89a")}, 2));
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), QStringList({"page.htm", "pic.gif"}));
}

TEST_F(ZipFixture, FailedAddsSayNoAndLeaveNoArchive) {
  struct Case {
    const char *what;
    QStringList paths;
  } cases[] = {
      {"a folder", {src}},
      {"a missing file", {src + "/missing.txt"}},
      {"nothing", {}},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(AddMainListToZip(c.paths)) << c.what;
    // A failed add must not create the archive either, or a later listing would find a file that
    // nobody filled.
    EXPECT_FALSE(QFile::exists(archive())) << c.what;
  }
  // The wizard's list counts as empty when its second list has no rows.
  EXPECT_FALSE(AddWizardListToZip({put("x.txt", "x")}, 0));
  EXPECT_FALSE(QFile::exists(archive()));
  // One bad path among good ones: the good ones are added, the add still reports failure.
  EXPECT_FALSE(AddMainListToZip({put("good.txt", "g"), src + "/missing.txt"}));
  // False therefore does not mean that the archive is unchanged. A caller has to list again to see
  // what went in.
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), QStringList({"good.txt"}));
}

TEST_F(ZipFixture, PathsThatDoNotFitAreRefusedNotCut) {
  // A folder name of 250 characters still fits the usual limit of 255 for one name, so the folder
  // can be made, while the whole archive path is too long for the layer to take.
  const QString longDir = base + "/" + QString(250, 'd');
  QDir().mkpath(longDir);
  platform::rt().CurrentFileDir = longDir;
  EXPECT_FALSE(AddMainListToZip({put("a.txt", "a")}));
  // A path that was cut instead of refused could have created an archive under a shortened name,
  // so the folder must stay empty.
  EXPECT_EQ(QDir(longDir).entryList(QDir::Files).size(), 0);
  EXPECT_FALSE(ListZipIntoBrowser());

  // Many long paths: far more than one FileSpec holds, all added whole.
  platform::rt().CurrentFileDir = base;
  QStringList paths;
  // Sixty paths with a 200-character folder name come to more than 12,000 characters. The blanks
  // in the file names also check that one path is not split into several.
  const QString deep = src + "/" + QString(200, 'p');
  for (int i = 0; i < 60; ++i) paths << put(QString("file number %1.txt").arg(i), QByteArray::number(i), deep);
  ASSERT_TRUE(AddMainListToZip(paths));
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(browserLists().List1.count(), 60);
  EXPECT_EQ(rowNames().last(), "file number 59.txt");
}

TEST_F(ZipFixture, PasswordGoesCutToTheRecordAndEncryptsEveryEntry) {
  platform::rt().ArchivePassword = QString(70, 'k');
  ASSERT_TRUE(AddMainListToZip({put("secret.txt", sample(3))}));
  // Of the 70 characters given, the first 66 are compared in the record. Extracting with the same
  // 70 further down proves that adding and extracting arrive at the same key.
  EXPECT_EQ(QByteArray(zipRecords().ZipStr.Password, 66), QByteArray(66, 'k'));

  // The listing has to detect encryption from the archive itself, so the password is cleared
  // first.
  platform::rt().ArchivePassword.clear();
  ListZipIntoInfoWindow();
  EXPECT_TRUE(platform::rt().ArchiveIsEncrypted);
  // Without the password nothing is extracted.
  listAndExtract();
  EXPECT_FALSE(QFile::exists(work + "/secret.txt"));
  platform::rt().ArchivePassword = QString(70, 'k');
  listAndExtract();
  EXPECT_EQ(slurp(work + "/secret.txt"), sample(3));
}

TEST_F(ZipFixture, WrongPasswordExtractsNothingAndLeavesNoPartialFile) {
  platform::rt().ArchivePassword = "right";
  QStringList paths;
  for (int i = 0; i < 8; ++i) paths << put(QString("f%1.txt").arg(i), sample(i + 5, 3000));
  ASSERT_TRUE(AddMainListToZip(paths));
  // This file has the name of an entry about to fail. Output written straight to the final name
  // would destroy it before the bad password was noticed.
  put("f0.txt", "an older copy", work);
  platform::rt().ArchivePassword = "wrong";
  // The result tells whether the listing worked, not whether anything was extracted: names can be
  // read without the password.
  EXPECT_TRUE(listAndExtract());
  EXPECT_EQ(browserLists().List1.count(), 8); // the rows stay listed
  // Only the older copy is there, untouched: a failed entry never costs the user a file.
  EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"f0.txt"});
  QFile older(QDir(work).filePath("f0.txt"));
  ASSERT_TRUE(older.open(QIODevice::ReadOnly));
  EXPECT_EQ(older.readAll(), QByteArray("an older copy"));
}

// Entries made by peers with methods this program cannot extract: Deflate64 from 7zz and LZMA
// from python3's zipfile. They stay listed, the call names each with its method, and the entries
// beside them are extracted as usual.
TEST_F(ZipFixture, EntriesOfMethodsThatCannotBeExtractedAreNamedAndTheOthersExtracted) {
  REQUIRE_TOOL("7zz");
  REQUIRE_TOOL("python3");
  put("big.txt", sample(3, 400));
  // 7zz runs inside src with a relative name, so the entry is called big.txt without a folder. The
  // add that follows also shows that the layer can extend an archive written by another program.
  ASSERT_EQ(run("7zz", {"a", "-tzip", "-bd", "-mm=Deflate64", archive(), "big.txt"}, src), 0);
  ASSERT_TRUE(AddMainListToZip({put("ours.txt", sample(4))}));
  ASSERT_TRUE(ListZipIntoBrowser());
  selectAll(browserLists().List1);
  std::vector<NotExtracted> missed = ExtractAllToOutputDir();
  ASSERT_EQ(missed.size(), 1u);
  EXPECT_EQ(missed[0].row, 0);
  EXPECT_EQ(missed[0].name, "big.txt");
  EXPECT_EQ(missed[0].why, "it is compressed with Deflate64, which this program cannot extract");
  // Row 0 is reported as missed and row 1 as written, so together the two results account for both
  // rows.
  EXPECT_EQ(lastExtractedRows(), std::vector<int>{1});
  EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList{"ours.txt"});
  EXPECT_EQ(slurp(work + "/ours.txt"), sample(4));
  EXPECT_EQ(notExtractedMessage(missed, 2), "1 entry of 2 could not be extracted:\n\nbig.txt: it is compressed with "
                                            "Deflate64, which this program cannot extract.\n\nThe other entries were "
                                            "extracted.");

  // The entry that can be extracted sits between two that cannot, which shows that a failure does
  // not end the run and that the reported rows are 0 and 2, not 0 and 1.
  const QString script = "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                         "z.writestr('a.txt','lzma '*300,compress_type=zipfile.ZIP_LZMA)\n"
                         "z.writestr('b.txt','bzip2 '*300,compress_type=zipfile.ZIP_BZIP2)\n"
                         "z.writestr('c.txt','lzma again '*300,compress_type=zipfile.ZIP_LZMA)\nz.close()\n";
  QFile::remove(archive());
  // The folder is emptied so that ours.txt from the first half cannot be counted in the exact file
  // list checked below.
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  closeZipLibrary();
  ASSERT_EQ(run("python3", {"-c", script, archive()}, base), 0);
  ASSERT_TRUE(ListZipIntoBrowser());
  selectAll(browserLists().List1);
  missed = ExtractAllToOutputDir();
  ASSERT_EQ(missed.size(), 2u);
  EXPECT_EQ(missed[0].name, "a.txt");
  EXPECT_EQ(missed[1].name, "c.txt");
  EXPECT_EQ(missed[1].row, 2);
  EXPECT_EQ(missed[1].why, "it is compressed with LZMA, which this program cannot extract");
  EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList{"b.txt"});
  EXPECT_TRUE(notExtractedMessage(missed, 3).startsWith("2 entries of 3 could not be extracted:\n\na.txt: "));
}

namespace {

// An archive written with libzip directly, with names the layer must not extract.
void writeHostileArchive(const QString &path) {
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  // The names cover parent steps with either slash, an absolute path, drive letters, and a
  // symbolic link. The last two are ordinary and must still be extracted.
  const char *names[] = {"../evil.txt",       "/abs.txt", "c:/drive.txt", "C:\\drive2.txt", "sub\\..\\..\\up.txt",
                         "sub/../../up2.txt", "link",     "sub/ok.txt",   "Plain.txt"};
  for (const char *n : names) {
    // libzip reads a buffer source when the archive is closed, so the bytes must live until
    // zip_close; string literals do. Each entry's content is its own name, which lets the checks
    // recognise a file by what it holds.
    zip_source_t *s = zip_source_buffer(z, n, strlen(n), 0);
    const zip_int64_t i = zip_file_add(z, n, s, 0);
    ASSERT_GE(i, 0) << n;
    // A Unix mode belongs in the upper 16 bits of the external attributes, hence the shift. The
    // file type S_IFLNK in it is what marks the entry as a link.
    if (std::string(n) == "link")
      zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

} // namespace

TEST_F(ZipFixture, HostileEntryNamesNeverLeaveTheWorkingFolder) {
  writeHostileArchive(archive());
  EXPECT_TRUE(listAndExtract());
  EXPECT_EQ(browserLists().List1.count(), 9);
  EXPECT_EQ(slurp(work + "/sub/ok.txt"), "sub/ok.txt");
  EXPECT_EQ(slurp(work + "/Plain.txt"), "Plain.txt");
  QStringList made;
  for (const QString &e : QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    made << e;
  // From work, "../evil.txt" and "sub/../../up2.txt" would both land in base, so an exact listing
  // of base catches any such file.
  EXPECT_EQ(made, QStringList({"src", "test.zip", "work"}));
  EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"Plain.txt", "sub"}));
  // exists() follows links and is false for one that leads nowhere, so isSymLink() is needed to
  // notice the link itself.
  EXPECT_FALSE(QFileInfo(work + "/link").exists() || QFileInfo(work + "/link").isSymLink());
  // The content is compared as well, so an unrelated /abs.txt already on the machine does not fail
  // the test.
  EXPECT_FALSE(QFile::exists("/abs.txt") && slurp("/abs.txt") == "/abs.txt");
}

TEST_F(ZipFixture, AnEntryNamedLikeTheArchiveNeverReplacesIt) {
  // Extracting into the archive's own folder, as the command line's "/un" does.
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  zip_file_add(z, "test.zip", zip_source_buffer(z, "inner", 5, 0), 0);
  zip_file_add(z, "a.txt", zip_source_buffer(z, "a", 1, 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  const QByteArray before = slurp(archive());
  // With the working folder set to the archive's own folder, the entry test.zip would be written
  // exactly where the open archive lies.
  platform::rt().WorkDir = base;
  EXPECT_TRUE(listAndExtract());
  EXPECT_EQ(slurp(archive()), before);
  EXPECT_EQ(slurp(base + "/a.txt"), "a");

  // The library itself refuses it too, when asked by name.
  EXPECT_NE(extractRequest("\"test.zip\"", base), ZipOk);
  EXPECT_EQ(slurp(archive()), before);
  EXPECT_TRUE(QDir(base).entryList(QDir::Hidden | QDir::Files).filter(".part").isEmpty());

  // Files chosen for the archive are copied beside it, but one of its name never over it.
  put("test.zip", "not the archive", base + "/elsewhere");
  // The copy made beside the add goes to WorkDir, which is base here, so its target is the archive
  // itself. The return value is left unchecked; what matters is that the archive does not become
  // this text and still lists.
  AddChosenFilesToZip(base + "/elsewhere", {"test.zip"});
  EXPECT_NE(slurp(archive()), QByteArray("not the archive"));
  EXPECT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), QStringList({"test.zip", "a.txt"}));
}

TEST_F(ZipFixture, ExtractionDoesNotFollowALinkedFolder) {
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  zip_file_add(z, "out/x.txt", zip_source_buffer(z, "x", 1, 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  const QString outside = base + "/outside";
  QDir().mkpath(outside);
  // Creating the entry's folder would find "out" already present and pass through the link, so
  // x.txt would appear in outside although its name has no parent step.
  ASSERT_TRUE(QFile::link(outside, work + "/out"));
  listAndExtract();
  EXPECT_FALSE(QFile::exists(outside + "/x.txt"));
}

TEST_F(ZipFixture, BadArchivesFailCleanly) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", sample(7, 2000)), put("b.txt", sample(8, 2000))}));
  const QByteArray good = slurp(archive());
  QByteArray damaged = good;
  // XOR with a nonzero value changes every byte it touches. Offset 60 lies past the first entry's
  // 30-byte header and 5-byte name, so the damage reaches the entry's data.
  for (int i = 60; i < 400; ++i) damaged[i] = char(damaged[i] ^ 0x5A);
  struct Case {
    const char *what;
    QByteArray bytes;
  } cases[] = {
      {"truncated", good.left(good.size() / 2)},
      {"not an archive", QByteArray("just some text, no archive here\n").repeated(20)},
      {"damaged data", damaged},
      {"only a header", good.left(30)},
  };
  for (const Case &c : cases) {
    // Every case starts with the library closed, a new working folder and an empty List1, so
    // nothing left by the former case can satisfy or spoil the checks.
    closeZipLibrary();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    put("test.zip", c.bytes, base);
    browserLists().List1.clear();
    const bool listed = listAndExtract();
    // Whatever listed, nothing damaged lands in the working folder.
    EXPECT_FALSE(QFile::exists(work + "/a.txt") && slurp(work + "/a.txt") != sample(7, 2000)) << c.what;
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 0) << c.what;
    // Names are read from the central directory at the end of the file, which damage near the
    // front can leave intact, so that case may list or fail.
    if (std::string(c.what) != "damaged data") {
      EXPECT_FALSE(listed) << c.what;
    }
  }
  // A missing archive: the listing fails and the rows stay.
  QFile::remove(archive());
  browserLists().List1.append("kept");
  EXPECT_FALSE(ListZipIntoBrowser());
  EXPECT_EQ(browserLists().List1.count(), 1);
}

TEST_F(ZipFixture, DeletingTheLastEntryKeepsAnEmptyArchive) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", "a"), put("b.txt", "b")}));
  ASSERT_TRUE(ListZipIntoBrowser());
  browserLists().List1.selectOnly(0);
  EXPECT_TRUE(DeleteSelectedFromZip());
  // No listing is requested here: deleting fills the rows again itself, so old row numbers no
  // longer hold afterwards and row 0 is now b.txt.
  EXPECT_EQ(rowNames(), QStringList({"b.txt"}));

  browserLists().List1.selectOnly(0);
  EXPECT_TRUE(DeleteSelectedFromZip());
  EXPECT_EQ(browserLists().List1.count(), 0); // re-listed: opened, then no entry
  // 22 bytes is the size of a ZIP end record without a comment, the whole of an archive with no
  // entries. libzip by default removes an archive left empty, so the file has to be kept on
  // purpose.
  EXPECT_EQ(QFileInfo(archive()).size(), 22);
  // Still an archive: files can be added to it again.
  ASSERT_TRUE(AddMainListToZip({put("c.txt", "c")}));
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), QStringList({"c.txt"}));
  // Nothing selected: nothing happens.
  browserLists().List1.selection()->clear();
  EXPECT_FALSE(DeleteSelectedFromZip());
  EXPECT_EQ(browserLists().List1.count(), 1);
}

TEST_F(ZipFixture, SaveBackUsesTheEntrysRealName) {
  ASSERT_TRUE(AddMainListToZip({put("ReadMe.TXT", "first"), put("other.txt", "o")}));
  listAndExtract();
  put("ReadMe.TXT", "changed", work);
  auto &b = browserLists();
  // The save works from the visible List7, whose rows carry lower-case names. The real name
  // ReadMe.TXT has to be found from the listing, or the changed file would be missed on a
  // case-sensitive file system.
  b.List7.append(b.List1.row(0));
  b.List7.append(b.List1.row(1));
  b.List7.selectOnly(0);
  EXPECT_TRUE(SaveEntryChangesToZip());
  // Extraction left the current directory in work; saving moves it to base, where the archive is.
  EXPECT_EQ(QDir::currentPath(), QFileInfo(base).canonicalFilePath());
  EXPECT_EQ(rowNames(), QStringList({"readme.txt", "other.txt"}));
  // The edited file is removed first, so the text read back can only have come out of the archive.
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  listAndExtract();
  EXPECT_EQ(slurp(work + "/ReadMe.TXT"), "changed");
  EXPECT_FALSE(QFile::exists(work + "/readme.txt"));
}

TEST_F(ZipFixture, SaveBackWithoutASelectionShowsTheMessage) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", "a")}));
  testing_support::ScriptedDialogs dialogs;
  // The expected text is registered before the call because the message appears during it. The
  // leading blanks and the wording are part of the match.
  dialogs.expect("  No file was select to save changes to. Read the Help file on how to save changes to "
                 "files within a ZIP file.");
  EXPECT_FALSE(SaveEntryChangesToZip());
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_EQ(dialogs.messages().at(0).title, QString());
}

TEST_F(ZipFixture, ChosenFilesAreAddedCopiedAndTheChooserCloses) {
  ASSERT_TRUE(AddMainListToZip({put("first.txt", "1")}));
  const QString chooser = base + "/chosen dir";
  put("pick me.txt", "p", chooser);
  put("and me.txt", "m", chooser);
  put("not me.txt", "n", chooser);
  int closed = 0;
  zipLinks().CloseChooser = [&] { ++closed; };
  EXPECT_TRUE(AddChosenFilesToZip(chooser, {"pick me.txt", "and me.txt"}));
  EXPECT_EQ(closed, 1);
  // Adding the chosen files lists the archive again on its own, and the new entries follow the
  // existing one in the order chosen.
  EXPECT_EQ(rowNames(), QStringList({"first.txt", "pick me.txt", "and me.txt"}));
  EXPECT_EQ(slurp(work + "/pick me.txt"), "p");
  EXPECT_FALSE(QFile::exists(work + "/not me.txt"));
  EXPECT_EQ(QDir::currentPath(), QFileInfo(base).canonicalFilePath());

  // Nothing chosen: the add fails, the archive is re-listed and the chooser still closes.
  browserLists().List1.clear();
  EXPECT_FALSE(AddChosenFilesToZip(chooser, {}));
  EXPECT_EQ(closed, 2);
  // The rows were cleared just before, so three rows prove that a failed add still lists the
  // archive again.
  EXPECT_EQ(browserLists().List1.count(), 3);
}

TEST_F(ZipFixture, CountSelectedItemsCountsEverySelectedRow) {
  RowList list;
  list.append(QStringList{"a", "b", "c", "d"});
  EXPECT_EQ(CountSelectedItems(list), 0);
  list.setSelected(1, true);
  list.setSelected(3, true);
  EXPECT_EQ(CountSelectedItems(list), 2);
  list.selectOnly(0);
  // selectOnly replaces the whole selection: rows 1 and 3 are dropped, leaving one row and not
  // three.
  EXPECT_EQ(CountSelectedItems(list), 1);
  EXPECT_EQ(list.selectedRows(), std::vector<int>({0}));
}

TEST_F(ZipFixture, MutatedArchivesNeverCrashNorLeaveScratchFiles) {
  platform::rt().ArchivePassword = "pw";
  ASSERT_TRUE(AddMainListToZip({put("a.txt", sample(21, 500)), put("sub.txt", sample(22, 50))}));
  const QByteArray good = slurp(archive());
  // The fixed seed makes every run produce the same damage, so a round number printed on failure
  // leads back to the same bytes.
  QRandomGenerator gen(7);
  for (int round = 0; round < 150; ++round) {
    QByteArray bad = good;
    // bounded(8) gives 0 to 7, so between 1 and 8 bytes are overwritten. One round in five is also
    // cut to a shorter length, possibly 0.
    const int flips = 1 + int(gen.bounded(8));
    for (int k = 0; k < flips; ++k) bad[int(gen.bounded(quint32(bad.size())))] = char(gen.generate());
    if (round % 5 == 0) bad.truncate(int(gen.bounded(quint32(bad.size()))));
    closeZipLibrary();
    put("test.zip", bad, base);
    browserLists().List1.clear();
    // The results are ignored because a changed archive may still be readable. What must hold is
    // that the calls return and leave nothing extra behind.
    listAndExtract();
    ListZipIntoInfoWindow();
    ASSERT_TRUE(QDir(work).entryList(QDir::Files | QDir::Hidden).filter(".part").isEmpty()) << round;
    // The three are src, test.zip and work; a fourth name would be a file that escaped the working
    // folder or a leftover of the library.
    ASSERT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3) << round;
  }
}

// The rows keep the real entry names only where they are not the rows' own lower-case names.
TEST_F(ZipFixture, ListingKeepsRealNamesOnlyWhereTheRowsDiffer) {
  ASSERT_TRUE(AddMainListToZip({put("plain.txt", "p"), put("Mixed Case.TXT", "m"), put("émigré.txt", "e")}));
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), (QStringList{"plain.txt", "mixed case.txt", "émigré.txt"}));
  const RowNames &names = browserEntryNames();
  // All three rows are counted although one name is kept, so rows() gives the length of the
  // listing and not the number of stored names.
  EXPECT_EQ(names.rows(), 3);
  EXPECT_EQ(names.at(0), QByteArray());
  EXPECT_EQ(names.at(1), QByteArray("Mixed Case.TXT"));
  // The accented name is already in lower case, so the row shows it exactly and nothing needs
  // storing.
  EXPECT_EQ(names.at(2), QByteArray());
  // A row past the end gives the same empty answer as a row whose shown name is the real one, so a
  // caller must compare with rows() to tell them apart.
  EXPECT_EQ(names.at(3), QByteArray());
  // Rows appended to a listing stay in order behind it.
  browserLists().List1.append(QStringList{"x\ty", "z"});
  EXPECT_EQ(browserLists().List1.count(), 5);
  // A tab inside an appended row is kept as text; splitting into columns is left to whoever reads
  // the row.
  EXPECT_EQ(browserLists().List1.row(3), "x\ty");
  EXPECT_EQ(browserLists().List1.row(4), "z");
  EXPECT_EQ(browserLists().List1.row(5), QString());
}
