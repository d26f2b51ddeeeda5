/*
 * Checks PICS files and their thumbnails byte by byte, along with the refusals. Offsets are
 * spelled out as numbers (33 for the header, 300 for a record, 14938 for a BMP, 15238 for both)
 * and not taken from the format's constants, so a change to a constant fails here. The tests of
 * whole files share a fixture with three small inputs of 3, 0 and 802 bytes, made afresh for each
 * test.
 */
#include "archive/pics_file.h"
#include "platform/pics_format.h"
#include "testsupport/file_bytes.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace archive;
using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// Builds an expected record independently of picsRecord; text must not be longer than size.
QByteArray filled(const QByteArray &text, int size = 300) { return text + QByteArray(size - text.size(), '@'); }

// The colour of the BMP's pixel (x, y), y counted from the top.
QColor bmpPixel(const QByteArray &bmp, int x, int y) {
  // Rows are stored bottom up, so y = 60 starts at byte 54 and y = 0 at 54 + 60 * 244 = 14694.
  // Within a pixel the order is blue, green, red, hence red at + 2.
  const int at = 54 + (60 - y) * 244 + x * 3;
  return QColor(quint8(bmp[at + 2]), quint8(bmp[at + 1]), quint8(bmp[at]));
}

class PicsFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    a = dir.filePath("a.jpg");
    // The name contains "^", the character that also separates name and size in a record, and the
    // file lies in a folder that must not appear in the record.
    b = dir.filePath("sub/b^x.gif");
    c = dir.filePath("c.bmp");
    QDir(dir.path()).mkdir("sub");
    ASSERT_TRUE(writeFileBytes(a, "AAA"));
    // An empty file must still get a record, though it adds no bytes to the pictures.
    ASSERT_TRUE(writeFileBytes(b, ""));
    ASSERT_TRUE(writeFileBytes(c, std::string(802, 'c')));
  }
  QTemporaryDir dir;
  QString a, b, c;
  const QStringList names{"a.jpg", "b^x.gif", "c.bmp"};
};

} // namespace

TEST(PicsThumbnail, DrawingSideRoundsHalfToEven) {
  // w and h are the picture's sides, dw and dh the expected drawing. The exact halves are what
  // tells this rounding from the usual one: 2.5 has to give 2, but 3.5 gives 4.
  struct Case {
    int w, h, dw, dh;
  } cases[] = {
      {400, 300, 100, 75}, {300, 400, 60, 80}, {100, 100, 100, 100}, {200, 1, 100, 0},    // 0.5 -> 0
      {200, 3, 100, 2},                                                                   // 1.5 -> 2
      {200, 5, 100, 2},                                                                   // 2.5 -> 2
      {200, 7, 100, 4},                                                                   // 3.5 -> 4
      {1, 160, 0, 80},     {3, 160, 2, 80},    {5, 160, 2, 80},      {641, 480, 100, 75}, // 74.88 -> 75
      {0, 10, 0, 0},
  };
  for (const Case &k : cases) EXPECT_EQ(picsDrawingSize(k.w, k.h), QSize(k.dw, k.dh)) << k.w << "x" << k.h;
}

TEST(PicsThumbnail, BmpHeaderAndRowsAreByteExact) {
  const QByteArray bmp = blankPicsThumbnail();
  ASSERT_EQ(bmp.size(), 14938);
  // Read lowest byte first: 5a3a is 14938 for the whole file, 36 is 54 where the rows start, 28 is
  // 40 for the second header, 51 and 3d are 81 and 61, and 243a is 14884 for the rows.
  const QByteArray head = QByteArray::fromHex("424d5a3a000000000000360000002800000051000000" // file header, sizes
                                              "3d0000000100180000000000243a0000"             // 81 x 61, 24 bits
                                              "00000000000000000000000000000000");
  EXPECT_EQ(bmp.left(54).toHex().toStdString(), head.toHex().toStdString());
  // 81 pixels fill bytes 0 to 242 of a row, so byte 243 is the padding.
  for (int row = 0; row < 61; ++row) EXPECT_EQ(bmp[54 + row * 244 + 243], '\0') << row;
  EXPECT_EQ(bmpPixel(bmp, 40, 30), QColor(Qt::white));
}

