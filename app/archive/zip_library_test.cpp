#include "archive/zip_layer.h"
#include "archive/zip_library.h"
#include "testsupport/zip_fixture.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <zip.h>

#include <limits>

using namespace archive;
using archive::testing_zip::ZipFixture;

TEST(ZipNames, UnsafeEntryNamesAreRecognised) {
  struct Case {
    const char *name;
    bool safe;
  } cases[] = {
      {"a.txt", true},         {"sub/a.txt", true},      {"sub\\a.txt", true},  {"a..b.txt", true},
      {"..a", true},           {"dir/", true},           {"", false},           {"/etc/passwd", false},
      {"\\share\\x", false},   {"C:x.txt", false},       {"c:\\x.txt", false},  {"..", false},
      {"../x", false},         {"a/../../x", false},     {"a\\..\\x", false},   {"a/..", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(isSafeEntryName(c.name), c.safe) << c.name;
  EXPECT_FALSE(isSafeEntryName(QByteArray("a\0b", 3)));
}

TEST(ZipNames, FileSpecTextsSplitAtBlanksOutsideQuotes) {
  using V = std::vector<QByteArray>;
  EXPECT_EQ(splitFileSpec(R"("a b.txt" "c.txt" )"), V({"a b.txt", "c.txt"}));
  EXPECT_EQ(splitFileSpec("/x/a.txt /y/b.txt"), V({"/x/a.txt", "/y/b.txt"}));
  EXPECT_EQ(splitFileSpec(R"(  "unclosed name)"), V({"unclosed name"}));
  EXPECT_EQ(splitFileSpec(R"("" x)"), V({"x"}));
  EXPECT_TRUE(splitFileSpec("     ").empty());
}

TEST_F(ZipFixture, TextFormRequestsStillWork) {
  const QString a = put("a b.txt", "ab"), c = put("c.txt", "c");
  ZipCommand cmd{};
  ZipStrings zs;
  ZipAux aux;
  InitZipCommand(cmd, zs, aux);
  ASSERT_TRUE(fitText(zs.ArchivePath, archive()));
  ASSERT_TRUE(fitText(zs.FileSpec, ('"' + a + "\" " + c).toUtf8()));
  cmd.FunctionCode = 4;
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
  EXPECT_EQ(dzipVB(cmd, zs, aux), ZipErrNoEntry);
  ASSERT_TRUE(ListZipIntoBrowser());
  EXPECT_EQ(rowNames(), QStringList({"c.txt"}));
}

TEST_F(ZipFixture, NamesTooLongForTheRecordAreListedCutButNeverExtracted) {
  const QByteArray longName = QByteArray(150, 'd') + "/" + QByteArray(150, 'n') + ".txt";
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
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
  EXPECT_EQ(QDir(work + "/" + QString(150, 'd')).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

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
    if (central)
      le16(h, 45);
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
  EXPECT_EQ(browserLists().List1.row(0).section('\t', 1), "2\t5000000000\t100%\thuge.bin");
  EXPECT_EQ(browserLists().Label20.text(), groupedSize(5000000000LL));
  EXPECT_EQ(zipRecords().EntryInfo.UncompressedSize, std::numeric_limits<std::int32_t>::max());
}

TEST_F(ZipFixture, AWorkingFolderThatDoesNotFitExtractsNothing) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", "a")}));
  const QString longWork = base + "/" + QString(140, 'w') + "/" + QString(140, 'w');
  ASSERT_TRUE(QDir().mkpath(longWork));
  platform::rt().WorkDir = longWork;
  listAndExtract();
  EXPECT_TRUE(QDir(longWork).isEmpty());
}
