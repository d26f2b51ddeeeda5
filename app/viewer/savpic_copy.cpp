// SavPic's copy face: the current favourite list's pictures copied into a folder.
#include "viewer/savpic.h"

#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/file_list.h"
#include "platform/folder_links.h"
#include "platform/program_end.h"
#include "platform/repaint_throttle.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "viewer/favorites_list.h"

#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using platform::placeTwips;

namespace {

constexpr int ShownFailures = 10;

// The lines that failed, at most ShownFailures of them and how many more.
QString failuresText(const QString &folder, const QStringList &failed) {
  // With 13 failures the text holds ten lines and then "... and 3 more"; with ten or fewer the
  // last line is left out.
  QString text = "These pictures could not be copied to " + folder + ":";
  for (const QString &line : failed.mid(0, ShownFailures)) text += "\n" + line;
  if (failed.size() > ShownFailures) text += QString("\n... and %1 more").arg(failed.size() - ShownFailures);
  return text;
}

} // namespace

// These controls are children of the window itself and not of a panel, so the face has no frame to
// show or hide as a whole. setCopyFaceVisible switches them one by one instead, and a control
// added here must be added to its list too.
void SavPic::buildCopyFace() {
  Drive1 = new platform::DriveListBox(this);
  placeTwips(Drive1, 120, 120, 3195, 315);
  Dir1 = new platform::DirListBox(this);
  placeTwips(Dir1, 120, 540, 3195, 2595);
  File1 = new QListWidget(this);
  placeTwips(File1, 3420, 120, 3195, 3015);
  auto button = [this](const char *text, int left, int top) {
    auto *b = new QPushButton(text, this);
    placeTwips(b, left, top, 3195, 375);
    return b;
  };
  Command1 = button("Copy files to this directory", 120, 3300);
  Command10 = button("Create a new directory here", 3420, 3300);
  Command2 = button("Cancel", 3420, 3720);
  setCopyFaceVisible(false);
  connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(Dir1, &platform::DirListBox::Change, this, [this] { Dir1_Change(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void SavPic::setCopyFaceVisible(bool visible) {
  for (QWidget *c : std::initializer_list<QWidget *>{Drive1, Dir1, File1, Command1, Command10, Command2})
    c->setVisible(visible);
}

void SavPic::Drive1_Change() {
  // A successful setPath leaves the update to Dir1's Change signal. On failure Dir1_Change is
  // called directly and sets Drive1 again from the path that Dir1 reports.
  if (!Dir1->setPath(Drive1->drive())) Dir1_Change();
}

void SavPic::Dir1_Change() {
  {
    // Without the blocker the two boxes could call each other in a circle: Drive1_Change sets
    // Dir1, and Dir1_Change sets Drive1.
    const QSignalBlocker quiet(Drive1);
    Drive1->setDrive(Dir1->path());
  }
  // addItems appends, so the old names have to go first.
  File1->clear();
  File1->addItems(platform::listMatchingFiles(Dir1->path(), "*.*"));
}

void SavPic::Command1_Click() {
  // Taken once before the copy, so the target stays the same even if Dir1 changes while a question
  // is on the screen.
  const QString folder = Dir1->path();
  // The folder's files are shown again as the copy goes, a few times a second at most, so that a
  // long list does not read a large folder once per picture.
  platform::RepaintThrottle relist(std::chrono::milliseconds(200));
  platform::ignoringErrors([&] {
    // The copy runs inside this click handler. Its first callback returns the user's answer about
    // replacing a file, the second refreshes File1 when the throttle allows it.
    const viewer::FavoritesCopy result = viewer::copyFavoritesListTo(
        platform::rt().CurrentFavoritesList, folder,
        [](const QString &target, const QString &source) {
          return platform::askYesNo("There is already a file " + target + ". Replace it with " + source + "?",
                                    QString(), false, platform::Icon::Question);
        },
        [&] {
          if (!relist.due()) return;
          Dir1_Change();
          // The handler has not yet returned to the event loop, so the list is painted directly.
          File1->repaint();
        });
    if (!result.failed.isEmpty()) platform::showMessage(failuresText(folder, result.failed));
  });
  // The window closes whether or not some pictures failed; the message above has been shown by
  // then.
  closeWindow();
}

void SavPic::Command10_Click() {
  const QString folder = Dir1->path();
  const std::optional<QString> name =
      platform::askInput("What would you like to call the new directory to create in " + folder + "?");
  // A cancelled question gives no value and an empty entry gives an empty string; both end here
  // without a message.
  if (!name || name->isEmpty()) return;
  // The new folder is made inside this one and nowhere else.
  if (!platform::isPlainEntryName(*name)) {
    platform::showMessage("A directory name can not hold a folder or \"..\": " + *name);
    return;
  }
  const QString made = platform::joinPath(folder, *name);
  // mkdir makes one level only and fails if the name exists, in which case the system's own error
  // text is shown. The umask narrows the mode 0777.
  if (::mkdir(QFile::encodeName(made).constData(), 0777) != 0) {
    platform::showMessage(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  // Moves into the new folder, so that Command1 copies there.
  Dir1->setPath(made);
}

void SavPic::Command2_Click() { closeWindow(); }

namespace viewer {

// The window may already be open with its manager face, and it is then turned over to the copy
// face. Frame2 covers the controls and has to be hidden. The new title also matters, because
// List1_Click acts only under the manager's title.
void OpenFavoritesCopyWindow() {
  SavPic *w = SavPic::instance();
  w->setWindowTitle("Copy files on favorites list to a directory");
  w->Frame2->hide();
  w->setCopyFaceVisible(true);
  // The folder may have changed on disk since the window was loaded, so both the folder box and
  // the file list are read again.
  w->Dir1->refresh();
  w->Dir1_Change();
  platform::showInFront(w);
}

} // namespace viewer
