// The main window: the six main options on the black option panel, the panels other windows fill
// (decoded files, create panel, progress bar) and the shared operations that change it.
#pragma once

#include "shell/file_list.h"
#include "shell/folder_lists.h"
#include "shell/picture_box.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class swit : public QWidget {
  Q_OBJECT
public:
  // The one main window, created on first access (start-up, Form_Load, is run by the program
  // only). unload() deletes it.
  static swit *instance();
  static bool isLoaded();
  static void unload();

  explicit swit(QWidget *parent = nullptr);
  ~swit() override;

  // Start-up: run once before the window is first shown; reads platform::rt().RawCommandLine.
  void Form_Load();
  void domakeicons();

  // Main options dispatcher; also run by a click on apt(i) and by the menus ope, crzip, abzip.
  void Opt_Click(int index);
  void apt_Click(int index) { Opt_Click(index); }

  // Shared operations.
  bool SetCurrentFile(const QString &folder, const QString &fileName);
  void ClearCurrentFile();
  QString GetCurrentFilePath() const;
  void ResetMainOptions();
  void ShowMainWindow();
  void HideMainWindow();
  void ClearOptionSelection();
  void SetMainProgress(double fraction, int spanTwips, bool showPercentage);
  void HideMainProgress();
  void SnapshotDirectory(const QString &folder);
  QStringList ListNewFiles();
  void ShowDecodedFiles(const QString &fileName);
  void AddFileToCompressList(const QString &fileName, const QString &fullPath);
  void SetCreateWizardStep(const QString &stepText);
  void ShowCreatePanel();
  void SetStarfieldRunning(bool on);
  void ResetOptionHighlights();

  // Mouse-over highlight: index 1..6 highlights that option, any other index only resets.
  void Opt_MouseMove(int index);
  void apt_MouseMove(int index) { Opt_MouseMove(index); }
  void Form_MouseMove() { ResetOptionHighlights(); }
  void Picture1_MouseMove() { ResetOptionHighlights(); }
  void Label8_MouseMove() { ResetOptionHighlights(); }

  // The window frame.
  void Form_Resize();
  void xpth_Click();
  void Timer2_Timer();
  void Timer22_Timer();
  void Image1_MouseDown();
  void Image1_MouseUp();
  void Image2_MouseDown();
  void Image2_MouseUp();
  void mpics_Click();
  void ofpl_Click();
  void exi_Click();
  void intro_Click();
  void hito_Click();
  void huse_Click();
  void rdhlp_Click();
  void hyto_Click();
  void mkzipdef_Click();
  void reged_Click();

  // Decode path (codec/undec.cpp).
  void undec(QString &path);
  void soso(const QString &path);
  // The library decode sequence on path: List1 gets the names; the result is DecodeFile's.
  int libraryDecodeSequence(const QString &path);
  void simmer(const QString &mes);
  QString ifex(const QString &base);
  // Rows of List3 named "snapshot-f..." get a number and ".jpg", their files (in the row's folder) too.
  void numberSnapshotRows();
  int PartCount = 0;

  // Repair and retry (codec/repair.cpp).
  void undectwo(QString &path);
  void nohead(short &lch);
  // count: bytes up to the end of the line with the binary start; lineEnd: the size of its line end.
  void StripBinaryPrefixAndCheckNames(const QString &path, qint64 count, int lineEnd = 2);
  void multi(const QString &path);

  // Decoded-files panel and virus scan (codec/decoded_files.cpp).
  void scanbutt();
  void Command4_Click(); // Exit
  void Command5_Click(); // Rename
  void Command6_Click(); // Help
  void Command7_Click(); // Erase file
  void Command8_Click(); // Virus check file
  void List3_DblClick();

  // yEnc decoder (codec/yenc_decode.cpp).
  void findfirst(const QString &path);
  void getbytes(const QString &path);
  void getbytestoo(const QString &path);
  QString YencOutputName;
  qint32 YencDataOffset = 0;

  // Opening the current archive (shell/swit_archive.cpp).
  void OpenArchiveFile();

  // Create panel (shell/swit_create.cpp).
  void Command1_Click(); // Next >
  void Command2_Click(); // Cancel
  void Command3_Click(); // Add to this list
  void Opti_Click(int index);
  void Option2_Click(int index);
  void Option4_Click();
  void Dir1_Change();
  void Drive1_Change();
  void Text2_Change();

  // Controls. Arrays are indexed as the window's control arrays; index 0 is unused where they
  // start at 1.
  QMenuBar *menuBar = nullptr;
  QMenu *fifi = nullptr, *tutu = nullptr, *xpmen = nullptr, *hel = nullptr;
  QAction *ope = nullptr, *kdw = nullptr, *mpics = nullptr, *ofpl = nullptr, *dki = nullptr,
          *crzip = nullptr, *szi = nullptr, *exi = nullptr;
  QAction *intro = nullptr, *dka = nullptr, *hito = nullptr, *disz = nullptr, *huse = nullptr;
  QAction *xpth = nullptr;
  QAction *rdhlp = nullptr, *ski = nullptr, *hyto = nullptr, *kss = nullptr, *mkzipdef = nullptr,
          *reged = nullptr, *ks = nullptr, *abzip = nullptr;

  QWidget *Surface = nullptr; // the window's client area below the menu bar

  shell::PictureBox *Picture1 = nullptr; // option panel
  QRadioButton *Opt[7] = {};
  QLabel *apt[7] = {};
  QRadioButton *Option1 = nullptr; // hidden dummy option
  QButtonGroup *OptGroup = nullptr;
  QLabel *Label7[2] = {};
  QLabel *Label15[2] = {};
  QLabel *Label8 = nullptr;
  QLabel *Label3 = nullptr; // current file
  QLabel *Label1 = nullptr; // "Options:"
  QLabel *Label5 = nullptr; // status line
  QLabel *Image1 = nullptr, *Image2 = nullptr;
  shell::PictureBox *Picture3 = nullptr; // splash
  shell::PictureBox *Picture5 = nullptr; // progress bar
  shell::PictureBox *Picture6 = nullptr; // its cover
  QLabel *Label13 = nullptr;             // progress percentage

  // Decoded-files panel.
  shell::PictureBox *Picture2 = nullptr;
  QListWidget *List3 = nullptr;
  QLabel *Label16 = nullptr;
  QPushButton *Command6 = nullptr, *Command5 = nullptr, *Command4 = nullptr, *Command7 = nullptr,
              *Command8 = nullptr;

  shell::FileList File2, File3; // folder listings before and after a decode

  // Create panel.
  shell::PictureBox *Picture4 = nullptr;
  QFrame *Frame1 = nullptr;
  QRadioButton *Opti[6] = {};
  QFrame *Frame2 = nullptr;
  QRadioButton *Option2[5] = {}; // 0, 1, 2 and 4
  QRadioButton *Option4 = nullptr;
  QLabel *Label2 = nullptr, *Label14 = nullptr;
  shell::DirListBox *Dir1 = nullptr;
  shell::DriveListBox *Drive1 = nullptr;
  QLineEdit *Text2 = nullptr, *Text3 = nullptr; // name of the new file, password
  QLabel *Label6 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
  QListWidget *List1 = nullptr, *List2 = nullptr;
  QLabel *Label4 = nullptr, *Label12 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;

  QLineEdit *Text1 = nullptr; // the path of TempDir, outside the visible area
  QTimer *Timer2 = nullptr;   // star animation, 10 ms
  QTimer *Timer22 = nullptr;  // hides the splash, 3 s

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void buildMenus();
  void buildControls();
  void wire();
};
