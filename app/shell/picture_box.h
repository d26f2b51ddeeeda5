// A picture box: a panel with a background colour and a drawing that it keeps (the drawing
// survives repaints, and a point of it can be read back). Coordinates are in twips.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace shell {

class PictureBox : public QWidget {
  Q_OBJECT
public:
  explicit PictureBox(QWidget *parent = nullptr);

  void setBackColor(std::uint32_t bgr);
  std::uint32_t backColor() const { return back_; }
  // A picture shown at the top left under the drawing; with autoSize the box takes its size.
  void setPicture(const QImage &picture, bool autoSize = false);
  const QImage &picture() const { return picture_; }

  void Cls();                                                   // clears the drawing
  void Line(int x1, int y1, int x2, int y2, std::uint32_t bgr); // one-pixel line
  void PSet(int x, int y, std::uint32_t bgr);
  // The colour at (x, y) of background, picture and drawing; -1 outside the box.
  qint64 Point(int x, int y) const;

protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;

private:
  void rebuild();
  std::uint32_t back_ = 0xC0C0C0;
  QImage picture_;
  QImage canvas_; // background + picture + drawing
};

} // namespace shell
