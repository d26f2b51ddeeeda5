/*
 * Dresses and places widgets using twips and 0x00BBGGRR colours, leaving the conversion to pixels
 * and QColor to the platform helpers. Colours go through the widget's own palette, copied, changed
 * and set back, so its other roles stay as they were. The makers hand their new control to the
 * parent, which deletes it.
 */
#include "shell/form_controls.h"

#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

// Three roles are set because labels, buttons and text fields each draw their text with a
// different one.
void setForeground(QWidget *w, std::uint32_t bgr) {
  QPalette p = w->palette();
  const QColor c = platform::colorFromBgr(bgr);
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

void setBackground(QWidget *w, std::uint32_t bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, platform::colorFromBgr(bgr));
  p.setColor(QPalette::Button, platform::colorFromBgr(bgr));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

std::uint32_t foreground(const QWidget *w) { return platform::bgrFromColor(w->palette().color(QPalette::WindowText)); }

QLabel *makeLabel(QWidget *parent, const QString &text, int left, int top, int width, int height, Qt::Alignment align) {
  auto *l = new QLabel(text, parent);
  l->setAlignment(align);
  platform::placeTwips(l, left, top, width, height);
  return l;
}

QPushButton *makeButton(QWidget *parent, const QString &text, int left, int top, int width, int height) {
  auto *b = new QPushButton(text, parent);
  platform::placeTwips(b, left, top, width, height);
  return b;
}

// An outer size of 4180 x 3300 twips leaves 4060 x 2910 for the client area.
void setFixedOuterSizeTwips(QWidget *w, int width, int height) {
  w->setFixedSize(platform::twipsToPixels(width - kFrameWidthTwips),
                  platform::twipsToPixels(height - kFrameHeightTwips));
}

void centreOnScreen(QWidget *w) {
  const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  const QSize outer = w->frameGeometry().size();
  w->move(avail.x() + (avail.width() - outer.width()) / 2, avail.y() + (avail.height() - outer.height()) / 2);
}

} // namespace shell
