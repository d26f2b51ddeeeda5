/*
 * Two boxes for choosing a folder: one walks the folder tree, the other picks a mounted volume.
 * Both report a move through Change, and neither sets the other, so the owner must connect them.
 */
#include "shell/folder_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace shell {

DirListBox::DirListBox(QWidget *parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
    // Copied before setPath, whose refresh clears the list and deletes item.
    const QString name = item->text();
    setPath(name == ".." ? QFileInfo(path_).path() : QDir(path_).filePath(name));
  });
}

// A rejected path leaves list and path_ untouched; setting the same folder again rereads it
// without emitting Change.
bool DirListBox::setPath(const QString &path) {
  QFileInfo fi(path);
  if (path.isEmpty() || !fi.isDir()) return false;
  const QString clean = QDir::cleanPath(fi.absoluteFilePath());
  const bool changed = clean != path_;
  path_ = clean;
  refresh();
  if (changed) Q_EMIT Change();
  return true;
}

void DirListBox::refresh() {
  clear();
  if (path_.isEmpty()) return;
  if (path_ != "/") addItem("..");
  addItems(QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent) {
  addItem("/");
  for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady() && v.rootPath() != "/" && findText(v.rootPath()) < 0) addItem(v.rootPath());
  connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT Change(); });
}

// The longest matching root wins: with /media and /media/usb listed, /media/usb/a picks the
// second, while /mediafiles matches neither and falls back to entry 0, "/".
void DriveListBox::setDrive(const QString &path) {
  const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  int best = 0;
  qsizetype bestLen = 1;
  for (int i = 1; i < count(); ++i) {
    const QString root = itemText(i);
    if ((abs == root || abs.startsWith(root + "/")) && root.size() > bestLen) {
      best = i;
      bestLen = root.size();
    }
  }
  setCurrentIndex(best);
}

} // namespace shell
