/*
 * Runs a narrow strip of thumbnails with a scroll bar, two tabs and its own menus. The entries
 * come from the frame's picture list, from the strip's folders or from the favourites file, and
 * each of these sources ends in drawPage, which lets the bar's value choose the first entry and
 * fills the slots. Scrolling rebuilds the entries from their source before drawing. A click goes
 * the other way: slot number plus bar value finds the entry, whose path is kept for the pop-up
 * menu. Form_Load must run after the strip has been added to the frame, because it sizes the
 * window around the strip.
 */
#include "viewer/tittwo.h"

#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/file_list.h"
#include "platform/one_window.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "viewer/favorites_list.h"
#include "viewer/frmopen.h"
#include "viewer/hand_overs.h"
#include "viewer/thumbnail.h"
#include "viewer/viewer_support.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <future>
#include <vector>

using platform::placeTwips;
using platform::twipsToPixels;
using viewer::vs;

namespace {

// All in twips. The bar covers the right edge of the slots instead of standing beside them: 1200 +
// 255 = 1455, the full strip width.
constexpr int StripWidth = 1455, SlotHeight = 1200, SlotsTop = 240, BarLeft = 1200, BarWidth = 255;
constexpr char FolderPattern[] = "*.bmp;*.gif;*.png;*.jpg;*.jpeg;*.dib;*.tif;*.tga";

QPixmap closeBoxPicture(QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::lightGray);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1.5));
  p.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
  p.drawLine(QPointF(2.5, 2.5), QPointF(size.width() - 2.5, size.height() - 2.5));
  p.drawLine(QPointF(size.width() - 2.5, 2.5), QPointF(2.5, size.height() - 2.5));
  return pm;
}

int screenHeightTwips() { return platform::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().height()); }

} // namespace

namespace viewer {

void ThumbnailSlot::setPicture(const QImage &picture) {
  picture_ = picture;
  // This only queues a paint; drawPage follows it with repaint() when the picture must appear at
  // once.
  update();
}

void ThumbnailSlot::paintEvent(QPaintEvent *) {
  // Without a picture the slot paints nothing, so its background shows as a blank place.
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

void ThumbnailSlot::mouseReleaseEvent(QMouseEvent *e) { Q_EMIT MouseUp(e->button()); }

// An ignored wheel event travels on to the parent widget, which is how it reaches
// tittwo::wheelEvent.
void ThumbnailSlot::wheelEvent(QWheelEvent *e) { e->ignore(); } // the strip scrolls

// The base class is not called, so the press stays accepted and the matching release comes to this
// label, as Click needs.
void ClickLabel::mousePressEvent(QMouseEvent *e) { Q_EMIT MouseDown(e->button()); }

void ClickLabel::mouseReleaseEvent(QMouseEvent *e) {
  // Moving off the label before letting go cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT Click();
}

} // namespace viewer

tittwo *tittwo::loaded() { return platform::oneWindow<tittwo>().loaded(); }

// The strip joins the frame before Form_Load, which looks up the subwindow around it and uses the
// frame's size.
tittwo *tittwo::open(const std::optional<QStringList> &folders) {
  return platform::oneWindow<tittwo>().instance([&](tittwo *w) {
    frmMDI::instance()->addChild(w, Qt::FramelessWindowHint);
    w->Form_Load(folders);
  });
}

void tittwo::close_() { frmMDI::closeChild(loaded()); }

tittwo::tittwo(QWidget *parent) : QWidget(parent) {
  setWindowTitle("Left side picture preview");
  for (int i = 0; i < SlotCount; ++i) {
    Image7[i] = new viewer::ThumbnailSlot(this);
    // Slot i starts at 240 + 1200 * i, so slot 2 starts at 2640 twips. Slots that fall below the
    // window's bottom edge still exist but are out of view.
    placeTwips(Image7[i], 0, SlotsTop + SlotHeight * i, StripWidth, SlotHeight);
    connect(Image7[i], &viewer::ThumbnailSlot::MouseUp, this, [this, i](Qt::MouseButton b) { Image7_MouseUp(i, b); });
  }
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setSingleStep(1);
  VScroll1->hide();
  connect(VScroll1, &QScrollBar::valueChanged, this, &tittwo::VScroll1_Change);

  const char *tabs[2] = {"Files", "Favorites"};
  // The tabs overlap by 15 twips (the first ends at 495, the second starts at 480), and the second
  // ends at 1275, just before the close box at 1280.
  const int tabLeft[2] = {0, 480}, tabWidth[2] = {495, 795};
  for (int i = 0; i < 2; ++i) {
    Label1[i] = new viewer::ClickLabel(tabs[i], this);
    Label1[i]->setAlignment(Qt::AlignCenter);
    QFont small = Label1[i]->font();
    small.setPointSize(8); // the narrow strip's tabs keep the small type of its design
    Label1[i]->setFont(small);
    placeTwips(Label1[i], tabLeft[i], 0, tabWidth[i], 255);
    connect(Label1[i], &viewer::ClickLabel::Click, this, [this, i] { Label1_Click(i); });
    connect(Label1[i], &viewer::ClickLabel::MouseDown, this, [this, i](Qt::MouseButton b) { Label1_MouseDown(i, b); });
  }
  Image1 = new viewer::ClickLabel(this);
  placeTwips(Image1, 1280, 0, 165, 165);
  // The picture is drawn to the label's size, so the label must be placed first.
  Image1->setPixmap(closeBoxPicture(Image1->size()));
  connect(Image1, &viewer::ClickLabel::Click, this, &tittwo::Image1_Click);

  List1 = new QListWidget(this);
  // It is moved away rather than hidden because a hidden widget cannot hold the focus.
  List1->setGeometry(-1000, -1000, 10, 10); // outside the visible area, for the keyboard focus
  List1->installEventFilter(this);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  // One shot for each activation; starting it again while it runs begins the second anew.
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &tittwo::Timer1_Timer);
  buildMenus();
  // Comes after buildMenus so that the check marks in the File menu are set together with the tab
  // colours.
  setTab(0);
}

