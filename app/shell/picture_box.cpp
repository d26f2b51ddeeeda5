/*
 * Keeps a drawing in an off-screen image and copies it to the screen on each paint. Changing the
 * background or picture, or clearing, composes that image afresh and so drops the lines and points
 * drawn so far; resizing carries them over. Drawing and reading convert twips to pixels and work
 * on the same image.
 */
#include "shell/picture_box.h"

#include "platform/units.h"

#include <QPainter>

namespace shell {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {
  // Qt no longer erases the widget before painting, so paintEvent has to cover every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  rebuild();
}

void PictureBox::setBackColor(std::uint32_t bgr) {
  back_ = bgr;
  rebuild();
}

void PictureBox::setPicture(const QImage &picture, bool autoSize) {
  picture_ = picture;
  // Resizing comes first so that the rebuild uses the new size.
  if (autoSize && !picture.isNull()) resize(picture.size());
  rebuild();
}

void PictureBox::rebuild() {
  // At least one pixel each way, because QPainter cannot paint on a null image.
  QImage fresh(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  fresh.fill(platform::colorFromBgr(back_));
  QPainter p(&fresh);
  if (!picture_.isNull()) p.drawImage(0, 0, picture_);
  p.end();
  canvas_ = fresh;
  update();
}

void PictureBox::Cls() { rebuild(); }

void PictureBox::Line(int x1, int y1, int x2, int y2, std::uint32_t bgr) {
  QPainter p(&canvas_);
  p.setPen(QPen(platform::colorFromBgr(bgr), 1));
  const QPoint from(platform::twipsToPixels(x1), platform::twipsToPixels(y1));
  const QPoint to(platform::twipsToPixels(x2), platform::twipsToPixels(y2));
  p.drawLine(from, to);
  // The margin of one pixel keeps the line's edges inside the repainted area, and normalized()
  // allows for lines drawn right to left or upwards.
  update(QRect(from, to).normalized().adjusted(-1, -1, 1, 1));
}

void PictureBox::PSet(int x, int y, std::uint32_t bgr) {
  const int px = platform::twipsToPixels(x), py = platform::twipsToPixels(y);
  if (canvas_.rect().contains(px, py)) canvas_.setPixelColor(px, py, platform::colorFromBgr(bgr));
  update();
}

qint64 PictureBox::Point(int x, int y) const {
  const int px = platform::twipsToPixels(x), py = platform::twipsToPixels(y);
  // The sign is tested in twips because a small negative value can round to pixel 0. The widget's
  // size is tested too, as the canvas has a pixel even when the box has none.
  if (x < 0 || y < 0 || !canvas_.rect().contains(px, py) || px >= width() || py >= height()) return -1;
  return platform::bgrFromColor(canvas_.pixelColor(px, py));
}

void PictureBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), platform::colorFromBgr(back_));
  p.drawImage(0, 0, canvas_);
}

void PictureBox::resizeEvent(QResizeEvent *) {
  // Keep what was drawn where it still fits.
  QImage old = canvas_;
  // This replaces the canvas, so the old one has to be saved before and painted back after.
  rebuild();
  QPainter p(&canvas_);
  p.drawImage(0, 0, old);
}

} // namespace shell
