// The window SavPic. Its progress face, the panel Frame1, shows two bars and their percentages
// while a long job writes files: one bar for the whole job, one for the file in hand. The window's
// manager face, the panel Frame2 (viewer/savpic_manager.cpp), keeps the favourite picture lists;
// its copy face, the window itself (viewer/savpic_copy.cpp), copies a list's pictures to a folder.
#pragma once

#include "platform/folder_lists.h"
#include "platform/repaint_throttle.h"
#include "platform/viewer_calls.h"

#include <QIcon>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>

class QFrame;
class QListWidget;
class QPushButton;

namespace viewer {

// Where a bar's cover stands for the fraction f, in twips (the bar is 3750 twips wide).
int progressCoverTwips(double f);
// The whole part of 100 f followed by "%" (0.375 gives "37%", 1.02 gives "102%"); empty when f is
// not a number.
QString progressPercent(double f);

using platform::RepaintThrottle;

// ShowProgressPanel, SetOverallProgress, SetFileProgress and CloseProgressPanel: platform/viewer_calls.h.

// Opens SavPic's copy face: the current favourite list's pictures copied to a folder, modeless.
void OpenFavoritesCopyWindow();

} // namespace viewer

class SavPic : public QWidget {
  Q_OBJECT
public:
  // The loaded window, or nullptr; instance() loads it once.
  static SavPic *loaded();
  static SavPic *instance();
  explicit SavPic(QWidget *parent = nullptr);

  void Form_Load();
  void Form_Unload() {}

  QFrame *Frame1 = nullptr;    // the progress face
  QLabel *Label1 = nullptr;    // "Please wait, ..."
  QIcon Label1_DragIcon;       // the favourites icon that the window carries
  QLabel *Picture5 = nullptr;  // overall bar
  QWidget *Picture6 = nullptr; // cover of the overall bar
  QLabel *Picture1 = nullptr;  // per-file bar
  QWidget *Picture2 = nullptr; // cover of the per-file bar
  QWidget *Picture3 = nullptr; // holds the two percentages
  QLabel *Label2 = nullptr;    // overall percentage
  QLabel *Label5 = nullptr;    // per-file percentage

  // The manager face.
  QFrame *Frame2 = nullptr;        // the favourite-lists manager
  QLabel *Label3 = nullptr;        // header text
  QLabel *Label4 = nullptr;        // how many pictures the clicked list holds
  QListWidget *List1 = nullptr;    // the list names, in columns
  QPushButton *Command6 = nullptr; // create a list
  QPushButton *Command7 = nullptr; // delete the selected list
  QPushButton *Command8 = nullptr; // open the selected list in the text editor
  QPushButton *Command5 = nullptr; // help
  QPushButton *Command9 = nullptr; // close
  void List1_Click(int row);
  void List1_DblClick(int row);
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();
  void Command9_Click();
  // Fills List1 with the names of the lists in the program folder.
  void fillListNames();

  // The copy face.
  platform::DirListBox *Dir1 = nullptr;     // the folder to copy to
  platform::DriveListBox *Drive1 = nullptr; // its drive
  QListWidget *File1 = nullptr;             // the files already in that folder
  QPushButton *Command1 = nullptr;          // copy the list's pictures here
  QPushButton *Command10 = nullptr;         // make a new folder here
  QPushButton *Command2 = nullptr;          // close
  void Drive1_Change();
  void Dir1_Change();
  void Command1_Click();
  void Command10_Click();
  void Command2_Click();
  void setCopyFaceVisible(bool visible);

  void setOverall(double f);
  void setFile(double f);
  // How often the bars were painted at once (tests look at the throttle).
  int immediatePaints() const { return immediatePaints_; }

private:
  void buildManager();
  void buildCopyFace();
  QString selectedListName() const;
  void closeWindow();
  void paintNow(bool final);
  viewer::RepaintThrottle throttle_;
  int immediatePaints_ = 0;
};