// closeEvent makes the same call; this one covers a strip that is destroyed without being closed.
tittwo::~tittwo() { platform::oneWindow<tittwo>().forget(this); }

void tittwo::buildMenus() {
  fu = new QMenu("File", this);
  sledir = fu->addAction("Change the directory of pictures to open", this, &tittwo::sledir_Click);
  adir = fu->addAction("Add another directory to the left preview window", this, &tittwo::adir_Click);
  fu->addSeparator();
  rd = fu->addMenu("Recently opened directories");
  viewer::createRecentFolderItems(rd, lastf);
  for (int i = 0; i < 17; ++i)
    if (i != 15) connect(lastf[i], &QAction::triggered, this, [this, i] { lastf_Click(i); });
  fu->addSeparator();
  howf[0] = fu->addAction("Show files of current directory in left window", this, [this] { howf_Click(0); });
  howf[1] = fu->addAction("Show a Favorites Pictures List in the left window", this, [this] { howf_Click(1); });
  // Triggering a checkable action flips its mark, but setTab then sets both marks again, so
  // choosing the tab that is already active leaves it checked.
  for (QAction *a : howf) a->setCheckable(true);
  fu->addSeparator();
  eksi = fu->addAction("E&xit", this, &tittwo::eksi_Click);
  connect(fu, &QMenu::aboutToShow, this, &tittwo::fu_Click);

  vvuu = new QMenu("&View", this);
  howlef = vvuu->addAction("Show left picture preview window");
  howlef->setCheckable(true);
  howlef->setChecked(true);
  // Shows a state only: the menu belongs to the strip, so the item is checked and cannot be
  // switched here.
  howlef->setEnabled(false);

  fva = new QMenu("&Favorites", this);
  viewer::addFavoritesMenuItems(fva, fvmn, [this](int i) { fvmn_Click(i); });

  hh = new QMenu("Help", this);
  viewer::addHelpMenuItems(hh, hlp, [this](int i) { hlp_Click(i); });

  ze = new QMenu(this);
  // The index matches remv_Click's argument; remv[0] stays null.
  remv[1] =
      ze->addAction("Remove this picture from the current Favorite Pictures List", this, [this] { remv_Click(1); });
  remv[2] = ze->addAction("Delete this picture from the current directory", this, [this] { remv_Click(2); });
}

QList<QAction *> tittwo::childMenuActions() const {
  return {fu->menuAction(), vvuu->menuAction(), fva->menuAction(), hh->menuAction()};
}