TEST(PicsThumbnail, LandscapeIsCutAtTheCanvasAndPortraitLeavesBackground) {
  QTemporaryDir dir;
  // 400 x 300: left half red, right half blue; drawn 100 x 75, the canvas keeps 81 x 61 of it.
  QImage wide(400, 300, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 200; ++x) wide.setPixel(x, y, qRgb(255, 0, 0));
  ASSERT_TRUE(wide.save(dir.filePath("wide.png")));
  const QByteArray w = makePicsThumbnail(dir.filePath("wide.png"));
  ASSERT_EQ(w.size(), 14938);
  // Drawn at a quarter of its size, the picture changes colour at column 50. Columns 10 and 70 lie
  // well away from that edge, where smooth scaling may mix the two colours.
  EXPECT_EQ(bmpPixel(w, 10, 10), QColor(Qt::red));
  EXPECT_EQ(bmpPixel(w, 70, 60), QColor(Qt::blue));

  // 300 x 400 green: drawn 60 x 80, columns from 60 stay white.
  QImage tall(300, 400, QImage::Format_RGB32);
  tall.fill(Qt::green);
  ASSERT_TRUE(tall.save(dir.filePath("tall.bmp")));
  const QByteArray t = makePicsThumbnail(dir.filePath("tall.bmp"));
  EXPECT_EQ(bmpPixel(t, 30, 60), QColor(Qt::green));
  // Column 59 is the last of the drawing and column 60 the first of the background, so these two
  // checks pin down its width.
  EXPECT_EQ(bmpPixel(t, 59, 0), QColor(Qt::green));
  EXPECT_EQ(bmpPixel(t, 60, 0), QColor(Qt::white));
  EXPECT_EQ(bmpPixel(t, 80, 60), QColor(Qt::white));

  // Not a picture, or no file: a blank thumbnail made in memory.
  ASSERT_TRUE(writeFileBytes(dir.filePath("bad.jpg"), "not a picture"));
  // Comparing with the whole blank thumbnail also shows that a failed read leaves no partly drawn
  // canvas.
  EXPECT_EQ(makePicsThumbnail(dir.filePath("bad.jpg")), blankPicsThumbnail());
  EXPECT_EQ(makePicsThumbnail(dir.filePath("missing.jpg")), blankPicsThumbnail());
}

TEST(PicsRecords, FillToThreeHundredWithAtLeastTwoAt) {
  EXPECT_EQ(picsRecord("a.jpg", 3), filled("Happya.jpg^3"));
  EXPECT_EQ(picsRecord("", 0), filled("Happy^0"));
  // The longest name that fits with a one-digit size: 5 bytes of "Happy", 291 of name and 2 of
  // "^7" make 298, which leaves two "@". One more letter must be refused.
  const QByteArray fits(298 - 5 - 2, 'n');
  EXPECT_EQ(picsRecord(fits, 7).right(2), "@@");
  EXPECT_TRUE(picsRecord(fits + "n", 7).isEmpty());
  // 255 bytes of name and 9 of "!R29!" and ".bmp", with a size of 11 digits, make 5 + 264 + 1 + 11
  // = 281, still under the limit of 298.
  EXPECT_EQ(picsRecord(QByteArray(255 + 9, 'n'), 99999999999LL).size(), 300); // the longest name fits
}

