/*
 * Fills the list models from an archive's directory, and extracts, adds, saves back and deletes
 * entries by filling request records for dunzipVB and dzipVB. A listing asks for the count with
 * function 1, then for one entry per function 2 call, so a List1 row number is also the entry's
 * index in later requests. The records from zipRecords() are shared: a call overwrites what the
 * last one left, so operations set them up first and read answers before calling again. Rows show
 * names in lower case, and the real name is fetched again wherever the archive's own spelling
 * matters.
 */
#include "archive/zip_layer.h"

#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "platform/units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace archive {

using platform::rt;

// ---- list models

QString RowTexts::at(int i) const {
  // A row out of range reads as empty text, so data() needs no check of its own.
  if (i < 0 || i >= size()) return QString();
  const qsizetype start = starts_[std::size_t(i)];
  // A row ends where the next one starts, the last at the end of the text: with starts 0 and 3
  // over 5 bytes, row 0 is bytes 0 to 2 and row 1 bytes 3 to 4.
  const qsizetype end = std::size_t(i) + 1 < starts_.size() ? starts_[std::size_t(i) + 1] : text_.size();
  return QString::fromUtf8(text_.constData() + start, end - start);
}

void RowTexts::push(const QString &row) {
  // The start is noted before the bytes go in; afterwards it would point past the row. An empty
  // row simply shares its start with the next.
  starts_.push_back(text_.size());
  text_ += row.toUtf8();
}

void RowTexts::reserve(int rows, qsizetype bytes) {
  // A negative count would turn into a huge one in the cast, hence the clamp to 0.
  starts_.reserve(std::size_t(std::max(rows, 0)));
  text_.reserve(bytes);
}

void RowTexts::clear() {
  text_ = QByteArray();
  starts_ = {};
}

RowList::RowList(QObject *parent) : QAbstractListModel(parent), selection_(this) {}

// The list is flat: a valid parent is a row, and rows have no children.
int RowList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_.size(); }

QVariant RowList::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  return rows_.at(index.row());
}

QString RowList::row(int i) const { return rows_.at(i); }

