/*
 * Serves the chosen files as a two-column, flat table model for Qt views, and as plain lists of
 * names or paths in row order. Changes go through append and clear, which wrap them in the model's
 * begin and end calls so that attached views stay in step.
 */
#include "archive/compress_list.h"

namespace archive {

int CompressList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

int CompressList::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant CompressList::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const Row &r = rows_[std::size_t(index.row())];
  return index.column() == NameColumn ? r.name : r.path;
}

void CompressList::append(const QString &name, const QString &fullPath) {
  // Both bounds equal the old count because exactly one row is added at the end; this must be
  // announced before rows_ changes.
  beginInsertRows(QModelIndex(), count(), count());
  rows_.push_back({name, fullPath});
  endInsertRows();
}

void CompressList::clear() {
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  endResetModel();
}

QStringList CompressList::names() const {
  QStringList out;
  for (const Row &r : rows_) out << r.name;
  return out;
}

QStringList CompressList::paths() const {
  QStringList out;
  for (const Row &r : rows_) out << r.path;
  return out;
}

} // namespace archive
