// The viewer's open dialog: picks a folder of pictures for the strip, one picture for a picture
// window, or a picture set.
#pragma once

#include "platform/folder_lists.h"
#include "viewer/frmmdi.h"

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

class frmOpen : public QWidget, public ViewerChild {
  Q_OBJECT
public:
  inline static const QString OpenCaption = QStringLiteral("Select a new directory of pictures to open");
  inline static const QString AddFolderCaption =
      QStringLiteral("Open an additional directory of pictures in the preview window");

  // Opens the dialog unless it is open (its folder set then starts empty).
  static frmOpen *open();
  static frmOpen *loaded();
  static void close_();

  explicit frmOpen(QWidget *parent = nullptr);
  ~frmOpen() override;
  QList<QAction *> childMenuActions() const override { return {}; }

  void Form_Load();
  void Form_Unload();
  void Command1_Click(); // Open
  void Command2_Click(); // Cancel
  void File1_DblClick();
  void Dir1_Change();
  void Drive1_Change();

  const QStringList &folderSet() const { return List1; }
  void clearFolderSet() { List1.clear(); }
  void addFolder(const QString &folder) { List1 << folder; }

  platform::DirListBox *Dir1 = nullptr;     // the folder shown
  platform::DriveListBox *Drive1 = nullptr; // its drive
  QPushButton *Command1 = nullptr;          // "Open"
  QPushButton *Command2 = nullptr;          // "Cancel"
  QListWidget *File1 = nullptr;             // the folder's pictures and picture sets
  QStringList List1;                        // the folder set being put together for the strip

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  void Open();
  void refreshFiles();
};
