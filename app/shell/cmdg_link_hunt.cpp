// The chooser's link hunt for a new book: the pictures and pages that the pages just added link
// to, offered in two lists whose buttons add them to the create panel's list of files.
#include "archive/link_hunt.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "platform/units.h"
#include "platform/wrapped_caption.h"
#include "shell/cmdg.h"
#include "shell/procedures.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace shell {

namespace {

using platform::placeTwips;

QStringList rowsOf(const QListWidget *list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

void setRows(QListWidget *list, const QStringList &rows) {
  list->clear();
  list->addItems(rows);
}

QPushButton *disabledButton(const QString &text, QWidget *parent, int top, int height) {
  auto *b = new QPushButton(text, parent);
  placeTwips(b, 4800, top, 1935, height);
  b->setEnabled(false);
  return b;
}

const QStringList &helpBoxes() {
  static const QStringList boxes = {
      "An HTX file is a web page with its images compressed into one file, or a whole book of pages and "
      "images in one file. The buttons here make adding many pages and their images a single step.",
      "HTX files use no scheme of their own: they hold ordinary web pages and images, which any web browser "
      "shows and any unzip program unpacks. They need no special software and no royalties.",
      "This program only makes such books easy to create and to read; a book is smaller and easier to pass "
      "on than loose pages.",
      " When turning many web pages into a .HTX book, simply remember than an image in the same directory "
      "as the .HTM or .HTML file is considered a valid image and a link to another page in the same "
      "directory as that file is considered a valid page.",
      "Pages may link anywhere, but only files on your own disk, in the same folder as the page, are added "
      "automatically, and only when a single page is added.",
      "The pictures and pages found are put on the two lists, from which the buttons \"Add valid images\" "
      "and \"Add valid pages \" add them to the book.",
      "Keeping to the page's own folder lets people read a book without making new folders.",
      "Spyder hunting adds the linked pages and searches them for further links, and those pages in turn.",
      "With it a whole book can be made from a single index page and the button \"Spyder hunt all links\".",
      "When a folder holds exactly the files you want, selecting them all is enough. The first .HTM or .HTML "
      "file on the list is the book's index page, unless one named INDEX.HTM or INDEX.HTML is on the list.",
  };
  return boxes;
}

} // namespace

void cmdg::buildLinkHuntArea() {
  QFont underlined = font();
  underlined.setUnderline(true);
  Label1[1] = new QLabel("Valid images on this page", Picture2);
  placeTwips(Label1[1], 4800, 615, 2400, 225); // to the panel's right margin: the captions' room
  List3 = new QListWidget(Picture2);
  placeTwips(List3, 4800, 840, 1935, 1035);
  Command3 = disabledButton("Add valid images", Picture2, 1920, 255);
  Label1[2] = new QLabel("Valid page links on page", Picture2);
  placeTwips(Label1[2], 4800, 2175, 2400, 225);
  List4 = new QListWidget(Picture2);
  placeTwips(List4, 4800, 2400, 1935, 1035);
  Command4 = disabledButton("Add valid pages ", Picture2, 3480, 240); // ends where the next begins
  Command5 = disabledButton("Spyder hunt all links", Picture2, 3720, 255);
  Command6 = new QPushButton("Definitions of \"valid\" and spyder hunting", Picture2);
  placeTwips(Command6, 4800, 4080, 1935, 495);
  platform::wrapCaption(Command6); // two lines
  for (QLabel *l : {Label1[1], Label1[2]}) l->setFont(underlined);
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

// Each found name not chosen yet goes into the chosen list and the create panel's files; the
// names come from the page's own folder, the chooser's.
void cmdg::addLinkedFiles(QListWidget *found) {
  const QString prefix = platform::rt().ChooserDirPrefix;
  for (const QString &name : rowsOf(found)) {
    if (!List2->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) continue;
    List2->addItem(name);
    AddFileToCompressList(name, prefix + name);
  }
  found->clear();
}

void cmdg::Command3_Click() {
  addLinkedFiles(List3);
  Command3->setEnabled(false);
}

void cmdg::Command4_Click() {
  addLinkedFiles(List4);
  Command4->setEnabled(false);
  Command5->setEnabled(false);
}

// Adds the linked pages and hunts each of them in turn, until no page links to a new one; the
// pictures they link to wait in the pictures list.
void cmdg::Command5_Click() {
  while (List4->count() > 0) {
    const QStringList pages = rowsOf(List4);
    const QStringList chosen = rowsOf(List2);
    Command4_Click();
    for (const QString &page : pages)
      if (!chosen.contains(page)) ScanPageForValidLinks(platform::rt().ChooserDirPrefix + page);
    // Pages already chosen are not offered again.
    QStringList fresh;
    for (const QString &page : rowsOf(List4))
      if (List2->findItems(page, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) fresh << page;
    setRows(List4, fresh);
  }
  Command4->setEnabled(false);
  Command5->setEnabled(false);
}

void cmdg::Command6_Click() {
  for (const QString &box : helpBoxes()) platform::showMessage(box);
}

void ClearLinkHuntLists() {
  cmdg *c = LoadedChooser();
  if (!c) return;
  c->List3->clear();
  c->List4->clear();
  for (QPushButton *b : {c->Command3, c->Command4, c->Command5}) b->setEnabled(false);
}

void ScanPageForValidLinks(const QString &path) {
  cmdg *c = LoadedChooser();
  if (!c) return;
  archive::PageLinks found{rowsOf(c->List3), rowsOf(c->List4)};
  archive::scanPageForValidLinks(path, found);
  setRows(c->List3, found.images);
  setRows(c->List4, found.pages);
  if (!found.images.isEmpty()) c->Command3->setEnabled(true);
  if (!found.pages.isEmpty()) {
    c->Command4->setEnabled(true);
    c->Command5->setEnabled(true);
  }
}

} // namespace shell
