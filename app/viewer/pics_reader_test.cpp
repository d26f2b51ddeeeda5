/*
 * Builds PICS sets in memory, byte by byte, and runs them through the parser, the reader and the
 * extraction, then through the viewer's own opening. The two set builders mirror the two layouts
 * the reader knows, so a change to the order of blocks or records has to be made on both sides.
 * Well-formed sets must come back byte for byte and in record order; crafted ones must be refused
 * before a file is written. The tests on the fixture share its home folder and the viewer's
 * temporary folder, so what an earlier step leaves there counts in the next.
 */
#include "viewer/pics_reader.h"

#include "platform/pics_format.h"
#include "testsupport/file_bytes.h"
#include "viewer/viewer_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using testing_support::readFileBytes;
using viewer::PicsStatus;
namespace pics = platform::pics;

// The fill brings the record to its full size, which the reader relies on to step from one to the
// next. Padding does not shorten, so name and size together must fit in a record.
QByteArray record(const QByteArray &name, qint64 size) {
  QByteArray r = "Happy" + name + "^" + QByteArray::number(size);
  return r.leftJustified(pics::RecordSize, '@');
}

// A thumbnail block whose bytes tell which picture it belongs to.
QByteArray thumbnailOf(int k) { return QByteArray(pics::ThumbnailBmpSize, char('A' + k)); }

// The picture's size is not kept apart: the builders take it from bytes, so a set is consistent
// until a test alters it.
struct Picture {
  QByteArray name;
  QByteArray bytes;
};

// Pictures go in order but their records in reverse, because the reader walks back from the end of
// the file: its record 1 is the last one stored and must belong to the first picture.
QByteArray xyzSet(const std::vector<Picture> &pictures) {
  QByteArray set = pics::HeaderWithoutThumbnails;
  for (const Picture &p : pictures) set += p.bytes;
  for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) set += record(p->name, p->bytes.size());
  return set;
}

// Each record is followed at once by its thumbnail, and the pictures come after the last block.
// The size in the record is the picture's, not the thumbnail's, whose size is fixed.
QByteArray abcSet(const std::vector<Picture> &pictures) {
  QByteArray set = pics::HeaderWithThumbnails;
  for (size_t k = 0; k < pictures.size(); ++k)
    set += record("!R29!" + pictures[k].name + ".bmp", pictures[k].bytes.size()) + thumbnailOf(int(k));
  for (const Picture &p : pictures) set += p.bytes;
  return set;
}

// The three cover a name with a caret of its own, a picture of no bytes, whose successor starts at
// the same offset, and one much longer than a record.
const std::vector<Picture> threePictures = {
    {"a.jpg", QByteArray(1234, 'a')}, {"x^y.jpg", QByteArray()}, {"c.jpg", QByteArray(70000, 'c')}};

class PicsReaderTest : public viewer_testing::ViewerTest {
protected:
  // Sets written under the same name replace one another, and they lie in a folder of their own,
  // so a stray file beside them shows up.
  QString setFile(const QByteArray &bytes, const QString &name = "set.pics") {
    return home.write("sets/" + name, bytes);
  }
  QString temp() const { return platform::rt().TempDir; }
};

TEST(PicsRecord, SplitsAtTheLastCaretAndReadsAtMost298Bytes) {
  const auto r = viewer::parsePicsRecord(record("x^y.jpg", 42).left(299));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "x^y.jpg");
  EXPECT_EQ(r->size, 42);
  // Content that reaches into the 299th byte: that byte is never part of it.
  const QByteArray longer = "Happy" + QByteArray(288, 'n') + "^12345" + "9";
  // The mark, the name and the caret take 5 + 288 + 1 = 294 bytes, so the digits 12345 fill bytes
  // 295 to 299. The parser stops at byte 298 and is left with 1234.
  ASSERT_EQ(longer.size(), 300);
  const auto cut = viewer::parsePicsRecord(QByteArrayView(longer).first(299));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size, 1234);
  // In turn: a wrong mark, no caret, a letter in the size, and no size at all. In the last one the
  // caret is the final character, where the search for it does not look, so it counts as missing.
  for (const QByteArray &bad :
       {record("a.jpg", 1).replace("Happy", "Sappy"), QByteArray("Happya.jpg12").leftJustified(299, '@'),
        QByteArray("Happya.jpg^1x").leftJustified(299, '@'), QByteArray("Happya.jpg^").leftJustified(299, '@')})
    EXPECT_FALSE(viewer::parsePicsRecord(bad.left(299))) << bad.left(20).constData();
}

