/*
 * Walks the user from a list of pictures to one finished HTX book or PICS file, with the window's
 * caption deciding which of the two is made. Next and Back ask htxWizNext and htxWizBack for a
 * plan, then show, hide and raise stacked panels to suit, while state_ keeps the current step and
 * the picture being titled. The choices live in the widgets, several of them hidden lists whose
 * rows must stay paired, and captions go to numbered text files in the program folder. finish()
 * gathers these into a call to makePicsFile or makeHtxBook, and the window closes once that
 * succeeds. The free functions at the end open the single shared window, in PICS mode or with a
 * stored list if asked.
 */
#include "archive/htxwiz.h"

#include "archive/book_pages.h"
#include "archive/htxwiz_rules.h"
#include "archive/pics_build.h"
#include "platform/archive_calls.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/file_list.h"
#include "platform/files.h"
#include "platform/folder_lists.h"
#include "platform/launcher.h"
#include "platform/one_window.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/settings_file.h"
#include "platform/text_stream.h"
#include "platform/units.h"
#include "platform/viewer_calls.h"
#include "platform/web_pages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>

namespace archive {

using platform::ignoringErrors;
using platform::placeTwips;
using platform::rt;

namespace {

const QString WelcomeOne = QStringLiteral(
    "    If you know how to make web pages, you can turn your pages and pictures into one single HTX file with "
    "the two viewers below, which also show HTX files and pack them again.");
const QString WelcomeTwo = QStringLiteral(
    "But since many people do not know how to make web pages, I have made this Wizard to automatically make "
    "copies of the pictures you select into one single Picture Book, Photo Album, Brochure, Catalog, etc. You "
    "then can distribute this single multi-page file of your pictures and your comments above or below them to "
    "friends, relatives, or customers by sending them just one smaller file they can read like a book! No "
    "knowledge of HTML is required to use this Wizard. HTX files can be unzipped with any unzip program and "
    "their pages viewed with any web browser, or viewed and packed again in one step with the free viewers "
    "named here.");
const QString PicsWelcome = QStringLiteral(
    "    Though HTX files can be picture albums as well as books, and you don't need to know how to make HTML "
    "files to make a photo album with the included HTX wizard, HTX files are still HTML based which just means "
    "they are arranged as pages like a book which can have pictures and words on them. To just group together "
    "a bunch of pictures without wanting to put words with them or titles for the pages they are on, and to "
    "make up for this loss of customizabilty in another way, to instead have automatic thumbnails of them "
    "appear off to the side whenever the group is opened, the new PICS format is just that, groups of pictures "
    "no smaller nor larger significantly than they are separately but grouped together in a single file to make "
    "it easier to organize them, back them up coherently without a lot of directory groupings, and easier to "
    "transfer them from one computer to another via disk or email.");
const QString CountMessage = QStringLiteral(
    "You have not added enough files, both lists must contain the same number off files. You can select more "
    "than one at a time and drag and drop them to the other list.");
const QString TitleMessage = QStringLiteral(
    "You must type a Title for this page below before going on to the next picture. You might wish to type a "
    "caption for it too but that is up to you and whether or not you wish to do so but titles are neccessary.");

// Colours here are in blue-green-red order, as colorFromBgr takes them. These two have equal red
// and blue, so they read the same either way round, but 0x00800000 further down is a dark blue.
constexpr quint32 Purple = 0x00800080, Magenta = 0x00FF00FF;

// Positions and sizes are in twips. Text is pinned to the top left, so a shadow and its front copy
// stay apart by just the offset between their boxes.
QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height, bool wrap = false) {
  auto *l = new QLabel(text, parent);
  l->setWordWrap(wrap);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeTwips(l, left, top, width, height);
  return l;
}

// Points at the placedTwips instance that makes push buttons, so that buttons are created with
// calls shaped like those of label() and panel().
constexpr auto *button = &platform::placedTwips<QPushButton>;

// The panel fills its own background. The steps are panels stacked over one another, and without
// the fill the widgets beneath would show through.
QFrame *panel(QWidget *parent, int left, int top, int width, int height) {
  auto *f = new QFrame(parent);
  f->setAutoFillBackground(true);
  placeTwips(f, left, top, width, height);
  return f;
}

// WindowText is the role that colours a label's text and also a plain frame's line, so one helper
// serves both the link labels and their underlines.
void setTextColour(QWidget *w, quint32 bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, platform::colorFromBgr(bgr));
  w->setPalette(p);
}

// Walks the list from the top, so the rows come back in ascending order whatever order they were
// selected in. Pictures are therefore added in the order they are listed.
QList<int> selectedRows(const QListWidget *list) {
  QList<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows << i;
  return rows;
}

} // namespace

// Form_Load goes in as the loading step. An HtxWiz built directly, without instance(), has its
// widgets but no starting folder and no file listing.
HtxWiz *HtxWiz::instance() {
  return platform::oneWindow<HtxWiz>().instance([](HtxWiz *w) { w->Form_Load(); });
}

HtxWiz *HtxWiz::loaded() { return platform::oneWindow<HtxWiz>().loaded(); }

void HtxWiz::unload() { platform::oneWindow<HtxWiz>().unload(); }

