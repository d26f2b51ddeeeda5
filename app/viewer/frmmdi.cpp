#include "viewer/frmmdi.h"

#include "platform/one_window.h"
#include "platform/units.h"
#include "viewer/viewer_support.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

frmMDI *frmMDI::instance() {
  return platform::oneWindow<frmMDI>().instance([](frmMDI *w) {
    w->Form_Load();
    w->showMaximized(); // the screen's size, with the title bar and its close box in sight
  });
}

frmMDI *frmMDI::loaded() { return platform::oneWindow<frmMDI>().loaded(); }

frmMDI::frmMDI(QWidget *parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(viewer::ViewerTitle);
  Area = new QMdiArea(this);
  Area->setBackground(QColor(104, 141, 179));
  setCentralWidget(Area);
  Picture1 = new QWidget(this);
  Picture1->hide();
  List1 = new QListWidget(Picture1);
  menuBar()->setNativeMenuBar(false);
  connect(Area, &QMdiArea::subWindowActivated, this, &frmMDI::showMenusOf);
  emptyCheck_ = new QTimer(this); // one turn of the event loop after a child window went
  emptyCheck_->setSingleShot(true);
  emptyCheck_->setInterval(0);
  connect(emptyCheck_, &QTimer::timeout, this, &frmMDI::closeWhenEmpty);
}

frmMDI::~frmMDI() { platform::oneWindow<frmMDI>().forget(this); }

void frmMDI::Form_Load() {
  // The place is the frame's outer corner, so that the title bar stays on the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  move(screen.topLeft());
  resize(screen.size());
}

void frmMDI::Form_Unload() { viewer::ClearExtractedPictures(); }

void frmMDI::closeEvent(QCloseEvent *e) {
  Area->closeAllSubWindows();
  if (!Area->subWindowList().isEmpty()) {
    e->ignore();
    return;
  }
  Form_Unload();
  platform::oneWindow<frmMDI>().forget(this);
  e->accept();
}

QMdiSubWindow *frmMDI::addChild(QWidget *child, Qt::WindowFlags flags, QSize outer) {
  const QSize inner = child->size();
  QMdiSubWindow *sub = Area->addSubWindow(child, flags);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // A frame left with nothing to show has no menus and nothing to do: it closes.
  connect(sub, &QObject::destroyed, emptyCheck_, qOverload<>(&QTimer::start));
  sub->show();
  if (outer.isEmpty()) {
    if (sub->layout()) sub->layout()->activate();
    outer = inner + (sub->size() - sub->widget()->size());
  }
  sub->resize(outer);
  if (!isVisible()) showMaximized();
  raise();
  activateWindow();
  return sub;
}

void frmMDI::closeWhenEmpty() {
  if (Area->subWindowList().isEmpty() && isVisible()) close();
}

QRect frmMDI::childRoom() {
  if (QLayout *l = layout()) l->activate();
  return Area->viewport()->rect();
}

QMdiSubWindow *frmMDI::childWindowOf(const QWidget *w) {
  for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto *sub = qobject_cast<QMdiSubWindow *>(p)) return sub;
  return nullptr;
}

void frmMDI::closeChild(QWidget *w) {
  if (!w) return;
  if (QMdiSubWindow *sub = childWindowOf(w)) sub->close();
  else w->close();
}

void frmMDI::showMenusOf(QMdiSubWindow *sub) {
  if (!sub) return; // no child active: the last menus stay, as a frame without a menu of its own shows them
  menuBar()->clear();
  // A child that is not a ViewerChild leaves the menu bar empty.
  if (auto *child = dynamic_cast<ViewerChild *>(sub->widget()))
    for (QAction *a : child->childMenuActions()) menuBar()->addAction(a);
}