TEST_F(PicsReaderTest, BothLayoutsExtractEveryPieceByteForByteInRecordOrder) {
  for (bool thumbnails : {false, true}) {
    SCOPED_TRACE(thumbnails ? "abc" : "xyz");
    // Emptied for each layout, so that files from the first round cannot pass for those of the
    // second.
    QDir(temp()).removeRecursively();
    QDir().mkpath(temp());
    const QString path = setFile(thumbnails ? abcSet(threePictures) : xyzSet(threePictures));
    const viewer::PicsContents set = viewer::readPicsContents(path);
    ASSERT_EQ(set.status, PicsStatus::Readable) << set.damage.toStdString();
    EXPECT_EQ(set.picsMode, thumbnails ? 2 : 1);
    // Starts at a value no count can have, which proves that the call sets it.
    int failed = -1;
    const QStringList names = viewer::extractPicsPieces(path, set, temp(), &failed);
    EXPECT_EQ(failed, 0);
    QStringList expected;
    if (thumbnails)
      expected << "!R29!a.jpg.bmp"
               << "!R29!x^y.jpg.bmp"
               << "!R29!c.jpg.bmp";
    expected << "a.jpg"
             << "x^y.jpg"
             << "c.jpg";
    EXPECT_EQ(names, expected);
    for (size_t k = 0; k < threePictures.size(); ++k) {
      EXPECT_EQ(readFileBytes(temp() + '/' + threePictures[k].name), threePictures[k].bytes);
      if (thumbnails) {
        EXPECT_EQ(readFileBytes(temp() + "/!R29!" + threePictures[k].name + ".bmp"), thumbnailOf(int(k)));
      }
    }
    EXPECT_TRUE(QFileInfo::exists(temp() + "/x^y.jpg")); // a 0-byte picture is an empty file
  }
}

// Pieces are written on several threads: of pictures sharing a name, the last in the set stays.
TEST_F(PicsReaderTest, OfPicturesSharingANameTheLastStays) {
  // Sixty pieces allow up to four threads (60 / 8 = 7, capped at 4). Seven names recur, and the
  // sizes 1000 to 1059 all differ, so the file that stays tells which piece wrote it.
  std::vector<Picture> pictures;
  for (int k = 0; k < 60; ++k)
    pictures.push_back({"p" + QByteArray::number(k % 7) + ".jpg", QByteArray(1000 + k, char('A' + k % 26))});
  const QString path = setFile(xyzSet(pictures));
  const viewer::PicsContents set = viewer::readPicsContents(path);
  ASSERT_EQ(set.status, PicsStatus::Readable) << set.damage.toStdString();
  int failed = -1;
  const QStringList names = viewer::extractPicsPieces(path, set, temp(), &failed);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(names.size(), 60);
  for (int k = 0; k < 60; ++k) EXPECT_EQ(names[k], QString::fromLatin1(pictures[size_t(k)].name));
  // Pictures 53 to 59 are the last seven and carry each of the seven names once, from p4 through
  // p6 and p0 to p3.
  for (int k = 53; k < 60; ++k)
    EXPECT_EQ(readFileBytes(temp() + '/' + pictures[size_t(k)].name), pictures[size_t(k)].bytes);
  EXPECT_EQ(QDir(temp()).entryList(QDir::Files).size(), 7);
}

TEST_F(PicsReaderTest, PictureBytesThatLookLikeARecordAreNotTakenForOne) {
  // The first picture after the "abc" blocks, and the last one before the "xyz" records, begin
  // with a record's mark at the place where the next record would be.
  const std::vector<Picture> pictures = {{"one.txt", record("evil.jpg", 5)}, {"two.txt", record("evil.jpg", 5)}};
  // Each picture is as long as a record, 300 bytes. After two records the header, the index and 2
  // x 300 picture bytes make up the whole file, so the scan stops before it reaches the false
  // mark.
  for (const QByteArray &bytes : {abcSet(pictures), xyzSet(pictures)}) {
    const viewer::PicsContents set = viewer::readPicsContents(setFile(bytes));
    ASSERT_EQ(set.status, PicsStatus::Readable) << set.damage.toStdString();
    ASSERT_EQ(set.pictures.size(), 2u);
    EXPECT_EQ(set.pictures[0].name, "one.txt");
    EXPECT_EQ(set.pictures[1].name, "two.txt");
  }
}

