/*
 * Each row is painted in two layers: the style draws the item with its text removed, which leaves
 * the background and selection, and the TAB-separated fields are then drawn over it at their
 * stops.
 */
#include "archive/tabbed_rows.h"

#include "platform/units.h"

#include <QApplication>
#include <QPainter>

namespace archive {

TabbedRows::TabbedRows(std::vector<int> stopsTwips, QObject *parent)
    : QStyledItemDelegate(parent), stops_(std::move(stopsTwips)) {}

void TabbedRows::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  QStringList fields = opt.text.split('\t');
  while (!stops_.empty() && fields.size() > qsizetype(stops_.size()))
    fields[fields.size() - 2] += ' ' + fields.takeLast();
  opt.text.clear();
  const QWidget *w = opt.widget;
  QStyle *style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

  // The painter belongs to the caller, so the font and pen set here are undone by restore.
  painter->save();
  painter->setFont(opt.font);
  const bool selected = opt.state & QStyle::State_Selected;
  painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  const int pad = 2;
  const QRect r = opt.rect;
  for (int i = 0; i < fields.size() && !stops_.empty(); ++i) {
    const std::size_t s = std::size_t(i);
    const int left = r.left() + pad + platform::twipsToPixels(stops_[s]);
    // The last field runs to the row's right edge even when further stops follow; an earlier one
    // ends 4 pixels short of the next stop.
    const bool last = s + 1 >= stops_.size() || i + 1 == fields.size();
    const int right = last ? r.right() : r.left() + pad + platform::twipsToPixels(stops_[s + 1]) - 4;
    // A row narrower than a stop leaves no room for that column.
    if (right <= left) continue;
    const QRect cell(left, r.top(), right - left, r.height());
    const QString text = opt.fontMetrics.elidedText(fields[i], Qt::ElideRight, cell.width());
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  painter->restore();
}

} // namespace archive
