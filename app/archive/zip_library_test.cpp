#include "archive/zip_layer.h"
#include "archive/zip_library.h"
#include "archive/zip_parallel.h"
#include "testsupport/small_disk.h"
#include "testsupport/zip_fixture.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <limits>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace archive;
using archive::testing_zip::ZipFixture;

TEST(ZipNames, UnsafeEntryNamesAreRecognised) {
  struct Case {
    const char *name;
    bool safe;
  } cases[] = {
      {"a.txt", true},       {"sub/a.txt", true},  {"sub\\a.txt", true}, {"a..b.txt", true},
      {"..a", true},         {"dir/", true},       {"", false},          {"/etc/passwd", false},
      {"\\share\\x", false}, {"C:x.txt", false},   {"c:\\x.txt", false}, {"..", false},
      {"../x", false},       {"a/../../x", false}, {"a\\..\\x", false},  {"a/..", false},
  };
  for (const Case &c : cases) EXPECT_EQ(isSafeEntryName(c.name), c.safe) << c.name;
  EXPECT_FALSE(isSafeEntryName(QByteArray("a\0b", 3)));
}

TEST(ZipNames, FileSpecTextsSplitAtBlanksOutsideQuotes) {
  using V = std::vector<QByteArray>;
  // The blank after the last quote must not produce an empty third item.
  EXPECT_EQ(splitFileSpec(R"("a b.txt" "c.txt" )"), V({"a b.txt", "c.txt"}));
  EXPECT_EQ(splitFileSpec("/x/a.txt /y/b.txt"), V({"/x/a.txt", "/y/b.txt"}));
  // A quote that is never closed runs to the end of the text, so the blank inside it does not
  // split the name.
  EXPECT_EQ(splitFileSpec(R"(  "unclosed name)"), V({"unclosed name"}));
  // An empty pair of quotes yields no item at all, so callers never get an empty name from it.
  EXPECT_EQ(splitFileSpec(R"("" x)"), V({"x"}));
  EXPECT_TRUE(splitFileSpec("     ").empty());
}

// Passes no vectors of files or indexes, so the routines have to take their work from the FileSpec
// text alone, through an add, an extraction and a delete on the same archive.
TEST_F(ZipFixture, TextFormRequestsStillWork) {
  const QString a = put("a b.txt", "ab"), c = put("c.txt", "c");
  ZipCommand cmd{};
  ZipStrings zs;
  ZipAux aux;
  InitZipCommand(cmd, zs, aux);
  ASSERT_TRUE(fitText(zs.ArchivePath, archive()));
  // Only the first path is quoted, since its file name holds a blank; the second goes bare, so one
  // text covers both forms.
  ASSERT_TRUE(fitText(zs.FileSpec, ('"' + a + "\" " + c).toUtf8()));
  cmd.FunctionCode = 4;
  // With this flag the entries go in under their bare file names, which is why the extraction
  // below can ask for "a b.txt" without a folder.
  cmd.NoPathsFlag = -1;
  EXPECT_EQ(dzipVB(cmd, zs, aux), ZipOk);

  UnzipCommand ucmd;
  UnzipStrings us;
  ZipEntryInfo info{};
  InitUnzipCommand(ucmd, us, aux);
  ASSERT_TRUE(fitText(us.ArchivePath, archive()));
  ASSERT_TRUE(fitText(us.DestinationDir, work));
  setText(us.FileSpec, QByteArray(R"("a b.txt" "C.TXT")")); // names match ignoring case as a fallback
  ucmd.FunctionCode = 8;
  EXPECT_EQ(dunzipVB(ucmd, us, info, aux), ZipOk);
  EXPECT_EQ(slurp(work + "/a b.txt"), "ab");
  EXPECT_EQ(slurp(work + "/c.txt"), "c");

  // Request 2 without an open listing, and unknown requests, fail.
  closeZipLibrary();
  ucmd.FunctionCode = 2;
  EXPECT_NE(dunzipVB(ucmd, us, info, aux), ZipOk);
  ucmd.FunctionCode = 5;
  EXPECT_NE(dunzipVB(ucmd, us, info, aux), ZipOk);

  // Delete by text; a name that is not there makes the result a failure.
  InitZipCommand(cmd, zs, aux);
  ASSERT_TRUE(fitText(zs.ArchivePath, archive()));
  setText(zs.FileSpec, QByteArray(R"("a b.txt" "nothere.txt" )"));
  cmd.FunctionCode = 2;
  // The failure does not undo the rest: "a b.txt" is deleted although "nothere.txt" is not found,
  // and the listing that follows shows only "c.txt".
  EXPECT_EQ(dzipVB(cmd, zs, aux), ZipErrNoEntry);
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), QStringList({"c.txt"}));
}

