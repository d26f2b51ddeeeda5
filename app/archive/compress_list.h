// The files chosen for a new archive: one row per file, its name (column 0, what the create panel
// shows) and its full path (column 1, what goes into the archive). Both lists of the panel show
// this one model, so what the user sees is what is packed.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace archive {

class CompressList : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { NameColumn = 0, PathColumn = 1 };
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;

  int count() const { return int(rows_.size()); }
  void append(const QString &name, const QString &fullPath);
  void clear();
  QString name(int row) const { return rows_.at(std::size_t(row)).name; }
  QString path(int row) const { return rows_.at(std::size_t(row)).path; }
  QStringList names() const;
  QStringList paths() const;

private:
  struct Row {
    QString name, path;
  };
  std::vector<Row> rows_;
};

} // namespace archive