TEST_F(PicsReaderTest, CraftedSetsAreTurnedAwayAndWriteNothing) {
  QByteArray truncatedAbc = abcSet(threePictures);
  // Ends the file 100 bytes into the second block, too early for a complete record there.
  truncatedAbc.truncate(pics::HeaderSize + pics::AbcEntrySize + 100);
  QByteArray manyRecords = pics::HeaderWithoutThumbnails;
  // Pictures of no bytes leave the count as the only thing wrong. With one record beyond the
  // limit, the sizes do not add up to the file at the limit itself, so the scan goes on to the
  // record that is refused.
  for (int k = 0; k < pics::MaxPictures + 1; ++k) manyRecords += record(QByteArray::number(k) + ".jpg", 0);
  QByteArray nonDigits = xyzSet({{"a.jpg", "aaaa"}});
  nonDigits.replace("^4@", "^4x");
  const struct {
    const char *what;
    QByteArray bytes;
    PicsStatus status;
  } cases[] = {
      {"not a set", "GIF89a and so on, long enough for a header.....", PicsStatus::NotPics},
      {"short", "PIC", PicsStatus::NotPics},
      {"other layout", QByteArray("PICS_1.1.03.qqq:TAMRELLPICSTAGXX:") + record("a.jpg", 0), PicsStatus::OtherLayout},
      {"header only", pics::HeaderWithoutThumbnails, PicsStatus::Damaged},
      {"folder up", xyzSet({{"../outside.jpg", "x"}}), PicsStatus::Damaged},
      {"sub-folder", xyzSet({{"sub/inside.jpg", "x"}}), PicsStatus::Damaged},
      {"backslash folder", xyzSet({{"..\\outside.jpg", "x"}}), PicsStatus::Damaged},
      {"dot dot", xyzSet({{"..", "x"}}), PicsStatus::Damaged},
      {"absolute", xyzSet({{"/tmp/outside.jpg", "x"}}), PicsStatus::Damaged},
      {"abc without the thumbnail form",
       [] {
         // The replacement is as long as the text it replaces, 14 characters, so record and
         // thumbnail stay in place and just the form of the name is wrong.
         QByteArray s = abcSet({{"a.jpg", "x"}});
         return s.replace("!R29!a.jpg.bmp", "a.jpg.bmp.....");
       }(),
       PicsStatus::Damaged},
      {"abc folder up", abcSet({{"../outside.jpg", "x"}}), PicsStatus::Damaged},
      {"abc empty inner name", abcSet({{"", "x"}}), PicsStatus::Damaged},
      {"size past the end",
       [] {
         // The record now claims 999 bytes where the set holds 4; its length is unchanged.
         QByteArray s = xyzSet({{"a.jpg", "aaaa"}});
         return s.replace("^4@@", "^999");
       }(),
       PicsStatus::Damaged},
      {"abc size past the end",
       [] {
         // If the thumbnail makes the file longer than 999 bytes, the check during the scan lets
         // this size through, and the later one against the 4 bytes of picture data left must
         // catch it.
         QByteArray s = abcSet({{"a.jpg", "aaaa"}});
         return s.replace("^4@@", "^999");
       }(),
       PicsStatus::Damaged},
      {"truncated thumbnail", truncatedAbc, PicsStatus::Damaged},
      {"size not a number", nonDigits, PicsStatus::Damaged},
      {"no caret",
       [] {
         QByteArray s = xyzSet({{"a.jpg", "aaaa"}});
         return s.replace("a.jpg^4", "a.jpg_4");
       }(),
       PicsStatus::Damaged},
      {"too many records", manyRecords, PicsStatus::Damaged},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = setFile(c.bytes);
    EXPECT_EQ(viewer::readPicsContents(path).status, c.status);
    testing_support::ScriptedDialogs dialogs;
    // A set of another layout has no message scripted here.
    if (c.status == PicsStatus::NotPics)
      dialogs.expect("This is not a valid PICS file: it does not hold its pictures in the multiple image PICS format.");
    if (c.status == PicsStatus::Damaged) dialogs.expect("is damaged");
    viewer::OpenPicsFile(path);
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(viewer::vs().PicsMode, viewer::PicsFolders);
    EXPECT_TRUE(QDir(temp()).isEmpty());
    // Names that climb out of a folder would leave a file here or in the home folder.
    EXPECT_EQ(QDir(home.path() + "/sets").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"set.pics"});
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/outside.jpg"));
    EXPECT_FALSE(tittwo::loaded());
  }
  EXPECT_EQ(viewer::readPicsContents(home.path() + "/missing.pics").status, PicsStatus::Unreadable);
}