TEST_F(ZipFixture, NamesTooLongForTheRecordAreListedCutButNeverExtracted) {
  // 150 + 1 + 150 + 4 = 305 bytes, more than the record's name field takes. The second entry is
  // named with the first 259 bytes of this, exactly what the first one's row is cut to, so the two
  // rows look alike.
  const QByteArray longName = QByteArray(150, 'd') + "/" + QByteArray(150, 'n') + ".txt";
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // The last argument of zip_source_buffer is 0, so libzip borrows the bytes and reads them at
  // zip_close; string literals live long enough for that.
  zip_file_add(z, longName.constData(), zip_source_buffer(z, "long", 4, 0), 0);
  zip_file_add(z, longName.left(259).constData(), zip_source_buffer(z, "other", 5, 0), 0);
  zip_file_add(z, "short.txt", zip_source_buffer(z, "s", 1, 0), 0);
  ASSERT_EQ(zip_close(z), 0);

  EXPECT_TRUE(listAndExtract());
  const QStringList names = rowNames();
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(names[0].size(), 259);
  // The cut name of the first entry must not stand for the second: only the second is written.
  EXPECT_EQ(slurp(work + "/" + QString::fromUtf8(longName.left(259))), "other");
  EXPECT_EQ(slurp(work + "/short.txt"), "s");
  // A single file here proves that the 305-byte name was not written under its full name either,
  // and that no scratch file stayed.
  EXPECT_EQ(QDir(work + "/" + QString(150, 'd')).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

// These three append the value's bytes as they lie in memory, which is the order ZIP needs on a
// little-endian machine.
void le16(QByteArray &b, quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); }
void le32(QByteArray &b, quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); }
void le64(QByteArray &b, quint64 v) { b.append(reinterpret_cast<const char *>(&v), 8); }

// One deflated entry whose Zip64 sizes say it unpacks to `size` bytes.
QByteArray zip64Archive(const QByteArray &name, quint64 size) {
  const QByteArray data("\x03\x00", 2);
  QByteArray extra;
  le16(extra, 1);
  le16(extra, 16);
  le64(extra, size);
  le64(extra, quint64(data.size()));
  auto header = [&](bool central) {
    QByteArray h;
    le32(h, central ? 0x02014b50 : 0x04034b50);
    if (central) le16(h, 45);
    le16(h, 45);
    le16(h, 0);
    le16(h, 8);
    le16(h, 0);
    le16(h, 0x5A21);
    le32(h, 0);
    le32(h, 0xFFFFFFFF);
    le32(h, 0xFFFFFFFF);
    le16(h, quint16(name.size()));
    le16(h, quint16(extra.size()));
    if (central) {
      le16(h, 0);
      le16(h, 0);
      le16(h, 0);
      le32(h, 0);
      le32(h, 0);
    }
    return h + name + extra;
  };
  QByteArray out = header(false) + data;
  const quint32 cdOffset = quint32(out.size());
  const QByteArray cd = header(true);
  out += cd;
  le32(out, 0x06054b50);
  le16(out, 0);
  le16(out, 0);
  le16(out, 1);
  le16(out, 1);
  le32(out, quint32(cd.size()));
  le32(out, cdOffset);
  le16(out, 0);
  return out;
}

} // namespace

TEST_F(ZipFixture, SizesBeyond32BitsStayWholeInTheRows) {
  put("test.zip", zip64Archive("huge.bin", 5000000000ULL), base);
  ASSERT_TRUE(ListZipIntoBrowser());
  ASSERT_EQ(browserLists().List1.count(), 1);
  // The first column is skipped. The others show 2 packed bytes against 5,000,000,000, a saving
  // that rounds to 100%.
  EXPECT_EQ(browserLists().List1.row(0).section('\t', 1), "2\t5000000000\t100%\thuge.bin");
  EXPECT_EQ(browserLists().Label20.text(), groupedSize(5000000000LL));
  // The 32-bit record field stops at its maximum, 2,147,483,647. Cutting off the high bits would
  // have left 705,032,704, a believable but wrong size.
  EXPECT_EQ(zipRecords().EntryInfo.UncompressedSize, std::numeric_limits<std::int32_t>::max());
}

