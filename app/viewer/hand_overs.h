// What the viewer's windows hand to other windows: picture windows, the favourite-list windows,
// and those of other subsystems (the picture-book wizard, the copy destination, help and the
// about box).
#pragma once

#include <QString>

namespace viewer {

// A picture window to open, as its creator asks for it.
struct PictureRequest {
  QString path;              // the picture's real path
  QString caption;           // the window's caption
  QString origin;            // folder of origin; empty from the Favorites display
  bool saveAsEnabled = true; // "Save as" is offered
  bool fromStrip = false;    // the strip's placement rule, else the open dialog's
};

} // namespace viewer

namespace viewer::handover {

// Opens a picture window; false when the picture could not be read.
bool OpenPictureWindow(const PictureRequest &request);
void OpenFavoriteListsManager();
void OpenFavoritesCopyWindow();
// The picture-book wizard filled from the current favourite list, as the picture-set maker when
// pics is set.
void CopyFavoritesToBook(bool pics);
void OpenHelpFile();
void ShowAboutBox();
// "Copy / save": asks where to copy the picture at source (its real path) and copies it there, an
// existing file replaced only by a complete copy.
void ChooseCopyDestination(const QString &source);

} // namespace viewer::handover
