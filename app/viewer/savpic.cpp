/*
 * Shows the progress of a long job in a single shared window and builds the base on which the
 * window's other two faces lie. ShowProgressPanel loads the window if needed; the two Set
 * functions pass a fraction to it and do nothing when no window is loaded; CloseProgressPanel
 * deletes it. A fraction becomes the offset of a cover that slides right and uncovers its bar, and
 * a percentage beside it. Painting goes through one throttle that both bars share, because the job
 * keeps the thread busy and frequent repaints would slow it down.
 */
#include "viewer/savpic.h"

#include "platform/one_window.h"
#include "platform/units.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <cmath>

using platform::placeTwips;
using platform::twipsToPixels;

namespace {

// In twips, and also the scale of progressCoverTwips: at 0.5 the cover starts at 1875, so the left
// half of the bar is seen.
constexpr int BarWidth = 3750;
constexpr std::uint32_t Grey = 0x00E0E0E0;

// The picture both bars show: a blue band, light at the top.
QPixmap barPicture() {
  // At least two pixels high, since a pixmap of height 0 would be null and could not be painted
  // on.
  QPixmap p(twipsToPixels(BarWidth), std::max(2, twipsToPixels(90)));
  QPainter painter(&p);
  QLinearGradient g(0, 0, 0, p.height());
  g.setColorAt(0, QColor(0x80, 0xA8, 0xF0));
  g.setColorAt(1, QColor(0x10, 0x30, 0xA0));
  painter.fillRect(p.rect(), g);
  return p;
}

// Hands the cover back through the reference, for setOverall or setFile to move later. The cover
// is 5295 wide and the bar 3750, so at offset 0 the whole width is hidden. Both widgets belong to
// their Qt parents.
QLabel *bar(QWidget *parent, int top, QWidget *&cover, int coverHeight) {
  auto *b = new QLabel(parent);
  placeTwips(b, 1440, top, BarWidth, 90);
  b->setFrameShape(QFrame::Box);
  b->setPixmap(barPicture());
  cover = new QWidget(b); // the cover lies inside the bar and is clipped by it
  placeTwips(cover, 0, 0, 5295, coverHeight);
  platform::setBackgroundBgr(cover, Grey);
  return b;
}

QLabel *percentLabel(QWidget *parent, int top) {
  auto *l = new QLabel(parent);
  placeTwips(l, 120, top, 495, 255);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// The favourites icon: a gold star.
QIcon favouritesIcon() {
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    // Ten corners, 36 degrees apart, alternate between the radii 15 and 6.5. The first lies
    // straight up at (16, 1.5); the sine is subtracted because y grows downwards.
    const double r = i % 2 ? 6.5 : 15, a = M_PI / 2 + i * M_PI / 5;
    star << QPointF(16 + r * std::cos(a), 16.5 - r * std::sin(a));
  }
  painter.setPen(QPen(QColor(0x80, 0x50, 0x00), 1.5));
  painter.setBrush(QColor(0xF0, 0xC0, 0x20));
  painter.drawPolygon(star);
  return QIcon(p);
}

} // namespace

