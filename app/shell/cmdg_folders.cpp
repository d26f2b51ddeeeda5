// The chooser's favourite folders (links in FavoritesDir) and recent folders ("lastdirs.ini").
#include "shell/cmdg.h"
#include "shell/procedures.h"

#include "platform/folder_links.h"
#include "platform/folder_lists.h"
#include "platform/program_end.h"
#include "platform/recent_folders.h"
#include "platform/runtime.h"
#include "platform/settings_file.h"

#include <QFile>
#include <QListWidget>
#include <QRadioButton>

namespace shell {

namespace {

// Fills the chooser's lists of favourite and recent folders and acts on clicks in the recent ones.
// Favourites are read anew from their links on each call, while recent folders are kept in a file
// in the program's folder, which savthisdir records to and Option3_Click deletes.
// ShowRecentFolders creates that file again if it is missing.
QString recentFoldersFile() { return platform::rt().ProgramDir + "/lastdirs.ini"; }

// List5 and List6 run in parallel: a row's name is in the one and its folder in the other, so both
// are cleared and filled together.
void fillFavoriteFolders(cmdg &chooser, bool hypOnly) {
  chooser.List5->clear();
  chooser.List6->clear();
  const auto &rt = platform::rt();
  for (const platform::FolderLink &link : platform::readFolderLinks(rt.FavoritesDir, rt.WindowsDir, hypOnly)) {
    chooser.List5->addItem(link.name);
    chooser.List6->addItem(link.folder);
  }
}

} // namespace

void savthisdir(const QString &folder) { platform::recordRecentFolder(recentFoldersFile(), folder); }

void ReadFavoriteFolders(cmdg &chooser) { fillFavoriteFolders(chooser, false); }

void showlnks(cmdg &chooser) { fillFavoriteFolders(chooser, true); }

void showlnks() {
  if (cmdg *chooser = LoadedChooser()) showlnks(*chooser);
}

void ShowRecentFolders(cmdg &chooser) {
  platform::ignoringErrors([&] {
    chooser.Picture2->hide();
    chooser.List9->clear();
    platform::createIfMissing(recentFoldersFile());
    chooser.List9->addItems(platform::readLines(recentFoldersFile()).value_or(QStringList()));
    if (chooser.List9->count() > 0) chooser.Option3->setEnabled(true);
  });
}

void cmdg::List9_Click(int row) {
  platform::ignoringErrors([this, row] {
    // item gives null for a row outside the list; the folder then stays as it is.
    if (const QListWidgetItem *folder = List9->item(row)) setDirPath(folder->text());
    Picture2->show();
  });
}

void cmdg::Option3_Click() {
  platform::ignoringErrors([this] {
    {
      const QSignalBlocker block(Option3);
      // Qt does not let the checked button of an auto-exclusive group be unchecked, so exclusivity
      // is lifted for the moment.
      Option3->setAutoExclusive(false);
      Option3->setChecked(false);
      Option3->setAutoExclusive(true);
    }
    if (List9->count() == 0) return;
    QFile::remove(recentFoldersFile());
    List9->clear();
    Option3->setEnabled(false);
  });
}

} // namespace shell
