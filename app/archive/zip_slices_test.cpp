// An archive read a slice of its directory at a time lists, finds and extracts exactly as the same
// archive read whole.
#include "archive/zip_library.h"
#include "archive/zip_records.h"
#include "archive/zip_slices.h"
#include "testsupport/zip_fixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace archive;
using archive::testing_zip::ZipFixture;
using archive::ziplib::SlicedArchive;

namespace {

// Everything the requests say of an archive, and every file the extractions made.
struct Outcome {
  QStringList listed;    // requests 1 and 2, in order
  QStringList byIndex;   // request 7, from the last entry to the first
  QStringList extracted; // the result of each entry of one request 8 by index
  std::int16_t byName = -1;
  QStringList tree; // path, kind and contents of each file made
};

QString describe(std::int16_t result, const ZipEntryInfo &info) {
  if (result != ZipOk) return QString("result %1").arg(result);
  const ZipEntryDetails &e = lastZipEntry();
  return QString("%1|%2|%3|%4|%5|%6|%7")
      .arg(QString::fromUtf8(e.name))
      .arg(e.uncompressedSize)
      .arg(e.compressedSize)
      .arg(e.method)
      .arg(e.encrypted)
      .arg(QString::fromUtf8(readText(info.DateText)))
      .arg(info.EntryFlags);
}

QStringList treeOf(const QString &dir) {
  QStringList out;
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo f(it.next());
    const QString rel = f.filePath().mid(dir.size() + 1);
    if (f.isSymLink()) out << rel + " link";
    else if (f.isDir()) out << rel + "/";
    else {
      QFile file(f.filePath());
      out << rel + " " + (file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : "<unreadable>");
    }
  }
  out.sort();
  return out;
}

// Every request over every entry; extractAll false extracts only those names gives.
Outcome readEverything(const QString &archivePath, const QString &dest, const QByteArray &password,
                       const QByteArray &names, bool extractAll = true) {
  closeZipLibrary();
  QDir(dest).removeRecursively();
  QDir().mkpath(dest + "/all");
  QDir().mkpath(dest + "/named");
  Outcome o;
  UnzipCommand cmd;
  UnzipStrings us;
  ZipEntryInfo info{};
  ZipAux aux;
  InitUnzipCommand(cmd, us, aux);
  EXPECT_TRUE(fitText(us.ArchivePath, archivePath));
  cmd.FunctionCode = 1;
  if (dunzipVB(cmd, us, info, aux) != ZipOk) return o;
  const std::int32_t count = cmd.EntryCount;
  for (std::int32_t i = 0; i <= count; ++i) { // one more than there are
    cmd.FunctionCode = 2;
    o.listed << describe(dunzipVB(cmd, us, info, aux), info);
  }
  for (std::int32_t i = count; i >= -1; --i) {
    cmd.FunctionCode = 7;
    cmd.EntryIndex = i;
    o.byIndex << describe(dunzipVB(cmd, us, info, aux), info);
  }
  ZipEntryIndexes all;
  for (std::int32_t i = 0; extractAll && i < count; ++i) all.push_back(i);
  all.push_back(count); // not there
  const ZipEntryDone done = [&](std::size_t k, std::int16_t r) { o.extracted << QString("%1 %2").arg(k).arg(r); };
  InitUnzipCommand(cmd, us, aux);
  EXPECT_TRUE(fitText(us.ArchivePath, archivePath));
  EXPECT_TRUE(fitText(us.DestinationDir, dest + "/all"));
  if (!password.isEmpty()) {
    cmd.DecryptFlag = -1;
    setText(us.Password, password);
  }
  cmd.FunctionCode = 8;
  dunzipVB(cmd, us, info, aux, &all, &done);
  EXPECT_TRUE(fitText(us.DestinationDir, dest + "/named"));
  setText(us.FileSpec, names);
  o.byName = dunzipVB(cmd, us, info, aux);
  o.tree = treeOf(dest);
  return o;
}

void expectSame(const Outcome &whole, const Outcome &sliced) {
  EXPECT_EQ(sliced.listed, whole.listed);
  EXPECT_EQ(sliced.byIndex, whole.byIndex);
  EXPECT_EQ(sliced.extracted, whole.extracted);
  EXPECT_EQ(sliced.byName, whole.byName);
  EXPECT_EQ(sliced.tree, whole.tree);
}

