// The file-type association editor: a program made the default program for one type of file.
#pragma once

#include "platform/folder_lists.h"

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace shell {

class regd : public QWidget {
  Q_OBJECT
public:
  // The one editor, loaded (Form_Load run) on first access; unload() deletes it.
  static regd *instance();
  static regd *loaded(); // the loaded window, or none
  static void unload();

  explicit regd(QWidget *parent = nullptr);
  ~regd() override;

  void Form_Load();
  void Command1_Click(int index); // Browse: 0 program, 1 icon, 2 file type
  void Command2_Click();          // Select in the picker
  void Command3_Click();          // Cancel in the picker
  void Command4_Click();          // Set into registry
  void Command5_Click();          // End
  void Drive1_Change();
  void Dir1_Change();

  QLabel *Label1[5] = {};          // captions of the boxes
  QLineEdit *Text1 = nullptr;      // the program's full path (read-only)
  QLineEdit *Text2 = nullptr;      // the icon's full path (read-only)
  QLineEdit *Text3 = nullptr;      // the file extension
  QPushButton *Command1[3] = {};   // Browse
  QPushButton *Command4 = nullptr; // "Set into registry"
  QPushButton *Command5 = nullptr; // "End"
  QFrame *Frame1 = nullptr;        // the picker, over the window while shown
  QLabel *Label2 = nullptr;        // what the picker chooses
  platform::DirListBox *Dir1 = nullptr;
  platform::DriveListBox *Drive1 = nullptr;
  QListWidget *File1 = nullptr;    // the folder's files matching the pattern
  QPushButton *Command2 = nullptr; // Select
  QPushButton *Command3 = nullptr; // Cancel

private:
  void listFiles();
  QString pattern_ = "*.*";
};

// Writes the association of files ending in "." + Ext with the program apPath and the editor's
// icon; false (after saying what was written before it stopped) when any part failed.
bool Associate(const QString &apPath, const QString &Ext);

// The Help menu's two ways in: the editor filled for this program and ZIP files, and the editor
// empty after its explanation.
void OpenZipAssociation();
void OpenAssociationEditor();

} // namespace shell
