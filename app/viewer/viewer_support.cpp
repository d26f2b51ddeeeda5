/*
 * Connects the viewer's menus and file opening to its windows: the frame, the open dialog and the
 * preview strip. The shared ViewerState from vs() holds the picture-window slots and PicsMode,
 * which tells the strip where its entries come from. Opening a PICS file or a recent folder from
 * the strip first drops the set shown before, then moves the current directory, then refreshes the
 * strip. The menu builders store actions under fixed indices, and the handlers switch on those
 * same numbers, so both sides must change together.
 */
#include "viewer/viewer_support.h"

#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/recent_folders.h"
#include "platform/runtime.h"
#include "viewer/frmmdi.h"
#include "viewer/frmopen.h"
#include "viewer/hand_overs.h"
#include "viewer/pics_reader.h"
#include "viewer/tittwo.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalBlocker>

namespace viewer {

// The state is built on the first call and lives until the program ends, so callers may keep the
// reference.
ViewerState &vs() {
  static ViewerState state;
  return state;
}

void OpenPictureViewer() {
  const QString folder = platform::rt().NewArchivesDir;
  // mkpath also succeeds for a folder that already exists. With no folder set, or one that cannot
  // be made, the current directory stays and the dialog opens all the same.
  if (!folder.isEmpty() && QDir().mkpath(folder)) QDir::setCurrent(folder);
  frmOpen::open();
}

void CloseViewerFrame() {
  if (frmMDI::loaded()) frmMDI::instance()->close();
}

// Reserves a number from 1 and makes sure PictureWindows has an entry at slot - 1; storing the
// window there is left to the caller. With slots 1 and 2 taken, the call returns 3 and the vector
// grows to 3. A reused slot finds its entry already cleared by FreePictureWindow.
int AllocPictureWindow() {
  ViewerState &s = vs();
  const int slot = s.PictureWindowFree.alloc();
  if (int(s.PictureWindows.size()) < slot) s.PictureWindows.resize(size_t(slot));
  return slot;
}

void FreePictureWindow(int slot) {
  ViewerState &s = vs();
  s.PictureWindowFree.release(slot);
  // The entry is cleared but the vector is not shortened, so the other windows keep their slot
  // numbers. A slot out of range changes nothing.
  if (slot >= 1 && slot <= int(s.PictureWindows.size())) s.PictureWindows[size_t(slot - 1)] = nullptr;
}

// The folder entries start blank and get their text from FillRecentFoldersMenu. Index 16, the
// clearing item, is the number OpenRecentFolder tests for.
void createRecentFolderItems(QMenu *rd, QAction *lastf[17]) {
  for (int i = 0; i < RecentFolderItems; ++i) lastf[i] = rd->addAction(QString());
  lastf[15] = rd->addSeparator();
  lastf[16] = rd->addAction("Clear last opened directories list");
}

QString recentFoldersFile() { return platform::joinPath(platform::rt().ProgramDir, "lastdirs.ini"); }

void FillRecentFoldersMenu(QAction *const lastf[17]) {
  const QStringList captions = platform::recentFolderCaptions(recentFoldersFile(), RecentFolderItems);
  // The text is set as the bare caption because OpenRecentFolder reads it back as the path;
  // numbering or shortening it here would break opening.
  for (int i = 0; i < RecentFolderItems; ++i) lastf[i]->setText(captions[i]);
}

// Handles the clearing item first, then leaves on a bad index, a blank entry or a missing folder
// before anything in the viewer has changed. From the strip the existing window switches folder;
// otherwise the strip is closed and opened anew on the path.
void OpenRecentFolder(QAction *const lastf[17], int index, bool fromStrip) {
  if (index == 16) {
    QFile::remove(recentFoldersFile());
    return;
  }
  if (index < 0 || index >= RecentFolderItems) return;
  const QString path = lastf[index]->text();
  if (path.isEmpty()) return; // a blank entry
  if (!QDir(path).exists()) {
    platform::showMessage("The directory " + path + " can not be found.");
    return;
  }
  if (fromStrip) ClearExtractedPictures();
  QDir::setCurrent(path);
  if (fromStrip) {
    if (tittwo *strip = tittwo::loaded()) strip->showFolders({path});
  } else {
    tittwo::close_();
    tittwo::open(QStringList{path});
  }
  // Has to come last, as it records QDir::currentPath() and not the path variable.
  RecordRecentFolder();
}

void RecordRecentFolder() {
  // Without a program folder there is no place for the list, so this returns quietly; only a
  // failed save is reported.
  if (platform::rt().ProgramDir.isEmpty()) return;
  if (!platform::recordRecentFolder(recentFoldersFile(), QDir::currentPath()))
    platform::showMessage("The list of recently opened directories could not be saved.");
}

void ClearExtractedPictures() {
  // Reset before the check for the frame, so the mode goes back to folders even when no frame is
  // loaded.
  vs().PicsMode = PicsFolders;
  if (!frmMDI::loaded()) return;
  QListWidget *names = frmMDI::instance()->List1;
  if (names->count() > 1)
    for (int i = 0; i < names->count(); ++i) {
      // Only the last part of the entry is used, joined to TempDir, so a picture in another folder
      // is not deleted through its list entry.
      const QString name = fileNamePart(names->item(i)->text());
      if (!name.isEmpty()) QFile::remove(platform::joinPath(platform::rt().TempDir, name));
    }
  // Comes after the loop, which still reads the names of the files to remove from this list.
  names->clear();
}

// Reads and judges the file before touching the viewer, so one that cannot be used leaves the set
// on show as it was. The extracted names then go into List1, the mode is set, and the strip is
// refreshed or opened from them.
void OpenPicsFile(const QString &path) {
  const PicsContents set = readPicsContents(path);
  switch (set.status) {
  case PicsStatus::Readable: break;
  case PicsStatus::NotPics: platform::showMessage(NotAPicsFileMessage); return;
  // Ends without a message, unlike the other refusals.
  case PicsStatus::OtherLayout: return;
  case PicsStatus::Unreadable: platform::showMessage("The PICS file " + path + " could not be read."); return;
  case PicsStatus::Damaged:
    platform::showMessage("The PICS file " + path + " is damaged and cannot be opened: " + set.damage + ".");
    return;
  }
  // A set shown before goes first: its list and its extracted pictures.
  ClearExtractedPictures();
  const QString temp = platform::rt().TempDir;
  QDir().mkpath(temp);
  int failed = 0;
  // Must follow the clearing above, which deletes files in this folder by name: done the other way
  // round, it could remove new pictures that share a name with old ones.
  const QStringList names = extractPicsPieces(path, set, temp, &failed);
  frmMDI::instance()->List1->addItems(names);
  // Set only now because ClearExtractedPictures has put the mode back to PicsFolders, and before
  // the strip is refreshed or opened below.
  vs().PicsMode = set.picsMode;
  QDir::setCurrent(temp);
  if (tittwo *strip = tittwo::loaded()) {
    {
      // Silences the bar's valueChanged while it returns to the top. The inner block ends the
      // silence before getps runs.
      const QSignalBlocker quiet(strip->VScroll1);
      strip->VScroll1->setValue(0);
    }
    strip->getps();
  } else {
    tittwo::open();
  }
  // Reported last, so a partial failure still leaves the pictures that were written on show.
  if (failed > 0)
    platform::showMessage(QString("%1 of the pictures in this PICS file could not be written to the temporary "
                                  "folder %2 and are not shown.")
                              .arg(failed)
                              .arg(temp));
}

void AddAnotherFolder() {
  platform::showMessage("   Using this option you can have more than one directory of pictures in the left picture "
                        "preview window at the same time.");
  frmOpen *dialog = frmOpen::open();
  dialog->setWindowTitle(frmOpen::AddFolderCaption);
  // Passes the strip's present folders to the dialog, so that a new choice is added to them.
  // Without a strip the dialog gets none from here.
  if (tittwo *strip = tittwo::loaded())
    for (const QString &folder : strip->List2) dialog->addFolder(folder);
}

// Fills items[1] to items[7] and leaves items[0] alone. An entry with no caption, 2 or 6, becomes
// a separator. Each action holds its own copy of click, and the menu as context object ends the
// connection when it is destroyed.
void addFavoritesMenuItems(QMenu *menu, QAction *items[8], const std::function<void(int)> &click) {
  static const char *const captions[8] = {
      nullptr,
      "Select, edit, delete, or create a new Favorites Pictures List / Photo Album",
      nullptr,
      "Copy all pictures of current Favorite Pictures List to a single HTX Photo Album file",
      "Copy all pictures of current Favorite Pictures List to a new or different directory",
      "Copy all pictures of current Favorite Pictures List to a single PICS group of photos file",
      nullptr,
      "What Favorite Pictures Lists, Favorite Pictures Album files, and HTX Photo Albums are"};
  for (int i = 1; i < 8; ++i)
    items[i] = captions[i] ? menu->addAction(captions[i], menu, [click, i] { click(i); }) : menu->addSeparator();
}

// Fills items[1] to items[5] by the same scheme; items[0] is left to the caller.
void addHelpMenuItems(QMenu *menu, QAction *items[6], const std::function<void(int)> &click) {
  items[1] = menu->addAction("Help for Kestrun 2003", menu, [click] { click(1); });
  items[2] = menu->addSeparator();
  items[3] = menu->addAction(BlockedItemsCaption, menu, [click] { click(3); });
  items[4] = menu->addSeparator();
  items[5] = menu->addAction("About...", menu, [click] { click(5); });
}

// The cases follow the caption positions in addFavoritesMenuItems. Cases 3 and 5 share one
// function: false goes with the HTX album, true with the PICS file. Separators and other numbers
// do nothing.
void FavoritesMenuItem(int index) {
  switch (index) {
  case 1: handover::OpenFavoriteListsManager(); break;
  case 3: handover::CopyFavoritesToBook(false); break;
  case 4: handover::OpenFavoritesCopyWindow(); break;
  case 5: handover::CopyFavoritesToBook(true); break;
  case 7: ShowFavoritesHelp(); break;
  default: break;
  }
}

// The numbers are those that addHelpMenuItems hands to click; the separators at 2 and 4 end in the
// default.
void HelpMenuItem(int index) {
  switch (index) {
  case 1: handover::OpenHelpFile(); break;
  case 3: ExplainBlockedMenuItems(); break;
  case 5: handover::ShowAboutBox(); break;
  default: break;
  }
}

void ShowFavoritesHelp() {
  // Neighbouring literals join into one string, and only a comma starts the next message; dropping
  // one would merge two messages.
  static const char *const texts[] = {
      "    Favorite Picture Lists are pictures grouped together regardless of what directory or drive they are "
      "located in. Once you have pictures on this list you can preview or open them from the Left Picture Preview "
      "Window in the main picture viewer part of the program. You can use this to select pictures for moving, or "
      "for deleting, or just to keep them organized, or for organizing them later. You can add an open picture to a "
      "Favorite Pictures List by clicking on the Favorites menu when you have an picture opened, and select the top "
      "option on the menu which will be to add that picture to the current favorite pictures list. If you have not "
      "opened a specific Favorites Pictures List, it will be added to the default Favorite Pictures List.",
      "    The Left Picture Preview window in the picture viewer is set to view the files of the current directory. "
      "To switch to view a Favorites Pictures List instead, click Favorites at the top of that left window. To "
      "switch back to the current directory's picture previews, click Files next to Favorites. To change to a "
      "different Favorites Pictures List, click on the Favorites menu at the top of the viewer. The near the top of "
      "the Favorites menu is 'Select, add, delete...' etc. to manage Favorite Picture Lists. You can also access "
      "this by right-clicking on the word 'Favorites' in the left picture preview window.",
      "    Favorite Pictures Album files (.PICS files) are many pictures combined into a single file. This program "
      "and any other program that opens these types of files in this particular format, will know how to load them "
      "into a viewer like this one. PICS files have no more compression nor less compression than the original "
      "files themselves and are almost the same exact size of the files separately. The advantage this has over "
      "HTX files is super-fast opening since the files do not need to be unzipped or decompressed. Unlike with HTX "
      "files, with PICS files they will not appear on book-like pages where you could add comments, but like HTX "
      "files you can use the format to organize sets of pictures into groups complete with automatic thumbnails, "
      "and transfer, email, or back them up as easily as a single file.",
      "    HTX files are mentioned a lot in the Help file you can read by clicking the Help menu or pressing the F1 "
      "key. HTX files too can include many pictures inside them, but are web page like documents or photo albums "
      "which you can type info about the pictures above or below them. Unlike Favorite Picture Albums (.PICS) "
      "files, they do not have thumbnails but HTX files are much more customizable because you can add text and put "
      "the pictures on pages you can flip through like a book.",
  };
  for (const char *text : texts) platform::showMessage(text);
}

// Reached through item 3 of the Help menu; shows its texts one by one in array order.
void ExplainBlockedMenuItems() {
  static const char *const texts[] = {
      "    This picture viewer is a small part of Ambrisk, our full multi-document picture viewer. The Ambrisk "
      "viewer is also built into several of our other products.",
      "    This micro version was added mainly as a viewer for the PICS files that this program makes beside its HTX "
      "books. It does not save, convert, adjust, cut or paste pictures, so those menu items are blocked out.",
      "    The blocked out features are all found in the full Ambrisk picture viewer, and in our other products.",
  };
  for (const char *text : texts) platform::showMessage(text);
}

} // namespace viewer
