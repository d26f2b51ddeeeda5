// The main window: the six main options on the black option panel, the panels other windows fill
// (decoded files, create panel, progress bar) and the shared operations that change it.
#pragma once

#include "archive/compress_list.h"
#include "platform/file_list.h"
#include "platform/folder_lists.h"
#include "shell/picture_box.h"
#include "shell/star_field.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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
  static swit *loaded(); // the loaded window, or none
  static void unload();

  explicit swit(QWidget *parent = nullptr);
  ~swit() override;

  // Start-up: run once before the window is first shown; reads platform::rt().RawCommandLine.
  void Form_Load();
  void domakeicons(); // the first-run set-up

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
  // Closing the window: "xpswitch.ini" rewritten, then the end of the program.
  void Form_Unload();
  void xpth_Click();       // XP sizing on or off
  void Timer2_Timer();     // a step of the star animation
  void Timer22_Timer();    // hides the splash
  void Image1_MouseDown(); // Image1: favourite picture lists
  void Image1_MouseUp();
  void Image2_MouseDown(); // Image2: the picture viewer
  void Image2_MouseUp();
  void mpics_Click();    // a picture or PICS file into the viewer
  void ofpl_Click();     // a favourite pictures list into the viewer
  void exi_Click();      // Exit
  void intro_Click();    // the introduction texts
  void hito_Click();     // how to decode other types of files
  void huse_Click();     // offers the help file
  void rdhlp_Click();    // opens the help file
  void hyto_Click();     // as hito
  void othy();           // advice on other decoders (the hidden menu items)
  void hardd();          // advice when a file will not decode
  void mkzipdef_Click(); // association editor, preset for ZIP files
  void reged_Click();    // association editor

  // Decode path (swit_decode.cpp).
  // Decodes one chosen file: JPEG, yEnc, header-less Base64, clean-ups, then
  // the library.
  void undec(QString &path);
  void soso(const QString &path); // the library decode sequence on path, its result unread
  // The library decode sequence on path: List1 gets the names; the result is
  // DecodeFile's. told, when given: the library said a failed write meanwhile.
  int libraryDecodeSequence(const QString &path, bool *told = nullptr);
  // Rows of List3 named "snapshot-f..." get a number and ".jpg", their files
  // (in the row's folder) too.
  void numberSnapshotRows();
  int PartCount = 0;

  // Repair and retry (swit_repair.cpp).
  // The repair pass after a failed decode: re-flow or binary-prefix strip, then
  // the library again; the third request opens the trouble guide.
  void undectwo(QString &path);
  // A header-less Base64 body (first-line length lch): re-flowed unless 76
  // wide, then wrapped in MIME headers or its extension asked for. False: the decode stops here,
  // since the extension chooser now asks for the file's name or the repaired copy was not written.
  bool nohead(short &lch);
  // count: bytes up to the end of the line with the binary start; lineEnd: the size of its line end.
  void StripBinaryPrefixAndCheckNames(const QString &path, qint64 count, int lineEnd = 2);
  void multi(const QString &path); // the multi-part split, never reached
  // A repair's copy of the encoded file could not be written: the user is told once, nothing is
  // decoded or listed, and the main options come back.
  void repairNotWritten();

  // Decoded-files panel and virus scan (swit_decoded_files.cpp).
  void scanbutt();       // virus scan of the current file
  void Command4_Click(); // Exit
  void Command5_Click(); // Rename
  void Command6_Click(); // Help
  void Command7_Click(); // Erase file
  void Command8_Click(); // Virus check file
  void List3_DblClick(); // opens the decoded file, with its warnings

  // yEnc decoder (swit_yenc.cpp).
  void findfirst(const QString &path);   // measures a yEnc post's header and picks a decoder
  void getbytes(const QString &path);    // decodes it, replacing an output of the same name
  void getbytestoo(const QString &path); // decodes a news post under a free name
  QString YencOutputName;                // from the post's "name="
  qint32 YencDataOffset = 0;             // where its data starts

  // Opening the current archive (shell/swit_archive.cpp).
  void OpenArchiveFile();

  // Create panel (shell/swit_create.cpp).
  void Command1_Click();         // Next >
  void Command2_Click();         // Cancel
  void Command3_Click();         // Add to this list
  void Opti_Click(int index);    // a first choice
  void Option2_Click(int index); // a second choice
  void Option4_Click();          // Cancel among the second choices
  void Dir1_Change();
  void Drive1_Change();
  void Text2_Change(); // the new file's name typed

  // Controls. Arrays are indexed as the window's control arrays; index 0 is
  // unused where they start at 1. Menus: File, Tutorial, XP and Help; kdw, dki,
  // szi, dka, disz, ski, kss and ks are separators.
  QMenuBar *menuBar = nullptr;
  QMenu *fifi = nullptr, *tutu = nullptr, *xpmen = nullptr, *hel = nullptr;
  QAction *ope = nullptr;   // open a ZIP or HTX file
  QAction *mpics = nullptr; // open a picture or PICS file in the viewer
  QAction *ofpl = nullptr;  // open a favourite pictures list in the viewer
  QAction *crzip = nullptr; // create a new ZIP or HTX file
  QAction *exi = nullptr;   // exit
  QAction *kdw = nullptr, *dki = nullptr, *szi = nullptr;
  QAction *intro = nullptr; // introduction
  QAction *hito = nullptr;  // how to decode other types of files (hidden)
  QAction *huse = nullptr;  // how to use this program
  QAction *dka = nullptr, *disz = nullptr;
  QAction *xpth = nullptr;     // XP sizing (checkable)
  QAction *rdhlp = nullptr;    // read the help file
  QAction *hyto = nullptr;     // as hito (hidden)
  QAction *mkzipdef = nullptr; // make this program the default for ZIP files
  QAction *reged = nullptr;    // file-type settings
  QAction *abzip = nullptr;    // about the program
  QAction *ski = nullptr, *kss = nullptr, *ks = nullptr;

  QWidget *Surface = nullptr; // the window's client area below the menu bar

  shell::PictureBox *Picture1 = nullptr; // option panel
  QRadioButton *Opt[7] = {};             // the six main options, 1..6
  QLabel *apt[7] = {};                   // their captions; a click acts as the option
  QRadioButton *Option1 = nullptr;       // hidden dummy option
  QButtonGroup *OptGroup = nullptr;      // Opt and Option1, one selected at most
  QLabel *Label7[2] = {};                // edition title, (1) its shadow
  QLabel *Label15[2] = {};               // the Kestrun edition's title, (1) its shadow
  QLabel *Label8 = nullptr;              // subtitle
  QLabel *Label3 = nullptr;              // current file
  QLabel *Label1 = nullptr;              // "Options:"
  QLabel *Label5 = nullptr;              // status line
  QLabel *Image1 = nullptr;              // picture button: favourite picture lists
  QLabel *Image2 = nullptr;              // picture button: the picture viewer
  shell::PictureBox *Picture3 = nullptr; // splash
  shell::PictureBox *Picture5 = nullptr; // progress bar
  shell::PictureBox *Picture6 = nullptr; // its cover
  QLabel *Label13 = nullptr;             // progress percentage

  // Decoded-files panel.
  shell::PictureBox *Picture2 = nullptr; // the panel
  QListWidget *List3 = nullptr;          // the decoded files, each row with its folder
  QLabel *Label16 = nullptr;             // how to use the panel
  QPushButton *Command6 = nullptr;       // Help
  QPushButton *Command5 = nullptr;       // Rename
  QPushButton *Command4 = nullptr;       // Exit
  QPushButton *Command7 = nullptr;       // Erase file
  QPushButton *Command8 = nullptr;       // Virus check file

  platform::FileList File2, File3; // folder listings before and after a decode

  // Create panel.
  shell::PictureBox *Picture4 = nullptr;    // the panel, over the option panel
  QFrame *Frame1 = nullptr;                 // the first choices
  QRadioButton *Opti[6] = {};               // regular ZIP, PICS or HTX, explain, Cancel, encoded file (1..5)
  QFrame *Frame2 = nullptr;                 // the second choices, over the first
  QRadioButton *Option2[5] = {};            // 0, 1, 2 and 4; captions set by the first choice
  QRadioButton *Option4 = nullptr;          // Cancel among the second choices
  QLabel *Label2 = nullptr;                 // title: the wizard's kind
  QLabel *Label14 = nullptr;                // "- or -"
  platform::DirListBox *Dir1 = nullptr;     // the folder the archive is made in
  platform::DriveListBox *Drive1 = nullptr; // its drive (mount point)
  QLineEdit *Text2 = nullptr;               // name of the new file
  QLineEdit *Text3 = nullptr;               // password, masked; may stay empty
  QLabel *Label6 = nullptr;                 // "Name of file:"
  QLabel *Label9 = nullptr;                 // "Password?"
  QLabel *Label10 = nullptr;                // the note on passwords
  QLabel *Label11 = nullptr;                // "Password is optional, ..."
  // The files to compress, one model that both lists show.
  archive::CompressList FilesToCompress;
  QListView *List1 = nullptr;      // names of the files to compress
  QListView *List2 = nullptr;      // their full paths (hidden), row for row
  QLabel *Label4 = nullptr;        // step text; its first 8 characters are the step
  QLabel *Label12 = nullptr;       // number of files collected
  QPushButton *Command1 = nullptr; // Next >, or Finish
  QPushButton *Command2 = nullptr; // Cancel
  QPushButton *Command3 = nullptr; // Add to this list

  QLineEdit *Text1 = nullptr; // the path of TempDir, outside the visible area
  QTimer *Timer2 = nullptr;   // star animation, 10 ms
  shell::StarArray Stars{};   // the option panel's stars: StarX, StarY and StarHidden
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
  // The create wizard's steps, run by Next > (shell/swit_create.cpp).
  void CreateStepOne();
  void CreateStepTwo();
  void CreateStepThree();
  void CreateStepFour();
  void CreateStepDone();
  void ShowSecondChoices(const QStringList &captions);
  void EncodeHandOver(const QString &mode);
  void HideCreatePanel();
};