// Sizes the strip, takes over its folders, then draws the first page. The page step has to be set
// before the drawing, since drawPage reads it through pageSize().
void tittwo::Form_Load(const std::optional<QStringList> &folders) {
  frmMDI *frame = frmMDI::instance();
  QMdiSubWindow *sub = frmMDI::childWindowOf(this);
  // The smaller height wins: a frame of 9000 twips with a viewport of 7900 gives min(7680, 7900) =
  // 7680.
  const int height = std::min(platform::heightTwips(frame) - 1320, platform::heightTwips(frame->Area->viewport()));
  setFixedSize(twipsToPixels(BarLeft + BarWidth), twipsToPixels(height));
  if (sub) {
    sub->setGeometry(0, 0, width(), this->height());
    // With the strip as context object, the connection ends when the strip is destroyed.
    connect(frame->Area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow *w) {
      if (w == sub) Form_Activate();
    });
  }
  placeTwips(VScroll1, BarLeft, SlotsTop, BarWidth, height - SlotsTop);
  // The bar lies over the slots, so it must be on top to be seen and clicked.
  VScroll1->raise();
  VScroll1->setPageStep(viewer::pageSizeForScreenHeight(screenHeightTwips()));

  List2.clear();
  List3.clear();
  // Folders handed in take precedence over the dialog's. With neither, List2 stays empty and the
  // Files tab has nothing to show.
  if (folders) List2 = *folders;
  else if (frmOpen *dialog = frmOpen::loaded()) List2 = dialog->folderSet();
  // The dialog may be closed only now, after its folder set has been copied.
  if (vs().OpenDialogLoaded == 1) frmOpen::close_();
  if (vs().PicsMode == viewer::PicsPictures || vs().PicsMode == viewer::PicsThumbnails) getps();
  else imgrefresh();
  show();
  List1->setFocus();
}

// Each activation gives the strip one second in front before Timer1_Timer lowers it. The focus
// moves to the hidden list only when there is something to scroll.
void tittwo::Form_Activate() {
  Timer1->start();
  if (VScroll1->isVisible()) List1->setFocus();
}

void tittwo::Form_Unload() { viewer::ClearExtractedPictures(); }

void tittwo::closeEvent(QCloseEvent *e) {
  Form_Unload();
  platform::oneWindow<tittwo>().forget(this);
  e->accept();
}

// Returns whether the key is a scrolling key, not whether the bar moved: Down at the last position
// still counts as handled. A real move emits valueChanged, which redraws through VScroll1_Change.
bool tittwo::scrollByKey(int key) {
  switch (key) {
  case Qt::Key_Down: VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
  case Qt::Key_Up: VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
  case Qt::Key_PageDown: VScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
  case Qt::Key_PageUp: VScroll1->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
  case Qt::Key_Home: VScroll1->triggerAction(QAbstractSlider::SliderToMinimum); return true;
  case Qt::Key_End: VScroll1->triggerAction(QAbstractSlider::SliderToMaximum); return true;
  default: return false;
  }
}

void tittwo::keyPressEvent(QKeyEvent *e) {
  if (!scrollByKey(e->key())) QWidget::keyPressEvent(e);
}

// The focus list lies out of sight: its keys and the wheel over the slots scroll the strip.
bool tittwo::eventFilter(QObject *watched, QEvent *e) {
  // Returning true keeps the key from the list, which would otherwise move its own current row.
  // Other keys go on to the list, as do all keys while the bar is hidden.
  if (watched == List1 && e->type() == QEvent::KeyPress && VScroll1->isVisible())
    return scrollByKey(static_cast<QKeyEvent *>(e)->key());
  return QWidget::eventFilter(watched, e);
}