void RowList::clear() {
  // The reset voids every index held by views and by the selection model, so the selection goes
  // together with the rows.
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void RowList::append(const QString &r) { append(QStringList{r}); }

void RowList::append(const QStringList &rows) {
  if (rows.isEmpty()) return;
  // Qt takes the last new row inclusively: 2 rows added to 3 are announced as 3 to 4. No rows
  // would give a last before the first, hence the return above.
  beginInsertRows(QModelIndex(), count(), count() + int(rows.size()) - 1);
  for (const QString &r : rows) rows_.push(r);
  endInsertRows();
}

void RowList::append(RowTexts &&rows) {
  if (rows.size() == 0) return;
  // The range is worked out before the move below, which may empty rows.
  beginInsertRows(QModelIndex(), count(), count() + rows.size() - 1);
  // An empty list takes over the gathered storage whole; otherwise each row is decoded and stored
  // again behind the present ones.
  if (rows_.size() == 0) rows_ = std::move(rows);
  else
    for (int i = 0; i < rows.size(); ++i) rows_.push(rows.at(i));
  endInsertRows();
}

void RowNames::clear() {
  differing_ = {};
  rows_ = 0;
}

// Only names that the row text does not show exactly are kept. For "a.txt" and "B.TXT", shown as
// "b.txt", the single pair (1, "B.TXT") is stored. The row number advances either way, which keeps
// the pairs sorted for the search in at().
void RowNames::add(const QByteArray &name, const QString &rowName) {
  if (QString::fromUtf8(name) != rowName) differing_.emplace_back(rows_, name);
  ++rows_;
}

QByteArray RowNames::at(int i) const {
  const auto it = std::lower_bound(differing_.begin(), differing_.end(), i,
                                   [](const std::pair<int, QByteArray> &d, int row) { return d.first < row; });
  // Empty means that no differing name was noted for the row: for a listed row, its shown text is
  // the real name.
  return it != differing_.end() && it->first == i ? it->second : QByteArray();
}

bool RowList::isSelected(int i) const { return selection_.isSelected(index(i)); }

void RowList::setSelected(int i, bool on) {
  selection_.select(index(i), on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void RowList::selectOnly(int i) { selection_.select(index(i), QItemSelectionModel::ClearAndSelect); }

std::vector<int> RowList::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex &ix : selection_.selectedIndexes()) rows.push_back(ix.row());
  // The selection model promises no order; callers get the rows ascending.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void LabelText::setText(const QString &t) {
  // Setting the same text again emits nothing. The new text is stored before the signal, so a slot
  // that reads the label back sees it.
  if (t == text_) return;
  text_ = t;
  Q_EMIT changed(t);
}

BrowserLists &browserLists() {
  static BrowserLists lists;
  return lists;
}

InfoLists &infoLists() {
  static InfoLists lists;
  return lists;
}

ZipLinks &zipLinks() {
  static ZipLinks links;
  return links;
}

ZipLayerRecords &zipRecords() {
  // One set of records for the whole process: a nested operation would overwrite the request its
  // caller is still filling.
  static ZipLayerRecords records;
  return records;
}

int CountSelectedItems(const RowList &list) {
  int n = 0;
  for (int i = 0; i < list.count(); ++i)
    if (list.isSelected(i)) ++n;
  return n;
}

// ---- rows and labels

int zipRatio(std::int64_t uncompressed, std::int64_t compressed) {
  // Also keeps the division below from a zero divisor.
  if (uncompressed <= 0) return 0;
  // Taken in 128 bits, since a size difference times 100 can pass the 64-bit range.
  const __int128 num = (__int128(uncompressed) - compressed) * 100;
  // An entry that grew when packed shows 0, not a negative ratio.
  if (num < 0) return 0;
  __int128 q = num / uncompressed;
  // Rounds halves to the even number: 200 bytes packed to 195 give 2.5 and so 2, packed to 193
  // they give 3.5 and so 4. Doubling the remainder compares it with one half without fractions.
  const __int128 twice = (num % uncompressed) * 2;
  if (twice > uncompressed || (twice == uncompressed && (q & 1))) ++q;
  return int(q);
}

QString groupedSize(std::int64_t value) {
  // Zero shows as a blank label, not as "0".
  if (value == 0) return QString();
  QString digits = QString::number(value < 0 ? -value : value);
  const QString sep = QLocale::system().groupSeparator();
  // Working from the right keeps the positions still to come valid: 1234567 gets separators at 4
  // and then 1, while 123 starts at 0 and gets none.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, sep);
  return value < 0 ? "-" + digits : digits;
}

QString entryRow(const QByteArray &dateText, std::int64_t compressed, std::int64_t uncompressed,
                 const QByteArray &name) {
  // The name stays the last column because listing, extracting and saving read it back as the text
  // after the last tab.
  return QString::fromUtf8(dateText.left(15)) + '\t' + QString::number(compressed) + '\t' +
         QString::number(uncompressed) + '\t' + QString::number(zipRatio(uncompressed, compressed)) + "%\t" +
         QString::fromUtf8(name).toLower();
}

namespace {

QString withSeparator(const QString &dir) { return dir.endsWith('/') ? dir : dir + '/'; }

void mainProgress(double fraction) {
  if (zipLinks().SetMainProgress) zipLinks().SetMainProgress(fraction);
}

void closeChooser() {
  // A registered link takes the place of the shell's own call; the two never both run.
  if (zipLinks().CloseChooser) zipLinks().CloseChooser();
  else shell::CloseChooser();
}

QString archiveFile() { return rt().CurrentFileDir + '/' + rt().CurrentFileName; }

// Run before each library call, so that no word left by the previous one goes in with the next.
void clearAux(ZipAux &aux) {
  aux.Word0 = 0;
  aux.Word1 = 0;
}

void passwordRule(std::int32_t &flag, char (&field)[66]) {
  const QString &pw = rt().ArchivePassword;
  // The flag and the field are always set together, so a request after the password was emptied
  // does not go out with the earlier flag.
  flag = pw.isEmpty() ? 0 : -1;
  setText(field, pw.toUtf8());
}

void makeCurrent(const QString &dir) {
  if (!dir.isEmpty()) QDir::setCurrent(dir);
}

// True when path is the current archive's file itself.
bool isTheArchive(const QString &path) {
  struct stat a {
  }, p{};
  // Device and inode are compared, not paths, so a link to the archive or another spelling of its
  // path counts too. A path that does not exist yet gives false.
  return ::stat(QFile::encodeName(archiveFile()).constData(), &a) == 0 &&
         ::stat(QFile::encodeName(path).constData(), &p) == 0 && a.st_dev == p.st_dev && a.st_ino == p.st_ino;
}

// Names that a quoted FileSpec item cannot carry, or that leave their folder.
bool usableEntryName(const QByteArray &name) { return isSafeEntryName(name) && !name.contains('"'); }

// The real names of the browser's rows, from its last listing.
RowNames g_browserNames;

// With info given, the listing also notes encryption and the item count; with names given, it
// records the real names. The result is true only when every entry was read.
bool listArchive(RowList &list, LabelText &totalLabel, LabelText &sizeLabel, InfoLists *info, RowNames *names) {
  auto &r = zipRecords();
  ResetZipStatus();
  InitUnzipCommand(r.UnzipCmd, r.UnzipStr, r.Aux);
  const QString path = unzipArchivePath();
  const bool fits = fitText(r.UnzipStr.ArchivePath, path);
  if (rt().CurrentFileName.isEmpty()) {
    list.clear();
    return false;
  }
  // A path too long for its field returns before the clearing below, so the former rows stay; only
  // a missing file name empties the list at once.
  if (!fits) return false;
  presetZipEntryInfo(r.EntryInfo);

  const QFileInfo fi(path);
  std::int64_t count = 0;
  // A file of zero bytes has no directory to count, so function 1 is passed over and the count
  // stays 0.
  if (!(fi.isFile() && fi.size() == 0)) {
    r.UnzipCmd.FunctionCode = 1;
    clearAux(r.Aux);
    if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) != ZipOk) return false;
    count = lastZipEntryCount();
  }
  // The old rows go only once the archive has answered; a failed count leaves the last listing in
  // view.
  list.clear();
  if (names) names->clear();
  // Rows are gathered here and appended in one insertion, so views are told once and not per
  // entry. The cap on the reserve below keeps the count within int and the text at 16,777,216
  // times 64 bytes, 1 GiB; more rows than that still fit by growing.
  RowTexts rows;
  // Room for rows of a short name each, so that a long listing does not grow its storage by copies.
  rows.reserve(int(std::min<std::int64_t>(count, 1 << 24)), qsizetype(std::min<std::int64_t>(count, 1 << 24)) * 64);
  std::int64_t total = 0, read = 0;
  bool complete = true;
  // The first entry is asked for even when the count is 0; a refusal then ends in an empty list
  // and false.
  do {
    r.UnzipCmd.FunctionCode = 2;
    clearAux(r.Aux);
    if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) != ZipOk) {
      complete = false;
      break;
    }
    // The sizes come from here and the texts from the record; both are read before the next call
    // replaces them.
    const ZipEntryDetails &e = lastZipEntry();
    const QString row =
        entryRow(readText(r.EntryInfo.DateText), e.compressedSize, e.uncompressedSize, readText(r.EntryInfo.EntryName));
    rows.push(row);
    if (names) names->add(e.name, row.mid(row.lastIndexOf('\t') + 1));
    total += e.uncompressedSize;
    // Only ever set here, never cleared: one encrypted entry marks the archive, and a caller who
    // turns to another archive has to reset the flag first.
    if (info && (r.EntryInfo.EntryFlags & EntryEncryptedBit)) rt().ArchiveIsEncrypted = true;
    ++read;
  } while (read < count);
  // A listing that broke off still shows the rows read so far, with their total; only the return
  // value and the untouched item count tell.
  list.append(std::move(rows));
  if (read > 0) {
    totalLabel.setText(groupedSize(total));
    sizeLabel.setText(groupedSize(QFileInfo(archiveFile()).size()));
  }
  if (complete && info) info->Label5.setText(QString::number(count) + " items");
  return complete;
}

