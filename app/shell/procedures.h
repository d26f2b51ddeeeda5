// Procedures of other windows that the main window calls. Each window's module defines them.
#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// The chooser's modes: its caption tells it its job.
inline const QString ChooserModeOpenArchive = QStringLiteral("Select a ZIP or HTX file to open or view");
inline const QString ChooserModeOpenAny = QStringLiteral("Select a file to open, view or decode");
inline const QString ChooserModeDecode = QStringLiteral("Select a file to decode");
inline const QString ChooserModeAddToArchive = QStringLiteral("Add files to zip");
inline const QString ChooserModeAntivirus = QStringLiteral("Select the anti-virus program you wish to use");
inline const QString ChooserModeCopyToZip = QStringLiteral("Select files to copy into a new ZIP file");
inline const QString ChooserModeCopyToHtx = QStringLiteral("Select .htm or .html files to copy into a new HTX file");
inline const QString ChooserModeEncodeUue = QStringLiteral("Create a UUE encoded file");
inline const QString ChooserModeEncodeMime = QStringLiteral("Create a MIME encoded file");
inline const QString ChooserModeEncodeXxe = QStringLiteral("Create an XXEncoded file");
inline const QString ChooserModeEncodeYenc = QStringLiteral("Create a yEncoded file");

// Chooser.
void OpenChooser(const QString &mode);
struct ChooserSelection {
  QString dirPrefix;
  QStringList names;
};
ChooserSelection GetChooserSelection();
void CloseChooser();
void ReturnToMainWindow(bool focusNext);
class cmdg;
// What the chooser's Select and panels hand on.
void encod(const QString &path);
void yencod(const QString &path);
void ClearLinkHuntLists();
void ScanPageForValidLinks(const QString &path);
void ziconize();
void savthisdir(const QString &folder);
void ReadFavoriteFolders(cmdg &chooser); // the links of FavoritesDir into List5 and List6
void ShowRecentFolders(cmdg &chooser);   // the recent-folders tab
void OpenFolderLinkDialog();             // "Add a new favorite directory"

// Archives and pictures.
void OpenArchiveFile();
void ShowZipInfoWindow();
void OpenPicsFile(const QString &path);

// About box and the other-products window.
void ShowAboutBox();
void ShowOtherProducts();

// The main window's unload: its closing steps, then the end of the program.
void UnloadMainWindow();

} // namespace shell
