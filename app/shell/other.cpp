/*
 * Builds and shows a window that advertises five programs from a fixed table of titles and
 * descriptions. The constructor lays out one block per table row, with separators between the
 * blocks, and connects the two buttons to their handlers. One guarded pointer remembers the open
 * window, so the show function and the accessor both refer to the same one. Closing the window
 * destroys it.
 */
#include "shell/other.h"

#include "platform/launcher.h"
#include "platform/units.h"
#include "shell/about_box.h"
#include "shell/form_controls.h"
#include "shell/procedures.h"

#include <QPointer>

namespace shell {

namespace {

// The window deletes itself on close, and QPointer then turns null by itself, so no dangling
// pointer is left for the next call.
QPointer<other> loaded;

struct Program {
  const char *title;
  const char *description;
};

// Row order is display order. A row left out would leave null text pointers, so the table and
// kPrograms have to change together.
const Program kProgramTexts[other::kPrograms] = {
    {"Larkfen 2004 - ZIP files and HTX books",
     "Makes and opens ZIP files, with or without a password, and HTX books: web pages and their pictures in one "
     "file that is read page by page like a book."},
    {"Pellory XP 2004 - e-mail attachments",
     "Decodes the attachments of saved mail and news posts (MIME, UUE, XXE and BinHex) that your mail program "
     "did not decode, and encodes files to send."},
    {"Trunvel 2004 - yEnc files",
     "Decodes and encodes yEnc files from newsgroups and joins the parts of posts that came in several pieces."},
    {"Tamrell File Manager",
     "A two-pane file manager that copies, moves and renames whole folders and shows a picture as you pass over "
     "it."},
    {"Tamrell Picture Viewer",
     "Shows the pictures of a folder as thumbnails, opens any number of them side by side, and keeps lists of "
     "favourite pictures."},
};

} // namespace

other::other(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName("other");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Other Tamrell Software Shareware Programs");
  setBackground(this, 0xE0E0E0);
  setFixedOuterSizeTwips(this, 8625, 5985);

  Label1 = makeLabel(this, "More programs from the makers of this one:", 240, 120, 8025, 285);
  QFont heading = font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() + 1.5);
  Label1->setFont(heading);
  QFont title = font();
  title.setBold(true);
  for (int i = 0; i < kPrograms; ++i) {
    // Each block takes 870 twips. The last one starts at 480 + 4 * 870 = 3960 and its description
    // ends at 3960 + 255 + 480 = 4695, above the buttons at 4920; a sixth block would run into
    // them.
    const int top = 480 + i * 870;
    // The first program has no line above it, hence the index i - 1 and one line fewer than
    // programs. For i = 1 the line is at 1350 - 75 = 1275, below the previous description, which
    // ends at 1215.
    if (i > 0) {
      Line1[i - 1] = new QFrame(this);
      platform::placeTwips(Line1[i - 1], 240, top - 75, 8025, 15);
      setBackground(Line1[i - 1], 0x808080);
    }
    Label2[i] = makeLabel(this, kProgramTexts[i].title, 240, top, 8025, 240);
    Label2[i]->setFont(title);
    setForeground(Label2[i], 0x800000);
    Label3[i] = makeLabel(this, kProgramTexts[i].description, 480, top + 255, 7785, 480);
    Label3[i]->setWordWrap(true);
  }
  Command1 = makeButton(this, "See screen shots and more information on our web site", 180, 4920, 5235, 405);
  Command2 = makeButton(this, "Close this window   ( return )", 5520, 4920, 2865, 405);
  Command2->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void other::Form_Load() { centreOnScreen(this); }

void other::Command1_Click() { platform::launcher().openDocument(kMakerHomePage, "/"); }

void other::Command2_Click() { close(); }

other *LoadedOtherProducts() { return loaded; }

void ShowOtherProducts() { showLoaded(loaded); }

} // namespace shell
