// Twips and 0x00BBGGRR colours, the units the windows are described in.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>

class QString;
class QWidget;

namespace platform {

// Twips per pixel: 15 at 96 DPI, scaled with the screen's logical DPI.
double twipsPerPixel();

int twipsToPixels(int twips, double perPixel);
int pixelsToTwips(int pixels, double perPixel);
inline int twipsToPixels(int twips) { return twipsToPixels(twips, twipsPerPixel()); }
inline int pixelsToTwips(int pixels) { return pixelsToTwips(pixels, twipsPerPixel()); }

// Colours as 0x00BBGGRR.
QColor colorFromBgr(std::uint32_t bgr);
std::uint32_t bgrFromColor(const QColor &c);

// The font the windows were laid out in: base in the desktop's sans at 8.25 points.
QFont formFont(QFont base);

// Fills a widget's background with a 0x00BBGGRR colour.
void setBackgroundBgr(QWidget *w, std::uint32_t bgr);

// Places a widget at (left, top) with the size (width, height), all in twips.
void placeTwips(QWidget *w, int left, int top, int width, int height);
void moveTwips(QWidget *w, int left, int top);
void resizeTwips(QWidget *w, int width, int height);
int leftTwips(const QWidget *w);
int topTwips(const QWidget *w);
int widthTwips(const QWidget *w);
int heightTwips(const QWidget *w);

// Shows a top-level window and brings it in front of the others, also when the command that
// opened it goes on to close or activate another window.
void showInFront(QWidget *window);

// A new control W(text, parent) placed in twips: placedTwips<QPushButton>(this, "OK", 120, 240, 975, 375).
template <class W> W *placedTwips(QWidget *parent, const QString &text, int left, int top, int width, int height) {
  auto *w = new W(text, parent);
  placeTwips(w, left, top, width, height);
  return w;
}

} // namespace platform
