/*
 * Converts between twips and pixels and between 0x00BBGGRR numbers and QColor, and applies both to
 * widgets. Placing and measuring go through twipsPerPixel(), so they follow the primary screen's
 * DPI at the time of the call.
 */
#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace platform {

double twipsPerPixel() {
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    if (QScreen *s = app->primaryScreen()) {
      const double dpi = s->logicalDotsPerInch();
      // An inch has 1440 twips: 96 DPI gives 15, 120 DPI gives 12. Without an application, a
      // screen or a usable DPI the result is 15.
      if (dpi > 0) return 1440.0 / dpi;
    }
  }
  return 15.0;
}

// Rounds to the nearest pixel, so a round trip may differ: at 15 twips per pixel 100 becomes 7
// pixels, and those read back as 105.
int twipsToPixels(int twips, double perPixel) { return static_cast<int>(std::lround(twips / perPixel)); }
int pixelsToTwips(int pixels, double perPixel) { return static_cast<int>(std::lround(pixels * perPixel)); }

// Red is the lowest byte: 0xFF8080 gives red 128, green 128, blue 255.
QColor colorFromBgr(std::uint32_t bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

std::uint32_t bgrFromColor(const QColor &c) {
  return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

void placeTwips(QWidget *w, int left, int top, int width, int height) {
  w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
void moveTwips(QWidget *w, int left, int top) { w->move(twipsToPixels(left), twipsToPixels(top)); }
void resizeTwips(QWidget *w, int width, int height) { w->resize(twipsToPixels(width), twipsToPixels(height)); }
int leftTwips(const QWidget *w) { return pixelsToTwips(w->x()); }
int topTwips(const QWidget *w) { return pixelsToTwips(w->y()); }
int widthTwips(const QWidget *w) { return pixelsToTwips(w->width()); }
int heightTwips(const QWidget *w) { return pixelsToTwips(w->height()); }

QFont formFont(QFont base) {
  base.setFamily("Sans Serif");
  base.setPointSizeF(8.25);
  return base;
}

void setBackgroundBgr(QWidget *w, std::uint32_t bgr) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colorFromBgr(bgr));
  w->setPalette(pal);
  // A child widget does not paint its palette's Window colour unless this is set.
  w->setAutoFillBackground(true);
}

void showInFront(QWidget *window) {
  if (!window) return;
  window->show();
  window->raise();
  window->activateWindow();
  // Once more when the command is done: a window it closes after this hands the focus on. The
  // timer belongs to the window, so that it goes with it also when it never fires.
  auto *again = new QTimer(window);
  again->setSingleShot(true);
  QObject::connect(again, &QTimer::timeout, window, [window, again] {
    again->deleteLater();
    // A window hidden in the meantime is not raised again.
    if (!window->isVisible()) return;
    window->raise();
    window->activateWindow();
  });
  again->start(0);
}

} // namespace platform