TEST_F(PicsFiles, WithoutThumbnailsPicturesThenRecordsInReverse) {
  const QString out = dir.filePath("set.pics");
  std::vector<double> overall;
  const PicsWriteResult r =
      writePicsFile(out, {a, b, c}, names, false, {}, {[&](double f) { overall.push_back(f); }, {}, {}, {}});
  ASSERT_EQ(r.error, PicsWriteError::None);
  // The pictures stand in list order and the records in reverse. The empty b^x.gif shows up only
  // as a record.
  const QByteArray expected = QByteArray("PICS_1.1.03.xyz:TAMRELLPICSTAGXX:") + "AAA" + QByteArray(802, 'c') +
                              filled("Happyc.bmp^802") + filled("Happyb^x.gif^0") + filled("Happya.jpg^3");
  EXPECT_EQ(readFileBytes(out), expected);
  // Exact comparison of doubles works here because both sides are the result of the same
  // divisions.
  EXPECT_EQ(overall, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
}

TEST_F(PicsFiles, WithThumbnailsRecordAndBmpPerPictureThenThePictures) {
  QImage red(4, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(a, "PNG")); // content, not the name, decides the format
  const qint64 aSize = QFileInfo(a).size();
  QTemporaryDir thumbs;
  const QString out = dir.filePath("set.pics");
  ASSERT_EQ(writePicsFile(out, {a, b, c}, names, true, thumbs.path()).error, PicsWriteError::None);
  const QByteArray file = readFileBytes(out);
  // Header, three index entries and the pictures' bytes; nothing else may be in the file.
  ASSERT_EQ(file.size(), 33 + 3 * 15238 + aSize + 802);
  EXPECT_EQ(file.left(33), "PICS_1.1.03.abc:TAMRELLPICSTAGXX:");
  EXPECT_EQ(file.mid(33, 300), filled("Happy!R29!a.jpg.bmp^" + QByteArray::number(aSize)));
  EXPECT_EQ(file.mid(33 + 15238, 300), filled("Happy!R29!b^x.gif.bmp^0"));
  EXPECT_EQ(file.mid(33 + 2 * 15238, 300), filled("Happy!R29!c.bmp.bmp^802"));
  const QByteArray firstThumb = file.mid(333, 14938);
  // The drawing covers rows 0 to 49, so row 20 is red and row 50 is the first white one.
  EXPECT_EQ(bmpPixel(firstThumb, 50, 20), QColor(Qt::red)); // 4 x 2 drawn 100 x 50
  EXPECT_EQ(bmpPixel(firstThumb, 50, 50), QColor(Qt::white));
  EXPECT_EQ(file.mid(333 + 15238, 14938), blankPicsThumbnail()); // 0 bytes: no picture
  // Behind the index the pictures follow in list order, the empty one between them adding nothing.
  EXPECT_EQ(file.mid(33 + 3 * 15238), readFileBytes(a) + QByteArray(802, 'c'));
  EXPECT_EQ(readFileBytes(thumbs.filePath("!R29!a.jpg.bmp")), firstThumb);
  EXPECT_EQ(readFileBytes(thumbs.filePath("!R29!c.bmp.bmp")).size(), 14938);
}

TEST_F(PicsFiles, OnePictureReachesTheWholeBar) {
  std::vector<double> overall;
  ASSERT_EQ(writePicsFile(dir.filePath("one.pics"), {a}, {"a.jpg"}, false, {},
                          {[&](double f) { overall.push_back(f); }, {}, {}, {}})
                .error,
            PicsWriteError::None);
  // A single step straight to 1.0: the bar moves when a picture is finished, so it is full after
  // the last.
  EXPECT_EQ(overall, std::vector<double>{1.0});
}

TEST_F(PicsFiles, ManyThumbnailsInParallelKeepTheirOrder) {
  QStringList paths, stored;
  for (int i = 0; i < 40; ++i) {
    // Each picture has its own width and colour, so thumbnails that changed places would differ
    // from the expected ones.
    QImage img(30 + i, 20, QImage::Format_RGB32);
    img.fill(QColor(i * 6, 255 - i * 6, 0));
    const QString p = dir.filePath(QString("p%1.png").arg(i));
    ASSERT_TRUE(img.save(p));
    paths << p;
    stored << QString("p%1.png").arg(i);
  }
  const QString out = dir.filePath("many.pics");
  ASSERT_EQ(writePicsFile(out, paths, stored, true).error, PicsWriteError::None);
  const QByteArray file = readFileBytes(out);
  for (int i = 0; i < 40; ++i) {
    const qint64 at = 33 + qint64(i) * 15238;
    EXPECT_TRUE(file.mid(at, 300).startsWith("Happy!R29!p" + QByteArray::number(i) + ".png.bmp^")) << i;
    // The expected thumbnail is made here one at a time, so the workers' results are held against
    // those of a plain call.
    EXPECT_EQ(file.mid(at + 300, 14938), makePicsThumbnail(paths[i])) << i;
  }
}

TEST_F(PicsFiles, RefusalsLeaveNoOutput) {
  const QString out = dir.filePath("bad.pics");
  EXPECT_EQ(writePicsFile(out, {a, dir.filePath("gone.jpg")}, {"a.jpg", "gone.jpg"}, false).error,
            PicsWriteError::Unreadable);
  // A folder exists and can be read but is not a regular file.
  EXPECT_EQ(writePicsFile(out, {a, dir.path()}, {"a.jpg", "x"}, true).error, PicsWriteError::Unreadable);
  // 300 letters exceed the 298 bytes of text a record can take, even before the mark and the size
  // are added.
  EXPECT_EQ(writePicsFile(out, {a}, {QString(300, 'n')}, false).error, PicsWriteError::NameTooLong);
  EXPECT_EQ(writePicsFile(out, {}, {}, false).error, PicsWriteError::NoPictures);
  QStringList many, manyNames;
  // The same 3-byte file is listed 10000 times, as names and paths need not differ. The comma
  // keeps both lists growing in step.
  for (int i = 0; i < 10000; ++i) many << a, manyNames << "a.jpg";
  EXPECT_EQ(writePicsFile(out, many, manyNames, false).error, PicsWriteError::TooManyPictures);
  EXPECT_FALSE(QFile::exists(out));
  // One entry less in both lists, as lists of unequal length would be refused for another reason.
  many.removeLast(), manyNames.removeLast();
  EXPECT_EQ(writePicsFile(out, many, manyNames, false).error, PicsWriteError::None); // 9999 fit
}

TEST_F(PicsFiles, AnExistingFileIsWrittenAfresh) {
  const QString out = dir.filePath("old.pics");
  ASSERT_TRUE(writeFileBytes(out, "Z"));
  ASSERT_EQ(writePicsFile(out, {a}, {"a.jpg"}, false).error, PicsWriteError::None);
  EXPECT_TRUE(readFileBytes(out).startsWith("PICS_"));
  // 33 of header, 3 of picture and 300 of record: nothing of the old content is left, in front or
  // behind.
  EXPECT_EQ(readFileBytes(out).size(), 33 + 3 + 300);
}
