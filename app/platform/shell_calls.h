// What the main window and the chooser offer the windows of codec/, archive/ and viewer/, which
// must not include their headers. Defined in shell/ (shell_calls.cpp, cmdg.cpp); bound at link time.
#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// The main window's shared operations: each calls swit's method of the same name on the one
// main window, loading it first when it is not loaded.
bool SetCurrentFile(const QString &folder, const QString &fileName);
void ResetMainOptions();
void ShowMainWindow();
void HideMainWindow();
// Hides the main window's "Options:" label.
void HideOptionsLabel();
void HideMainProgress();
void AddFileToCompressList(const QString &fileName, const QString &fullPath);
// The full paths in the create panel's list of files to compress (List2); empty when the main
// window is not loaded.
QStringList compressListPaths();

// Help and the about box, which windows of every subsystem offer: the edition's help file in the
// desktop's browser (a missing file is said), and the about box loaded and shown modeless.
void OpenHelpFile();
void ShowAboutBox();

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
// Refills the loaded chooser's favourite folders from the "*.hyp" links of FavoritesDir.
void showlnks();
void ReturnToMainWindow(bool focusNext);

} // namespace shell
