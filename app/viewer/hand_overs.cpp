// Hand-overs to windows that are not built yet; each moves to its window's module when it is.
#include "viewer/hand_overs.h"

#include "platform/shell_calls.h"
#include "viewer/viewer_support.h"

namespace viewer::handover {

// Picture windows are not built yet: the slot is taken and nothing opens.
bool OpenPictureWindow(const PictureRequest &) {
  AllocPictureWindow();
  return true;
}

void OpenFavoriteListsManager() {}
void OpenFavoritesCopyWindow() {}
void CopyFavoritesToBook(bool) {}
void OpenHelpFile() {}
void ShowAboutBox() { shell::ShowAboutBox(); }

} // namespace viewer::handover