void tittwo::wheelEvent(QWheelEvent *e) {
  if (!VScroll1->isVisible()) return;
  // One wheel notch is 120 units, and turning towards the user is negative: -240 gives -2, so two
  // single steps down the list.
  const int steps = e->angleDelta().y() / 120;
  for (int i = 0; i < std::abs(steps); ++i)
    VScroll1->triggerAction(steps < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void tittwo::Timer1_Timer() {
  Timer1->stop();
  // Lowering changes only the stacking order among the frame's subwindows; the strip stays open
  // and visible where nothing covers it.
  if (QMdiSubWindow *sub = frmMDI::childWindowOf(this)) sub->lower();
}

// The source is read again on each move of the bar, so files that came or went since the last
// drawing are taken into account. drawPage blocks the bar's signals, which keeps this from calling
// itself.
void tittwo::VScroll1_Change() {
  if (vs().PicsMode != viewer::PicsFolders) getps();
  else if (favoritesTabActive()) LoadFavoritesList();
  else imgrefresh();
  List1->setFocus();
}

QStringList tittwo::entries1() const {
  QStringList entries;
  for (int i = 0; i < List1->count(); ++i) entries << List1->item(i)->text();
  return entries;
}

// Draws one page of entries and fits the bar to them. With 20 entries, a page of 6 and position 3,
// the slots show entries 3 to 8 and the bar runs to 14. Slots past the page's end stay blank from
// the clearing at the top.
void tittwo::drawPage(const QStringList &entries, bool halved) {
  for (viewer::ThumbnailSlot *slot : Image7) slot->setPicture({});
  const viewer::PageView page = viewer::pageView(int(entries.size()), pageSize(), position(), halved);
  {
    // Changing the range or value would otherwise emit valueChanged, and VScroll1_Change would
    // start a second drawing inside this one.
    const QSignalBlocker quiet(VScroll1);
    // The range goes first because the bar clamps a new value to the range it has.
    VScroll1->setRange(0, page.maximum);
    VScroll1->setValue(page.position);
  }
  VScroll1->setVisible(page.showBar);
  // The page's pictures are read side by side; each slot shows its picture in turn as it is ready.
  std::vector<std::future<QImage>> pictures;
  // Path and size are copied into each task, so the worker threads touch neither the widgets nor
  // the entry list.
  for (int i = 0; i < page.count && i < SlotCount; ++i)
    pictures.push_back(std::async(std::launch::async, [path = entries[page.first + i], size = Image7[i]->size()] {
      return viewer::loadThumbnail(path, viewer::slotKind(path), size);
    }));
  for (size_t i = 0; i < pictures.size(); ++i) {
    // get() waits for this slot's picture, so the slots fill from top to bottom even if a later
    // one is ready sooner.
    Image7[i]->setPicture(pictures[i].get());
    // A queued update would wait for the event loop, which does not run until this loop is done.
    Image7[i]->repaint(); // the page fills in picture by picture
  }
}

void tittwo::ScrollPicsThumbs() { drawPage(entries1(), false); }

// Takes the names from the frame's list and turns them into paths in the temporary folder. With no
// frame loaded the result is an empty list and a blank page.
void tittwo::getps() {
  const QString temp = platform::rt().TempDir;
  QStringList entries;
  const bool thumbnails = vs().PicsMode == viewer::PicsThumbnails;
  if (frmMDI *frame = frmMDI::loaded() ? frmMDI::instance() : nullptr)
    for (int i = 0; i < frame->List1->count(); ++i) {
      const QString name = frame->List1->item(i)->text();
      // Skipped names take no place in List1, so slot numbers count only the entries kept.
      if (thumbnails && !(name.size() > 5 && name.startsWith(viewer::ThumbnailPrefix))) continue;
      entries << platform::joinPath(temp, name);
    }
  List1->clear();
  List1->addItems(entries);
  show();
  ScrollPicsThumbs();
}

// Folders follow one another in the order of List2, each with its own matches together; a folder
// listed twice gives its pictures twice.
QStringList tittwo::folderEntries() const {
  QStringList entries;
  for (const QString &folder : List2)
    for (const QString &name : platform::listMatchingFiles(folder, FolderPattern))
      entries << platform::joinPath(folder, name);
  return entries;
}

void tittwo::imgrefresh() {
  // List3 serves the Files tab and leaves List1 alone; a click hands both lists to
  // thumbnailTarget.
  List3 = folderEntries(); // a folder that cannot be listed adds nothing
  drawPage(List3, vs().PicsMode == viewer::PicsThumbnails);
}

void tittwo::LoadFavoritesList() {
  List1->clear();
  List1->addItems(viewer::favoritesListEntries(platform::rt().CurrentFavoritesList));
  ScrollPicsThumbs();
}

void tittwo::showFolders(const QStringList &folders) {
  List2 = folders;
  imgrefresh();
}

// Changes only the tab state, colours and check marks; the caller loads the matching entries.
void tittwo::setTab(int index) {
  for (int i = 0; i < 2; ++i) {
    tabActive_[i] = i == index;
    Label1[i]->setStyleSheet(tabActive_[i] ? "background: rgb(0, 255, 255); color: black; border: 1px solid black;"
                                           : "background: transparent; color: black; border: none;");
    if (howf[i]) howf[i]->setChecked(tabActive_[i]);
  }
}

void tittwo::Label1_Click(int index) { howf_Click(index); }

void tittwo::Label1_MouseDown(int index, Qt::MouseButton button) {
  if (index == 1 && button == Qt::RightButton) viewer::handover::OpenFavoriteListsManager();
}

// Tabs and menu items both end here. The bar goes back to 0 so that the new tab starts at its
// first entry, and drawPage shows the bar again if the entries need it.
void tittwo::howf_Click(int index) {
  {
    // Unblocked, the reset would redraw the old tab's page before the switch.
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setValue(0);
  }
  VScroll1->hide();
  setTab(index);
  if (index == 0) {
    imgrefresh();
  } else {
    viewer::ClearExtractedPictures();
    LoadFavoritesList();
  }
}

void tittwo::Image7_MouseUp(int index, Qt::MouseButton button) {
  viewer::StripEntries e;
  e.filesTab = filesTabActive();
  e.picsMode = vs().PicsMode;
  e.list1 = entries1();
  e.list3 = List3;
  e.tempDir = platform::rt().TempDir;
  // With the bar at 3, slot 2 stands for entry 5.
  const viewer::ThumbnailTarget target = viewer::thumbnailTarget(e, index + position());
  // Stored before the empty check, so a click on a blank slot also clears the previous selection.
  SelectedPicturePath = target.path;
  if (SelectedPicturePath.isEmpty()) return;
  if (button == Qt::RightButton) {
    remv[1]->setEnabled(favoritesTabActive());
    remv[2]->setEnabled(filesTabActive());
    // popup() returns at once; remv_Click runs later and finds its picture in SelectedPicturePath.
    ze->popup(QCursor::pos());
    return;
  }
  viewer::PictureRequest request;
  request.path = target.path;
  request.caption = target.caption;
  request.origin = favoritesTabActive() ? QString() : QDir::currentPath();
  request.saveAsEnabled = vs().PicsMode != viewer::PicsFolders;
  request.fromStrip = true;
  viewer::handover::OpenPictureWindow(request);
}

void tittwo::Image1_Click() { close_(); }

void tittwo::remv_Click(int index) {
  if (index == 1) {
    if (!viewer::removeFromFavoritesList(platform::rt().CurrentFavoritesList, SelectedPicturePath))
      platform::showMessage("The Favorite Pictures List could not be rewritten, so the picture is still on it.");
    // Reloaded after success and failure alike, so the strip shows what the list file really
    // holds.
    LoadFavoritesList();
    return;
  }
  const QString question = "Are you sure you wish to delete the file called " + SelectedPicturePath +
                           "? If you do you will not be able to bring it back.";
  // The false makes No the default answer.
  if (!platform::askYesNo(question, QString(), false, platform::Icon::Critical)) return;
  if (!QFile::remove(SelectedPicturePath))
    platform::showMessage("The file " + SelectedPicturePath + " could not be deleted.");
  imgrefresh();
}

void tittwo::fu_Click() { viewer::FillRecentFoldersMenu(lastf); }

void tittwo::lastf_Click(int index) { viewer::OpenRecentFolder(lastf, index, true); }

// The folder set is emptied so that the next strip starts with only the newly chosen folder.
// Closing comes last, as nothing here may use this strip afterwards.
void tittwo::sledir_Click() {
  frmOpen *dialog = frmOpen::open();
  dialog->clearFolderSet();
  close_();
}

void tittwo::adir_Click() { viewer::AddAnotherFolder(); }

void tittwo::eksi_Click() { viewer::CloseViewerFrame(); }

void tittwo::fvmn_Click(int index) {
  viewer::FavoritesMenuItem(index);
  if (index == 1) close_(); // the strip closes behind the list manager
}

void tittwo::hlp_Click(int index) { viewer::HelpMenuItem(index); }
