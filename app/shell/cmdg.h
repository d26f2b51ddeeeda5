// The chooser: one file-and-folder picker whose caption tells it its job.
#pragma once

#include "codec/multipart_merge.h"
#include "platform/folder_lists.h"
#include "shell/chooser_rules.h"
#include "shell/procedures.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFrame;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace shell {

using platform::DirListBox;
using platform::DriveListBox;

// A picture or label that reports the mouse button going down (with x in twips) and up.
class PressLabel : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void(int)> onPress;
  std::function<void()> onRelease;

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
};

class cmdg : public QWidget {
  Q_OBJECT
public:
  explicit cmdg(QWidget *parent = nullptr);
  ~cmdg() override;

  // Tab strip and the lines that outline the tabs.
  PressLabel *Image1 = nullptr; // tabs "Files and folders" and "Merge multi-part files"
  PressLabel *Image2 = nullptr; // tab "Recent folders"
  QFrame *Line1 = nullptr;      // under the tabs
  QFrame *Line2 = nullptr;      // between the first two tabs
  QFrame *Line6 = nullptr;      // before the recent-folders tab

  // The file panel and what lies on it.
  QWidget *Picture2 = nullptr;     // the file panel
  DirListBox *Dir1 = nullptr;      // folders
  DriveListBox *Drive1 = nullptr;  // drives (mount points)
  QListWidget *File1 = nullptr;    // files of Dir1 matching the pattern
  QListWidget *List1 = nullptr;    // the same files, in File1's place when adding or copying
  QLabel *List2Caption = nullptr;  // "Files chosens thus far"
  QListWidget *List2 = nullptr;    // files chosen so far
  QPushButton *Command1 = nullptr; // Select
  QPushButton *Command2 = nullptr; // Cancel, or "Done"
  QRadioButton *Option1 = nullptr; // "Show only HTML files"
  QRadioButton *Option2 = nullptr; // "Show all files in directory"

  // Favourite folders.
  QWidget *Picture1 = nullptr;     // favourites panel
  QLabel *Picture1Title = nullptr; // its heading
  QListWidget *List5 = nullptr;    // favourite folders by name
  QListWidget *List6 = nullptr;    // their paths (hidden), row for row
  PressLabel *Label3 = nullptr;    // link "Add a new favorite directory"

  // The merge panel: parts of a multi-part post chosen from one folder and joined.
  QWidget *Picture3 = nullptr;      // over the file panel while shown
  DirListBox *Dir2 = nullptr;       // folder of the parts
  DriveListBox *Drive2 = nullptr;   // its drive
  QListWidget *File2 = nullptr;     // the folder's files
  QListWidget *List7 = nullptr;     // chosen files, in merge order
  QListWidget *List8 = nullptr;     // hidden: part numbers of List7's files, same order
  QPushButton *Command7 = nullptr;  // add the selected files
  QPushButton *Command8 = nullptr;  // clear the chosen files
  QPushButton *Command9 = nullptr;  // text merge
  QPushButton *Command10 = nullptr; // yEnc merge
  QPushButton *Command12 = nullptr; // help
  QPushButton *Command13 = nullptr; // Cancel

  // The link hunt, under the favourites (shell/cmdg_link_hunt.cpp).
  QLabel *Label1[3] = {};          // 1 "Valid images on this page", 2 "Valid page links on page"
  QListWidget *List3 = nullptr;    // valid pictures of the pages just added
  QListWidget *List4 = nullptr;    // valid pages linked from them
  QPushButton *Command3 = nullptr; // "Add valid images"
  QPushButton *Command4 = nullptr; // "Add valid pages "
  QPushButton *Command5 = nullptr; // "Spyder hunt all links"
  QPushButton *Command6 = nullptr; // what "valid" and spyder hunting mean

  // Recent folders, under the file panel.
  QListWidget *List9 = nullptr;     // recent folders
  QPushButton *Command11 = nullptr; // Cancel on the recent-folders tab
  QRadioButton *Option3 = nullptr;  // "Clear recent directories list" (disabled)
  QLabel *Label5 = nullptr;         // how to use the list

  // The caption is the mode.
  QString caption() const;
  void setCaption(const QString &mode);
  ChooserJob job() const { return chooserJob(caption()); }

  // Dir1's folder; setting a folder that does not exist fails and changes nothing.
  QString dirPath() const { return Dir1->path(); }
  bool setDirPath(const QString &path) { return Dir1->setPath(path); }
  QString filePattern() const { return pattern_; }
  void setFilePattern(const QString &pattern);
  // Re-reads File1 (and List1 with it) from disk.
  void refreshFiles();
  // Selects the named rows of File1 and List1; the last one becomes the current row.
  void selectFiles(const QStringList &names);
  // File1's current row when it is selected, else empty.
  QString currentFileRow() const;

  // Handlers.
  void Form_Load();
  void Command1_Click();  // Select
  void Command2_Click();  // Cancel, or "Done"
  void Command11_Click(); // Cancel on the recent-folders tab
  void Drive1_Change();
  void Dir1_Change();
  void File1_MouseDown(); // a click in the file list
  void Option1_Click();
  void Option2_Click();
  void List5_Click(int row); // goes to that favourite folder
  void Label3_MouseDown();   // the add-favourite link pressed and released
  void Label3_MouseUp();
  void Image1_MouseDown(int xTwips); // picks the tab under x
  void Image2_Click();               // the recent-folders tab
  void List9_Click(int row);         // goes to that recent folder
  void Option3_Click();              // "Clear recent directories list"
  // The link hunt's handlers.
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  // The merge panel's handlers.
  void Command7_Click();
  void Command8_Click();
  void Command9_Click();
  void Command10_Click();
  void Command12_Click();
  void Command13_Click();
  void Dir2_Change();
  void Drive2_Change();
  // Reads the part number of every chosen file into List8 (and what each says into labels);
  // false (after its message, the program ending) when a file is not a numbered yEnc part.
  bool findord(std::vector<codec::YencPartLabel> *labels = nullptr);

  void applySetup(const ChooserSetup &setup);

protected:
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildMergePanel();
  void buildLinkHuntArea();
  void addLinkedFiles(QListWidget *found);
  QString mergeFolder() const;
  bool mergeRefused();
  void endOfMerge();
  void fillFileLists(const QStringList &names);
  void syncDriveToDir();
  void selectOpenMode(ChooserJob job);
  void selectAntivirus();
  void selectCopy();
  void selectAddToArchive();
  // The contents browser's rows redrawn after an add, its icon slots left as they are.
  void ziconize();
  void selectEncode(ChooserJob job);
  void showMissingFile();

  QString pattern_ = "*.*";
  QString caption_;
};

// The loaded chooser, or nullptr. OpenChooser, GetChooserSelection, CloseChooser and
// ReturnToMainWindow are declared in platform/shell_calls.h.
cmdg *LoadedChooser();

} // namespace shell
