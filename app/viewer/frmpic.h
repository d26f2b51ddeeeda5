// A picture window: one picture in the viewer's frame, at its natural size with scroll bars or
// stretched to the window, zoomed, flipped, added to the favourite list or copied elsewhere.
#pragma once

#include "viewer/frmmdi.h"
#include "viewer/hand_overs.h"
#include "viewer/picture_rules.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSizeF>
#include <QWidget>

namespace viewer {

// The displayed picture: draws its picture scaled to its own size, made once per size change.
class PictureImage : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  // The picture to show, mirrored as asked; it is scaled again only when it, the mirroring or the
  // widget's size changes.
  void setPicture(const QImage &picture);
  void setMirrored(bool horizontally, bool vertically);
  // The picture at the widget's size, scaled now if the size or picture changed since.
  const QImage &drawn();
Q_SIGNALS:
  void DblClick();
  void MouseUp(Qt::MouseButton button);

protected:
  void paintEvent(QPaintEvent *) override;
  void mouseDoubleClickEvent(QMouseEvent *) override { Q_EMIT DblClick(); }
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  void rescale();
  QImage picture_;
  bool mirrorH_ = false, mirrorV_ = false;
  QImage drawn_;
};

// The picture area: reports double-clicks and released buttons outside the picture.
class PictureArea : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
Q_SIGNALS:
  void DblClick();
  void MouseUp(Qt::MouseButton button);

protected:
  void mouseDoubleClickEvent(QMouseEvent *) override { Q_EMIT DblClick(); }
  void mouseReleaseEvent(QMouseEvent *e) override { Q_EMIT MouseUp(e->button()); }
};

} // namespace viewer

class frmPic : public QWidget, public ViewerChild {
  Q_OBJECT
public:
  // Makes a picture window in a new slot as its creator asks; null when the open dialog's
  // picture cannot be read (the strip's window then opens without a picture).
  static frmPic *create(const viewer::PictureRequest &request);

  explicit frmPic(QWidget *parent = nullptr);
  ~frmPic() override;
  QList<QAction *> childMenuActions() const override;

  void Form_Load();
  void Form_Resize();
  void Form_Activate();
  void Form_Unload();
  void HScroll1_Change();
  void VScroll1_Change();
  void Picture1_DblClick();
  void Picture1_MouseUp(Qt::MouseButton button);
  void fmen_Click();
  void lastf_Click(int index);
  void f_Click(int index);
  void zo_Click(int level);
  void zl_Click(int level) { zo_Click(level); }
  void zi_Click();
  void zox_Click();
  void sm_Click(int index);
  void scm_Click(int index) { sm_Click(index); }
  void fliph_Click();
  void flipv_Click();
  void addcur_Click();
  void fopen_Click();
  void adir_Click();
  void mend_Click();
  void favmen_Click(int index);
  void h_Click(int index);

  bool stretchMode() const { return stretch_; }
  bool barsOn() const { return f[8]->isChecked(); }
  QSizeF shownSize() const { return shown_; }
  bool flippedHorizontally() const { return flipH_; }
  bool flippedVertically() const { return flipV_; }
  const QString &picturePath() const { return path_; }
  // The window's outer size in twips, as its sizing rules count it.
  QSize windowTwips() const;
  void setWindowTwips(QSize twips);

  QString Tag;                             // the window's slot number
  viewer::PictureArea *Picture1 = nullptr; // picture area
  viewer::PictureImage *Image1 = nullptr;  // the displayed picture
  QImage Image20;                          // the picture at its natural size, never flipped
  QScrollBar *HScroll1 = nullptr, *VScroll1 = nullptr;
  QLabel *Label1 = nullptr; // hidden: the picture's folder of origin

  QMenu *fmen = nullptr, *rd = nullptr, *zmen = nullptr, *favme = nullptr, *admen = nullptr, *wins = nullptr,
        *hlm = nullptr;
  QAction *zi = nullptr, *zox = nullptr; // menu-bar items that act at once
  QAction *fopen = nullptr, *adir = nullptr, *mend = nullptr;
  QAction *f[9] = {}; // 2 Save as, 8 scroll bars on/off
  QAction *lastf[17] = {};
  QAction *zo[viewer::ZoomLevelCount + 1] = {};
  QAction *addcur = nullptr;
  QAction *favmen[8] = {};
  QAction *fliph = nullptr, *flipv = nullptr;
  QAction *sm[3] = {};  // 1 stretch, 2 normal
  QAction *h[6] = {};   // 1 help, 3 blocked items, 5 about
  QMenu *ipu = nullptr; // pop-up menu of the picture
  QMenu *zlMenu = nullptr;
  QAction *ipm[6] = {}; // 1 add to favourites, 3 zoom in, 4 zoom out, 5 zoom level
  QAction *zl[viewer::ZoomLevelCount + 1] = {};
  QAction *scm[3] = {};
  QAction *fhv[3] = {};

protected:
  void resizeEvent(QResizeEvent *) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void buildMenus();
  void buildPopup();
  bool loadPicture(const QString &path);
  void setShownSize(QSizeF size);
  void showPicture();
  void applyFlip();
  QSize shownPixels() const;
  QString path_;
  QSizeF shown_;
  bool flipH_ = false, flipV_ = false;
  bool stretch_ = false; // stretch mode; the checks of sm and scm follow it
  bool resizing_ = false;
};
