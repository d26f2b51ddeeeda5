/*
 * Lets the user pick a picture, a picture set or a whole folder, in a dialog held as a child
 * window of the viewer's frame. A change of drive moves the folder box, and a change of folder
 * refills the file list and moves the process's current folder along. Both the Open button and a
 * double click end in Open(), which branches on the selected name. The current folder is shared
 * state: Form_Load starts from it, so the dialog comes up where the program last stood.
 */
#include "viewer/frmopen.h"

#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/file_list.h"
#include "platform/one_window.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "viewer/hand_overs.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_support.h"

#include <QCloseEvent>
#include <QDir>

using platform::placeTwips;
using viewer::vs;

namespace {

constexpr char DialogPattern[] = "*.jpg;*.bmp;*.pics;*.gif;*.tif;*.tga;*.pic";

} // namespace

frmOpen *frmOpen::loaded() { return platform::oneWindow<frmOpen>().loaded(); }

frmOpen *frmOpen::open() {
  return platform::oneWindow<frmOpen>().instance([](frmOpen *w) {
    w->Form_Load();
    // The size is the outer one, window frame included: at 15 twips to a pixel, 455 by 292 pixels.
    frmMDI::instance()->addChild(w, Qt::Dialog, {platform::twipsToPixels(6825), platform::twipsToPixels(4380)});
  });
}

void frmOpen::close_() { frmMDI::closeChild(loaded()); }

frmOpen::frmOpen(QWidget *parent) : QWidget(parent) {
  setWindowTitle(OpenCaption);
  Dir1 = new platform::DirListBox(this);
  placeTwips(Dir1, 240, 600, 2295, 2505);
  Drive1 = new platform::DriveListBox(this);
  placeTwips(Drive1, 240, 3240, 2295, 315);
  Command1 = new QPushButton("Open", this);
  placeTwips(Command1, 2880, 720, 975, 375);
  Command2 = new QPushButton("Cancel", this);
  placeTwips(Command2, 2880, 1320, 975, 375);
  File1 = new QListWidget(this);
  placeTwips(File1, 4080, 600, 2415, 2595);

  connect(Command1, &QPushButton::clicked, this, &frmOpen::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmOpen::Command2_Click);
  connect(File1, &QListWidget::itemDoubleClicked, this, &frmOpen::File1_DblClick);
  connect(Dir1, &platform::DirListBox::Change, this, &frmOpen::Dir1_Change);
  connect(Drive1, &platform::DriveListBox::Change, this, &frmOpen::Drive1_Change);
}

frmOpen::~frmOpen() { platform::oneWindow<frmOpen>().forget(this); }

void frmOpen::Form_Load() {
  vs().OpenDialogLoaded = 1;
  const platform::RunState &rt = platform::rt();
  const QString current = QDir::currentPath();
  // An empty ProgramDir would turn the comparison into one with "/temp", hence the first test.
  if (!rt.ProgramDir.isEmpty() && current == rt.ProgramDir + "/temp") {
    QDir().mkpath(rt.NewArchivesDir);
    QDir::setCurrent(rt.NewArchivesDir);
  }
  {
    // Unblocked, a Change signal from setDrive would run Drive1_Change, which sends Dir1 to the
    // drive's root and loses the current folder.
    const QSignalBlocker quiet(Drive1);
    Drive1->setDrive(QDir::currentPath());
  }
  // On true, filling the list is left to Dir1_Change; on false it is done here.
  if (!Dir1->setPath(QDir::currentPath())) refreshFiles();
}

void frmOpen::Form_Unload() { vs().OpenDialogLoaded = 0; }

void frmOpen::closeEvent(QCloseEvent *e) {
  Form_Unload();
  platform::oneWindow<frmOpen>().forget(this);
  e->accept();
}

void frmOpen::refreshFiles() {
  File1->clear();
  File1->addItems(platform::listMatchingFiles(Dir1->path(), DialogPattern));
}

void frmOpen::Dir1_Change() {
  refreshFiles();
  QDir::setCurrent(Dir1->path());
}

void frmOpen::Drive1_Change() {
  const QString root = Drive1->drive();
  if (Dir1->setPath(root)) QDir::setCurrent(root);
}

void frmOpen::Command1_Click() { Open(); }
void frmOpen::File1_DblClick() { Open(); }
void frmOpen::Command2_Click() { close_(); }

void frmOpen::Open() {
  QListWidgetItem *row = File1->currentItem();
  // A list can keep a current row that is no longer selected; such a row counts as no name, so
  // Open() takes the folder instead.
  const QString name = row && row->isSelected() ? row->text() : QString();
  const QString folder = Dir1->path();
  if (platform::isPicsFileName(name)) {
    hide();
    if (QMdiSubWindow *sub = frmMDI::childWindowOf(this)) sub->hide();
    // Only the temporary folder's own picture files go, never those of another folder.
    platform::emptyTempFolder(platform::rt().TempDir, DialogPattern);
    viewer::OpenPicsFile(platform::joinPath(folder, name));
    close_();
    return;
  }
  if (!name.isEmpty()) {
    viewer::PictureRequest request;
    request.path = platform::joinPath(folder, name);
    request.caption = name;
    request.origin = folder;
    // On failure the dialog stays open for another choice and no recent folder is recorded.
    if (!viewer::handover::OpenPictureWindow(request)) return;
    close_();
    viewer::RecordRecentFolder();
    return;
  }
  // With no file selected the folder itself is the choice; this branch does not call close_().
  addFolder(folder);
  tittwo::close_();
  tittwo::open();
  viewer::RecordRecentFolder();
}
