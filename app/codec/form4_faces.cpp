// Form4's folder panel: the link face makes a link to a folder among the favourite folders, the
// copy face copies a picture to a folder.
#include "codec/extension_chooser.h"

#include "platform/codec_calls.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/folder_links.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "platform/units.h"

#include <QDir>

using platform::placeTwips;

namespace {

const QString LinkCaption = QStringLiteral("Make a directory link");
// The caption also records which face is open: Command1_Click compares the window title with it to
// choose between copying and linking. The two captions must therefore stay different, and the
// title must not be altered while the folder face is up.
const QString CopyCaption = QStringLiteral("Copy / save");

} // namespace

namespace codec {

void OpenFolderLinkDialog() { Form4::instance()->showFolderFace(LinkCaption, QStringLiteral("Make link")); }

// The two labels are the only place where the picture's name and folder are kept; copyHere reads
// them back to build the source path. They sit in the hidden Frame1, so the user does not see
// them.
void ChooseCopyDestination(const QString &name, const QString &folder) {
  Form4 *w = Form4::instance();
  w->Label1->setText(name);
  w->Label2->setText(folder);
  w->showFolderFace(CopyCaption, QStringLiteral("Copy here"));
}

} // namespace codec

void Form4::buildFolderFace() {
  Drive1 = new platform::DriveListBox(this);
  placeTwips(Drive1, 120, 120, 3135, 315);
  Dir1 = new platform::DirListBox(this);
  placeTwips(Dir1, 120, 540, 3135, 2235);
  Command1 = new QPushButton(QStringLiteral("Make link"), this);
  placeTwips(Command1, 120, 2900, 1515, 375);
  Command2 = new QPushButton(QStringLiteral("Cancel"), this);
  placeTwips(Command2, 1740, 2900, 1515, 375);
  setFolderPanelVisible(false);
  {
    const QSignalBlocker quiet(Drive1);
    Drive1->setDrive(QDir::currentPath());
  }
  Dir1->setPath(QDir::currentPath());
  // The handlers are connected after the starting folder is set, so filling the lists can not call
  // them on a half-built window.
  connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(Dir1, &platform::DirListBox::Change, this, [this] { Dir1_Change(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Form4::setFolderPanelVisible(bool visible) {
  // The list type is spelled out because the four pointers have different classes and need the
  // common base QWidget.
  for (QWidget *c : std::initializer_list<QWidget *>{Drive1, Dir1, Command1, Command2}) c->setVisible(visible);
}

void Form4::showFolderFace(const QString &caption, const QString &button) {
  setWindowTitle(caption);
  Command1->setText(button);
  Frame1->hide();
  setFolderPanelVisible(true);
  // The chooser face can leave the window taller, so the size is set again. The buttons end at
  // 3255 across and 3275 down, within 3390 by 3450.
  platform::resizeTwips(this, 3390, 3450);
  show();
  raise();
  activateWindow();
}

void Form4::Drive1_Change() {
  // When the folder list refuses the drive, the drive list is set back to match the folder list's
  // path.
  if (!Dir1->setPath(Drive1->drive())) Dir1_Change();
}

void Form4::Dir1_Change() {
  // Without the blocker, setting the drive could call Drive1_Change, which would send Dir1 to the
  // drive and lose the folder just chosen.
  const QSignalBlocker quiet(Drive1);
  Drive1->setDrive(Dir1->path());
}

void Form4::Command1_Click() {
  if (windowTitle() == CopyCaption) copyHere();
  else makeLink();
}

// Closing also deletes the window, as instance() set it to delete on close.
void Form4::Command2_Click() { close(); }

void Form4::showlnks() { shell::showlnks(); }

void Form4::makeLink() {
  // Read once before the question, so the link leads to the same folder that the question names.
  const QString folder = Dir1->path();
  const std::optional<QString> name = platform::askInput("   Enter a Name to show for a shortcut to this directory, " +
                                                             folder + ", in the list of Favorite directories.",
                                                         QStringLiteral("Enter name for the shortcut"));
  if (!name || name->isEmpty()) {
    platform::showMessage(
        QStringLiteral("   You must type in a screen name for the shortcut to this directory before it can add it."));
    return;
  }
  // The name becomes a file name in the favourites folder and nothing else.
  if (!platform::isPlainEntryName(*name)) {
    platform::showMessage("A shortcut name can not hold a folder or \"..\": " + *name);
    return;
  }
  // Starts false so that an error swallowed by ignoringErrors before the assignment still counts
  // as a failure and is reported.
  bool written = false;
  platform::ignoringErrors([&] { written = platform::writeFolderLink(platform::rt().FavoritesDir, *name, folder); });
  if (!written) platform::showMessage("The shortcut " + *name + " could not be written.");
  // The refresh and the close follow a failed write too; only a missing or unfit name keeps the
  // window open.
  showlnks();
  close();
}

// The picture keeps its name: "a.jpg" chosen for folder To becomes To/a.jpg. Both failures return
// before close(), so the user can pick another folder.
void Form4::copyHere() {
  const QString source = platform::joinPath(Label2->text(), Label1->text());
  const QString target = platform::joinPath(Dir1->path(), Label1->text());
  // Tested before any copying, so that the picture is not used as the source and the target at
  // once.
  if (platform::sameFile(source, target)) {
    platform::showMessage("The picture is already in " + Dir1->path() + ".");
    return;
  }
  if (!platform::copyThroughScratch(source, target)) {
    platform::showMessage("The picture could not be copied to " + target + ".");
    return;
  }
  close();
}