// One add request for the files, carried as a list so that no path is cut or split at blanks.
bool addRequest(const std::vector<ZipAddItem> &items) {
  auto &r = zipRecords();
  ResetZipStatus();
  ZipCommand cmd{};
  InitZipCommand(cmd, r.ZipStr, r.Aux);
  if (!fitText(r.ZipStr.ArchivePath, zipArchivePath())) return false;
  // The text form, for the record; the list goes whole. Past the field's width it could not fit.
  QByteArray spec;
  for (const ZipAddItem &item : items) {
    if (spec.size() > qsizetype(sizeof r.ZipStr.FileSpec)) break;
    if (!spec.isEmpty()) spec += ' ';
    spec += item.path.toUtf8();
  }
  // The result is ignored on purpose: a text that does not fit does no harm, as the items passed
  // below carry the request.
  fitText(r.ZipStr.FileSpec, spec);
  cmd.FunctionCode = 4;
  cmd.NoPathsFlag = -1;
  passwordRule(cmd.EncryptFlag, r.ZipStr.Password);
  clearAux(r.Aux);
  return dzipVB(cmd, r.ZipStr, r.Aux, &items) == ZipOk;
}

std::vector<ZipAddItem> itemsOf(const QStringList &paths) {
  std::vector<ZipAddItem> items;
  items.reserve(std::size_t(paths.size()));
  // No entry name or index is given, unlike in SaveEntryChangesToZip, which names the entry it
  // means.
  for (const QString &p : paths) items.push_back({platform::GetShortPath(p), QString()});
  return items;
}

