// ZipLayer: the operations on the current archive (CurrentFileDir, CurrentFileName) and the
// list models they fill, which the archive windows show.
#pragma once

#include "archive/zip_library.h"
#include "archive/zip_records.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace archive {

// Rows kept compactly: their texts in UTF-8 one after another, and where each starts (an archive
// of 200,000 entries lists in about 60 bytes a row).
class RowTexts {
public:
  int size() const { return int(starts_.size()); }
  QString at(int i) const;
  void push(const QString &row);
  void clear();
  void reserve(int rows, qsizetype bytes);

private:
  QByteArray text_;
  std::vector<qsizetype> starts_;
};

// A list box's rows and its selection, as a model a window can show.
class RowList : public QAbstractListModel {
  Q_OBJECT
public:
  explicit RowList(QObject *parent = nullptr);
  QItemSelectionModel *selection() { return &selection_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  int count() const { return rows_.size(); }
  QString row(int i) const;
  void clear();
  void append(const QString &row);
  void append(const QStringList &rows);
  void append(RowTexts &&rows);
  bool isSelected(int i) const;
  void setSelected(int i, bool on);
  // Makes row i the only selected row, as in a single-selection list.
  void selectOnly(int i);
  std::vector<int> selectedRows() const;

private:
  RowTexts rows_;
  QItemSelectionModel selection_;
};

// A label's text.
class LabelText : public QObject {
  Q_OBJECT
public:
  QString text() const { return text_; }
  void setText(const QString &t);
Q_SIGNALS:
  void changed(const QString &text);

private:
  QString text_;
};

// What the operations fill in the contents browser (brallow).
struct BrowserLists {
  RowList List1;     // every entry row (hidden, single selection)
  RowList List7;     // the visible rows
  LabelText Label18; // archive size
  LabelText Label20; // total of uncompressed sizes
  LabelText Label21; // the archive's path in lower case
};
// What the operations fill in the ZIP information window (Form1).
struct InfoLists {
  RowList List1;
  LabelText Label1; // total of uncompressed sizes
  LabelText Label2; // archive size
  LabelText Label5; // "n items"
};
BrowserLists &browserLists();
InfoLists &infoLists();

// Calls out to other windows. The main window sets SetMainProgress when it loads (unset: no
// progress is drawn); CloseChooser unset closes the chooser.
struct ZipLinks {
  std::function<void(double)> SetMainProgress; // fraction 0..1
  std::function<void()> CloseChooser;
};
ZipLinks &zipLinks();

// The records the layer keeps for the whole run (zero-filled at start).
struct ZipLayerRecords {
  UnzipCommand UnzipCmd{};
  ZipEntryInfo EntryInfo{};
  UnzipStrings UnzipStr{};
  ZipStrings ZipStr{};
  ZipAux Aux{};
  ZipCommand DeleteCmd{};
};
ZipLayerRecords &zipRecords();

// Helpers the rows and labels are made of.
int zipRatio(std::int64_t uncompressed, std::int64_t compressed);
QString groupedSize(std::int64_t value);
QString entryRow(const QByteArray &dateText, std::int64_t compressed, std::int64_t uncompressed,
                 const QByteArray &name);
// The archive path as each record takes it.
QString unzipArchivePath();
QString zipArchivePath();

// The number of selected rows of a list.
int CountSelectedItems(const RowList &list);

// The eight operations. Adds and deletes return whether the archive was written as asked.
bool ListZipIntoBrowser();
// The entry names of a listing's rows as the archive holds them, kept only where a name is not the
// row's own (lower-case) name.
class RowNames {
public:
  void clear();
  // The next row names entry `name` and shows it as rowName.
  void add(const QByteArray &name, const QString &rowName);
  int rows() const { return rows_; }
  // The name of row i as the archive holds it; empty when that is the name the row shows.
  QByteArray at(int i) const;

private:
  std::vector<std::pair<int, QByteArray>> differing_; // by row
  int rows_ = 0;
};
// The entry names of the browser's rows, from its last listing.
const RowNames &browserEntryNames();
bool ListZipIntoInfoWindow();
// An entry that an extraction could not write, and why.
struct NotExtracted {
  int row = -1; // its row in the browser's List1
  QString name; // the entry's name
  QString why;  // in words, such as "it is compressed with LZMA, which this program cannot extract"
};
// Extracts every row's entry but those that skip, when given, names (a file there is kept); the
// entries that could not be extracted, in row order (empty when every one was). The others are
// extracted all the same.
std::vector<NotExtracted> ExtractAllToOutputDir(const std::function<bool(int row)> &skip = {});
// The rows of the browser's List1 whose entries the last ExtractAllToOutputDir wrote, in order.
const std::vector<int> &lastExtractedRows();
// What the user is told of entries that could not be extracted; empty when there are none.
QString notExtractedMessage(const std::vector<NotExtracted> &missed, int entries);
// The create wizard's list: the main window's List2 (full paths).
bool AddMainListToZip();
bool AddMainListToZip(const QStringList &fullPaths);
// The picture-book wizard's List1, counted as empty when its List2 has no rows.
bool AddWizardListToZip(const QStringList &list1Paths, int list2Count);
// The chooser's selection (GetChooserSelection).
bool AddChosenFilesToZip();
bool AddChosenFilesToZip(const QString &chooserDir, const QStringList &selectedNames);
// Asked before an add's copy in WorkDir replaces a file that is there: target, and the file that
// would take its place. The open browser sets it; without one every copy is made.
using CopyReplaceCheck = std::function<bool(const QString &target, const QString &source)>;
void setAddedCopyCheck(CopyReplaceCheck check);
// The copies in WorkDir that the last add made.
const QStringList &lastAddedCopies();
bool SaveEntryChangesToZip();
bool DeleteSelectedFromZip();

} // namespace archive
