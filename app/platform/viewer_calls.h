// Procedures of the picture viewer's windows (frmMDI, tittwo, frmPic, SavPic) that other
// subsystems call.
// The others must not include viewer/ headers; each procedure is defined in viewer/ and bound at
// link time. Add a declaration here when another subsystem needs to call one.
#pragma once

#include <QString>
#include <QStringList>

namespace viewer {

// The progress panel (SavPic's progress face) of a long job that writes files.
// Loads SavPic, hides the per-file bar unless showFileBar, shows the progress face modeless and
// paints it at once.
void ShowProgressPanel(bool showFileBar);
// Move the overall (per-file) cover to f x 3750 twips and show the whole part of 100 f and "%".
// Updates repaint at once, at most a few dozen times a second, and always at overall f >= 1; a
// fraction that is not a number changes nothing. Without a loaded panel they do nothing.
void SetOverallProgress(double f);
void SetFileProgress(double f);
// Unloads SavPic.
void CloseProgressPanel();

// Opens the favourite-lists manager (SavPic's manager face), modeless.
void OpenFavoriteListsManager();

// The main window's picture button and menu item: the viewer's open dialog, in the folder for new
// archives.
void OpenPictureViewer();
// Closes the viewer's frame and with it every viewer window.
void CloseViewerFrame();
// Opens a picture set in the preview strip.
void OpenPicsFile(const QString &path);
// Leaves the open picture set: its extracted pictures are deleted and the strip shows folders.
void ClearExtractedPictures();

} // namespace viewer