// Copies src to dst, replacing dst in one step; false when anything fails.
bool copyReplacing(const QString &src, const QString &dst) {
  const QFileInfo s(src), d(dst);
  // A file that already is its own target counts as copied.
  if (d.exists() && s.canonicalFilePath() == d.canonicalFilePath()) return true;
  // The scratch file lies in the target's own folder, so the replacement does not cross file
  // systems. QFile::copy refuses an existing name, so even a clash of random names overwrites
  // nothing.
  const QString scratch =
      d.absolutePath() + "/.kestrun-" + QString::number(QRandomGenerator::global()->generate64(), 16) + ".part";
  if (!QFile::copy(src, scratch)) return false;
  if (!platform::replaceFile(scratch, dst)) {
    QFile::remove(scratch);
    return false;
  }
  return true;
}

// The entry of the browser's selected visible row: the List1 row that the selection mirror chose
// when it shows the same text, so that of two entries of one name the chosen one is taken. -1 when
// the mirror does not say.
std::int64_t selectedEntryIndex(const QString &visibleRow) {
  const RowList &all = browserLists().List1;
  const std::vector<int> chosen = all.selectedRows();
  // The index is believed only when exactly one row is chosen and its text equals the visible one;
  // a mirror that lags behind gives -1, and the caller searches by name.
  if (chosen.size() == 1 && !visibleRow.isEmpty() && all.row(chosen.front()) == visibleRow) return chosen.front();
  return -1;
}

// The name of the entry at index as the archive holds it; empty when there is none.
QByteArray entryNameAt(std::int64_t index) {
  auto &r = zipRecords();
  InitUnzipCommand(r.UnzipCmd, r.UnzipStr, r.Aux);
  if (index < 0 || !fitText(r.UnzipStr.ArchivePath, unzipArchivePath())) return {};
  r.UnzipCmd.EntryIndex = std::int32_t(index);
  // Function 7 looks up the single entry named by EntryIndex, without walking the directory.
  r.UnzipCmd.FunctionCode = 7;
  clearAux(r.Aux);
  if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) != ZipOk) return {};
  return lastZipEntry().name;
}

// The entry's name as the archive holds it, for a row name in lower case; empty when none.
QByteArray realEntryName(const QString &rowName) {
  auto &r = zipRecords();
  InitUnzipCommand(r.UnzipCmd, r.UnzipStr, r.Aux);
  if (rowName.isEmpty() || !fitText(r.UnzipStr.ArchivePath, unzipArchivePath())) return {};
  r.UnzipCmd.FunctionCode = 1;
  clearAux(r.Aux);
  if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) != ZipOk) return {};
  const std::int64_t count = lastZipEntryCount();
  for (std::int64_t i = 0; i < count; ++i) {
    r.UnzipCmd.FunctionCode = 2;
    clearAux(r.Aux);
    if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) != ZipOk) break;
    const QByteArray name = readText(r.EntryInfo.EntryName);
    // The first test rejects a name that the record's field does not hold exactly. The first match
    // wins: with "README.TXT" before "readme.txt", the row "readme.txt" gives "README.TXT".
    if (name == lastZipEntry().name && QString::fromUtf8(name).toLower() == rowName) return name;
  }
  return {};
}

} // namespace

QString unzipArchivePath() { return platform::joinPath(rt().CurrentFileDir, rt().CurrentFileName); }
QString zipArchivePath() { return archiveFile(); }

