/*
 * Paints each picture at the size asked for: a function takes a transparent image from blank(),
 * draws on it with a QPainter and returns it, keeping nothing between calls. Shapes and text boxes
 * are placed at fractions of the width and height, so they scale with the image. The splash
 * picture and the program icon share the shape made by wing(). Those two also draw text, for which
 * Qt needs a running QGuiApplication.
 */
#include "shell/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace shell::artwork {

// A kestrel's wing sweeping across the rectangle.
static QPainterPath wing(double w, double h, double top) {
  // One curve runs from the lower left to the tip, the other returns beneath it and closes the
  // shape. With top 0.25 on a 100 by 100 image it goes from (10, 65) to (92, 25) and back.
  QPainterPath p;
  p.moveTo(w * 0.10, h * (top + 0.40));
  p.cubicTo(w * 0.35, h * (top - 0.05), w * 0.65, h * (top - 0.08), w * 0.92, h * top);
  p.cubicTo(w * 0.62, h * (top + 0.06), w * 0.40, h * (top + 0.18), w * 0.10, h * (top + 0.40));
  return p;
}

static QImage blank(QSize size) {
  // Each side is raised to at least 1, so an empty size gives a 1 by 1 image and not a null one,
  // on which QPainter cannot draw. The fill is needed because a new QImage holds uninitialised
  // pixels.
  QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QImage windowBackground(QSize size) {
  QImage img = blank(size);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, img.height());
  g.setColorAt(0, QColor(0xD8, 0xD8, 0xD8));
  g.setColorAt(1, QColor(0xA8, 0xA8, 0xB0));
  p.fillRect(img.rect(), g);
  p.setPen(QColor(0xB8, 0xB8, 0xC0));
  // Each line climbs to the right at 45 degrees. Starting at minus the height covers the upper
  // left: at height 100 the first line ends in the corner (0, 0).
  for (int x = -img.height(); x < img.width(); x += 6) p.drawLine(x, img.height(), x + img.height(), 0);
  return img;
}

QImage splashPicture(QSize size) {
  QImage img = blank(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(img.width() / 2.0, img.height() / 2.0, img.width() * 0.7);
  g.setColorAt(0, QColor(0x20, 0x30, 0x70));
  g.setColorAt(1, QColor(0x02, 0x04, 0x10));
  p.fillRect(img.rect(), g);
  const double w = img.width(), h = img.height();
  p.fillPath(wing(w, h, 0.25), QColor(0xC0, 0x70, 0x20));
  QFont f("Serif");
  // A pixel size must be above zero, hence the lower limit: a height of 210 gives 30, a height of
  // 20 gives 8.
  f.setPixelSize(qMax(8, int(h / 7)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0xFF, 0xD0, 0x60));
  p.drawText(QRectF(0, h * 0.55, w, h * 0.25), Qt::AlignCenter, "Kestrun 2004");
  f.setPixelSize(qMax(6, int(h / 16)));
  f.setBold(false);
  p.setFont(f);
  p.setPen(QColor(0xC0, 0xC8, 0xE0));
  p.drawText(QRectF(0, h * 0.78, w, h * 0.12), Qt::AlignCenter, "decode - encode - zip - view");
  return img;
}

QImage progressPicture(QSize size) {
  QImage img = blank(size);
  QPainter p(&img);
  QLinearGradient g(0, 0, img.width(), 0);
  g.setColorAt(0, QColor(0x00, 0x80, 0x00));
  g.setColorAt(0.5, QColor(0x00, 0xFF, 0x00));
  g.setColorAt(1, QColor(0xFF, 0xFF, 0x00));
  p.fillRect(img.rect(), g);
  return img;
}

QImage viewerButtonPicture(QSize size) {
  QImage img = blank(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(img.rect()).adjusted(1, 1, -1, -1);
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  p.setBrush(QColor(0x30, 0x60, 0xA0));
  p.drawRect(r);
  QPainterPath hill;
  hill.moveTo(r.left(), r.bottom());
  hill.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45);
  hill.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7);
  hill.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.5);
  hill.lineTo(r.right(), r.bottom());
  hill.closeSubpath();
  p.fillPath(hill, QColor(0x30, 0xA0, 0x40));
  p.setBrush(QColor(0xFF, 0xE0, 0x40));
  p.setPen(Qt::NoPen);
  // Both radii come from the height, so this stays a circle on a wide button.
  p.drawEllipse(QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.28), r.height() * 0.14,
                r.height() * 0.14);
  return img;
}

QImage favouritesButtonPicture(QSize size) {
  QImage img = blank(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = img.width(), h = img.height();
  QPainterPath heart;
  heart.moveTo(w / 2, h * 0.9);
  // The two curves mirror each other about w / 2 (0.05 and 0.95, 0.1 and 0.9); change them
  // together.
  heart.cubicTo(w * 0.05, h * 0.55, w * 0.1, h * 0.08, w / 2, h * 0.3);
  heart.cubicTo(w * 0.9, h * 0.08, w * 0.95, h * 0.55, w / 2, h * 0.9);
  p.fillPath(heart, QColor(0xE0, 0x30, 0x40));
  return img;
}

QImage programIcon(QSize size) {
  QImage img = blank(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = img.width(), h = img.height();
  p.setBrush(QColor(0x10, 0x18, 0x40));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, w, h), w * 0.18, h * 0.18);
  p.fillPath(wing(w, h, 0.25), QColor(0xC0, 0x70, 0x20));
  QFont f("Serif");
  f.setPixelSize(qMax(6, int(h * 0.42)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0xFF, 0xD0, 0x60));
  p.drawText(QRectF(0, h * 0.45, w, h * 0.5), Qt::AlignCenter, "K");
  return img;
}

} // namespace shell::artwork