TEST_F(PicsReaderTest, OpeningShowsTheSetInTheStripAndASecondSetReplacesTheFirst) {
  const QString first = setFile(abcSet(threePictures), "first.pics");
  viewer::OpenPicsFile(first);
  EXPECT_EQ(viewer::vs().PicsMode, viewer::PicsThumbnails);
  EXPECT_EQ(frameList(),
            QStringList({"!R29!a.jpg.bmp", "!R29!x^y.jpg.bmp", "!R29!c.jpg.bmp", "a.jpg", "x^y.jpg", "c.jpg"}));
  ASSERT_TRUE(tittwo::loaded());
  EXPECT_EQ(tittwo::loaded()->entries1(),
            QStringList({temp() + "/!R29!a.jpg.bmp", temp() + "/!R29!x^y.jpg.bmp", temp() + "/!R29!c.jpg.bmp"}));
  // Compared by its canonical path, so a temporary folder reached through a link still matches.
  EXPECT_EQ(QDir::currentPath(), QDir(temp()).canonicalPath());

  // A second set while the strip shows the first: only the second is listed, shown and on disk.
  const QString second = setFile(xyzSet({{"d.jpg", "dd"}, {"e.jpg", "eee"}}), "second.pics");
  viewer::OpenPicsFile(second);
  EXPECT_EQ(viewer::vs().PicsMode, viewer::PicsPictures);
  EXPECT_EQ(frameList(), QStringList({"d.jpg", "e.jpg"}));
  EXPECT_EQ(tittwo::loaded()->entries1(), QStringList({temp() + "/d.jpg", temp() + "/e.jpg"}));
  EXPECT_EQ(QDir(temp()).entryList(QDir::Files, QDir::Name), QStringList({"d.jpg", "e.jpg"}));

  // A damaged set changes nothing of what is shown.
  {
    // Lives for this block alone, so the message has to come from this one opening.
    testing_support::ScriptedDialogs dialogs;
    dialogs.expect("is damaged");
    viewer::OpenPicsFile(setFile(xyzSet({{"../x.jpg", "x"}}), "bad.pics"));
  }
  EXPECT_EQ(frameList(), QStringList({"d.jpg", "e.jpg"}));
  EXPECT_EQ(viewer::vs().PicsMode, viewer::PicsPictures);

  // Leaving the set deletes what it extracted.
  viewer::ClearExtractedPictures();
  EXPECT_EQ(viewer::vs().PicsMode, viewer::PicsFolders);
  EXPECT_TRUE(frameList().isEmpty());
  EXPECT_TRUE(QDir(temp()).isEmpty());
}

TEST_F(PicsReaderTest, ASingleExtractedPictureStaysWhenTheSetIsLeft) {
  // Unlike the two-picture set above, which leaves the folder empty, a set of one picture loses
  // its list entry but keeps its file.
  viewer::OpenPicsFile(setFile(xyzSet({{"only.jpg", "o"}})));
  EXPECT_EQ(frameList(), QStringList{"only.jpg"});
  viewer::ClearExtractedPictures();
  EXPECT_TRUE(frameList().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(temp() + "/only.jpg"));
}

TEST_F(PicsReaderTest, ALinkInTheTemporaryFolderIsReplacedNotFollowed) {
  // The link bears the name of the picture to be extracted. Writing through it would change this
  // file, so the extraction has to remove the link first and create the name anew.
  const QString outside = home.write("outside.jpg", "keep");
  ASSERT_TRUE(QFile::link(outside, temp() + "/a.jpg"));
  const QString path = setFile(xyzSet({{"a.jpg", "new"}}));
  const viewer::PicsContents set = viewer::readPicsContents(path);
  EXPECT_EQ(viewer::extractPicsPieces(path, set, temp()), QStringList{"a.jpg"});
  EXPECT_EQ(home.read("outside.jpg"), "keep");
  EXPECT_FALSE(QFileInfo(temp() + "/a.jpg").isSymLink());
  EXPECT_EQ(readFileBytes(temp() + "/a.jpg"), "new");
}

} // namespace