bool ListZipIntoBrowser() {
  auto &b = browserLists();
  return listArchive(b.List1, b.Label20, b.Label18, nullptr, &g_browserNames);
}

const RowNames &browserEntryNames() { return g_browserNames; }

bool ListZipIntoInfoWindow() {
  auto &f = infoLists();
  // No names are passed, so listing for this window leaves the browser's real names alone.
  return listArchive(f.List1, f.Label1, f.Label2, &f, nullptr);
}

namespace {
// The List1 rows that the last ExtractAllToOutputDir wrote, in the order they were done.
std::vector<int> g_extractedRows;
QStringList g_addedCopies;
// Asked with the copy's path and its source before a different file in WorkDir is replaced; false
// keeps the old file, and with no check set it is replaced.
CopyReplaceCheck g_addedCopyCheck;
} // namespace

const std::vector<int> &lastExtractedRows() { return g_extractedRows; }
void setAddedCopyCheck(CopyReplaceCheck check) { g_addedCopyCheck = std::move(check); }
const QStringList &lastAddedCopies() { return g_addedCopies; }

namespace {

// Why an entry of this method failed with this result, in words.
QString whyNotExtracted(std::int16_t result, std::int32_t method) {
  // The texts end without a full stop, which notExtractedMessage adds. The method matters to the
  // first case only.
  switch (result) {
  case ZipErrMethod:
    return "it is compressed with " + compressionMethodName(method) + ", which this program cannot extract";
  case ZipErrPassword: return QStringLiteral("the password does not open it");
  case ZipErrRead: return QStringLiteral("its data in the archive is damaged");
  case ZipErrWrite: return "it could not be written into " + rt().WorkDir + " (the disk may be full)";
  case ZipErrUnsafeName: return QStringLiteral("it is a link, or its name leads out of the folder");
  case ZipErrNoEntry: return QStringLiteral("the archive no longer holds it");
  default: return QStringLiteral("the ZIP library failed (error %1)").arg(result);
  }
}

} // namespace

QString notExtractedMessage(const std::vector<NotExtracted> &missed, int entries) {
  if (missed.empty()) return QString();
  QString text = missed.size() == 1 ? QStringLiteral("1 entry") : QString::number(missed.size()) + " entries";
  text += " of " + QString::number(entries) + " could not be extracted:\n";
  for (const NotExtracted &m : missed) text += "\n" + m.name + ": " + m.why + ".";
  // Said only when something did succeed: with 2 missed of 5 it appears, with 5 of 5 it does not.
  if (int(missed.size()) < entries) text += "\n\nThe other entries were extracted.";
  return text;
}

