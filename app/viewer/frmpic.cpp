/*
 * Builds and runs one picture window inside the viewer's frame. create() reserves a slot, builds
 * the widget, reads the image and then places and sizes the window; closing it gives the slot
 * back. The natural picture stays unchanged in Image20, while zooming alters only shown_.
 * Form_Resize turns shown_, the mode and the scroll bar switch into the geometry of the area, the
 * picture and the bars, so code that changes one of them must call it afterwards. PictureImage
 * makes the scaled and mirrored pixels later, when it paints.
 */
#include "viewer/frmpic.h"

#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "viewer/favorites_list.h"
#include "viewer/frmopen.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_support.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using platform::pixelsToTwips;
using platform::twipsToPixels;
using viewer::vs;

namespace {

// The largest drawn picture: a few times the screen, so that a high zoom cannot take all memory.
QSize drawnLimit() { return QGuiApplication::primaryScreen()->geometry().size() * 4; }

// What the sizing rules add to the inner widget for borders and title, whatever the real frame
// measures. At 15 twips a pixel, a 400 x 300 picture asks for 6000 + 120 by 4500 + 500, that is
// 6120 x 5000 twips.
constexpr int FrameWidthTwips = 120, FrameHeightTwips = 500;

} // namespace

namespace viewer {

// Dropping drawn_ is what makes the new mirroring show: drawn() compares sizes only and would
// otherwise keep returning the old copy.
void PictureImage::setMirrored(bool horizontally, bool vertically) {
  mirrorH_ = horizontally;
  mirrorV_ = vertically;
  drawn_ = QImage();
  update();
}

// The cached copy goes here too, since a new picture can have to be shown at exactly the size of
// the one before.
void PictureImage::setPicture(const QImage &picture) {
  picture_ = picture;
  drawn_ = QImage();
  update();
}

// Leaves drawn_ null when there is no picture or the widget has no area; otherwise drawn_ ends up
// with exactly the widget's size, which is the condition drawn() tests.
void PictureImage::rescale() {
  drawn_ = QImage(); // the old size goes before the new one is made
  if (picture_.isNull() || size().isEmpty()) return;
  // At natural size the image data is shared with picture_ and nothing is scaled. The aspect ratio
  // is ignored because the widget's size already decides it, also in stretch mode.
  drawn_ =
      picture_.size() == size() ? picture_ : picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Mirroring the drawn copy mirrors the whole picture, at no cost in memory for the natural one.
  if (mirrorH_ || mirrorV_) drawn_ = drawn_.mirrored(mirrorH_, mirrorV_);
}

// The reference is to the cache itself, so a caller that wants to compare before and after a
// change must copy the image. An 80 x 40 copy in a widget grown to 160 x 80 is remade once, and
// later paints reuse it.
const QImage &PictureImage::drawn() {
  if (!picture_.isNull() && drawn_.size() != size()) rescale(); // once per change of picture or size
  return drawn_;
}

void PictureImage::paintEvent(QPaintEvent *) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, drawn());
}

// The event is not passed on to the parent area, so one release on the picture is reported once,
// by the picture alone.
void PictureImage::mouseReleaseEvent(QMouseEvent *e) { Q_EMIT MouseUp(e->button()); }

} // namespace viewer