HtxWiz::HtxWiz(QWidget *parent) : QWidget(parent) {
  setObjectName("HtxWiz");
  // Closing must not delete the window behind the back of oneWindow, which is told of the close in
  // closeEvent.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(HtxWizCaption);
  // The children sit at fixed places with no layout to move them, so the window is not allowed to
  // change size.
  setFixedSize(platform::twipsToPixels(8370), platform::twipsToPixels(6120));
  const QFont f = platform::formFont(font());
  setFont(f);
  // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not turn
  // the link labels back to purple.
  setMouseTracking(true);

  // Welcome page: each text drawn over a shadow copy a few twips off.
  QFont big = f;
  big.setPointSizeF(12);
  big.setBold(true);
  // Index 0 is the grey shadow and index 1 the front text. For i = 0 the offset is 30 twips,
  // giving 270, 150, and for i = 1 it is none, giving 240, 120. The front copy is made second, so
  // it lies on top.
  for (int i = 0; i < 2; ++i) {
    Label1[i] = label(this, "Welcome to the HTX Picture Book / Photo Album Wizard!", 240 + 30 * (1 - i),
                      120 + 30 * (1 - i), 7900, 480);
    Label1[i]->setFont(big);
    setTextColour(Label1[i], i == 0 ? 0x00808080 : 0x00800000);
  }
  // Four labels make two texts: 0 and 1 carry the first, 2 and 3 the second. An even index is the
  // shadow, 15 twips off, so label 2 sits at 255, 1515 and label 3 at 240, 1500.
  const int textTop[4] = {720, 720, 1500, 1500}, textHeight[4] = {720, 720, 2640, 2640};
  for (int i = 0; i < 4; ++i) {
    const int off = i % 2 == 0 ? 15 : 0;
    Label2[i] = label(this, i < 2 ? WelcomeOne : WelcomeTwo, 240 + off, textTop[i] + off, 7860, textHeight[i], true);
    // These labels cover much of the page, so they watch the mouse too. A move onto them is what
    // turns a highlighted link back in eventFilter.
    Label2[i]->setMouseTracking(true);
    Label2[i]->installEventFilter(this);
    setTextColour(Label2[i], i % 2 == 0 ? 0x00C0C0C0 : 0x00000000);
  }
  // Indexes 0 and 3 are the links, while 1 and 2 are the shadow and the front of one invitation.
  // The hover code names {0, 3} outright, so the numbering must not be changed on its own.
  Label3[0] = label(this, "The HTX book reader", 600, 4260, 3000, 255);
  Label3[3] = label(this, "The HTX page viewer", 4560, 4260, 3000, 255);
  Label3[1] = label(this, "Just click NEXT to Begin  ->", 2415, 5235, 3900, 360);
  Label3[2] = label(this, "Just click NEXT to Begin  ->", 2400, 5220, 3900, 360);
  QFont invite = f;
  invite.setPointSizeF(12);
  invite.setBold(true);
  Label3[1]->setFont(invite);
  Label3[2]->setFont(invite);
  setTextColour(Label3[1], 0x00C0C0C0);
  for (int i : {0, 3}) setTextColour(Label3[i], Purple);
  for (int i = 0; i < 4; ++i) {
    Label3[i]->setMouseTracking(true);
    Label3[i]->installEventFilter(this);
    Label3[i]->setCursor(i == 1 || i == 2 ? Qt::ArrowCursor : Qt::PointingHandCursor);
  }
  // The lines serve as underlines for the two links. A link label ends at 4260 + 255 = 4515 twips
  // and its line starts at 4530.
  Line1[0] = new QFrame(this);
  Line1[1] = new QFrame(this);
  placeTwips(Line1[0], 600, 4530, 1800, 15);
  placeTwips(Line1[1], 4560, 4530, 1800, 15);
  for (QFrame *l : Line1) {
    l->setFrameShape(QFrame::HLine);
    setTextColour(l, Purple);
  }
  Command1 = button(this, "Next  >", 6720, 5160, 1455, 435);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  // Step area over the welcome page.
  Frame1 = panel(this, 120, 0, 8130, 6000);
  // The step widgets are children of Frame1, directly or through other panels, so showing or
  // hiding it switches between the welcome page and the steps.
  Frame1->hide();
  for (int i = 0; i < 2; ++i) {
    Label4[i] = label(Frame1, "Step One - Selecting the pictures", 120 + 20 * (1 - i), 60 + 20 * (1 - i), 7800, 420);
    QFont sf = f;
    sf.setPointSizeF(12);
    sf.setBold(true);
    Label4[i]->setFont(sf);
    setTextColour(Label4[i], i == 0 ? 0x00C0C0C0 : 0x00800000);
  }
  Label5[1] = label(Frame1, "Directories:", 120, 540, 2400, 240);
  Drive1 = new platform::DriveListBox(Frame1);
  placeTwips(Drive1, 120, 780, 3120, 330);
  Dir1 = new platform::DirListBox(Frame1);
  placeTwips(Dir1, 120, 1140, 3120, 2160);
  Label5[2] = label(Frame1, "Files:", 120, 3360, 3120, 240);
  File1 = new QListWidget(Frame1);
  File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  placeTwips(File1, 120, 3600, 3120, 1560);
  // The picture list lies where the finish panel will, which then covers it.
  List1 = new QListWidget(Frame1);
  placeTwips(List1, 3480, 540, 4530, 3180);
  // List1 holds the full paths and stays hidden behind List2, which shows the bare names. Row n
  // must mean the same picture in both, so the two are filled and cleared together until
  // enterPicsFinish gives them new contents.
  List1->hide();
  List2 = new QListWidget(Frame1);
  placeTwips(List2, 3480, 540, 4530, 3180);
  Command2 = button(Frame1, "<--  Add selected files on left to the list  ^", 3480, 3780, 4530, 375);
  Command3 = button(Frame1, "<--    Add all files on the left to the list    ^", 3480, 4200, 4530, 375);
  Command6 = button(Frame1, "Reset (clear) the list of pictures to add", 3480, 4620, 4530, 375);
  Command7 = button(Frame1, "<  Back", 4320, 5280, 1155, 435);
  Command4 = button(Frame1, "Next  >", 5580, 5280, 1155, 435);
  Command5 = button(Frame1, "Cancel", 6840, 5280, 1155, 435);
  Command7->hide();
  // Next stays off until a picture is on the list. Command2_Click and LoadWizardPictureList turn
  // it on.
  Command4->setEnabled(false);

  // Letters panel.
  Picture1 = panel(Frame1, 120, 840, 7890, 4320);
  Picture1->hide();
  const char *letterButtons[7] = {"Change background color",
                                  "Change font color",
                                  "Make the letters bold",
                                  "Make the letters italicized",
                                  "Reset",
                                  "Make the letters larger",
                                  "Make the letters smaller"};
  // Addresses of the member pointers, in the same order as the captions above, so that the loop
  // can create the button and set the member in one go.
  QPushButton **letter[7] = {&Command8, &Command9, &Command10, &Command11, &Command12, &Command13, &Command14};
  // order[i] is the row that button i takes. Reset is i = 4 and goes to row 6, at 120 + 6 * 540 =
  // 3360, while the larger and smaller buttons move up to rows 4 and 5.
  const int order[7] = {0, 1, 2, 3, 6, 4, 5}; // Reset last
  for (int i = 0; i < 7; ++i) *letter[i] = button(Picture1, letterButtons[i], 120, 120 + order[i] * 540, 3000, 435);
  // More than a sample: finish() reads the size, bold and italic settings from this box's font, so
  // the letter buttons have nothing else to update for them.
  Text1 = new QTextEdit(Picture1);
  placeTwips(Text1, 3360, 120, 4410, 4080);
  Text1->setPlainText("The letters of your pages will look like this.");
  // Command12_Click goes back to this same font and size. Change the two together.
  QFont letters("Times New Roman");
  letters.setPointSizeF(12);
  Text1->setFont(letters);
  Label12 = label(Picture1, "12", 0, 0, 10, 10);
  Label12->hide();

  // Titles panel, with the order panel over its left half.
  Frame2 = panel(Frame1, 120, 800, 7890, 4400);
  Frame2->hide();
  Label6 = label(Frame2, QString(), 4200, 0, 3600, 255);
  Image1 = new QLabel(Frame2);
  Image1->setFrameShape(QFrame::Box);
  Image1->setAlignment(Qt::AlignCenter);
  placeTwips(Image1, 4200, 300, 3600, 3000);
  Label7[0] = label(Frame2, "Title for page containing this picture:", 120, 0, 4020, 255);
  Text2 = new QLineEdit(Frame2);
  placeTwips(Text2, 120, 270, 3900, 330);
  Label7[1] = label(Frame2, "Optional caption to also display (Type it below):", 120, 660, 4020, 255);
  Text3 = new QTextEdit(Frame2);
  placeTwips(Text3, 120, 930, 3900, 1800);
  Option1[0] = new QRadioButton("Caption above picture", Frame2);
  Option1[1] = new QRadioButton("Caption below picture", Frame2);
  placeTwips(Option1[0], 120, 2760, 3900, 285);
  placeTwips(Option1[1], 120, 3030, 3900, 285);
  Option1[0]->setChecked(true);
  Command15 = button(Frame2, "Next Picture  >", 120, 3360, 3900, 375);
  Command16 = button(Frame2, "Why you should add Titles and Captions", 120, 3810, 3900, 375);
  Command17 = button(Frame2, "Why your pictures are not really resized", 4200, 3810, 3600, 375);
  // Collects the titles as Next Picture is pressed, one row for a picture, in the order of List1.
  // storeTitle describes the form of a row.
  List6 = new QListWidget(Frame2);
  List6->hide();

  // Frame3 is a child of Frame2, so the order page needs Frame2 shown as well. It ends at 120 +
  // 3960 = 4080 twips, short of Image1 at 4200, which leaves the preview in view beside the lists.
  Frame3 = panel(Frame2, 120, 120, 3960, 4280);
  Frame3->hide();
  Label9[0] = label(Frame3, "Original order:", 0, 0, 1900, 255);
  Label9[1] = label(Frame3, "New Order:", 2040, 0, 1900, 255);
  List3 = new QListWidget(Frame3);
  List3->setSelectionMode(QAbstractItemView::ExtendedSelection);
  placeTwips(List3, 0, 270, 1900, 2580);
  List4 = new QListWidget(Frame3);
  placeTwips(List4, 2040, 270, 1900, 2580);
  // A list view gets its mouse and drag events on its viewport, so a filter on the list itself
  // would not see them.
  List3->viewport()->installEventFilter(this);
  List4->viewport()->installEventFilter(this);
  List4->setAcceptDrops(true);
  List4->viewport()->setAcceptDrops(true);
  List3->setDragEnabled(true);
  List3->setDragDropMode(QAbstractItemView::DragOnly);
  List4->setDragDropMode(QAbstractItemView::DropOnly);
  // List4's hidden partner: row n holds the original index, counted from 0, of the name at row n
  // of List4. Names can repeat, so the order is handed on by these indexes and not worked out from
  // the names.
  List5 = new QListWidget(Frame3);
  List5->hide();
  Command20 = button(Frame3, "Clear New Order list", 0, 2940, 3940, 375);
  Command19 = button(Frame3, "How to change the order", 0, 3360, 3940, 375);
  Label10 = label(Frame3, "You can't change the order, there is only 1 picture", 0, 3780, 3940, 480, true);
  Label10->hide();

  // Finish panel.
  Frame4 = panel(Frame1, 3480, 840, 4530, 4320);
  Frame4->hide();
  Label11[0] = label(Frame4, "Name for the HTX file: ", 0, 0, 4500, 255);
  Text5 = new QLineEdit(Frame4);
  placeTwips(Text5, 0, 270, 4500, 330);
  Label11[1] = label(Frame4, "Directory to create the HTX file in: ", 0, 660, 4500, 255);
  Text6 = new QLineEdit(Frame4);
  placeTwips(Text6, 0, 930, 4500, 330);
  Label11[2] = label(Frame4, "(Optonal) Leave blank or type a  Password  below", 0, 1320, 4500, 255);
  Text4 = new QLineEdit(Frame4);
  Text4->setEchoMode(QLineEdit::Password);
  placeTwips(Text4, 0, 1590, 4500, 330);
  Label11[3] = label(Frame4,
                     "NOTE: It is recommended that you do not use a password unless you are sure you won't "
                     "forget or lose it.",
                     0, 1980, 4500, 720, true);
  Option2[0] = new QRadioButton("Create only the HTX file (Recommended)", Frame4);
  placeTwips(Option2[0], 0, 2760, 4500, 285);
  // A radio button's caption does not wrap: the long one is a label beside an empty button.
  Option2[1] = new QRadioButton(Frame4);
  placeTwips(Option2[1], 0, 3090, 300, 285);
  auto *keepText = label(Frame4, "Create the HTX file and keep the extra HTML files and make extra copies of pictures",
                         300, 3105, 4200, 720, true);
  // The name is used twice: eventFilter knows a click on this text by it, and enterPicsFinish
  // finds the label by it, as no member points to it.
  keepText->setObjectName("Option2_1_caption");
  keepText->installEventFilter(this);
  Option2[0]->setChecked(true);
  // The checkbox and its button lie over the place of the output directory controls. They start
  // hidden and are shown on the PICS route, where enterPicsFinish hides those controls.
  Check1 = new QCheckBox("Create separate thumbnails", Frame4);
  placeTwips(Check1, 0, 720, 4500, 285);
  Check1->hide();
  Command18 = button(Frame4, "About the separate thumbnails option", 0, 1080, 4500, 375);
  Command18->hide();

  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
  connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
  connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
  connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
  connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
  connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
  connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
  connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
  connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
  connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
  connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
  connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
  connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
  connect(Dir1, &platform::DirListBox::Change, this, [this] { Dir1_Change(); });
  connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
  connect(Text5, &QLineEdit::textChanged, this, [this] { Text5_Change(); });
  // textEdited comes from the user's typing and not from setText, so the places that copy the
  // current folder into the box do not set off Text6_Change.
  connect(Text6, &QLineEdit::textEdited, this, [this] { Text6_Change(); });
  connect(List4, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { List4_Click(List4->row(it)); });
}