std::vector<NotExtracted> ExtractAllToOutputDir(const std::function<bool(int row)> &skip) {
  std::vector<NotExtracted> missed;
  g_extractedRows.clear();
  auto &r = zipRecords();
  ResetZipStatus();
  InitUnzipCommand(r.UnzipCmd, r.UnzipStr, r.Aux);
  const bool fits =
      fitText(r.UnzipStr.ArchivePath, unzipArchivePath()) && fitText(r.UnzipStr.DestinationDir, rt().WorkDir);
  r.UnzipCmd.Flag48 = 0;
  RowList &list = browserLists().List1;
  // The selection only decides whether to run at all: one selected row is enough, and then all
  // rows are taken. The empty result here means that nothing was tried, and lastExtractedRows() is
  // empty as well.
  if (!fits || list.count() == 0 || CountSelectedItems(list) == 0) return missed;
  const ZipRun run; // the archive is checked once for all the rows
  const int n = list.count();
  // The rows' entries by index, so that another entry of the same name is not taken for a row's.
  ZipEntryIndexes entries;
  std::vector<std::int32_t> methods; // of each entry, to say why one could not be extracted
  for (int v = 0; v < n; ++v) {
    // The selection follows the rows, skipped ones included, so the user's own selection is lost
    // and the last row ends up selected.
    list.selectOnly(v);
    if (skip && skip(v)) continue;
    r.UnzipCmd.EntryIndex = v;
    r.UnzipCmd.FunctionCode = 7;
    clearAux(r.Aux);
    if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) == ZipOk &&
        usableEntryName(readText(r.EntryInfo.EntryName))) {
      // Both lists grow together, so k from the callbacks below fits either: methods[k] belongs to
      // entries[k].
      entries.push_back(v);
      methods.push_back(lastZipEntry().method);
    }
  }
  // One request for them all; the progress moves row by row as the entries are done, in order.
  // An entry named like the archive is refused by the library when it would replace the archive;
  // an old copy is replaced only by a whole new one, so a failed entry leaves it as it was.
  int shown = 0;
  // Rows without an entry are caught up with the next one done: with rows 0 and 2 requested of 4,
  // the bar goes to 0.25, then through 0.5 to 0.75, and the call after the request brings 1.0.
  auto progressTo = [&](int row) {
    for (; shown <= row; ++shown) mainProgress(double(shown + 1) / n);
  };
  if (!entries.empty()) {
    r.UnzipCmd.EntryIndex = -1;
    r.UnzipCmd.FunctionCode = 8;
    passwordRule(r.UnzipCmd.DecryptFlag, r.UnzipStr.Password);
    clearAux(r.Aux);
    std::vector<std::pair<std::size_t, std::int16_t>> failed;
    std::size_t told = 0; // entries are told in order; those after a request that failed as a whole are not
    const ZipEntryDone done = [&](std::size_t k, std::int16_t result) {
      if (result == ZipOk) g_extractedRows.push_back(int(entries[k]));
      else failed.emplace_back(k, result);
      progressTo(int(entries[k]));
      told = k + 1;
    };
    const std::int16_t result = dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux, &entries, &done);
    // Entries never reported take the request's own result: a refusal before the first entry
    // leaves told at 0 and marks them all. If the request claims success all the same, they count
    // as ZipErrRequest.
    for (std::size_t k = told; k < entries.size(); ++k)
      failed.emplace_back(k, result == ZipOk ? std::int16_t(ZipErrRequest) : result);
    // The real names of the few that failed, asked for again.
    for (const auto &[k, why] : failed) {
      // These lookups reuse the request's command and records, so they wait until the request is
      // over and are not made inside done.
      r.UnzipCmd.EntryIndex = entries[k];
      r.UnzipCmd.FunctionCode = 7;
      clearAux(r.Aux);
      const QString name = dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) == ZipOk
                               ? QString::fromUtf8(lastZipEntry().name)
                               : list.row(int(entries[k])).section('\t', -1);
      missed.push_back({int(entries[k]), name, whyNotExtracted(why, methods[k])});
    }
    r.UnzipCmd.EntryIndex = -1;
  }
  // Covers skipped rows behind the last entry, and a run in which no entry was requested.
  progressTo(n - 1);
  makeCurrent(rt().WorkDir);
  return missed;
}

bool AddMainListToZip(const QStringList &fullPaths) { return addRequest(itemsOf(fullPaths)); }

bool AddMainListToZip() { return AddMainListToZip(shell::compressListPaths()); }

bool AddChosenFilesToZip() {
  const shell::ChooserSelection chosen = shell::GetChooserSelection();
  return AddChosenFilesToZip(chosen.dirPrefix, chosen.names);
}

bool AddWizardListToZip(const QStringList &list1Paths, int list2Count) {
  // The second list only opens the gate: when it is empty, a request without files goes out, and
  // the library's answer is the result.
  return addRequest(list2Count > 0 ? itemsOf(list1Paths) : std::vector<ZipAddItem>{});
}

bool AddChosenFilesToZip(const QString &chooserDir, const QStringList &selectedNames) {
  const QString folder = withSeparator(chooserDir);
  const QString target = withSeparator(rt().WorkDir);
  QStringList paths;
  for (const QString &name : selectedNames) paths.append(folder + name);
  const std::vector<ZipAddItem> items = itemsOf(paths);
  const bool ok = addRequest(items);
  // Cleared even when adding failed, so the list never tells of an earlier run.
  g_addedCopies.clear();
  if (ok)
    for (const ZipAddItem &item : items) {
      const QString copy = target + QFileInfo(item.path).fileName();
      // A chosen file named like the archive must not overwrite it when the archive lies in
      // WorkDir.
      if (item.path.isEmpty() || isTheArchive(copy)) continue;
      // exists() follows links and is false for one that leads nowhere; isSymLink() catches that,
      // so the check is asked there too.
      const bool there = QFileInfo(copy).exists() || QFileInfo(copy).isSymLink();
      // A file added from WorkDir itself is no copy of this run's.
      if (there && (platform::sameFile(copy, item.path) || (g_addedCopyCheck && !g_addedCopyCheck(copy, item.path))))
        continue;
      // A copy that fails is merely left out of the list; the result speaks for the archive alone.
      if (copyReplacing(item.path, copy)) g_addedCopies.append(copy);
    }
  // Listing, folder change and closing the chooser happen after a failed add as well.
  ListZipIntoBrowser();
  makeCurrent(rt().CurrentFileDir);
  closeChooser();
  return ok;
}