frmPic *frmPic::create(const viewer::PictureRequest &request) {
  // The open dialog stays open for another choice when its picture cannot be read.
  if (!request.fromStrip && !QImageReader(request.path).canRead()) return nullptr;
  // Slots count from 1 and the table from 0: slot 1 is kept at index 0. Tag holds the number as
  // text for Form_Unload.
  const int slot = viewer::AllocPictureWindow();
  auto *w = new frmPic;
  w->Tag = QString::number(slot);
  vs().PictureWindows[size_t(slot - 1)] = w;
  if (!request.fromStrip) w->setWindowTitle(request.caption);
  w->Form_Load();
  w->Label1->setText(request.origin);
  const bool loaded = w->loadPicture(request.path);
  // canRead() looks at little more than the start of the file, so the full read can still fail.
  // The window is not in the frame yet and gets no close event, hence the slot is freed by hand.
  if (!loaded && !request.fromStrip) {
    delete w;
    viewer::FreePictureWindow(slot);
    return nullptr;
  }
  const QSize picture = w->Image20.isNull() ? QSize(0, 0) : w->Image20.size();
  if (!request.fromStrip && !tittwo::loaded()) tittwo::open(QStringList());
  frmMDI *frame = frmMDI::instance();
  QMdiSubWindow *sub = frame->addChild(w);
  // Read before the window is moved: this is the place the frame gave it, which the geometry rules
  // take as their default.
  const int defaultLeft = pixelsToTwips(sub->x());
  // The frame's room stands for the screen: the frame's title and menu bar take their part of it.
  const QSize room = frame->childRoom().size();
  const QRect g = viewer::pictureWindowGeometry(
      picture, platform::twipsPerPixel(),
      request.fromStrip ? viewer::PictureCreator::Strip : viewer::PictureCreator::OpenDialog, defaultLeft,
      {pixelsToTwips(room.width()), pixelsToTwips(room.height())});
  sub->move(twipsToPixels(g.left()), twipsToPixels(g.top()));
  // Needs the window to be in the frame already, as the size of the real decoration is measured
  // from the subwindow.
  w->setWindowTwips(g.size());
  if (request.fromStrip) {
    w->f[2]->setEnabled(request.saveAsEnabled);
    w->setWindowTitle(request.caption);
  }
  // With w as the context object, the connection ends when the window is destroyed, so the
  // captured pointers are not used after that.
  QObject::connect(frame->Area, &QMdiArea::subWindowActivated, w, [w, sub](QMdiSubWindow *active) {
    if (active == sub) w->Form_Activate();
  });
  frame->Area->setActiveSubWindow(sub);
  // Called directly as well, because no signal comes if the subwindow was active already. Running
  // it twice does no harm: it only sets the state of two items.
  w->Form_Activate();
  return w;
}

// The picture is a child of the area, so the area clips it and scrolling is just moving it to
// negative positions. buildMenus() has to run before the first Form_Resize, because barsOn() reads
// the check of f[8].
frmPic::frmPic(QWidget *parent) : QWidget(parent) {
  setAutoFillBackground(true); // the strips beside the picture area are painted at every size
  Picture1 = new viewer::PictureArea(this);
  Picture1->move(0, 0);
  Image1 = new viewer::PictureImage(Picture1);
  HScroll1 = new QScrollBar(Qt::Horizontal, this);
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  HScroll1->hide();
  VScroll1->hide();
  for (QScrollBar *bar : {HScroll1, VScroll1}) {
    bar->setSingleStep(1);
    bar->setPageStep(20);
  }
  Label1 = new QLabel(this);
  Label1->hide();
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmPic::HScroll1_Change);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmPic::VScroll1_Change);
  // Area and picture report to the same handlers, so a double-click or right-click works beside a
  // small picture as well as on it.
  connect(Picture1, &viewer::PictureArea::DblClick, this, &frmPic::Picture1_DblClick);
  connect(Image1, &viewer::PictureImage::DblClick, this, &frmPic::Picture1_DblClick);
  connect(Picture1, &viewer::PictureArea::MouseUp, this, &frmPic::Picture1_MouseUp);
  connect(Image1, &viewer::PictureImage::MouseUp, this, &frmPic::Picture1_MouseUp);
  buildMenus();
  buildPopup();
}

frmPic::~frmPic() = default;

