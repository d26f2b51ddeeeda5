// The picture viewer's shared values and the procedures its windows share: opening and closing
// the viewer, picture-window slots, the recent-folders menu, the favourites and help texts, and
// leaving a picture set.
#pragma once

#include "platform/viewer_calls.h"
#include "viewer/viewer_rules.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace viewer {

inline const QString ViewerTitle = QStringLiteral("Ambrisk Micro Picture Viewer");

// Values shared by the viewer's windows for the whole run.
struct ViewerState {
  int PicsMode = PicsFolders;
  int OpenDialogLoaded = 0;                      // 1 while the open dialog is open
  PictureSlots PictureWindowFree;                // which slots are free
  std::vector<QPointer<QWidget>> PictureWindows; // slot i at index i - 1; null once closed
};
ViewerState &vs();

// A slot for a new picture window, the lowest free one first.
int AllocPictureWindow();
// A closed picture window gives its slot back.
void FreePictureWindow(int slot);

// The recent-folders submenu "Recently opened directories": lastf[0..14] the folders, 15 a
// separator, 16 the clearing item.
inline constexpr int RecentFolderItems = 15;
void createRecentFolderItems(QMenu *rd, QAction *lastf[17]);
QString recentFoldersFile();
void FillRecentFoldersMenu(QAction *const lastf[17]);
// A click on lastf[index] of the strip's menu (fromStrip) or of a picture window's.
void OpenRecentFolder(QAction *const lastf[17], int index, bool fromStrip);
// Puts the current folder first in the recent-folders file; a failed write is said.
void RecordRecentFolder();

// "Add another directory to the left preview window": the open dialog takes the strip's folders
// and adds the one chosen.
void AddAnotherFolder();

// The Favorites menu's items 1 to 7 (2 and 6 separators) and the Help menu's items 1 to 5 (2 and 4
// separators), each item's click handed to click with its index.
void addFavoritesMenuItems(QMenu *menu, QAction *items[8], const std::function<void(int)> &click);
void addHelpMenuItems(QMenu *menu, QAction *items[6], const std::function<void(int)> &click);
// What those items do; the Favorites menu's item 1 opens the list manager only.
void FavoritesMenuItem(int index);
void HelpMenuItem(int index);

void ShowFavoritesHelp();
void ExplainBlockedMenuItems();
inline const QString NotAPicsFileMessage = QStringLiteral(
    "This is not a valid PICS file: it does not hold its pictures in the multiple image PICS format. PICS "
    "viewers come with picture programs that support this format, like the viewer of this program.");
inline const QString BlockedItemsCaption =
    QStringLiteral("Why are some menu items blocked out, and where is the full version of Ambrisk?");

} // namespace viewer