TEST_F(ZipFixture, AWorkingFolderThatDoesNotFitExtractsNothing) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", "a")}));
  // Two folder names of 140 characters are each short enough for the file system, but together
  // they add 282 characters to the base path, too many for the destination field.
  const QString longWork = base + "/" + QString(140, 'w') + "/" + QString(140, 'w');
  ASSERT_TRUE(QDir().mkpath(longWork));
  platform::rt().WorkDir = longWork;
  listAndExtract();
  // A destination cut to fit would name some other folder, so the request has to be dropped rather
  // than shortened.
  EXPECT_TRUE(QDir(longWork).isEmpty());
}

namespace {

// These four work at byte offsets without checking them; the caller must keep the whole field
// inside the array.
quint16 get16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 get32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void set16(QByteArray &b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void set32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// Calls edit(archive, header offset, central) for every local and central header of an archive.
template <class Edit> void eachHeader(QByteArray &zip, Edit edit) {
  // Finds central headers by their signature and reads the matching local header's offset from
  // byte 42 of each. The edit must keep the archive's length, as later offsets are still read from
  // it, and the entry data must not contain the signature by chance.
  for (qsizetype cd = zip.indexOf("PK\x01\x02"); cd >= 0; cd = zip.indexOf("PK\x01\x02", cd + 4)) {
    edit(zip, cd, true);
    edit(zip, qsizetype(get32(zip, cd + 42)), false);
  }
}

// Makes AES entries of the second kind: no CRC, version 2 in the AES extra field.
QByteArray withoutCrc(QByteArray zip) {
  eachHeader(zip, [](QByteArray &b, qsizetype at, bool central) {
    set32(b, at + (central ? 16 : 14), 0);
    const qsizetype names = at + (central ? 28 : 26);
    const qsizetype extra = at + (central ? 46 : 30) + get16(b, names);
    for (qsizetype p = extra; p + 4 <= extra + get16(b, names + 2); p += 4 + get16(b, p + 2))
      if (get16(b, p) == 0x9901) set16(b, p + 4, 2);
  });
  return zip;
}

// Declares every entry's uncompressed size as size.
QByteArray declaringSize(QByteArray zip, quint32 size) {
  // Changes only what the headers claim; the compressed size and the data stay as they were, so
  // the entry can still be unpacked past the claim.
  eachHeader(zip, [size](QByteArray &b, qsizetype at, bool central) { set32(b, at + (central ? 24 : 22), size); });
  return zip;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One entry written by libzip.
QByteArray libzipArchive(const QString &path, const char *name, const QByteArray &data, zip_int32_t method,
                         zip_uint16_t encryption = ZIP_EM_NONE, const char *password = nullptr) {
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  const zip_int64_t i = zip_file_add(z, name, zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0), 0);
  zip_set_file_compression(z, zip_uint64_t(i), method, 9);
  if (encryption != ZIP_EM_NONE) zip_file_set_encryption(z, zip_uint64_t(i), encryption, password);
  EXPECT_EQ(zip_close(z), 0);
  return fileBytes(path);
}

QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System); }

} // namespace

// A stored AES-128 entry without CRC, password "secret"; "guess46447" passes its two-byte verifier.
const char StoredAe2Hex[] =
    "504b0304330001006300aab16e5700000000340000002000000008000b006e6f74652e74787401990700020041450100007f63"
    "c69ad8073ab7aabefedc249e4086a00909fcaab126e38f8f982e433492f65ae598275f5cc96912ce4237db8fbd0da0b81d3550"
    "4b01023f03330001006300aab16e5700000000340000002000000008000b000000000000000000b681000000006e6f74652e74"
    "78740199070002004145010000504b0506000000000100010041000000650000000000";

