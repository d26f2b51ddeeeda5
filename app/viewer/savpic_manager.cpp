// SavPic's manager face Frame2: the favourite picture lists of the program folder.
#include "viewer/savpic.h"

#include "platform/dialogs.h"
#include "platform/folder_links.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/text_editor.h"
#include "platform/units.h"
#include "viewer/favorites_list.h"
#include "viewer/tittwo.h"

#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>

using platform::placeTwips;

namespace {

// More than a caption: List1_Click compares the window's title with it to tell whether the manager
// face is in use, so both places must use this one constant.
constexpr char ManagerCaption[] = "Favorite Picture Lists";

// Read at each call, so a changed ProgramDir counts from the next use on.
QString listsFolder() { return platform::rt().ProgramDir; }

} // namespace

// The constructor calls this last, which puts Frame2 above both the copy face and Frame1. The
// panel, List1 and Command5 are hidden here and shown by OpenFavoriteListsManager.
void SavPic::buildManager() {
  Frame2 = new QFrame(this);
  placeTwips(Frame2, 0, 0, 6855, 4335);
  platform::setBackgroundBgr(Frame2, 0x00E0E0E0);
  Frame2->hide();
  Label3 = new QLabel(Frame2);
  placeTwips(Label3, 120, 120, 3495, 255);
  Label4 = new QLabel(Frame2);
  placeTwips(Label4, 3720, 120, 2895, 255);
  Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  List1 = new QListWidget(Frame2);
  placeTwips(List1, 120, 480, 6495, 2295);
  // Top to bottom with wrapping fills one column and then starts the next. Three columns of 2140
  // twips take 6420 of the list's 6495.
  List1->setFlow(QListView::TopToBottom);
  List1->setWrapping(true);
  List1->setResizeMode(QListView::Adjust);
  List1->setGridSize(QSize(platform::twipsToPixels(2140), platform::twipsToPixels(255)));
  List1->hide();
  auto button = [this](const char *text, int left, int top, int width) {
    auto *b = new QPushButton(text, Frame2);
    placeTwips(b, left, top, width, 375);
    return b;
  };
  Command6 = button("Create a new Favorite Pictures List", 120, 2880, 3195);
  Command7 = button("Delete the selected list", 3420, 2880, 3195);
  Command8 = button("Open the list into Notepad for manual editing and merging with another list", 120, 3300, 6495);
  Command5 = button("Help with Lists", 120, 3720, 3195);
  Command5->hide();
  Command9 = button("Cancel and close this window", 3420, 3720, 3195);
  // Qt reports the item and the handlers take a row, so the row is looked up here. A double-click
  // is preceded by an ordinary click, so List1_Click has normally run before List1_DblClick.
  connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { List1_Click(List1->row(item)); });
  connect(List1, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem *item) { List1_DblClick(List1->row(item)); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
  connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
}

void SavPic::fillListNames() {
  // Clearing also drops the selection, so after a refill Command7 and Command8 do nothing until a
  // list is chosen again.
  List1->clear();
  List1->addItems(viewer::favoritesListNames(listsFolder()));
}