// Makes the menus that childMenuActions() hands out. The handlers hang on triggered, which
// setChecked() does not emit, so setting the initial checks here runs none of them.
void frmPic::buildMenus() {
  fmen = new QMenu("&File", this);
  fopen = fmen->addAction("Change the directory of pictures to open", this, &frmPic::fopen_Click);
  adir = fmen->addAction("Add another directory to the left preview window", this, &frmPic::adir_Click);
  fmen->addSeparator();
  rd = fmen->addMenu("Recently opened directories");
  fmen->addSeparator();
  f[2] = fmen->addAction("Save as (Copy the file to outside of the PICS file)", this, [this] { f_Click(2); });
  f[2]->setShortcut(QKeySequence("Ctrl+S"));
  fmen->addSeparator();
  for (const char *blocked : {"Shrink picture", "Enlarge picture", "Print picture"})
    fmen->addAction(blocked)->setEnabled(false);
  fmen->addSeparator();
  f[8] = fmen->addAction("Scrollbars enabled on/off", this, [this] { f_Click(8); });
  f[8]->setCheckable(true);
  f[8]->setChecked(true);
  for (const char *blocked :
       {"Autopan on/off", "Autopan settings", "Slideshow on/off", "Slideshow settings", "Toolbar on/off"})
    fmen->addAction(blocked)->setEnabled(false);
  fmen->addSeparator();
  mend = fmen->addAction("Close", this, &frmPic::mend_Click);
  // The recent folders are filled in each time the menu is about to open, so folders opened since
  // then from other windows appear too.
  connect(fmen, &QMenu::aboutToShow, this, &frmPic::fmen_Click);

  zi = new QAction("Zoom In", this);
  connect(zi, &QAction::triggered, this, &frmPic::zi_Click);
  zox = new QAction("Zoom Out", this);
  connect(zox, &QAction::triggered, this, &frmPic::zox_Click);
  zmen = new QMenu("Zoom Level", this);
  for (int i = 1; i <= viewer::ZoomLevelCount; ++i)
    zo[i] = zmen->addAction(viewer::ZoomLevels[i].caption, this, [this, i] { zo_Click(i); });

  favme = new QMenu("Favorites", this);
  addcur = favme->addAction("Add this picture to current Favorites list", this, &frmPic::addcur_Click);
  favme->addSeparator();
  viewer::addFavoritesMenuItems(favme, favmen, [this](int i) { favmen_Click(i); });

  admen = new QMenu("Adust", this);
  fliph = admen->addAction("Flip horizontally", this, &frmPic::fliph_Click);
  flipv = admen->addAction("Flip vertically", this, &frmPic::flipv_Click);
  admen->addSeparator();
  sm[1] = admen->addAction("Always stretch picture to fit", this, [this] { sm_Click(1); });
  sm[2] = admen->addAction("Normal mode (scrollbars/zoom)", this, [this] { sm_Click(2); });
  // The two mode items are not an exclusive group; sm_Click keeps them opposite to each other.
  for (int i : {1, 2}) sm[i]->setCheckable(true);
  sm[2]->setChecked(true);
  admen->addSeparator();
  for (const char *blocked : {"Rotate 90 degrees to the right", "Rotate 90 degrees to the left", "Gamma up",
                              "Gamma down", "Brightness up", "Brightness down", "Contrast up", "Contrast down"})
    admen->addAction(blocked)->setEnabled(false);

  wins = new QMenu("Window", this);
  // Rebuilt at each opening, because windows come and go and change titles in between. clear()
  // also deletes the old actions and with them their connections.
  connect(wins, &QMenu::aboutToShow, this, [this] {
    wins->clear();
    frmMDI *frame = frmMDI::instance();
    for (QMdiSubWindow *sub : frame->Area->subWindowList()) {
      QAction *a = wins->addAction(sub->windowTitle().isEmpty() && sub->widget() ? sub->widget()->windowTitle()
                                                                                 : sub->windowTitle());
      a->setCheckable(true);
      a->setChecked(sub == frame->Area->activeSubWindow());
      connect(a, &QAction::triggered, frame, [frame, sub] { frame->Area->setActiveSubWindow(sub); });
    }
  });

  hlm = new QMenu("Help", this);
  viewer::addHelpMenuItems(hlm, h, [this](int i) { h_Click(i); });
  h[1]->setShortcut(QKeySequence(Qt::Key_F1));
}

// The pop-up repeats commands of the menu bar and uses the same handlers, so both act on the same
// state. The zoom level submenu stays empty until Form_Load.
void frmPic::buildPopup() {
  ipu = new QMenu(this);
  ipm[1] = ipu->addAction("Add this picture to current Favorites list", this, &frmPic::addcur_Click);
  ipm[2] = ipu->addSeparator();
  ipm[3] = ipu->addAction("Zoom in", this, &frmPic::zi_Click);
  ipm[4] = ipu->addAction("Zoom out", this, &frmPic::zox_Click);
  zlMenu = ipu->addMenu("Zoom level");
  ipm[5] = zlMenu->menuAction();
  ipu->addSeparator();
  scm[1] = ipu->addAction("Always stretch picture to fit window", this, [this] { scm_Click(1); });
  scm[2] = ipu->addAction("Normal mode (scrollbars/zoom)", this, [this] { scm_Click(2); });
  for (int i : {1, 2}) scm[i]->setCheckable(true);
  scm[2]->setChecked(true);
  ipu->addSeparator();
  fhv[1] = ipu->addAction("Flip horizontally", this, &frmPic::fliph_Click);
  fhv[2] = ipu->addAction("Flip vertically", this, &frmPic::flipv_Click);
}

// The order here is the order of the items handed to the frame.
QList<QAction *> frmPic::childMenuActions() const {
  return {fmen->menuAction(), zi, zox, zmen->menuAction(), favme->menuAction(), admen->menuAction(), wins->menuAction(),
          hlm->menuAction()};
}