TEST_F(ZipFixture, StoredAesEntriesWithoutCrcAreAuthenticated) {
  const QByteArray good = QByteArray::fromHex(StoredAe2Hex);
  const qsizetype data = 30 + 8 + 11 + 8 + 2; // header, name, extra, salt, verifier
  QByteArray badData = good, badCode = good;
  badData[data + 5] = char(badData[data + 5] ^ 1);
  badCode[data + 32 + 3] = char(badCode[data + 32 + 3] ^ 1);
  struct Case {
    const char *what;
    QByteArray archive;
    QString password;
    bool extracts;
  } cases[] = {
      {"right password", good, "secret", true},
      {"wrong password that passes the verifier", good, "guess46447", false},
      {"altered data", badData, "secret", false},
      {"altered code", badCode, "secret", false},
      {"no password", good, "", false},
  };
  for (const Case &c : cases) {
    put("test.zip", c.archive, base);
    put("note.txt", "an older copy", work);
    platform::rt().ArchivePassword = c.password;
    EXPECT_TRUE(listAndExtract()) << c.what;
    EXPECT_EQ(slurp(work + "/note.txt"), c.extracts ? "the user's own words, kept safe\n" : "an older copy") << c.what;
    EXPECT_EQ(filesIn(work), QStringList{"note.txt"}) << c.what;
  }
}

TEST_F(ZipFixture, LargeAesEntriesWithoutCrcRoundTripAndTamperingFails) {
  QByteArray data;
  for (int i = 0; data.size() < 300000; ++i) data += QByteArray::number(i * 7919) + ' ';
  for (zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
    const QByteArray ae2 = withoutCrc(libzipArchive(archive(), "big.txt", data, method, ZIP_EM_AES_256, "pw"));
    ASSERT_EQ(ae2.size() > 1000, true);
    platform::rt().ArchivePassword = "pw";
    put("test.zip", ae2, base);
    EXPECT_TRUE(listAndExtract());
    EXPECT_EQ(slurp(work + "/big.txt"), data) << method;
    QByteArray altered = ae2;
    altered[ae2.size() / 2] = char(altered[ae2.size() / 2] ^ 0x40);
    put("test.zip", altered, base);
    put("big.txt", "older", work);
    listAndExtract();
    EXPECT_EQ(slurp(work + "/big.txt"), "older") << method;
    EXPECT_EQ(filesIn(work), QStringList{"big.txt"});
  }
}

TEST_F(ZipFixture, DataPastTheDeclaredSizeIsNotUnpacked) {
  // 16 MB of zeros declared as 1,000 bytes; files may grow to 1 MB here, so unpacking far past the
  // declared size shows as a write failure rather than the read failure it is.
  const QByteArray zeros(16 << 20, '\0');
  struct Case {
    const char *what;
    zip_uint16_t encryption;
  } cases[] = {{"plain", ZIP_EM_NONE}, {"AES without CRC", ZIP_EM_AES_128}};
  for (const Case &c : cases) {
    QByteArray zip = libzipArchive(archive(), "bomb.bin", zeros, ZIP_CM_DEFLATE, c.encryption, "pw");
    if (c.encryption != ZIP_EM_NONE) zip = withoutCrc(zip);
    put("test.zip", declaringSize(zip, 1000), base);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1 << 20;
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::int16_t result = extractRequest("bomb.bin", work, c.encryption != ZIP_EM_NONE ? "pw" : "");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(result, ZipErrRead) << c.what;
    EXPECT_TRUE(filesIn(work).isEmpty()) << c.what;
    closeZipLibrary();
  }
}

namespace {

// Two stored entries both named "same.txt", holding "first" and "second".
QByteArray sameNamedArchive(const QString &path) {
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  zip_file_add(z, "same.txt", zip_source_buffer(z, "first", 5, 0), 0);
  zip_file_add(z, "SAME.tx_", zip_source_buffer(z, "second", 6, 0), 0);
  for (zip_uint64_t i = 0; i < 2; ++i) zip_set_file_compression(z, i, ZIP_CM_STORE, 0);
  EXPECT_EQ(zip_close(z), 0);
  QByteArray b = fileBytes(path);
  for (qsizetype at = b.indexOf("SAME.tx_"); at >= 0; at = b.indexOf("SAME.tx_", at)) b.replace(at, 8, "same.txt");
  return b;
}

// The contents of the archive's entries, in order, read with libzip.
QList<QByteArray> entryContents(const QString &path) {
  QList<QByteArray> out;
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    char buf[64];
    const zip_int64_t n = f ? zip_fread(f, buf, sizeof buf) : -1;
    out << (n >= 0 ? QByteArray(buf, int(n)) : QByteArray("<unreadable>"));
    if (f) zip_fclose(f);
  }
  zip_discard(z);
  return out;
}

} // namespace

