// Draws list rows whose fields are separated by TAB at fixed column stops, each field cut to its
// column, so that a long field never draws over the next one.
#pragma once

#include <QStyledItemDelegate>
#include <vector>

namespace archive {

class TabbedRows : public QStyledItemDelegate {
public:
  // stops: the left of each field in twips from the list's left edge, in order; fields past the
  // last stop are joined to the last one.
  TabbedRows(std::vector<int> stopsTwips, QObject *parent = nullptr);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
  std::vector<int> stops_;
};

} // namespace archive