// To be run once per window: a second call would add the zoom levels to the pop-up again and
// connect the folder items twice.
void frmPic::Form_Load() {
  if (vs().OpenDialogLoaded == 1) frmOpen::close_();
  for (int i = 1; i <= viewer::ZoomLevelCount; ++i)
    zl[i] = zlMenu->addAction(viewer::ZoomLevels[i].caption, this, [this, i] { zl_Click(i); });
  viewer::createRecentFolderItems(rd, lastf);
  // Entry 15 gets no handler and is left out of the connections.
  for (int i = 0; i < 17; ++i)
    if (i != 15) connect(lastf[i], &QAction::triggered, this, [this, i] { lastf_Click(i); });
}

// On failure path_ is still set, Image20 is null and the shown size is 0 x 0. With the automatic
// transform, a photo stored sideways with an orientation mark is turned first, so Image20 has the
// size as seen.
bool frmPic::loadPicture(const QString &path) {
  path_ = path;
  QImageReader reader(path);
  reader.setAutoTransform(true);
  Image20 = reader.read();
  // Must follow the read, as setShownSize() looks at Image20 to decide whether there is anything
  // to show.
  setShownSize(Image20.isNull() ? QSizeF(0, 0) : QSizeF(Image20.size()));
  Image1->setPicture(Image20);
  return !Image20.isNull();
}

QSize frmPic::windowTwips() const {
  return QSize(pixelsToTwips(width()) + FrameWidthTwips, pixelsToTwips(height()) + FrameHeightTwips);
}

// The inverse of windowTwips(). A width of 3000 twips at 15 a pixel leaves (3000 - 120) / 15 = 192
// pixels inside; requests smaller than the frame allowance end at 0, not below.
void frmPic::setWindowTwips(QSize twips) {
  const QSize inner(twipsToPixels(std::max(0, twips.width() - FrameWidthTwips)),
                    twipsToPixels(std::max(0, twips.height() - FrameHeightTwips)));
  QMdiSubWindow *sub = frmMDI::childWindowOf(this);
  if (!sub) {
    resize(inner);
    return;
  }
  // The difference between subwindow and content is the real decoration in pixels. With 410 x 330
  // around 400 x 300, 10 x 30 is added so that the content gets the size asked for.
  sub->resize(inner + (sub->size() - size()));
}

void frmPic::resizeEvent(QResizeEvent *) { Form_Resize(); }

// shown_ keeps its fractions and is rounded only here, so repeated zoom steps do not add up
// rounding errors.
QSize frmPic::shownPixels() const { return QSize(int(std::lround(shown_.width())), int(std::lround(shown_.height()))); }

// Every change of the shown size goes through here, which holds it to drawnLimit(). On a 1920 x
// 1080 screen that limit is 7680 x 4320. Nothing moves until Form_Resize runs.
void frmPic::setShownSize(QSizeF size) {
  shown_ = Image20.isNull() ? QSizeF(0, 0) : viewer::boundedShownSize(size, drawnLimit());
}

void frmPic::Form_Resize() {
  // Laying out the children must not start a second layout from within the first.
  if (resizing_) return;
  resizing_ = true;
  const viewer::ScrollLayout l =
      viewer::scrollLayout(windowTwips(), shownPixels(), platform::twipsPerPixel(), stretchMode(), barsOn());
  Picture1->resize(l.area);
  // A stretched picture takes the area's size and ignores shown_, which is why zooming shows no
  // effect in this mode.
  if (stretchMode()) {
    Image1->setGeometry(0, 0, l.area.width(), l.area.height());
  } else {
    Image1->resize(shownPixels());
  }
  const int bar = twipsToPixels(viewer::ScrollBarTwips);
  HScroll1->setVisible(l.hBar);
  VScroll1->setVisible(l.vBar);
  {
    // Without the blockers, resetting range and value would call the change handlers, which move
    // the picture and take the focus in the middle of the layout.
    const QSignalBlocker quietH(HScroll1), quietV(VScroll1);
    HScroll1->setRange(0, l.hMax);
    HScroll1->setValue(0);
    VScroll1->setRange(0, l.vMax);
    VScroll1->setValue(0);
  }
  HScroll1->setGeometry(0, l.area.height(), l.area.width(), bar);
  VScroll1->setGeometry(l.area.width(), 0, bar, l.area.height());
  Image1->move(0, 0); // every part of the picture can be scrolled to from here
  resizing_ = false;
}

void frmPic::Form_Activate() {
  // A window without a folder of origin, or one of a picture set's extracted pictures, would list
  // a path that is not the picture's or will vanish.
  const bool extracted = viewer::isExtractedPicture(path_, platform::rt().TempDir);
  addcur->setEnabled(!Label1->text().isEmpty() && !extracted);
  // The pop-up item does not ask for a folder of origin: a picture opened without one can be added
  // from here but not from the menu bar.
  ipm[1]->setEnabled(!extracted);
}