TEST_F(ZipFixture, RowsAddressTheirOwnEntryWhenNamesRepeat) {
  // Extraction: each row writes its own entry, so the second one is what stays.
  put("test.zip", sameNamedArchive(archive()), base);
  ASSERT_TRUE(listAndExtract());
  EXPECT_EQ(rowNames(), QStringList({"same.txt", "same.txt"}));
  EXPECT_EQ(slurp(work + "/same.txt"), "second");

  // Deleting the second row deletes the second entry.
  ASSERT_TRUE(ListZipIntoBrowser());
  // Both rows bear the same name, so only the row's index can tell which entry is meant; a search
  // by name could take the first.
  browserLists().List1.selectOnly(1);
  EXPECT_TRUE(DeleteSelectedFromZip());
  EXPECT_EQ(entryContents(archive()), QList<QByteArray>{"first"});

  // Saving back the second row replaces the second entry only.
  put("test.zip", sameNamedArchive(archive()), base);
  // The archive was just replaced on disk, so the one kept open is dropped before listing again.
  closeZipLibrary();
  ASSERT_TRUE(ListZipIntoBrowser());
  put("same.txt", "edited", work);
  auto &b = browserLists();
  b.List7.clear();
  // Both rows are copied as they stand, so the second row of List7 addresses the second entry just
  // as in List1.
  b.List7.append(b.List1.row(0));
  b.List7.append(b.List1.row(1));
  b.List7.selectOnly(1);
  b.List1.selectOnly(1); // the selection mirror
  EXPECT_TRUE(SaveEntryChangesToZip());
  EXPECT_EQ(entryContents(archive()), QList<QByteArray>({"first", "edited"}));
}

// Writing a new file over the archive's path would replace the link itself and leave the real
// archive unchanged, so both the link and the contents of its target are checked after each
// change.
TEST_F(ZipFixture, AnArchiveReachedThroughALinkIsWrittenWhereTheLinkLeads) {
  QDir().mkpath(base + "/real");
  const QString real = base + "/real/kept.zip";
  platform::rt().CurrentFileName = "real/kept.zip";
  ASSERT_TRUE(AddMainListToZip({put("a.txt", "a")}));
  platform::rt().CurrentFileName = "test.zip";
  ASSERT_TRUE(QFile::link(real, archive()));
  ASSERT_TRUE(AddMainListToZip({put("b.txt", "b")}));
  EXPECT_TRUE(QFileInfo(archive()).isSymLink());
  EXPECT_EQ(entryContents(real), QList<QByteArray>({"a", "b"}));

  ASSERT_TRUE(ListZipIntoBrowser());
  browserLists().List1.selectOnly(0);
  EXPECT_TRUE(DeleteSelectedFromZip());
  EXPECT_TRUE(QFileInfo(archive()).isSymLink());
  EXPECT_EQ(entryContents(real), QList<QByteArray>{"b"});

  // The last entry goes: the real file becomes the empty archive, the link stays.
  ASSERT_TRUE(ListZipIntoBrowser());
  browserLists().List1.selectOnly(0);
  EXPECT_TRUE(DeleteSelectedFromZip());
  EXPECT_TRUE(QFileInfo(archive()).isSymLink());
  // An archive without entries consists of the end record alone, so its signature comes first in
  // the file. libzip itself would remove the file once no entries are left.
  EXPECT_EQ(fileBytes(real).left(4), QByteArray("PK\x05\x06", 4));

  // A link that leads nowhere is not made into an archive.
  QFile::remove(archive());
  ASSERT_TRUE(QFile::link(base + "/real/missing.zip", archive()));
  // The add must fail without creating the missing target.
  EXPECT_FALSE(AddMainListToZip({put("c.txt", "c")}));
  EXPECT_FALSE(QFile::exists(base + "/real/missing.zip"));
}