namespace viewer {

int progressCoverTwips(double f) {
  // lround has no defined result for NaN or an infinity. Fractions above 1 are not clamped: the
  // cover then lies wholly past the bar's right edge.
  if (!std::isfinite(f)) return 0;
  return static_cast<int>(std::lround(f * BarWidth));
}

QString progressPercent(double f) {
  if (!std::isfinite(f)) return QString();
  // The small allowance keeps 0.29 at 29 where 100 x 0.29 comes out a hair below it.
  return QString::number(static_cast<long long>(std::floor(100 * f + 1e-9))) + "%";
}

// repaint draws the panel before the caller starts its work. User input is left out of the event
// round, so a click can not start something else in the middle of the job.
void ShowProgressPanel(bool showFileBar) {
  SavPic *w = SavPic::instance();
  w->Picture1->setVisible(showFileBar);
  w->Frame1->show();
  platform::showInFront(w);
  w->Frame1->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SetOverallProgress(double f) {
  // Asks for loaded() and not instance(), so that a late report does not open the window again.
  if (SavPic *w = SavPic::loaded()) w->setOverall(f);
}

void SetFileProgress(double f) {
  if (SavPic *w = SavPic::loaded()) w->setFile(f);
}

void CloseProgressPanel() {
  if (SavPic *w = SavPic::loaded()) {
    w->Form_Unload();
    // Deleted at once, unlike in closeWindow, so a pointer to the window or its widgets is invalid
    // after this call.
    delete w;
  }
}

} // namespace viewer

SavPic *SavPic::loaded() { return platform::oneWindow<SavPic>().loaded(); }

SavPic *SavPic::instance() {
  return platform::oneWindow<SavPic>().instance([](SavPic *w) { w->Form_Load(); });
}

SavPic::SavPic(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName("SavPic");
  setWindowTitle("Saving a picture");
  setFont(platform::formFont(font()));
  resize(twipsToPixels(6870), twipsToPixels(4515));
  platform::setBackgroundBgr(this, Grey);
  // Siblings stack in the order they are made, so this call has to come before Frame1 and Frame2.
  buildCopyFace(); // under the two panels

  Frame1 = new QFrame(this);
  placeTwips(Frame1, 0, 0, 6615, 4215);
  platform::setBackgroundBgr(Frame1, Grey);
  // A child hidden explicitly stays hidden when its window is shown, so the other faces open
  // without this panel.
  Frame1->hide();
  Label1 = new QLabel("Please wait, wrting files to the disk", Frame1);
  placeTwips(Label1, 720, 960, 3495, 255);
  Label1_DragIcon = favouritesIcon();
  Picture5 = bar(Frame1, 1680, Picture6, 255);
  Picture1 = bar(Frame1, 2520, Picture2, 100);
  Picture3 = new QWidget(Frame1);
  placeTwips(Picture3, 5400, 1440, 735, 1335);
  platform::setBackgroundBgr(Picture3, Grey);
  Label2 = percentLabel(Picture3, 120);
  Label5 = percentLabel(Picture3, 960);
  buildManager();
}

void SavPic::Form_Load() {
  if (QScreen *s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
  {
    // Drive1's signals are held back here, so Drive1_Change does not run and set Dir1 before the
    // line below does.
    const QSignalBlocker quiet(Drive1);
    Drive1->setDrive(QDir::currentPath());
  }
  // When setPath reports failure, Dir1_Change is called directly, so that the file list is filled
  // all the same.
  if (!Dir1->setPath(QDir::currentPath())) Dir1_Change();
  platform::moveTwips(Frame2, 0, 0);
  platform::moveTwips(Frame1, 120, 120);
}

void SavPic::setOverall(double f) {
  if (!std::isfinite(f)) return; // nothing to show: the cover and the label stay
  platform::moveTwips(Picture6, viewer::progressCoverTwips(f), 0);
  Label2->setText(viewer::progressPercent(f));
  // The end of the whole job is painted even when the throttle is not due; otherwise the bar could
  // stop short of its last state.
  paintNow(f >= 1);
}

void SavPic::setFile(double f) {
  if (!std::isfinite(f)) return;
  platform::moveTwips(Picture2, viewer::progressCoverTwips(f), 0);
  Label5->setText(viewer::progressPercent(f));
  // The end of a single file is not forced, so a job of many small files does not repaint for each
  // of them.
  paintNow(false);
}

void SavPic::paintNow(bool final) {
  if (!throttle_.due() && !final) return;
  ++immediatePaints_;
  Picture5->repaint();
  if (Picture1->isVisible()) Picture1->repaint();
  Picture3->repaint();
  // Timers and queued signals can still run inside this call, and so inside setOverall and
  // setFile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