void frmPic::Form_Unload() { viewer::FreePictureWindow(Tag.toInt()); }

void frmPic::closeEvent(QCloseEvent *e) {
  Form_Unload();
  e->accept();
}

// A value of 40 puts the picture at x = -40, so its column 40 is the first to show. The vertical
// position is kept.
void frmPic::HScroll1_Change() {
  Picture1->setFocus();
  Image1->move(-HScroll1->value(), Image1->y());
}

void frmPic::VScroll1_Change() {
  Picture1->setFocus();
  Image1->move(Image1->x(), -VScroll1->value());
}

void frmPic::Picture1_DblClick() { mend_Click(); }

void frmPic::Picture1_MouseUp(Qt::MouseButton button) {
  if (button == Qt::RightButton) ipu->popup(QCursor::pos());
}

void frmPic::fmen_Click() { viewer::FillRecentFoldersMenu(lastf); }

void frmPic::lastf_Click(int index) { viewer::OpenRecentFolder(lastf, index, false); }

// The copy starts from path_, not from the title, which is only the caption the creator asked for.
void frmPic::f_Click(int index) {
  if (index == 2) {
    viewer::handover::ChooseCopyDestination(path_);
  } else if (index == 8) {
    Form_Resize(); // the action has already toggled its check
  }
}

// Levels count from the natural size, whatever the present zoom; the zoom steps below start from
// the size shown now.
void frmPic::zo_Click(int level) {
  setShownSize(viewer::zoomLevelSize(QSizeF(Image20.size()), level));
  Form_Resize();
}

void frmPic::zi_Click() {
  setShownSize(viewer::zoomStepSize(shown_, true));
  Form_Resize();
}

void frmPic::zox_Click() {
  setShownSize(viewer::zoomStepSize(shown_, false));
  Form_Resize();
}

// The argument is not used: whichever of the four items is chosen, the mode flips, and both pairs
// of checks are then set from stretch_.
void frmPic::sm_Click(int) {
  // A checkable item has toggled its own check before this runs: the mode is kept apart from it.
  stretch_ = !stretch_;
  const bool toNormal = !stretch_;
  for (QAction *const *items : {sm, scm}) {
    items[1]->setChecked(stretch_);
    items[2]->setChecked(toNormal);
  }
  if (toNormal) {
    // Going back to normal drops any zoom chosen before or during stretching.
    setShownSize(QSizeF(Image20.size()));
    // A maximised window keeps the frame's size, as a maximised window cannot be sized.
    const QMdiSubWindow *sub = frmMDI::childWindowOf(this);
    if (!sub || !sub->isMaximized())
      setWindowTwips(QSize(int(std::lround(Image20.width() * platform::twipsPerPixel())) + FrameWidthTwips,
                           int(std::lround(Image20.height() * platform::twipsPerPixel())) + FrameHeightTwips));
  }
  // Needed even after setWindowTwips(): a maximised window, or one that already has the right
  // size, gets no resize event.
  Form_Resize();
  update();
}

// Both flags are sent each time and applied to the natural picture, so two flips give back the
// same pixels with no loss.
void frmPic::applyFlip() { Image1->setMirrored(flipH_, flipV_); }

void frmPic::fliph_Click() {
  flipH_ = !flipH_;
  applyFlip();
}

void frmPic::flipv_Click() {
  flipV_ = !flipV_;
  applyFlip();
}

// The list is looked up at the moment of the click, so a change of current list counts at once.
// Success is silent; the other two results are told to the user.
void frmPic::addcur_Click() {
  const QString list = platform::rt().CurrentFavoritesList;
  switch (viewer::addToFavoritesList(list, path_)) {
  case viewer::FavoriteAdded::Added: break;
  case viewer::FavoriteAdded::AlreadyThere:
    platform::showMessage(path_ + " is already on the Favorite Pictures list.");
    break;
  case viewer::FavoriteAdded::Failed:
    platform::showMessage("The picture could not be added to the Favorite Pictures List.");
    break;
  }
}

void frmPic::fopen_Click() {
  tittwo::close_();
  // open() may hand back a dialog that is already open, with folders gathered in it, so the set is
  // cleared here.
  frmOpen::open()->clearFolderSet();
}

void frmPic::adir_Click() { viewer::AddAnotherFolder(); }

void frmPic::mend_Click() { frmMDI::closeChild(this); }

void frmPic::favmen_Click(int index) { viewer::FavoritesMenuItem(index); }

void frmPic::h_Click(int index) { viewer::HelpMenuItem(index); }