bool SaveEntryChangesToZip() {
  ResetZipStatus();
  RowList &visible = browserLists().List7;
  const std::vector<int> selected = visible.selectedRows();
  const QString row = selected.empty() ? QString() : visible.row(selected.front());
  const QString rowName = row.mid(row.lastIndexOf('\t') + 1);
  std::int64_t index = selectedEntryIndex(row);
  QByteArray real = entryNameAt(index);
  // The index is kept only if its entry still bears the row's name; otherwise the archive is
  // searched by name and the index dropped, so that no unrelated entry is replaced.
  if (real.isEmpty() || QString::fromUtf8(real).toLower() != rowName) {
    index = -1;
    real = realEntryName(rowName);
  }
  const QString name = real.isEmpty() ? rowName : QString::fromUtf8(real);
  const QString base = platform::GetShortPath(rt().WorkDir);
  bool ok = false;
  // The base is tested first because withSeparator would turn an empty one into the root folder.
  if (!base.isEmpty() && (name.isEmpty() || usableEntryName(name.toUtf8())))
    ok = addRequest({{withSeparator(base) + name, name, index}});
  if (!ok) {
    platform::showMessage("  No file was select to save changes to. Read the Help file on how to save "
                          "changes to files within a ZIP file.");
    return false;
  }
  ListZipIntoBrowser();
  makeCurrent(rt().CurrentFileDir);
  return true;
}

bool DeleteSelectedFromZip() {
  auto &r = zipRecords();
  ResetZipStatus();
  InitZipCommand(r.DeleteCmd, r.ZipStr, r.Aux);
  InitUnzipCommand(r.UnzipCmd, r.UnzipStr, r.Aux);
  if (!fitText(r.ZipStr.ArchivePath, zipArchivePath())) return false;
  RowList &list = browserLists().List1;
  if (list.count() == 0 || CountSelectedItems(list) == 0) return false;
  if (!fitText(r.UnzipStr.ArchivePath, unzipArchivePath())) return false;
  r.UnzipCmd.FunctionCode = 1;
  clearAux(r.Aux);
  if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) != ZipOk) return false;
  QByteArray names;
  ZipEntryIndexes entries;
  // Rows come in ascending order; one whose entry cannot be looked up is left out of both the text
  // and the indexes.
  for (int i : list.selectedRows()) {
    r.UnzipCmd.EntryIndex = i;
    r.UnzipCmd.FunctionCode = 7;
    clearAux(r.Aux);
    if (dunzipVB(r.UnzipCmd, r.UnzipStr, r.EntryInfo, r.Aux) != ZipOk) continue;
    const QByteArray name = readText(r.EntryInfo.EntryName);
    // Quotes keep names with blanks whole: two entries give "a b.txt" "c.txt" with a blank after
    // each.
    names += '"' + name + "\" ";
    entries.push_back(i); // the row's own entry, not the first of its name
  }
  // Names too long for the field refuse the whole deletion; cutting the text could leave half a
  // name in the request.
  const bool fits = names.size() <= qsizetype(sizeof r.ZipStr.FileSpec);
  if (fits) setText(r.ZipStr.FileSpec, names);
  // Codes belong to their command: 2 deletes here, while in UnzipCmd it reads the next entry.
  r.DeleteCmd.FunctionCode = 2;
  ClearZipCommandFlag(r.DeleteCmd);
  clearAux(r.Aux);
  const std::int16_t result =
      fits ? dzipVB(r.DeleteCmd, r.ZipStr, r.Aux, nullptr, &entries) : std::int16_t(ZipErrNameTooLong);
  // Listed again whatever the result, as the rows must match the archive's indexes for the next
  // request.
  ListZipIntoBrowser();
  return result == ZipOk;
}

} // namespace archive