// Even the tiny empty archive needs room to be written. When there is none, the old archive has to
// remain byte for byte, with no partial file beside it.
TEST_F(ZipFixture, DeletingTheLastEntryOnAFullDiskKeepsTheArchive) {
  testing_support::SmallDisk disk;
  REQUIRE_SMALL_DISK(disk);
  platform::rt().CurrentFileDir = disk.path();
  ASSERT_TRUE(AddMainListToZip({put("only.txt", sample(3))}));
  const QByteArray before = fileBytes(disk.path() + "/test.zip");
  // Filled only after the archive is written and its bytes are kept for comparison.
  disk.fill();
  ASSERT_TRUE(ListZipIntoBrowser());
  browserLists().List1.selectOnly(0);
  EXPECT_FALSE(DeleteSelectedFromZip());
  EXPECT_EQ(fileBytes(disk.path() + "/test.zip"), before);
  EXPECT_EQ(disk.entries(), QStringList{"test.zip"});
}

// Adding to an archive writes a new one beside it and renames it over the old: the archive keeps its
// mode, and an add that the disk cannot hold leaves the old archive whole and nothing beside it.
TEST_F(ZipFixture, AddsRewriteTheArchiveWholeOrNotAtAll) {
  testing_support::SmallDisk disk(512);
  REQUIRE_SMALL_DISK(disk);
  platform::rt().CurrentFileDir = disk.path();
  const QString zip = disk.path() + "/test.zip";
  ASSERT_TRUE(AddMainListToZip({put("first.txt", sample(3))}));
  ASSERT_EQ(::chmod(QFile::encodeName(zip).constData(), 0640), 0);
  ASSERT_TRUE(AddMainListToZip({put("second.txt", sample(4))}));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(zip).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), (QStringList{"first.txt", "second.txt"}));
  const QByteArray before = fileBytes(zip);
  QByteArray noise(1024 * 1024, 0);
  QRandomGenerator gen(9);
  for (char &c : noise) c = char(gen.generate());
  EXPECT_FALSE(AddMainListToZip({put("noise.bin", noise)}));
  EXPECT_EQ(fileBytes(zip), before);
  EXPECT_EQ(disk.entries(), QStringList{"test.zip"});
}

namespace {

// An archive of many incompressible entries, some in folders, enough to be shared among threads;
// with dupAt >= 0 the entry at dupAt bears the name of entry 0. Returns the entries' contents.
std::vector<std::pair<QByteArray, QByteArray>> writeLargeArchive(const QString &path, const char *password,
                                                                 int dupAt = -1) {
  std::vector<std::pair<QByteArray, QByteArray>> entries;
  // A fixed seed gives the same sizes and contents at each run.
  QRandomGenerator gen(2004);
  for (int i = 0; i < 40; ++i) {
    // Between 100,000 and 299,999 bytes each, so the 40 entries come to at least 4 MB.
    QByteArray data(int(gen.bounded(100000u, 300000u)), Qt::Uninitialized);
    gen.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    // The names rotate through three depths: f0.bin, sub/f1.bin, sub/deep/f2.bin, then f3.bin
    // again, so extraction has to create shared folders.
    const QByteArray name = i == dupAt   ? "DUP.bi_"
                            : i % 3 == 0 ? "f" + QByteArray::number(i) + ".bin"
                            : i % 3 == 1 ? "sub/f" + QByteArray::number(i) + ".bin"
                                         : "sub/deep/f" + QByteArray::number(i) + ".bin";
    entries.push_back({i == 0 && dupAt >= 0 ? "dup.bin" : name, data});
  }
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(z, nullptr);
  // The sources point into the vector's arrays, so it must not change before zip_close.
  for (const auto &[name, data] : entries) {
    const zip_int64_t i =
        zip_file_add(z, name.constData(), zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0), 0);
    EXPECT_GE(i, 0) << name.constData();
    if (password) {
      EXPECT_EQ(zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, password), 0);
    }
  }
  EXPECT_EQ(zip_close(z), 0);
  if (dupAt >= 0) {
    QByteArray b = fileBytes(path);
    for (qsizetype at = b.indexOf("DUP.bi_"); at >= 0; at = b.indexOf("DUP.bi_", at)) b.replace(at, 7, "dup.bin");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    // The returned list gets the name the archive now bears, not the one it was written with.
    entries[std::size_t(dupAt)].first = "dup.bin";
  }
  return entries;
}

} // namespace

