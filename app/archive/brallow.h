// The archive contents browser: the current archive's entries, extracted into WorkDir and shown
// ten rows at a time with the desktop's icon for each, and the ways of working on them.
#pragma once

#include "archive/zip_layer.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QString>
#include <QWidget>
#include <vector>

class QMenuBar;
class QAction;

namespace platform {
class DirListBox;
class DriveListBox;
} // namespace platform

namespace archive {

// A label that reports presses, releases, moves and double-clicks (the toolbar's images, the
// path label and the launch button).
class PressLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
Q_SIGNALS:
  void pressed(Qt::MouseButton button);
  void released(Qt::MouseButton button);
  void moved();
  void clicked();
  void doubleClicked();

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class brallow : public QWidget {
  Q_OBJECT
public:
  // The one window; created (not yet opened) on first access.
  static brallow *instance();
  static brallow *loaded(); // the loaded window, or none
  // Deletes the window without its unload steps (tests).
  static void discard();

  explicit brallow(QWidget *parent = nullptr);
  ~brallow() override;

  // The open flow; errors up to the hand-over to the reader reach the caller.
  void Form_Load();
  // The way out by StartMode, then the window goes.
  void Form_Unload();

  void RefreshVisibleRows();
  // RefreshVisibleRows without blanking the icon slots (the chooser's after an add).
  void ziconize();
  void getticon(const QString &tri, int dyp);
  void mover();
  void zippadd();
  void gogo();
  void RepackAndExit();
  void RemoveSelectedEntry();
  void OpenSelectedEntry();
  QString SendMciCommand(const QString &command);

  void VScroll2_Change();
  void List7_MouseDown(int visibleRow, Qt::MouseButton button);
  void List7_DblClick();
  void Remove_Click();
  void savzipch_Click();
  void Image1_MouseDown(int i);
  void Image1_MouseUp(int i);
  void Image1_MouseMove(int i);
  void Picture9_MouseUp();
  void Dir1_Change();
  void Drive1_Change();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Label21_Click();
  void Label21_DblClick();

  // The extracted copy of List1's row i under its real name; empty when it names none.
  QString extractedFileOfRow(int i);
  int FirstVisibleRow() const { return firstVisibleRow_; }

  QMenuBar *menuBar = nullptr;
  QMenu *fil = nullptr;        // "&File"
  QAction *peo = nullptr;      // "&Open"
  QAction *rpnex = nullptr;    // "&Repack and exit"
  QAction *exnrp = nullptr;    // "E&xit without repacking"
  QMenu *edd = nullptr;        // "&Edit"
  QAction *adtozip = nullptr;  // "&Add files to ZIP file"
  QAction *remzip = nullptr;   // "&Remove selected file from ZIP"
  QAction *savzipch = nullptr; // "&Save changes in selected file into ZIP file"
  QMenu *hlp = nullptr;        // "&Help"
  QAction *help = nullptr;     // help file, F1
  QAction *abt = nullptr;      // about box
  QMenu *dvd = nullptr;        // the rows' pop-up menu
  QAction *opt = nullptr;      // "Open"
  QMenu *lo = nullptr;         // "Load file into .."
  QAction *lto[1] = {};        // its one item, which does nothing
  QAction *ads = nullptr;      // "Add files to ZIP file"
  QAction *rrm = nullptr;      // "Remove selected file from ZIP"

  QWidget *Picture1 = nullptr;              // the main panel
  QLabel *Label14[6] = {};                  // [5]: the title "ZIP"
  QLabel *Label15[3] = {};                  // [0], [2]: the title word "directory", twice, offset
  QLabel *Label23 = nullptr;                // number of entries
  QLabel *Label24 = nullptr;                // "Files"
  PressLabel *Label21 = nullptr;            // the archive's path in lower case
  QLabel *Label6 = nullptr;                 // column header
  QListView *List7 = nullptr;               // the visible rows
  QScrollBar *VScroll2 = nullptr;           // paging
  QWidget *Picture7 = nullptr;              // the icon column
  QLabel *Image10[11] = {};                 // [1..10]: the icon slots
  QLabel *Label1[1] = {};                   // "Size compressed:"
  QLabel *Label18 = nullptr;                // archive size
  QLabel *Label19 = nullptr;                // "Size uncompressed:"
  QLabel *Label20 = nullptr;                // total of uncompressed sizes
  PressLabel *Image1[5] = {};               // [1..4]: toolbar click areas
  PressLabel *Image2[5] = {};               // [1..4]: the toolbar pictures
  QLabel *Label13 = nullptr;                // hint line
  PressLabel *Picture9 = nullptr;           // icon canvas and launch button
  QWidget *Picture2 = nullptr;              // the move panel
  QLabel *Label7[2] = {};                   // its title, twice, offset
  QLabel *Label5 = nullptr;                 // the folder chosen in Dir1
  platform::DirListBox *Dir1 = nullptr;     // target folder
  platform::DriveListBox *Drive1 = nullptr; // its drive (mount point)
  QPushButton *Command2 = nullptr;          // "Move the files to this directory folder"
  QPushButton *Command3 = nullptr;          // "Create a new directory in current directory folder"
  QPushButton *Command4 = nullptr;          // "Cancel"
  QListView *List1 = nullptr;               // every entry row
  QPushButton *Command1 = nullptr;          // off-screen focus target
  QLabel *Label2 = nullptr;                 // hidden, empty
  QLabel *Label3 = nullptr;                 // hidden
  QLabel *Label4 = nullptr;                 // the archive's file name

  QString mciAlias; // no operation sets it

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void fillRows(bool blankSlots);
  void showPath(const QString &path);
  void drawBevel(int i, bool pressed);
  void refreshRealNames();
  void trackExtracted();
  // Whether a file of this run may replace target: yes when nothing is there, when it is this
  // run's own copy or lies in the scratch folder; otherwise the user is asked.
  bool mayReplace(const QString &target, const QString &with);
  // For each row, whether the file already at its place is kept (its entry is not extracted).
  std::vector<bool> keptFiles();
  // The folders below WorkDir that extracting the rows not kept will make.
  void noteNewFolders(const std::vector<bool> &kept);
  // Deletes what this run extracted and the folders it made, when empty.
  void removeExtracted();
  void close_();
  int pressedButton_ = 0;
  int firstVisibleRow_ = 0;
  bool closing_ = false;
  RowNames realNames_;
  bool namesStale_ = true;
  QSet<QString> extracted_; // the files this run put into WorkDir
  QStringList newFolders_;  // the folders the extraction made in WorkDir
};

// Hands the current archive, with ArchivePassword set, to the contents browser.
void LoadContentsBrowser();

} // namespace archive
