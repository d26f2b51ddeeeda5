// The viewer's hand-overs: its picture windows and favourite-list windows, and the windows of
// other subsystems (the picture-book wizard, the copy destination, help and the about box).
#include "viewer/hand_overs.h"

#include "platform/archive_calls.h"
#include "platform/codec_calls.h"
#include "platform/dialogs.h"
#include "platform/shell_calls.h"
#include "platform/viewer_calls.h"
#include "viewer/frmpic.h"
#include "viewer/savpic.h"

#include <QFileInfo>

namespace viewer::handover {

// Shows the failure message itself, so a caller that gets false has nothing left to tell the user.
bool OpenPictureWindow(const PictureRequest &request) {
  if (frmPic::create(request)) return true;
  platform::showMessage("The picture " + request.path + " could not be opened.");
  return false;
}

// The viewer:: qualifier is needed: the bare name would find this function first and call itself
// without end.
void OpenFavoriteListsManager() { viewer::OpenFavoriteListsManager(); }
void OpenFavoritesCopyWindow() { viewer::OpenFavoritesCopyWindow(); }
void CopyFavoritesToBook(bool pics) { archive::LoadWizardPictureList(pics); }
void OpenHelpFile() { shell::OpenHelpFile(); }
void ShowAboutBox() { shell::ShowAboutBox(); }

void ChooseCopyDestination(const QString &source) {
  const QFileInfo file(source);
  // For "/pics/a.jpg" this passes "a.jpg" and "/pics"; a relative source is resolved against the
  // current directory.
  codec::ChooseCopyDestination(file.fileName(), file.absolutePath());
}

} // namespace viewer::handover