// The current item alone is not enough, since Qt keeps it when the selection is cleared. Empty
// means that no list is selected, and callers must check for that before they build a file name.
QString SavPic::selectedListName() const {
  const QListWidgetItem *item = List1->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// The callers are handlers of this window's own buttons and list. Deleting at once would destroy
// the sender while its signal is still being delivered, so the window is hidden now and deleted
// from the event loop.
void SavPic::closeWindow() {
  hide();
  deleteLater();
}

void SavPic::List1_Click(int row) {
  // item() gives null for a row outside the list, for example -1.
  if (windowTitle() != ManagerCaption || !List1->item(row)) return;
  const QString list = viewer::favoritesListFile(listsFolder(), List1->item(row)->text());
  // A single click already makes the list current for the whole program, and closing the window
  // with Command9 does not undo it.
  platform::rt().CurrentFavoritesList = list;
  Label4->setText(viewer::favoritesCountText(viewer::favoritesListPictureCount(list)));
}

void SavPic::List1_DblClick(int row) {
  platform::ignoringErrors([&] {
    // This return leaves only the lambda, so closeWindow below runs even when the row holds no
    // item.
    if (!List1->item(row)) return;
    // Must be set before howf_Click, which fills the strip from the current list.
    platform::rt().CurrentFavoritesList = viewer::favoritesListFile(listsFolder(), List1->item(row)->text());
    tittwo *strip = tittwo::open();
    strip->howf_Click(1); // the Favorites tab and menu mark, filled from the list
    strip->show();
  });
  closeWindow();
}

// The name becomes part of a file path, so one with a folder in it or ".." is refused before a
// file is made. The current list stays as it is; the user makes the new one current by clicking
// it.
void SavPic::Command6_Click() {
  const auto name =
      platform::askInput("Enter a name for the new Favorite Pictures List you wish to create.", "New Favorites List");
  if (!name || name->isEmpty()) return;
  if (!platform::isPlainEntryName(*name)) {
    platform::showMessage("A list name can not hold a folder or \"..\": " + *name);
    return;
  }
  if (!viewer::createFavoritesList(listsFolder(), *name))
    platform::showMessage("The list " + *name + " could not be created.");
  // The names are read again from the folder after success and failure alike, so List1 shows what
  // is really there.
  fillListNames();
  List1->setFocus();
}

void SavPic::Command7_Click() {
  // Clicking the button took the focus; the list gets it back so that the keyboard works there
  // again.
  List1->setFocus();
  const QString name = selectedListName();
  if (name.isEmpty()) return;
  // The last argument makes Yes the default answer.
  if (platform::askYesNo("    Are you sure you wish to delete this Favorite list called " + name + " ?", QString(),
                         true))
    QFile::remove(viewer::favoritesListFile(listsFolder(), name));
  // Refilled whatever the answer was. A file that could not be removed therefore appears again in
  // the list.
  fillListNames();
}

void SavPic::Command8_Click() {
  List1->setFocus();
  const QString name = selectedListName();
  if (name.isEmpty()) return;
  // The hint comes first and the editor starts after it is closed. The message offers no way to
  // cancel: its only answer leads on to the editor.
  platform::showMessage(
      "NOTE: When you have a Favorite Pictures List open, you can also remove pictures from it by right-clicking on "
      "the thumbnail of the picture you wish to remove in the Left Picture Preview window, and then select 'Remove "
      "this picture from the current Favorite Pictures List'. The picture will then be removed from the list of "
      "favorites but not deleted from the drive. To Edit the list manually with Notepad now, click OK.",
      "Alert --> An easier way to edit a Favorite Pictures List");
  if (!platform::openInTextEditor(viewer::favoritesListFile(listsFolder(), name)))
    platform::showMessage(platform::NoTextEditorText);
}

void SavPic::Command5_Click() {
  platform::showMessage(
      "    If you want to use more than one Favorites List, you can Add, Delete, and Edit other ones right here. To "
      "remove pictures from the list, use the Edit option here or right click on the picture in the Left Preview "
      "window of the Favorites List while it is open. To get back here to switch to a different Favorites List, it "
      "is the first option on the Favorites menu at the top of the viewer, or just right click 'Favorites' in the "
      "Left Picture Preview window of the picture viewer.");
  platform::showMessage(
      "    To add files to a list, you need to first create one and then double-click on it above to open it into "
      "the viewer. Then you can click File on the menu bar of the picture viewer, and open up a directory of "
      "pictures to load or view. If you open a picture with the viewer, you can then add it to the Favorites list "
      "from the Favorites menu at the top menu bar of the picture, or right click on the picture and select the Add "
      "picture to Favorites list. Once you have a list of favorite pictures you can copy them as a group, or copy "
      "compress them into a single photo album (PICS or HTX, see the Help file) complete with built in automatic "
      "thumbnail previews, or you can put them on pages with comments or other information, or anything you wish "
      "to type to have listed on that page with the picture.");
  // Both help messages are shown one after the other before the focus goes back to the list.
  List1->setFocus();
}

void SavPic::Command9_Click() { closeWindow(); }

namespace viewer {

void OpenFavoriteListsManager() {
  SavPic *w = SavPic::instance();
  // The title has to be the constant and not a copy of its text, or clicks on the list would be
  // ignored. It is set on every opening because the copy face gives the same window another title.
  w->setWindowTitle(ManagerCaption);
  w->setWindowIcon(w->Label1_DragIcon);
  w->Label3->setText("Double-click on a list below to open it");
  w->fillListNames();
  w->setCopyFaceVisible(false);
  w->Frame2->show();
  // Raised above all its siblings, so that Frame1 can not cover it if the progress panel is
  // showing too.
  w->Frame2->raise();
  w->Command5->show();
  w->List1->show();
  platform::showInFront(w);
}

} // namespace viewer
