// The extension chooser for a header-less body whose name gives no clue ("File name not found").
// The MIME-wrapped copy it writes is codec/mime_wrap.h's. The same small window Form4 makes folder
// links and copies a picture (codec/form4_faces.cpp).
#pragma once

#include "platform/folder_lists.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace codec {

// Opens Form4 in its "File name not found" face with the hint.
void AskForMissingExtension(const QString &hint);
// Opens Form4 in its link face: a link to the chosen folder among the favourite folders.
void OpenFolderLinkDialog();
// ChooseCopyDestination (Form4's copy face): platform/codec_calls.h.

} // namespace codec

// The small window with three faces: the folder link maker and the copy destination (the folder
// panel), and the extension chooser (the panel Frame1).
class Form4 : public QWidget {
  Q_OBJECT
public:
  static Form4 *instance(); // loads the window once
  static Form4 *loaded();   // the loaded window, or none
  explicit Form4(QWidget *parent = nullptr);

  void Form_Load();
  void Command3_Click(); // OK
  void Command4_Click(); // Cancel
  void Command1_Click(); // "Make link" or "Copy here"
  void Command2_Click(); // Cancel
  void Drive1_Change();
  void Dir1_Change();
  // Refills the chooser's favourite folders from the "*.hyp" links.
  void showlnks();
  // Shows the folder panel (link and copy faces) with this caption and button.
  void showFolderFace(const QString &caption, const QString &button);
  void setFolderPanelVisible(bool visible);

  platform::DirListBox *Dir1 = nullptr;     // the folder to link or copy to
  platform::DriveListBox *Drive1 = nullptr; // its drive
  QPushButton *Command1 = nullptr;          // "Make link" or "Copy here"
  QPushButton *Command2 = nullptr;          // "Cancel"

  QFrame *Frame1 = nullptr;        // the extension-chooser face
  QLabel *Label1 = nullptr;        // what was not found, and what to do; the copy face's file name
  QLabel *Label2 = nullptr;        // "or type your own"; the copy face's folder
  QLabel *Label3 = nullptr;        // the hint on the file's type, in blue
  QRadioButton *Option1[6] = {};   // 1 to 5: ".jpg", ".gif", ".doc", ".pdf", ".htm"
  QLineEdit *Text1 = nullptr;      // an extension of the user's own
  QPushButton *Command3 = nullptr; // OK
  QPushButton *Command4 = nullptr; // Cancel

private:
  void buildFolderFace();
  void makeLink();
  void copyHere();
};
