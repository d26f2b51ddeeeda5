// PICS sets from the writer opened by the viewer: every picture and thumbnail comes back byte for byte.
#include "archive/pics_file.h"
#include "platform/pics_format.h"
#include "testsupport/file_bytes.h"
#include "viewer/viewer_fixture.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using testing_support::readFileBytes;
using testing_support::writeFileBytes;
namespace pics = platform::pics;

using PictureSets = viewer_testing::ViewerTest;

// Writes the same four files into two sets, first without and then with thumbnails, opens each in
// the viewer and compares the extracted files with their sources.
TEST_F(PictureSets, WrittenSetsOpenInTheViewerByteForByte) {
  const QString photos = home.path() + "/photos";
  QDir().mkpath(photos);
  QImage jpeg(160, 90, QImage::Format_RGB32);
  jpeg.fill(Qt::darkCyan);
  // JPEG loses detail, which does not matter here: the files' bytes are compared, not their
  // pixels.
  ASSERT_TRUE(jpeg.save(photos + "/p00.jpg", "JPEG"));
  QImage portrait(30, 70, QImage::Format_RGB32);
  portrait.fill(Qt::red);
  ASSERT_TRUE(portrait.save(photos + "/x^y \xC3\xA9t\xC3\xA9.bmp", "BMP")); // "^", a blank, not ASCII
  // A file of no bytes still has to appear in the list and on disk, and still gets a thumbnail
  // entry.
  ASSERT_TRUE(writeFileBytes(photos + "/empty.gif", ""));
  // Not a picture, and larger than the copying blocks with a tail.
  QByteArray big(3 * 1024 * 1024 + 17, '\0');
  QRandomGenerator rng(7);
  // The fixed seed gives the same bytes on each run. Only whole 32-bit words are filled: 3145745 /
  // 4 gives 786436 words, or 3145744 bytes, and the last byte stays zero.
  rng.fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
  ASSERT_TRUE(writeFileBytes(photos + "/big.jpg", big.toStdString()));

  const QStringList names = {"p00.jpg", "x^y \xC3\xA9t\xC3\xA9.bmp", "empty.gif", "big.jpg"};
  QStringList paths;
  for (const QString &n : names) paths << photos + "/" + n;
  const QString temp = platform::rt().TempDir;

  for (const bool thumbnails : {false, true}) {
    SCOPED_TRACE(thumbnails ? "abc" : "xyz");
    const QString set = home.path() + (thumbnails ? "/abc.pics" : "/xyz.pics");
    const QString thumbnailFolder = home.path() + "/thumbs";
    QDir().mkpath(thumbnailFolder);
    ASSERT_EQ(archive::writePicsFile(set, paths, names, thumbnails, thumbnailFolder).error,
              archive::PicsWriteError::None);
    // Leftover files would upset the count of extracted files below.
    QDir(temp).removeRecursively(); // the callers empty the folder first
    QDir().mkpath(temp);

    viewer::OpenPicsFile(set);
    EXPECT_EQ(viewer::vs().PicsMode, thumbnails ? viewer::PicsThumbnails : viewer::PicsPictures);
    // Thumbnails are listed before the pictures, each group in the order of names: four entries in
    // the first pass, eight in the second.
    QStringList expected;
    if (thumbnails)
      for (const QString &n : names) expected << pics::ThumbnailPrefix + n + pics::ThumbnailSuffix;
    expected += names;
    EXPECT_EQ(frameList(), expected);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files).size(), expected.size());
    for (int i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i].toStdString());
      EXPECT_EQ(readFileBytes(temp + "/" + names[i]), readFileBytes(paths[i]));
      if (!thumbnails) continue;
      const QString thumbnail = pics::ThumbnailPrefix + names[i] + pics::ThumbnailSuffix;
      const QByteArray read = readFileBytes(temp + "/" + thumbnail);
      EXPECT_EQ(read.size(), pics::ThumbnailBmpSize);
      // The extracted thumbnail is checked against a freshly made one and then against the file
      // that the writer left in the thumbnail folder, so all three have to agree.
      EXPECT_EQ(read, archive::makePicsThumbnail(paths[i]));
      EXPECT_EQ(read, readFileBytes(thumbnailFolder + "/" + thumbnail));
    }
    // Clearing has to remove the thumbnails as well as the pictures, leaving the folder empty.
    viewer::ClearExtractedPictures();
    EXPECT_TRUE(QDir(temp).isEmpty());
  }
}

} // namespace
