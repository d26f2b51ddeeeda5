// Run-time values shared by the whole program; they live for the whole run and none is saved.
#pragma once

#include <QString>

namespace platform {

enum Edition { Larkfen = 0, Kestrun = 1, Pellory = 2, Trunvel = 3 };

struct RunState {
  // Start-up
  int Edition = Kestrun;
  QString ProgramDir;       // no trailing separator
  QString ProgramParentDir; // ProgramDir before its last separator
  QString CurrentFavoritesList;
  QString LogonUserName;
  QString WindowsDir; // the home folder here
  QString CommandLineArg;
  QString RawCommandLine; // the command line as given, before quote stripping
  int StartMode = 0;
  int InfoOnlyMode = 0;

  // Folders in ProgramDir (TempDir is also the text of the main window's Text1)
  QString TempDir;
  QString NewArchivesDir;
  QString FavoritesDir;

  // The current file and the working folder
  QString CurrentFileDir; // no trailing separator, except at the root
  QString CurrentFileName;
  QString WorkDir;

  // Archives
  QString ArchivePassword;
  bool ArchiveIsEncrypted = false;

  // The book reader's last size and place in twips; a width of 0: none chosen yet.
  int ReaderWidth = 0;
  int ReaderHeight = 0;
  int ReaderTop = 0;
  int ReaderLeft = 0;

  // Chooser
  QString ChooserMode;
  QString ChooserDirPrefix;
  int ChooserEncodingKind = 0;

  // One decode
  QString EncodedFilePath;
  QString WrappedFileName;
  int RepairAttempts = 0;
  // The file the chooser's anti-virus mode scans when set (a decoded file); empty: the current file.
  QString AntivirusScanPath;
};

// The one instance.
RunState &rt();

} // namespace platform
