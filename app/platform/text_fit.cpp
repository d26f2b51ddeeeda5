#include "platform/text_fit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace platform {

QString wrapToWidth(const QString &text, const QFontMetrics &fm, int width) {
  QStringList lines;
  QString line;
  const auto fits = [&](const QString &s) { return fm.horizontalAdvance(s) <= width; };
  for (const QString &word : text.split(QLatin1Char(' '))) {
    const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (fits(tried) || tried.isEmpty()) {
      line = tried;
      continue;
    }
    if (!line.isEmpty()) lines << line;
    line = word;
    // The cut stops at one character, so each round takes something off and the loop ends even
    // when width is zero or negative.
    while (line.size() > 1 && !fits(line)) { // a word longer than a line
      qsizetype cut = line.size() - 1;
      while (cut > 1 && !fits(line.left(cut))) --cut;
      lines << line.left(cut);
      line = line.mid(cut);
    }
  }
  lines << line;
  return lines.join(QLatin1Char('\n'));
}

namespace {
// Pixels that a button's mark and its spacing take beside the caption.
int markWidth(const QAbstractButton *b) {
  QStyleOptionButton o;
  o.initFrom(b);
  return b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &o, b) +
         b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &o, b) + 4;
}

int neededHeight(QWidget *w) {
  if (auto *l = qobject_cast<QLabel *>(w)) {
    if (l->wordWrap()) return l->heightForWidth(l->width());
    return l->sizeHint().height();
  }
  if (auto *b = qobject_cast<QAbstractButton *>(w)) return b->sizeHint().height();
  return w->height();
}
} // namespace

void wrapButtonText(QAbstractButton *button) {
  QString plain = button->text();
  // wrapToWidth splits at blanks only and would measure a line break as part of a word.
  plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
  button->setText(wrapToWidth(plain, button->fontMetrics(), button->width() - markWidth(button)));
}

void widenToText(QAbstractButton *button) {
  const int want = button->sizeHint().width();
  if (want <= button->width()) return;
  const int room = button->parentWidget() ? button->parentWidget()->width() - button->x() : want;
  button->resize(std::min(want, room), button->height());
}

int stackToFit(const QList<QWidget *> &widgetsTopDown) {
  int shift = 0, above = -1;
  constexpr int gap = 2;
  for (QWidget *w : widgetsTopDown) {
    const int need = neededHeight(w);
    const auto *l = qobject_cast<QLabel *>(w);
    // A wrapped label may shrink to its text; the others only grow.
    w->resize(w->width(), l && l->wordWrap() ? need : std::max(need, w->height()));
    // The shift carries on to the widgets below. A label at 0 that needs 30 pixels ends at 29, so
    // a button at 20 moves to 31, and one at 60 then goes to 71 or lower.
    const int top = std::max(w->y() + shift, above < 0 ? 0 : above + gap);
    shift = top - w->y();
    w->move(w->x(), top);
    above = w->geometry().bottom();
  }
  return shift;
}

void growToChildren(QWidget *panel) {
  // Starting from the present height keeps the panel from shrinking. The loop asks isHidden()
  // because children of a panel not yet shown are not visible either, but still need their room.
  int bottom = panel->height();
  for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (!c->isHidden()) bottom = std::max(bottom, c->geometry().bottom() + 8);
  panel->resize(panel->width(), bottom);
}

QString EndShownLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideLeft, std::max(0, contentsRect().width() - 2 * margin()));
}

void EndShownLabel::paintEvent(QPaintEvent *e) {
  if (fontMetrics().horizontalAdvance(text()) <= contentsRect().width() - 2 * margin()) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter p(this);
  style()->drawItemText(&p, contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()),
                        palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace platform