HtxWiz::~HtxWiz() { platform::oneWindow<HtxWiz>().forget(this); }

// Sets up by hand what Dir1_Change later keeps up to date: the listing, the folder shown in Text6,
// and PickDir. Clearing File1 before filling it means that a listing already made by a folder
// change is not doubled.
void HtxWiz::Form_Load() {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // Starts from the screen's own left and top, which need not be 0. A window 558 wide on a
    // screen 1920 wide goes (1920 - 558) / 2 = 681 from the left edge.
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
  }
  ColoursChanged = 0;
  // The folder list starts in the current folder; pictures are always listed by full path.
  Dir1->setPath(QDir::currentPath());
  Drive1->setDrive(Dir1->path());
  // File names are appended to this with a plain +, here as in finish(), so the code counts on
  // outputFolder ending its result with a separator.
  PickDir = outputFolder(Dir1->path());
  Text6->setText(Dir1->path());
  File1->clear();
  File1->addItems(platform::listMatchingFiles(Dir1->path(), PicturePatterns));
  applyLetters();
}

// The caption is the mode flag and there is no other. Setting a different window title can
// therefore change which steps are taken and which kind of file is made.
bool HtxWiz::picsMode() const { return isPicsCaption(windowTitle()); }

// Changes the caption first, which is what puts picsMode() in force, and then rewords the welcome
// page. Front and shadow copies get the same text, or the shadow would show as stray words.
void HtxWiz::enterPicsMode() {
  setWindowTitle(PicsWizCaption);
  for (QLabel *l : {Label2[2], Label2[3], Label3[0], Label3[3]}) l->hide();
  Label2[0]->setText(PicsWelcome);
  Label2[1]->setText(PicsWelcome);
  // Left and top are read back from the label, so the 15 twip shadow offset survives while the box
  // grows to hold the longer text.
  for (QLabel *l : Label2) placeTwips(l, platform::leftTwips(l), platform::topTwips(l), 7860, 3600);
  Label1[0]->setText("Welcome to the PICS multiple picture file maker");
  Label1[1]->setText("Welcome to the PICS multiple picture file maker");
  Line1[0]->hide();
  Line1[1]->hide();
}

