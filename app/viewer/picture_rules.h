// The picture window's rules that need no window: the zoom table, the window's size and place
// when it opens, the scroll bars, the bounds of the drawn size, and which pictures may join a
// favourite list.
#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace viewer {

// Zoom levels 1 to 19: the displayed size becomes factor x the natural size.
struct ZoomLevel {
  double factor;
  const char *caption;
};
inline constexpr int ZoomLevelCount = 19;
// Index 0 is unused.
extern const ZoomLevel ZoomLevels[ZoomLevelCount + 1];
inline constexpr int NaturalZoomLevel = 7; // 100 %

QSizeF zoomLevelSize(QSizeF natural, int level);
// One step of "Zoom In" (x 1.1) or "Zoom Out" (x 0.9) from the current size.
QSizeF zoomStepSize(QSizeF current, bool in);
// The drawn size kept between 1 pixel and limit on each side, proportions kept.
QSizeF boundedShownSize(QSizeF wanted, QSize limit);

// Who opens a picture window decides where it goes and how far it may grow.
enum class PictureCreator { OpenDialog, Strip };
struct ScreenTwips {
  int width, height;
};
inline constexpr int StripWidthTwips = 1455;
// The window's outer geometry in twips for a picture of pictureSize pixels; defaultLeft is where
// the frame would put a new window, screen the room the windows have. The window's right edge
// stays within that room.
QRect pictureWindowGeometry(QSize pictureSize, double twipsPerPixel, PictureCreator creator, int defaultLeft,
                            ScreenTwips screen);

// The picture area and its scroll bars for a window of the given outer size (twips) and a
// displayed picture of shown pixels.
struct ScrollLayout {
  QSize area; // the picture area in pixels, less the bars shown
  bool hBar = false, vBar = false;
  int hMax = 0, vMax = 0; // the bars run from 0, so every row and column can be reached
};
inline constexpr int ScrollBarTwips = 255;
ScrollLayout scrollLayout(QSize windowTwips, QSize shown, double twipsPerPixel, bool stretch, bool barsOn);

// A picture that lies in tempDir (a picture set's extracted picture) goes when the set is left, so
// it never joins a favourite list.
bool isExtractedPicture(const QString &path, const QString &tempDir);

} // namespace viewer