TEST_F(ZipFixture, AWrongPasswordThatPassesTheCheckByteIsSaidToBeWrong) {
  for (const QByteArray &data : {QByteArray("b"), sample(3)}) {
    SCOPED_TRACE(data.size());
    closeZipLibrary();
    QFile::remove(archive());
    platform::rt().ArchivePassword = "right";
    ASSERT_TRUE(AddMainListToZip({put("a.txt", data)}));
    // A wrong password that the entry's check byte lets through (one in 256 do).
    QByteArray through;
    int err = 0;
    ZipArchivePtr z(zip_open(QFile::encodeName(archive()).constData(), ZIP_RDONLY, &err));
    ASSERT_TRUE(z);
    for (int k = 0; k < 100000 && through.isEmpty(); ++k) {
      const QByteArray guess = "wrong" + QByteArray::number(k);
      if (ZipFilePtr f(zip_fopen_index_encrypted(z.get(), 0, 0, guess.constData())); f) through = guess;
    }
    ASSERT_FALSE(through.isEmpty());
    EXPECT_EQ(extractRequest("a.txt", work, through), ZipErrPassword);
    EXPECT_FALSE(QFile::exists(work + "/a.txt"));
  }
}

TEST_F(ZipFixture, LargeExtractionsOnSeveralThreadsWriteWhatOneThreadWould) {
  const bool cores = std::thread::hardware_concurrency() > 1;
  struct Case {
    const char *what;
    const char *password; // of the archive
    const char *given;    // at the extraction
    int dupAt;            // an entry bearing the name of entry 0, or -1
    bool shared;          // on several threads
  } cases[] = {
      {"plain", nullptr, "", -1, cores},
      {"with a password", "secret", "secret", -1, cores},
      {"a wrong password", "secret", "wrong", -1, cores},
      {"a name twice, the later stays", nullptr, "", 39, false},
  };
  // Read whole, and a slice of its directory at a time.
  for (const std::uint64_t perSlice : {ziplib::SlicedArchive::entriesPerSlice(), std::uint64_t(7)})
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(perSlice);
    const testing_zip::EntriesPerSlice slices(perSlice);
    closeZipLibrary();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const auto entries = writeLargeArchive(archive(), c.password, c.dupAt);
    put("sub/f1.bin", "an older copy", work);
    platform::rt().ArchivePassword = c.given;
    std::vector<double> steps;
    zipLinks().SetMainProgress = [&](double fr) { steps.push_back(fr); };
    ASSERT_TRUE(ListZipIntoBrowser());
    browserLists().List1.selectOnly(browserLists().List1.count() - 1);
    ExtractAllToOutputDir();
    EXPECT_EQ(lastExtractionThreads() > 1, c.shared);
    // The progress moves once a row, in row order.
    ASSERT_EQ(steps.size(), entries.size());
    for (std::size_t v = 0; v < steps.size(); ++v) EXPECT_DOUBLE_EQ(steps[v], double(v + 1) / double(entries.size()));
    const bool right = std::string(c.password ? c.password : "") == c.given;
    std::map<QByteArray, QByteArray> expected; // the last entry of a name is what stays
    for (const auto &[name, data] : entries) expected[name] = data;
    if (!right) expected = {{"sub/f1.bin", "an older copy"}};
    QStringList found;
    QDirIterator it(work, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(work).relativeFilePath(it.next());
    EXPECT_EQ(found.size(), int(expected.size())) << found.join(' ').toStdString();
    for (const auto &[name, data] : expected)
      EXPECT_TRUE(slurp(work + "/" + QString::fromUtf8(name)) == data) << name.constData();
  }
}