QString HtxWiz::stepLabel() const { return Label4[0]->text(); }

// The one place that records a new step. Next, Back and the folder listing work from
// state_.Label4, so when this is called, relative to a folder change, matters as much as that it
// is called.
void HtxWiz::enterStep(const HtxWizStepPlan &plan) {
  state_.Label4 = plan.to;
  Label4[0]->setText(plan.label);
  Label4[1]->setText(plan.label);
}

QStringList HtxWiz::rows(const QListWidget *list) const {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Step one has no step before it to plan from, so its plan is made here. The check flags are left
// out of the braces and keep their defaults.
void HtxWiz::Command1_Click() {
  Frame1->show();
  Frame1->raise();
  enterStep({WizardStep::One, htxWizStepText(picsMode(), WizardStep::One)});
}

void HtxWiz::Command5_Click() {
  Frame1->hide();
  close();
}

// Covers the whole of step one: the folder browser on the left, and the picture list with its
// buttons on the right.
void HtxWiz::showStepOne(bool shown) {
  for (QWidget *w :
       std::initializer_list<QWidget *>{Dir1, Drive1, File1, Label5[1], Label5[2], List2, Command2, Command3, Command6})
    w->setVisible(shown);
}

// The browser half of step one on its own. The finish step uses it again to choose the output
// folder, with Frame4 where the picture list was.
void HtxWiz::showFinishControls(bool shown) {
  for (QWidget *w : std::initializer_list<QWidget *>{Dir1, File1, Drive1, Label5[1], Label5[2]}) w->setVisible(shown);
}

// row counts in List1, the original order. A row outside the list, such as row 0 of an empty one,
// empties the preview.
void HtxWiz::showPreview(int row) {
  if (row < 0 || row >= List1->count()) {
    Image1->clear();
    return;
  }
  QImageReader reader(List1->item(row)->text());
  reader.setAutoTransform(true);
  const QSize natural = reader.size();
  // Scaling is asked of the reader, so a large picture need not be held at full size. In a box of
  // 240 x 200 a 4000 x 3000 picture becomes 240 x 180, and one smaller than the box is enlarged.
  // With no valid size known beforehand, the picture is read as it is.
  if (natural.isValid()) reader.setScaledSize(natural.scaled(Image1->contentsRect().size(), Qt::KeepAspectRatio));
  const QImage img = reader.read();
  if (img.isNull()) Image1->setText("(This picture cannot be shown)");
  else Image1->setPixmap(QPixmap::fromImage(img));
}

// Starts the titles over from the first picture and drops those collected earlier, so that coming
// here again cannot add a second set to List6. With a single picture Next Picture is hidden, and
// typing a title turns on Next instead.
void HtxWiz::enterTitles() {
  showPreview(0);
  Command15->setVisible(List1->count() > 1);
  Command15->setEnabled(false);
  Command4->setEnabled(false);
  // Must be set before Text2 is cleared: clearing a filled box runs Text2_Change, which picks the
  // button to turn on from this index.
  state_.Label8 = 0;
  Text2->clear();
  Text3->clear();
  List6->clear();
  Label6->setText(QString("Picture 1 of %1").arg(List1->count()));
  Text2->setFocus();
}

// Appends to List6, so it must be called once for each picture and in picture order, as index does
// no more than name the caption file. Title "Beach" for index 0 with the caption above gives the
// row "1Beach" and the file temp1.txt, and with the caption below "0Beach". A failed write of the
// caption file is passed over and the title still stands.
void HtxWiz::storeTitle(int index) {
  List6->addItem(QString(Option1[0]->isChecked() ? "1" : "0") + Text2->text());
  ignoringErrors([&] {
    platform::writeFileAtomically(platform::joinPath(rt().ProgramDir, QString("temp%1.txt").arg(index + 1)),
                                  archive::captionFileText(Text3->toPlainText()).toLocal8Bit());
  });
}

// Image1 is left out on purpose, since the order page goes on using it for its previews.
void HtxWiz::showTitleControls(bool shown) {
  for (QWidget *w : std::initializer_list<QWidget *>{Label6, Label7[0], Label7[1], Text2, Text3, Option1[0], Option1[1],
                                                     Command15, Command16, Command17})
    w->setVisible(shown);
}

void HtxWiz::enterOrder() {
  // Next Picture stores the title of the picture being left, so the last one is still in the boxes
  // when Next is pressed and is stored here. PICS files have no titles page, so there is nothing
  // to store for them.
  if (!picsMode()) storeTitle(List1->count() - 1);
  showTitleControls(false); // the order panel covers the titles' place, but for the edge of one
  Frame3->show();
  Frame3->raise();
  List3->clear();
  List4->clear();
  List5->clear();
  // The new order starts as a full copy of the original, so a user who changes nothing keeps it.
  // Three pictures put "0", "1" and "2" in List5.
  for (int i = 0; i < List2->count(); ++i) {
    List3->addItem(List2->item(i)->text());
    List4->addItem(List2->item(i)->text());
    List5->addItem(QString::number(i));
  }
  Image1->clear();
  // A single picture has no order to change, so the lists and buttons are turned off and Label10
  // says why.
  const bool many = List1->count() > 1;
  for (QWidget *w : std::initializer_list<QWidget *>{List3, List4, Command19, Command20}) w->setEnabled(many);
  Label10->setVisible(!many);
}

void HtxWiz::prepareOutputFolder() {
  QDir().mkpath(rt().NewArchivesDir);
  ignoringErrors([&] {
    // The drive goes first: a change of drive sends Dir1 to that drive through Drive1_Change,
    // which would undo a folder set before it.
    Drive1->setDrive(rt().NewArchivesDir);
    Dir1->setPath(rt().NewArchivesDir);
    Text6->setText(Dir1->path());
  });
}

// For a book the steps after the first are letters, titles, order and finish, while for a PICS
// file they are order and finish. The step moves on inside the enter methods, so a check that
// fails returns with the wizard still where it was.
void HtxWiz::Command4_Click() {
  ignoringErrors([&] {
    const HtxWizStepPlan plan = htxWizNext(picsMode(), state_.Label4);
    if (plan.checkPictures && !picturesFit()) return;
    // After the new order has been cleared, names must be dragged back until both lists are
    // equally long. With five pictures and four dropped, the message appears and the step stays.
    if (plan.checkOrder && List3->count() != List4->count()) {
      platform::showMessage(CountMessage);
      return;
    }
    // Done is not a page. finish() checks the name, builds the file and closes the window itself,
    // or leaves the finish step open for another try.
    if (plan.to == WizardStep::Done) {
      finish();
      return;
    }
    if (picsMode()) {
      if (plan.to == WizardStep::Two) enterPicsOrder(plan);
      if (plan.to == WizardStep::Three) enterPicsFinish(plan);
      return;
    }
    switch (plan.to) {
    case WizardStep::Two: enterLetters(plan); break;
    case WizardStep::Three: enterTitlesStep(plan); break;
    case WizardStep::Four:
      enterStep(plan);
      enterOrder();
      break;
    case WizardStep::Five: enterBookFinish(plan); break;
    default: break;
    }
  });
}

// Repeated names are a warning and the user may go on. Too many pictures is a refusal: 9999 pass,
// 10000 do not.
bool HtxWiz::picturesFit() {
  // Pictures of one name from two folders would meet under that name in the book or set.
  const QStringList twice = repeatedNames(rows(List2));
  if (!twice.isEmpty())
    platform::showMessage("More than one picture on the list is named " + twice.join(", ") +
                          ". In the finished file only one of each name can be told apart; you may wish to "
                          "rename one of them first.");
  const int limit = 9999;
  if (List1->count() <= limit) return true;
  platform::showMessage(QString("There are %1 pictures on the list; at most %2 fit in one %3 file. Remove "
                                "some of them first.")
                            .arg(List1->count())
                            .arg(limit)
                            .arg(picsMode() ? "PICS" : "HTX"));
  return false;
}

// Frame2 is shown for the sake of Frame3 inside it, not for its titles. Check1 and Command18 sit
// on Frame4, which is still hidden, so turning them on here makes them appear at the finish step.
// The Back button is not shown on this route, as enterLetters is what does that.
void HtxWiz::enterPicsOrder(const HtxWizStepPlan &plan) {
  enterStep(plan);
  Frame2->show();
  Frame2->raise();
  showStepOne(false); // the list above the panel would peek out
  Command18->show();
  Check1->show();
  enterOrder();
}

void HtxWiz::enterPicsFinish(const HtxWizStepPlan &plan) {
  // Taken before either list is cleared, since both are rebuilt from it. List1 is put into the new
  // order here, so finish() can hand it over together with the names in List4. A book instead
  // keeps List1 as it was and passes the order separately.
  const QStringList firstOrder = rows(List1);
  List2->clear();
  List2->addItems(firstOrder);
  List1->clear();
  List1->addItems(reorderedPaths(firstOrder, rows(List5)));
  Label11[0]->setText("Name for the PICS file:");
  for (QWidget *w : std::initializer_list<QWidget *>{Label11[1], Label11[2], Label11[3], Option2[0], Option2[1],
                                                     Frame4->findChild<QLabel *>("Option2_1_caption"), Text6, Text4})
    w->hide();
  showFinishPanel();
  // Moving to the output folder lists its pictures, as the step is still the order's.
  prepareOutputFolder();
  // Replaces that picture listing with the PICS files in the output folder, so the user can see
  // which names are taken. The step is set after this, and later folder changes then list by the
  // finish step's pattern.
  File1->clear();
  File1->addItems(platform::listMatchingFiles(Dir1->path(), "*.pics"));
  enterStep(plan);
  Text5->setFocus();
}

// Hides step one's widgets because the letters panel does not cover the whole area they take up.
// Back appears from here on.
void HtxWiz::enterLetters(const HtxWizStepPlan &plan) {
  showStepOne(false);
  Command7->show();
  Picture1->show();
  Picture1->raise();
  enterStep(plan);
}

// enterTitles empties the boxes and the stored titles, so titles are typed afresh whenever this
// step is entered.
void HtxWiz::enterTitlesStep(const HtxWizStepPlan &plan) {
  Picture1->hide();
  Frame2->show();
  Frame2->raise();
  enterTitles();
  enterStep(plan);
}

void HtxWiz::showFinishPanel() {
  Frame2->hide();
  Frame4->show();
  Frame4->raise();
  // Clearing comes before Next is turned off. If the box held text, the clearing runs
  // Text5_Change, which turns the button on, and in the other order Finish would be left on with
  // no name typed.
  Text5->clear();
  Command4->setText("Finish");
  Command4->setEnabled(false);
  showFinishControls(true);
}

// Keeps the same order as enterPicsFinish: move to the output folder, replace the listing with the
// HTX files there, then set the step.
void HtxWiz::enterBookFinish(const HtxWizStepPlan &plan) {
  showFinishPanel();
  prepareOutputFolder();
  File1->clear();
  File1->addItems(platform::listMatchingFiles(Dir1->path(), "*.htx"));
  enterStep(plan);
  Text5->setFocus();
  // Drops a password typed on an earlier visit, so it cannot go unnoticed into this book behind
  // the masked echo.
  Text4->clear();
}

// The name is completed for the mode, and checkOutputFile then judges it along with the text as
// typed. On a refusal the method returns with the finish step still open, so the user can correct
// the name or folder and press Finish again.
void HtxWiz::finish() {
  const QString folder = outputFolder(Dir1->path());
  const QString typed = Text5->text();
  const QString name = picsMode() ? completedPicsName(typed) : completedBookName(typed);
  const FinishCheck check = checkOutputFile(folder, typed, name);
  if (check == FinishCheck::BadName) {
    platform::showMessage("Type a name for the file, without a folder in it.");
    Text5->setFocus();
    return;
  }
  // Set after the bad name check, so a refused name stays in the box as it was typed, while an
  // accepted one shows in its completed form.
  Text5->setText(name);
  if (check == FinishCheck::CannotMake) {
    platform::showMessage("The file " + name + " cannot be made in this directory. Change to a different directory.");
    return;
  }
  if (check == FinishCheck::Exists) {
    platform::showMessage("A file named " + name +
                          " already exists in this directory. Select a different name or change to a different "
                          "directory.");
    Text5->clear();
    Text5->setFocus();
    return;
  }
  bool built = false;
  if (picsMode()) {
    // List1 is already in the new order by now, and List4 holds the names in that order.
    built = makePicsFile(folder + name, rows(List1), rows(List4), Check1->isChecked());
  } else {
    HtxBookRequest r;
    r.outputFolder = folder;
    r.bookName = name;
    // Paths, names and titles go over in the original order, with List5's indexes as the order to
    // apply. Sorting one of them here would break their match with the others and with the
    // numbered caption files.
    r.paths = rows(List1);
    r.names = rows(List2);
    r.order = rows(List5);
    r.titles = rows(List6);
    // Must be the folder storeTitle writes to, as the temp files are looked for there.
    r.captionFolder = rt().ProgramDir;
    r.fontPoints = Text1->font().pointSizeF();
    r.bold = Text1->font().bold();
    r.italic = Text1->font().italic();
    r.textColour = textColour_;
    r.backColour = backColour_;
    r.coloursChanged = ColoursChanged == 1;
    r.password = Text4->text();
    r.onlyTheBook = Option2[0]->isChecked();
    built = makeHtxBook(r);
  }
  if (built) {
    close();
  } else {
    // The window stays open for another try, and an empty file left behind could then count as one
    // that already exists. A file with something in it is not touched, and if there is no file the
    // size reads as 0 and the removal does nothing.
    QFile f(folder + name);
    if (f.size() == 0) f.remove(); // the empty file the checks made
  }
}

// Tells the user about success and failure itself, so finish() needs just the result to know
// whether to close. The thumbnails notice comes before the build starts, and the viewer frame is
// closed only after a file has been written.
bool makePicsFile(const QString &output, const QStringList &paths, const QStringList &names, bool thumbnails) {
  if (thumbnails) platform::showMessage(ThumbnailsNotice);
  const PicsWriteResult result = buildPicsFile(output, paths, names, thumbnails);
  if (result.error != PicsWriteError::None) {
    platform::showMessage(picsWriteMessage(result));
    return false;
  }
  platform::showMessage(QStringLiteral("Done."));
  viewer::CloseViewerFrame();
  return true;
}

// Failures and successes alike are worded by htxBookMessages. The result converts the outcome to
// bool, and that decides whether the wizard closes.
bool makeHtxBook(const HtxBookRequest &request) {
  const HtxBookOutcome outcome = BuildHtxBook(request);
  for (const QString &text : htxBookMessages(request, outcome)) platform::showMessage(text);
  return bool(outcome);
}

// Undoes the panels of the step being left. Each case puts back what the step ahead had hidden,
// renamed or turned off, so a change to an enter method may need its match here.
void HtxWiz::Command7_Click() {
  ignoringErrors([&] {
    const HtxWizStepPlan plan = htxWizBack(state_.Label4);
    switch (plan.to) {
    case WizardStep::One:
      showStepOne(true);
      Command7->hide();
      Picture1->hide();
      File1->clear();
      File1->addItems(platform::listMatchingFiles(Dir1->path(), PicturePatterns));
      enterStep(plan);
      break;
    case WizardStep::Two:
      enterStep(plan);
      Picture1->show();
      Picture1->raise();
      Frame2->hide();
      // The titles page may have turned Next off while it waited for a title. The letters page has
      // nothing that must be filled in, so Next is always on there.
      Command4->setEnabled(true);
      break;
    case WizardStep::Three:
      enterStep(plan);
      Frame3->hide();
      Picture1->hide();
      Frame2->show();
      Frame2->raise();
      showTitleControls(true);
      // Going back to the titles starts them over, as the stored ones were collected for one pass
      // through the pictures.
      enterTitles();
      Text4->clear();
      break;
    case WizardStep::Four:
      enterStep(plan);
      // Undoes "Finish". Frame3 was never hidden inside Frame2, so showing Frame2 brings the order
      // page back with the user's new order as it was, and enterOrder must not be called here
      // since it would reset it.
      Command4->setText("Next  >");
      Command4->setEnabled(true);
      Frame4->hide();
      Frame2->show();
      showFinishControls(false);
      break;
    default: break;
    }
  });
}

// The pattern depends on the mode and the step, so whoever moves the folder and changes the step
// in one go has to mind which comes first. PickDir follows along, because Command2_Click builds
// its paths from it.
void HtxWiz::Dir1_Change() {
  File1->clear();
  File1->addItems(platform::listMatchingFiles(Dir1->path(), htxWizFilePattern(picsMode(), state_.Label4)));
  Text6->setText(Dir1->path());
  PickDir = outputFolder(Dir1->path());
}

void HtxWiz::Drive1_Change() { Dir1->setPath(Drive1->drive()); }

void HtxWiz::Command2_Click() {
  const QStringList listed = rows(List1);
  for (int row : selectedRows(File1)) {
    const QString name = File1->item(row)->text();
    const QString path = PickDir + name;
    // Compares full paths, so adding a picture again does nothing, while a.jpg from two different
    // folders gives two rows. picturesFit warns about those repeated names later.
    if (listed.contains(path) || rows(List1).contains(path)) continue;
    List1->addItem(path);
    List2->addItem(name);
  }
  if (List1->count() > 0) {
    Command4->setEnabled(true);
    platform::setDefaultButton(Command4);
  }
}

// Goes through the same path as adding by hand, so pictures already on the list are passed over
// here too.
void HtxWiz::Command3_Click() {
  File1->selectAll();
  Command2_Click();
}

// Both lists are emptied together to keep their rows paired, and Next goes off because there is
// nothing left to go on with.
void HtxWiz::Command6_Click() {
  List1->clear();
  List2->clear();
  Command4->setEnabled(false);
}

// The two colour members are the source and the palettes follow them, so this must run after a
// change to either. Base is what the text box paints behind its letters, and the panel around it
// takes the same background.
void HtxWiz::applyLetters() {
  QPalette p = Text1->palette();
  p.setColor(QPalette::Base, backColour_);
  p.setColor(QPalette::Text, textColour_);
  Text1->setPalette(p);
  QPalette q = Picture1->palette();
  q.setColor(QPalette::Window, backColour_);
  Picture1->setPalette(q);
}

void HtxWiz::Command8_Click() {
  // With no colour returned, nothing changes and the colours do not count as changed.
  // ColoursChanged goes into the book request next to the colours themselves.
  if (const auto c = platform::dialogs().chooseColor(0)) {
    backColour_ = platform::colorFromBgr(*c);
    ColoursChanged = 1;
    applyLetters();
  }
}

void HtxWiz::Command9_Click() {
  if (const auto c = platform::dialogs().chooseColor(0)) {
    textColour_ = platform::colorFromBgr(*c);
    ColoursChanged = 1;
    applyLetters();
  }
}

void HtxWiz::Command10_Click() {
  QFont f = Text1->font();
  f.setBold(!f.bold());
  Text1->setFont(f);
  // The caption names what the next press will do, not the present state, so it has to follow the
  // font wherever that is set. Command12_Click resets it for the same reason.
  Command10->setText(f.bold() ? "Make the letters not bold" : "Make the letters bold");
}

void HtxWiz::Command11_Click() {
  QFont f = Text1->font();
  f.setItalic(!f.italic());
  Text1->setFont(f);
  Command11->setText(f.italic() ? "Make the letters not italicized" : "Make the letters italicized");
}

void HtxWiz::Command12_Click() {
  backColour_ = Qt::white;
  textColour_ = Qt::black;
  QFont f("Times New Roman");
  f.setPointSizeF(12);
  Text1->setFont(f);
  applyLetters();
  Command10->setText("Make the letters bold");
  Command11->setText("Make the letters italicized");
  // stepLetters may have turned one of these off, and at the starting size both directions are
  // open again.
  Command13->setEnabled(true);
  Command14->setEnabled(true);
  Label12->setText("12");
}

void HtxWiz::Command13_Click() { stepLetters(true); }

void HtxWiz::Command14_Click() { stepLetters(false); }

// Works from the size the sample has now and lets stepLetterSize decide the next size and which of
// the two buttons stay on. Label12 is then set to the same number, so the font and the hidden text
// agree.
void HtxWiz::stepLetters(bool larger) {
  const SizeStep s = stepLetterSize(Text1->font().pointSizeF(), larger, Command13->isEnabled(), Command14->isEnabled());
  QFont f = Text1->font();
  f.setPointSizeF(s.points);
  Text1->setFont(f);
  Command13->setEnabled(s.largerEnabled);
  Command14->setEnabled(s.smallerEnabled);
  Label12->setText(QString::number(s.points));
}

// Of three pictures, indexes 0 and 1 turn on Next Picture and index 2 turns on Next. Clearing the
// box in code brings us here as well, not just typing.
void HtxWiz::Text2_Change() {
  const int index = state_.Label8;
  if (index < List1->count() - 1) Command15->setEnabled(true);
  else Command4->setEnabled(true);
}

void HtxWiz::Command15_Click() {
  // The button can be on with an empty box, since clearing Text2 after the previous picture runs
  // Text2_Change, so the title is tested here.
  if (Text2->text().isEmpty()) {
    platform::showMessage(TitleMessage);
    return;
  }
  // The index moves on before the title is stored. With three pictures the first press makes it 1,
  // shows "Picture 2 of 3" and stores the boxes for index 0. The storing must come before the
  // boxes are cleared below, and the last picture's title is left to enterOrder.
  const int index = ++state_.Label8;
  if (index == List1->count() - 1) {
    Command4->setEnabled(true);
    Command15->setEnabled(false);
  }
  showPreview(index);
  Label6->setText(QString("Picture %1 of %2").arg(index + 1).arg(List1->count()));
  storeTitle(index - 1);
  Text2->clear();
  Text3->clear();
  Text2->setFocus();
  if (index == List1->count() - 1) Command15->setEnabled(false);
}

void HtxWiz::Command16_Click() {
  platform::showMessage(
      "     Titles are necessary because with HTML pages, titles are used in the title bar of the program saying "
      "what the page is or is about. With HTX files, titles are also converted into an instant Table of Contents "
      "so you or someone else can jump to whatever page is of interest at that particular time without having to "
      "flip through all the other previous pages to find it, nor having to remember what the page number was.",
      QString(), platform::Icon::Information);
  platform::showMessage(
      "     Typing a caption is optional. It is for when you want whoever reads the HTX or HTML file to know what "
      "the picture is about, when it was taken, what was going on at the time, or anything you think might be "
      "interesting to them to read while viewing it. If it is a picture of something for sale, you could tell them "
      "something about it they might like to know, how to contact you, location, etc. The caption is for whatever "
      "you want to put there, if anything. It can be above or below the picture, and you can adjust this by the "
      "Above and Below option buttons. It can be as long as you like as well, up to dozens to hundreds of pages "
      "worth of text. Don't feel restrained by the size of the box there to type it in. Just type away.",
      QString(), platform::Icon::Information);
}

void HtxWiz::Command17_Click() {
  platform::showMessage("     The pictures as shown here are not the full size because it is just showing you a "
                        "preview of it so you can look at it while thinking of what comments to write if any, and "
                        "to know what to call the title of the page its on.",
                        QString(), platform::Icon::Information);
}

void HtxWiz::Command18_Click() {
  platform::showMessage(
      "    If you check the box above to create separate thumbnails for each picture, if you have more than a few "
      "pictures in a PICS file, this can improve the speed of scrolling and use much less memory with viewers "
      "like this one which do not automatically resize each picture on the fly to make the thumbnail. This method "
      "here is very fast but uses up a lot of memory. Other viewers make each thumbnail themselves, one at a "
      "time, and keep it on disk for the next time; they read PICS files with or without separate thumbnails. "
      "Without separate thumbnails, each thumbnail shown here uses as much memory as the full picture.",
      QString(), platform::Icon::Information);
}

void HtxWiz::Command19_Click() {
  platform::showMessage(
      "    You can change the order in which the pictures are shown by clicking on the CLEAR NEW ORDER LIST "
      "button, then dragging a name from the Original Order list to the New Order list. They will be added in "
      "the order in which you drag and drop them. The first one you add will be shown first, the second one "
      "added will be shown second, etc.",
      QString(), platform::Icon::Information);
  platform::showMessage("    To drag and drop things, first click on the item you wish to drag, in this case the "
                        "file's name, hold the left mouse button down until it is over the area where you wish to "
                        "drop it, then let go of the left mouse button.",
                        QString(), platform::Icon::Information);
}

// List5 goes with List4, as its indexes belong to those rows. Next then refuses to go on until as
// many names have been dragged back as there are pictures.
void HtxWiz::Command20_Click() {
  List4->clear();
  List5->clear();
}

// Does not look at what was typed. finish() has the name judged when the button is pressed.
void HtxWiz::Text5_Change() { Command4->setEnabled(true); }

// The box just mirrors the folder list, so typing in it brings an explanation and the folder is
// put back. That setText does not count as an edit, so the handler does not call itself.
void HtxWiz::Text6_Change() {
  if (Text6->text() == Dir1->path()) return;
  platform::showMessage(
      "    To change where you wish to put the HTX file change to the directory you wish to have it on the left.");
  Text6->setText(Dir1->path());
}

// row is negative when the press lands on no item, and the preview then stays as it is.
void HtxWiz::List3_MouseDown(int row) {
  if (row >= 0) showPreview(row);
}

// Works on copies of the names and indexes, then rewrites both lists from them, so that List4 and
// List5 change together and stay paired.
void HtxWiz::List4_DragDrop() {
  QStringList names = rows(List4), indexes = rows(List5);
  dropIntoNewOrder(rows(List3), selectedRows(List3), names, indexes);
  List4->clear();
  List4->addItems(names);
  List5->clear();
  List5->addItems(indexes);
}

// A row of the new order is not a picture's row, so the name is looked up in List3, whose rows
// still match List1 at this step. Where a name occurs twice, the first is shown.
void HtxWiz::List4_Click(int row) {
  if (row < 0 || row >= List4->count()) return;
  const int at = rows(List3).indexOf(List4->item(row)->text());
  if (at >= 0) showPreview(at);
}

void HtxWiz::Label3_MouseDown(int) { platform::launcher().openDocument(platform::MakerHomePage); }

bool HtxWiz::eventFilter(QObject *watched, QEvent *event) {
  // The filter is installed on labels before the lists exist, and building widgets can already
  // send events. The code below follows these pointers without testing them.
  if (!List4 || !Option2[1]) return QWidget::eventFilter(watched, event); // still being built
  if (event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < 4; ++i)
      if (watched == Label3[i]) Label3_MouseDown(i);
    if (watched == List3->viewport()) {
      const auto *me = static_cast<QMouseEvent *>(event);
      // The event came to the viewport, so its position is already in the coordinates itemAt
      // expects. The press is not swallowed, and List3 still selects the row and can start the
      // drag.
      List3_MouseDown(List3->row(List3->itemAt(me->position().toPoint())));
    }
    if (watched->objectName() == "Option2_1_caption") Option2[1]->setChecked(true);
  }
  if (event->type() == QEvent::MouseMove) {
    for (int i : {0, 3})
      if (watched == Label3[i]) {
        setTextColour(Label3[i], Magenta);
        return true; // not on to the window, whose move turns the labels back
      }
    for (QLabel *l : Label2)
      if (watched == l)
        for (int i : {0, 3}) setTextColour(Label3[i], Purple);
  }
  if (watched == List4->viewport()) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // Enter and move events derive from QDropEvent, so one cast serves both. Returning true
      // keeps List4's own drop handling out, which matters because its rows must change along with
      // List5.
      static_cast<QDropEvent *>(event)->acceptProposedAction();
      List3->viewport()->setCursor(Qt::DragCopyCursor);
      return true;
    }
    if (event->type() == QEvent::DragLeave) {
      List3->viewport()->setCursor(Qt::ArrowCursor);
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto *drop = static_cast<QDropEvent *>(event);
      // Names are added only when the drag began in List3, since the rows to add are read from its
      // selection. A drop from elsewhere leaves the lists as they are.
      if (drop->source() == List3) List4_DragDrop();
      drop->acceptProposedAction();
      List3->viewport()->unsetCursor();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Reached when the mouse moves over the bare window, after leaving a link. Moves over the links
// themselves are swallowed in eventFilter, or the highlight would be undone at once.
void HtxWiz::mouseMoveEvent(QMouseEvent *event) {
  for (int i : {0, 3}) setTextColour(Label3[i], Purple);
  QWidget::mouseMoveEvent(event);
}

void HtxWiz::closeEvent(QCloseEvent *event) {
  event->accept();
  platform::oneWindow<HtxWiz>().closed(this);
}

void ShowPictureBookWizard() {
  HtxWiz *w = HtxWiz::instance();
  platform::showInFront(w);
}

// The mode is set before the window is brought forward, so the welcome page comes up with the PICS
// texts already in place.
void SetWizardPicsMode() {
  HtxWiz *w = HtxWiz::instance();
  w->enterPicsMode();
  platform::showInFront(w);
}

// Reads one path from a line and adds it to both lists, so their rows stay paired. Paths are
// appended to what is already there without Command2_Click's test for repeats, and an empty file
// leaves Next as it was.
void LoadWizardPictureList(bool picsMode) {
  HtxWiz *w = HtxWiz::instance();
  if (picsMode) w->enterPicsMode();
  platform::showInFront(w);
  platform::TextReader in(rt().CurrentFavoritesList, platform::TextReader::RegularOnly{platform::SmallFileCap});
  while (auto line = in.readLine()) {
    // The length is passed along with the data, so the conversion does not depend on a terminating
    // zero. The bytes are taken to be in the system's local encoding.
    const QString path = QString::fromLocal8Bit(line->data(), qsizetype(line->size()));
    w->List1->addItem(path);
    w->List2->addItem(pictureFileName(path));
    w->Command4->setEnabled(true);
  }
}

QString shortfilename(const QString &sLongFile) { return platform::GetShortPath(sLongFile); }

} // namespace archive
