// The folder list and the drive list of the program's folder panels. On Linux a "drive" is the
// root "/" or a mounted volume.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace platform {

// Lists the folders from the root down to path(), then its sub-folders; a click on a row changes
// into that folder. Change is emitted whenever the path changes.
class DirListBox : public QListWidget {
  Q_OBJECT
public:
  explicit DirListBox(QWidget *parent = nullptr);
  QString path() const { return path_; }
  // An existing folder becomes the path; anything else leaves it unchanged (false).
  bool setPath(const QString &path);
  void refresh();
Q_SIGNALS:
  void Change();

private:
  QString path_;
};

// Lists "/" and the mounted volumes; Change is emitted when the drive changes.
class DriveListBox : public QComboBox {
  Q_OBJECT
public:
  explicit DriveListBox(QWidget *parent = nullptr);
  QString drive() const { return currentText(); }
  // Chooses the volume whose root holds path (the root "/" when no other does).
  void setDrive(const QString &path);
Q_SIGNALS:
  void Change();
};

} // namespace platform