// Which entries still fit depends on how the threads run, so the test does not name them; it
// requires that whatever is there is a complete entry.
TEST_F(ZipFixture, AFullDiskMidwayLeavesOnlyWholeFilesWhateverTheThread) {
  testing_support::SmallDisk disk(3 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
  const auto entries = writeLargeArchive(archive(), nullptr);
  platform::rt().WorkDir = disk.path();
  ASSERT_TRUE(ListZipIntoBrowser());
  browserLists().List1.selectOnly(browserLists().List1.count() - 1);
  ExtractAllToOutputDir();
  EXPECT_EQ(lastExtractionThreads() > 1, std::thread::hardware_concurrency() > 1);
  std::map<QString, QByteArray> expected;
  for (const auto &[name, data] : entries) expected[QString::fromUtf8(name)] = data;
  int whole = 0;
  QDirIterator it(disk.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = QDir(disk.path()).relativeFilePath(it.next());
    // A file that is no entry of the archive, such as a scratch file left behind, ends the test
    // here.
    ASSERT_TRUE(expected.count(file)) << file.toStdString();
    EXPECT_TRUE(slurp(disk.path() + "/" + file) == expected[file]) << file.toStdString() << " is cut";
    ++whole;
  }
  // Some files but not all: this shows that the disk really did fill up midway.
  EXPECT_GT(whole, 0);
  EXPECT_LT(whole, int(entries.size()));
}

// A file the workers cannot read, or a folder where they cannot make their scratch files, leaves
// those files to the archive's own deflating; what was deflated is served whole, and nothing stays.
TEST_F(ZipFixture, PredeflatingLeavesWhatItCannotDoToTheArchive) {
  std::vector<QByteArray> files;
  std::vector<off_t> sizes;
  for (int i = 0; i < 4; ++i) {
    files.push_back(QFile::encodeName(put(QString("f%1.txt").arg(i), sample(i + 1, 60000))));
    sizes.push_back(off_t(QFileInfo(QFile::decodeName(files.back())).size()));
  }
  files.push_back(QFile::encodeName(src + "/gone.txt")); // listed, then removed before the workers ran
  sizes.push_back(off_t(PredeflatedFiles::MinimumTotal));
  files.push_back(QByteArray()); // not readable at all
  sizes.push_back(0);
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(base + "/probe.zip").constData(), ZIP_CREATE, &err);
  ASSERT_NE(z, nullptr);
  for (const QByteArray &password : {QByteArray(), QByteArray("pw")}) {
    PredeflatedFiles here;
    here.deflate(QFile::encodeName(base), files, sizes, 6, password);
    for (std::size_t i = 0; i < files.size(); ++i) {
      zip_source_t *s = here.source(z, i);
      EXPECT_EQ(s != nullptr, i < 4) << i;
      if (!s) continue;
      zip_stat_t st;
      ASSERT_EQ(zip_source_stat(s, &st), 0);
      EXPECT_EQ(st.size, zip_uint64_t(sizes[i]));
      EXPECT_EQ(st.encryption_method, password.isEmpty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE);
      ASSERT_EQ(zip_source_open(s), 0);
      QByteArray data(int(st.comp_size) + 10, 0);
      EXPECT_EQ(zip_source_read(s, data.data(), zip_uint64_t(data.size())), zip_int64_t(st.comp_size));
      zip_source_close(s);
      zip_source_free(s);
    }
    PredeflatedFiles nowhere;
    nowhere.deflate(QFile::encodeName(base + "/no such folder"), files, sizes, 6, password);
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(nowhere.source(z, i), nullptr);
  }
  zip_discard(z);
  EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// Every entry carries its file's mode, on one thread as on many (an add of several MiB).
TEST_F(ZipFixture, EntriesKeepTheirFilesModesWhicheverWayTheyWereAdded) {
  struct Case {
    const char *what;
    int bytes; // of each file
    bool shared;
  } cases[] = {{"a small add", 3000, false}, {"a large add", int(PredeflatedFiles::MinimumTotal / 2), true}};
  const mode_t modes[] = {0644, 0600, 0755, 0444};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.shared && std::thread::hardware_concurrency() < 2) continue;
    QFile::remove(archive());
    closeZipLibrary();
    QStringList files;
    for (const mode_t m : modes) {
      const QString f = put(QString("mode%1.txt").arg(m, 0, 8), sample(int(m), c.bytes / 30).left(c.bytes));
      ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), m), 0);
      files << f;
    }
    ASSERT_TRUE(AddMainListToZip(files));
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive()).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    for (zip_uint64_t i = 0; i < std::size(modes); ++i) {
      zip_uint8_t opsys = 0;
      zip_uint32_t attr = 0;
      ASSERT_EQ(zip_file_get_external_attributes(z, i, 0, &opsys, &attr), 0);
      EXPECT_EQ(opsys, ZIP_OPSYS_UNIX) << zip_get_name(z, i, 0);
      EXPECT_EQ((attr >> 16) & 07777, modes[i]) << zip_get_name(z, i, 0);
      EXPECT_TRUE(S_ISREG(attr >> 16)) << zip_get_name(z, i, 0);
    }
    zip_discard(z);
  }
}
