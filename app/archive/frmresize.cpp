#include "archive/frmresize.h"

#include "platform/one_window.h"
#include "platform/pics_format.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace archive {

namespace {

// The picture at path as large as it is, or shrunk to fit room (JPEG decodes straight at that size).
QImage shownPicture(const QString &path, const QSize &room) {
  QImageReader reader(path);
  reader.setAutoTransform(false);
  const QSize natural = reader.size();
  const bool tooLarge = natural.width() > room.width() || natural.height() > room.height();
  if (natural.isValid() && tooLarge && reader.supportsOption(QImageIOHandler::ScaledSize))
    reader.setScaledSize(natural.scaled(room, Qt::KeepAspectRatio));
  QImage picture = reader.read();
  if (picture.width() > room.width() || picture.height() > room.height())
    picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation);
  return picture;
}

} // namespace

QString thumbviewCaption(int i, int count) {
  return QStringLiteral("Please wait - Creating Thumbview %1 of %2").arg(i + 1).arg(count);
}

frmResize *frmResize::loaded() { return platform::oneWindow<frmResize>().loaded(); }

frmResize *frmResize::instance() {
  return platform::oneWindow<frmResize>().instance([](frmResize *w) { w->Form_Load(); });
}

void frmResize::unload() { platform::oneWindow<frmResize>().unload(); }

frmResize::frmResize(QWidget *parent) : QWidget(parent) {
  setObjectName("frmResize");
  setWindowTitle("Form1");
  Picture1 = new QLabel(this);
  Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image2 = new QLabel(this);
  Picture2 = new QLabel(this);
  Picture2->setFixedSize(platform::pics::ThumbnailWidth, platform::pics::ThumbnailHeight);
  Picture2->setAutoFillBackground(true);
  QPalette p = Picture2->palette();
  p.setColor(QPalette::Window, Qt::white); // the window colour the canvas starts in
  Picture2->setPalette(p);
}

void frmResize::Form_Load() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  move(0, 0);
  resize(screen.size());
  Picture1->move(0, 0);
  Image2->move(0, height());
  // Only its bottom rows show, in the top right corner, clear of the picture.
  Picture2->move(width() - Picture2->width(), 8 - Picture2->height());
}

void frmResize::showThumbnail(int i, int count, const QString &path, const QByteArray &bmp) {
  setWindowTitle(thumbviewCaption(i, count));
  // The pictures flash by a few dozen times a second; the others are made unseen.
  if (!throttle_.due() && i + 1 < count) return;
  ++immediatePaints_;
  const QSize room(width() - Picture2->width(), height());
  const QPixmap picture = QPixmap::fromImage(shownPicture(path, room));
  Picture1->setPixmap(picture);
  Picture1->resize(picture.size());
  Image2->setPixmap(picture);
  Image2->resize(picture.size());
  Picture2->setPixmap(QPixmap::fromImage(QImage::fromData(bmp, "BMP")));
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmResize::closeEvent(QCloseEvent *event) {
  event->accept();
  platform::oneWindow<frmResize>().closed(this);
}

} // namespace archive
