// The window frmResize: shown over the whole screen while a PICS file's thumbnails are made, it
// shows each picture at the top left as its thumbnail is made, and counts them in its caption.
#pragma once

#include "platform/repaint_throttle.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace archive {

// "Please wait - Creating Thumbview " + (i + 1) + " of " + count.
QString thumbviewCaption(int i, int count);

class frmResize : public QWidget {
  Q_OBJECT
public:
  // The loaded window, or nullptr; instance() loads it once.
  static frmResize *loaded();
  static frmResize *instance();
  static void unload();

  explicit frmResize(QWidget *parent = nullptr);

  void Form_Load();
  // Thumbnail i of count has been made from the picture at path (its canvas as BMP bytes).
  void showThumbnail(int i, int count, const QString &path, const QByteArray &bmp);
  int immediatePaints() const { return immediatePaints_; }

  QLabel *Picture1 = nullptr; // the picture, at the top left, sized to it
  QLabel *Image2 = nullptr;   // the same picture, out of sight below the window
  QLabel *Picture2 = nullptr; // the thumbnail canvas, 81 x 61, at the top edge and mostly out of sight

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  platform::RepaintThrottle throttle_;
  int immediatePaints_ = 0;
};

} // namespace archive
