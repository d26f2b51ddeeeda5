// Procedures of other windows that the main window calls. Each window's module defines them.
#pragma once

#include "platform/shell_calls.h"

#include <QString>
#include <QStringList>

namespace shell {

class cmdg;
// What the chooser's Select and panels hand on.
void encod(const QString &path);  // encodes path through the library, as ChooserEncodingKind says
void yencod(const QString &path); // encodes path as yEnc
void ClearLinkHuntLists();
void ScanPageForValidLinks(const QString &path);
void savthisdir(const QString &folder);  // records folder among the recent folders
void ReadFavoriteFolders(cmdg &chooser); // the links of FavoritesDir into List5 and List6
void ShowRecentFolders(cmdg &chooser);   // the recent-folders tab
void showlnks(cmdg &chooser);            // the "*.hyp" links of FavoritesDir into List5 and List6

// The other-products window.
void ShowOtherProducts();

// The main window's unload: its closing steps, then the end of the program.
void UnloadMainWindow();

} // namespace shell