bool readsSliced(const QString &path) {
  SlicedArchive a;
  return a.open(platform::UniqueFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))) && a.sliced();
}

// Entries of every kind the layer tells apart: stored and deflated, folders, names of one case
// and another, a name that leads out, a link, entries with a comment or an extra field, and,
// with a password, traditional and AES encryption. Near the end, a stored archive: its end record
// lies among the last 64 KiB that libzip reads of a slice, though not among those of the file, where
// the long comment of a later entry keeps it out.
void writeMixedArchive(const QString &path, const char *password) {
  int err = 0;
  zip_t *inner = zip_open(QFile::encodeName(path + ".inner").constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(inner, nullptr);
  zip_file_add(inner, "inner.txt", zip_source_buffer(inner, "inside", 6, 0), 0);
  ASSERT_EQ(zip_close(inner), 0);
  QFile innerFile(path + ".inner");
  ASSERT_TRUE(innerFile.open(QIODevice::ReadOnly));
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  std::vector<QByteArray> keep; // libzip reads the buffers when it closes
  auto add = [&](const QByteArray &name, const QByteArray &data) {
    keep.push_back(data);
    const zip_int64_t i = zip_file_add(z, name.constData(),
                                       zip_source_buffer(z, keep.back().constData(), zip_uint64_t(data.size()), 0), 0);
    EXPECT_GE(i, 0) << name.constData();
    return zip_uint64_t(i);
  };
  for (int i = 0; i < 12; ++i) {
    const zip_uint64_t at = add("dir" + QByteArray::number(i % 3) + "/f" + QByteArray::number(i) + ".txt",
                                QByteArray(20 + 40 * i, char('a' + i)) + QByteArray::number(i));
    zip_set_file_compression(z, at, i % 3 == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    if (password && i % 4 == 1) zip_file_set_encryption(z, at, ZIP_EM_TRAD_PKWARE, password);
    if (password && i % 4 == 3) zip_file_set_encryption(z, at, ZIP_EM_AES_256, password);
  }
  zip_dir_add(z, "empty/", 0);
  add("Mixed.TXT", "upper and lower");
  add("mixed.txt", "lower only");
  add("../evil.txt", "out");
  const zip_uint64_t link = add("link", "/etc/passwd");
  zip_file_set_external_attributes(z, link, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  const zip_uint64_t commented = add("commented.txt", "with a comment");
  zip_file_set_comment(z, commented, "an entry's comment", 18, 0);
  const zip_uint64_t extra = add("extra.txt", "with an extra field");
  zip_file_extra_field_set(z, extra, 0xCAFE, ZIP_EXTRA_FIELD_NEW, reinterpret_cast<const zip_uint8_t *>("1234567"), 7,
                           ZIP_FL_CENTRAL | ZIP_FL_LOCAL);
  add("Dir1/F4.txt", "the name of another entry in other case");
  const zip_uint64_t nested = add("nested.zip", innerFile.readAll());
  zip_set_file_compression(z, nested, ZIP_CM_STORE, 0);
  const QByteArray longComment(65000, 'c');
  const zip_uint64_t far = add("far.txt", "a long comment");
  zip_file_set_comment(z, far, longComment.constData(), zip_uint16_t(longComment.size()), 0);
  add("last.txt", "the last entry");
  zip_set_archive_comment(z, "the archive's comment", 21);
  ASSERT_EQ(zip_close(z), 0);
}

} // namespace

TEST_F(ZipFixture, ArchivesReadASliceAtATimeAnswerAsWhenReadWhole) {
  for (const char *password : {static_cast<const char *>(nullptr), "pw"}) {
    SCOPED_TRACE(password ? "with a password" : "without");
    writeMixedArchive(archive(), password);
    const QByteArray names = R"("MIXED.txt" "mixed.txt" "dir2/f11.txt" "DIR0/F0.TXT" "DIR1/F4.TXT" "nothere" "link")";
    const Outcome whole = readEverything(archive(), work + "/whole", password ? "pw" : "", names);
    EXPECT_FALSE(readsSliced(archive()));
    ASSERT_GT(whole.listed.size(), 15);
    for (const std::uint64_t perSlice : {1, 2, 7}) {
      SCOPED_TRACE(perSlice);
      const testing_zip::EntriesPerSlice slices(perSlice);
      EXPECT_TRUE(readsSliced(archive()));
      expectSame(whole, readEverything(archive(), work + "/sliced", password ? "pw" : "", names));
    }
  }
}

TEST_F(ZipFixture, AnArchiveOfMoreEntriesThanItsEndRecordCountsIsReadInSlices) {
  // Beyond 65,535 entries libzip writes a ZIP64 end record.
  constexpr int Entries = 70000;
  {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    std::vector<QByteArray> names(Entries);
    for (int i = 0; i < Entries; ++i) {
      names[std::size_t(i)] = "d" + QByteArray::number(i / 1000) + "/e" + QByteArray::number(i);
      const QByteArray &n = names[std::size_t(i)];
      ASSERT_GE(zip_file_add(z, n.constData(), zip_source_buffer(z, n.constData(), zip_uint64_t(n.size()), 0), 0), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
  }
  const QByteArray names = R"("d69/e69999" "D0/E0" "d30/e30000")";
  Outcome whole;
  {
    const testing_zip::EntriesPerSlice slices(Entries);
    EXPECT_FALSE(readsSliced(archive()));
    whole = readEverything(archive(), work + "/whole", "", names, false);
  }
  ASSERT_EQ(whole.listed.size(), Entries + 1);
  EXPECT_EQ(whole.byName, ZipOk);
  const testing_zip::EntriesPerSlice slices(30000);
  EXPECT_TRUE(readsSliced(archive()));
  expectSame(whole, readEverything(archive(), work + "/sliced", "", names, false));
}

TEST_F(ZipFixture, ASliceLibzipRefusesCostsOnlyItsOwnEntries) {
  {
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const char *n : {"e0", "e1", "e2", "e3", "e4", "e5"}) zip_file_add(z, n, zip_source_buffer(z, n, 2, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  // Entry 3's compressed size says that a ZIP64 field gives it, and there is none: libzip refuses
  // the directory it stands in, while the walk, which looks at no sizes, takes it.
  QFile f(archive());
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  qsizetype at = -1;
  for (int k = 0; k <= 3; ++k) at = bytes.indexOf(QByteArray("PK\x01\x02", 4), at + 1);
  ASSERT_GT(at, 0);
  bytes.replace(at + 20, 4, QByteArray(4, '\xff'));
  ASSERT_TRUE(f.seek(0) && f.write(bytes) == bytes.size());
  f.close();

  UnzipCommand cmd;
  UnzipStrings us;
  ZipEntryInfo info{};
  ZipAux aux;
  InitUnzipCommand(cmd, us, aux);
  ASSERT_TRUE(fitText(us.ArchivePath, archive()));
  cmd.FunctionCode = 1;
  EXPECT_EQ(dunzipVB(cmd, us, info, aux), ZipErrOpen) << "read whole";

  const testing_zip::EntriesPerSlice slices(2);
  closeZipLibrary();
  ASSERT_EQ(dunzipVB(cmd, us, info, aux), ZipOk);
  EXPECT_EQ(cmd.EntryCount, 6);
  QStringList listed;
  for (int i = 0; i < 6; ++i) {
    cmd.FunctionCode = 2;
    listed << describe(dunzipVB(cmd, us, info, aux), info).section('|', 0, 0);
  }
  EXPECT_EQ(listed, (QStringList{"e0", "e1", "result 7", "result 7", "e4", "e5"}));
  const Outcome o = readEverything(archive(), work + "/out", "", R"("e2" "e5")");
  EXPECT_EQ(o.extracted, (QStringList{"0 0", "1 0", "2 7", "3 7", "4 0", "5 0", "6 3"}));
  EXPECT_EQ(o.byName, ZipErrNoEntry); // e2's slice cannot be searched
  EXPECT_EQ(o.tree, (QStringList{"all/", "all/e0 6530", "all/e1 6531", "all/e4 6534", "all/e5 6535", "named/",
                                 "named/e5 6535"}));
}
