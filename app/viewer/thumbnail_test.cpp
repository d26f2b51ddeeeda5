/*
 * Writes small single-colour pictures into a temporary home folder and loads them back through the
 * thumbnail loader, checking the size and colour that come out. A table covers the pictures that
 * load in both slot kinds; a hand-made GIF, a blank slot and two unreadable paths follow.
 */
#include "viewer/thumbnail.h"

#include "testsupport/scripted.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace viewer;
using testing_support::TempHome;

namespace {

// The suffix of name picks the file format, so the "scan.tif" case needs a TIFF writer as well as
// a reader.
QString savedPicture(const TempHome &home, const QString &name, QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  const QString path = home.path() + '/' + name;
  EXPECT_TRUE(image.save(path)) << name.toStdString();
  return path;
}

} // namespace

TEST(Thumbnail, StretchedToTheSlotAndNaturalCutToIt) {
  TempHome home;
  const QSize slot(97, 80);
  struct Case {
    const char *name;
    QSize stored;
    SlotKind kind;
    QSize shown;
  } cases[] = {
      {"big.jpg", {2000, 1500}, SlotKind::Stretched, slot},
      {"tall.png", {30, 400}, SlotKind::Stretched, slot}, // proportions are not kept
      {"small.bmp", {10, 10}, SlotKind::Stretched, slot},
      {"scan.tif", {600, 400}, SlotKind::Stretched, slot}, // through the image-formats plugins
      {"logo.png", {32, 32}, SlotKind::Natural, {32, 32}},
      {"wide.png", {300, 40}, SlotKind::Natural, {97, 40}},
  };
  // Natural pictures are cut, not scaled: 300 by 40 in a 97 by 80 slot gives 97 by 40.
  for (const Case &c : cases) {
    const QImage t = loadThumbnail(savedPicture(home, c.name, c.stored, Qt::red), c.kind, slot);
    EXPECT_EQ(t.size(), c.shown) << c.name;
    if (!t.isNull()) {
      // A threshold rather than exact red, because JPEG is lossy.
      EXPECT_GT(qRed(t.pixel(t.width() / 2, t.height() / 2)), 200) << c.name;
    }
  }
  // Qt writes no GIF: one red pixel, by hand.
  const QByteArray gif =
      QByteArray::fromHex("47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401003b");
  const QImage g = loadThumbnail(home.write("red.gif", gif), SlotKind::Stretched, slot);
  ASSERT_EQ(g.size(), slot);
  EXPECT_GT(qRed(g.pixel(5, 5)), 200);
  const QString jpg = savedPicture(home, "blank.jpg", {50, 50}, Qt::red);
  EXPECT_TRUE(loadThumbnail(jpg, SlotKind::Blank, slot).isNull());
  EXPECT_TRUE(loadThumbnail(home.write("broken.jpg", "not a picture"), SlotKind::Stretched, slot).isNull());
  EXPECT_TRUE(loadThumbnail(home.path() + "/missing.jpg", SlotKind::Stretched, slot).isNull());
}
