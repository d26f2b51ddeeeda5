/*
 * Works out sizes and positions for picture windows from its arguments alone, without touching a
 * window. Zooming yields a wanted size, which boundedShownSize fits to a limit; window geometry is
 * in twips and the scroll layout in pixels, with tpp, twips per pixel, converting between them. A
 * separate path test tells whether a picture lies in the temporary folder.
 */
#include "viewer/picture_rules.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace viewer {

// Entry 0 is a filler, so that a level indexes the table directly; level 7 is natural size.
const ZoomLevel ZoomLevels[ZoomLevelCount + 1] = {
    {1, ""},
    {0.2, "20% (1 to 5)"},
    {0.25, "25% (1 to 4)"},
    {0.33, "33% (1 to 3)"},
    {0.5, "50% (1 to 5)"},
    {0.66, "66% (2 to 3)"},
    {0.75, "75% (3 to 4)"},
    {1, "100% (1 to 1)"},
    {1.2, "120% (1.5 to 1)"},
    {1.25, "125% (1.25 to 1)"},
    {1.5, "150% (1.5 to 1)"},
    {1.66, "166% (1.66 to 1)"},
    {1.75, "175% (1.75 to 1)"},
    {2, "200% (2 to 1)"},
    {2.5, "250% (2.5 to 1)"},
    {3, "200% (3 to 1)"},
    {3.5, "350% (3.5 to 1)"},
    {4, "400% (4 to 1)"},
    {4.5, "450% (4.5 to 1)"},
    {5, "500% (5 to 1)"},
};

// Levels scale the natural size, so choosing one after another does not add up: 800 x 600 at level
// 4 is 400 x 300.
QSizeF zoomLevelSize(QSizeF natural, int level) {
  if (level < 1 || level > ZoomLevelCount) return natural;
  return natural * ZoomLevels[level].factor;
}

// Steps build on the current size and do not cancel out: 1000 in and out again gives 1100, then
// 990.
QSizeF zoomStepSize(QSizeF current, bool in) { return current * (in ? 1.1 : 0.9); }

// One scale serves both sides: 4000 x 2000 within 1000 x 1000 becomes 1000 x 500. The limit must
// be at least 1 each way, as std::clamp requires.
QSizeF boundedShownSize(QSizeF wanted, QSize limit) {
  if (wanted.width() <= 0 || wanted.height() <= 0) return QSizeF(1, 1);
  double scale = 1;
  if (wanted.width() > limit.width()) scale = std::min(scale, limit.width() / wanted.width());
  if (wanted.height() > limit.height()) scale = std::min(scale, limit.height() / wanted.height());
  const QSizeF scaled = wanted * scale;
  if (scaled.width() >= 1 && scaled.height() >= 1) return scaled;
  // A side below one pixel grows to one; the other keeps its proportion while it may.
  const double up = 1 / std::min(scaled.width(), scaled.height());
  return QSizeF(std::clamp(scaled.width() * up, 1.0, double(limit.width())),
                std::clamp(scaled.height() * up, 1.0, double(limit.height())));
}

QRect pictureWindowGeometry(QSize pictureSize, double tpp, PictureCreator creator, int defaultLeft,
                            ScreenTwips screen) {
  // scrollLayout takes the same 120 and 500 off again; change them together.
  int width = int(std::lround(pictureSize.width() * tpp)) + 120;
  int height = int(std::lround(pictureSize.height() * tpp)) + 500;
  int left = defaultLeft;
  const int s = StripWidthTwips;
  if (creator == PictureCreator::OpenDialog) {
    left = s;
    if (height > screen.height - 1350) height = screen.height - 1350;
    if (width + s > screen.width - 500) width = screen.width - s - 500;
  } else {
    if (s > left) left = s;
    if (height > screen.height - 1300) height = screen.height - 1300;
    if (width + s > screen.width - 200) {
      width = screen.width - s - 200;
      left = s;
    }
  }
  // A window placed further right than its width leaves room for would reach past the edge.
  if (left + width > screen.width) left = std::max(s, screen.width - width);
  return QRect(left, 0, width, height);
}

ScrollLayout scrollLayout(QSize windowTwips, QSize shown, double tpp, bool stretch, bool barsOn) {
  ScrollLayout l;
  const int bar = int(std::lround(ScrollBarTwips / tpp));
  l.area =
      QSize(int(std::lround((windowTwips.width() - 120) / tpp)), int(std::lround((windowTwips.height() - 500) / tpp)));
  l.area = l.area.expandedTo(QSize(0, 0));
  if (stretch || !barsOn) return l;
  // The horizontal bar is decided first, and the height it takes can bring on the vertical one.
  if (l.area.width() < shown.width()) {
    l.hBar = true;
    l.area.rheight() -= bar;
  }
  if (l.area.height() < shown.height()) {
    l.vBar = true;
    l.area.rwidth() -= bar;
  }
  // A picture that fits only until the vertical bar narrows the area needs the horizontal bar too.
  if (!l.hBar && l.vBar && l.area.width() < shown.width()) {
    l.hBar = true;
    l.area.rheight() -= bar;
  }
  // With 17-pixel bars, a 290 x 400 picture in a 300 x 200 area gets both: the area shrinks to 283
  // x 183, the maxima are 7 and 217.
  if (l.hBar) l.hMax = std::max(0, shown.width() - l.area.width());
  if (l.vBar) l.vMax = std::max(0, shown.height() - l.area.height());
  l.area = l.area.expandedTo(QSize(0, 0));
  return l;
}

bool isExtractedPicture(const QString &path, const QString &tempDir) {
  if (tempDir.isEmpty() || path.isEmpty()) return false;
  const QString temp = QDir::cleanPath(QFileInfo(tempDir).absoluteFilePath());
  // The added slash keeps a folder such as "temp2" from matching "temp". Paths are compared as
  // text, with ".." resolved but links not followed.
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(temp + '/');
}

} // namespace viewer
