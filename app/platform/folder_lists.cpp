/*
 * Fills the two lists of a folder panel and reports choices through their Change signals. In the
 * folder list a click goes through setPath, which stores the cleaned path, rebuilds the rows and
 * then signals. The drive list is filled once, at construction, and setDrive picks the entry that
 * fits a path.
 */
#include "platform/folder_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

namespace platform {

DirListBox::DirListBox(QWidget *parent) : QListWidget(parent) {
  // The target comes from the item's data, since the shown text is indented and holds only the
  // last part of the path.
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { setPath(item->data(Qt::UserRole).toString()); });
}

bool DirListBox::setPath(const QString &path) {
  QFileInfo fi(path);
  if (path.isEmpty() || !fi.isDir()) return false;
  const QString clean = QDir::cleanPath(fi.absoluteFilePath());
  const bool changed = clean != path_;
  path_ = clean;
  refresh();
  // Sent after the rebuild, so receivers find the new path and rows. Setting the same folder again
  // rereads its sub-folders without a signal.
  if (changed) Q_EMIT Change();
  return true;
}

void DirListBox::refresh() {
  clear();
  if (path_.isEmpty()) return;
  auto add = [this](const QString &text, const QString &target, int depth, QStyle::StandardPixmap icon) {
    auto *item = new QListWidgetItem(style()->standardIcon(icon), QString(2 * depth, ' ') + text);
    item->setData(Qt::UserRole, target);
    addItem(item);
  };
  // The folders from the root down to the path, then the path's sub-folders.
  const QStringList parts = path_.split('/', Qt::SkipEmptyParts);
  QString folder = "/";
  add("/", folder, 0, QStyle::SP_DirOpenIcon);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    folder = QDir(folder).filePath(parts[i]);
    add(parts[i], folder, int(i) + 1, QStyle::SP_DirOpenIcon);
  }
  // Row 0 is the root, so /home/me, with two parts, is row 2.
  setCurrentRow(int(parts.size()));
  for (const QString &sub : QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    add(sub, QDir(path_).filePath(sub), int(parts.size()) + 1, QStyle::SP_DirClosedIcon);
}

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent) {
  addItem("/");
  for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady() && v.rootPath() != "/" && findText(v.rootPath()) < 0) addItem(v.rootPath());
  // Connected after filling, because the first item added selects itself and would emit Change.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT Change(); });
}

void DriveListBox::setDrive(const QString &path) {
  const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  int best = 0;
  qsizetype bestLen = 1;
  for (int i = 1; i < count(); ++i) {
    const QString root = itemText(i);
    // The added "/" keeps /mnt/usb from claiming /mnt/usb2, and the longer root wins, /mnt/usb
    // over /mnt.
    if ((abs == root || abs.startsWith(root + "/")) && root.size() > bestLen) {
      best = i;
      bestLen = root.size();
    }
  }
  setCurrentIndex(best);
}

} // namespace platform
