/*
 * Shows an archive's entries in a window after extracting them into the working folder, and hands
 * an HTX book on to the reader instead of showing itself. Form_Load drives it: list the rows, ask
 * about files already there, extract, record what was written, then show the first page. List1
 * holds all rows and List7 the page in view; firstVisibleRow_ links them, and a row is turned into
 * a file path by extractedFileOfRow. extracted_ and newFolders_ record what this run made, and the
 * ways out that delete or move files go by them. The handlers mostly run inside ignoringErrors, so
 * a failed step ends that action and not the window.
 */
#include "archive/brallow.h"

#include "archive/book_reader.h"
#include "archive/browser_rules.h"
#include "archive/entry_dialogue.h"
#include "archive/entry_opener.h"
#include "archive/tabbed_rows.h"
#include "archive/zip_layer.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/folder_lists.h"
#include "platform/one_window.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "platform/units.h"
#include "platform/wrapped_caption.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace archive {

using platform::placeTwips;
using platform::rt;
using platform::twipsToPixels;

namespace {

constexpr int FormWidth = 6900, FormHeight = 4860;
// The client area below the menu bar: the form less its borders and title bar.
constexpr int ClientWidth = 6780, ClientHeight = 4140;
// In twips. List rows, icon slots and row icons share this height, so a change here moves all of
// them together.
constexpr int IconSlot = 195;
const QString MciNotOpen = QStringLiteral("The specified device is not open or is not recognized by MCI.");

// A short name for one template instance, called with the parent, the text, then left, top, width
// and height in twips.
constexpr auto *label = &platform::placedTwips<QLabel>;

QFont titleFont(bool italic) {
  QFont f("Serif");
  f.setPointSizeF(18);
  f.setBold(true);
  f.setItalic(italic);
  return f;
}

// The colour is blue, green, red from the high byte down: 0x00FF0000 is blue and 0x0000FFFF is
// yellow.
void setColor(QWidget *w, std::uint32_t bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, platform::colorFromBgr(bgr));
  w->setPalette(p);
}

// Rows exactly as high as an icon slot, so that each icon stands on its row.
class BrowserRows : public TabbedRows {
public:
  using TabbedRows::TabbedRows;
  // The width stays the delegate's own. The height is converted from twips for a single row, just
  // as Form_Load does for the icon slots, so both round alike and don't drift apart further down
  // the page.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    return {TabbedRows::sizeHint(option, index).width(), twipsToPixels(IconSlot)};
  }
};

// Adds a slash just where none is, so the root folder stays "/" and the length of the result can
// be used to cut a folder off a path.
QString withSeparator(const QString &dir) { return dir.endsWith('/') ? dir : dir + '/'; }

// Put together anew at each call from the runtime's current folder and file name, so it follows a
// change of either.
QString archivePath() { return platform::joinPath(rt().CurrentFileDir, rt().CurrentFileName); }

QString programTitle() {
  switch (rt().Edition) {
  case platform::Kestrun: return "Kestrun 2004";
  case platform::Pellory: return "Pellory XP 2004";
  default: return "Larkfen 2002";
  }
}

QPixmap toolbarPicture(QStyle *style, QStyle::StandardPixmap which, int px, QIcon::Mode mode = QIcon::Normal) {
  return style->standardIcon(which).pixmap(px, px, mode);
}

} // namespace

// ---- PressLabel

void PressLabel::mousePressEvent(QMouseEvent *e) { Q_EMIT pressed(e->button()); }
// A release is reported wherever the pointer is by then, a click just when it is still inside the
// label. The release comes first, so a handler of released has run before one of clicked.
void PressLabel::mouseReleaseEvent(QMouseEvent *e) {
  Q_EMIT released(e->button());
  if (rect().contains(e->position().toPoint())) Q_EMIT clicked();
}
// Comes without a button held just where mouse tracking is on, which is why the constructor turns
// it on for the labels that show hints.
void PressLabel::mouseMoveEvent(QMouseEvent *) { Q_EMIT moved(); }
void PressLabel::mouseDoubleClickEvent(QMouseEvent *) { Q_EMIT doubleClicked(); }

// ---- the window

brallow *brallow::instance() { return platform::oneWindow<brallow>().instance(); }

brallow *brallow::loaded() { return platform::oneWindow<brallow>().loaded(); }

void brallow::discard() { platform::oneWindow<brallow>().unload(); }

// Builds the widgets and their wiring but reads no archive. The models, their selections and the
// size texts belong to browserLists(), outside the window. Captions by edition and the places that
// hang on the menu's height wait for Form_Load.
brallow::brallow(QWidget *parent) : QWidget(parent) {
  setObjectName("brallow");
  setWindowTitle("Larkfen 2002");
  QFont f("Sans Serif");
  f.setPointSizeF(8.25);
  f.setBold(true);
  f.setStretch(90); // near the width of the font the window was laid out for
  setFont(f);
  platform::setBackgroundBgr(this, 0x00C0C0C0);
  BrowserLists &lists = browserLists();

  menuBar = new QMenuBar(this);
  fil = menuBar->addMenu("&File");
  peo = fil->addAction("&Open");
  fil->addSeparator();
  rpnex = fil->addAction("&Repack and exit");
  exnrp = fil->addAction("E&xit without repacking");
  edd = menuBar->addMenu("&Edit");
  adtozip = edd->addAction("&Add files to ZIP file");
  remzip = edd->addAction("&Remove selected file from ZIP");
  edd->addSeparator();
  savzipch = edd->addAction("&Save changes in selected file into ZIP file");
  hlp = menuBar->addMenu("&Help");
  help = hlp->addAction("&Help for Larkfen 2002");
  help->setShortcut(QKeySequence(Qt::Key_F1));
  hlp->addSeparator();
  abt = hlp->addAction("&About Larkfen 2003...");
  dvd = new QMenu(this);
  opt = dvd->addAction("Open");
  dvd->addSeparator();
  lo = dvd->addMenu("Load file into ..");
  lto[0] = lo->addAction("lto");
  dvd->addSeparator();
  ads = dvd->addAction("Add files to ZIP file");
  rrm = dvd->addAction("Remove selected file from ZIP");
  addAction(help); // F1 with the menu closed

  Picture1 = new QWidget(this);
  platform::setBackgroundBgr(Picture1, 0x00E0E0E0);
  Picture1->setMouseTracking(true);
  Label14[5] = label(Picture1, "ZIP", 240, 30, 735, 435);
  Label14[5]->setFont(titleFont(false));
  setColor(Label14[5], 0x00FF0000);
  // The same word twice, 15 twips apart. Label15[0] is made later and so lies in front, which
  // leaves the grey Label15[2] as its shadow.
  Label15[2] = label(Picture1, "directory", 960, 0, 1740, 435);
  Label15[0] = label(Picture1, "directory", 975, 15, 1725, 435);
  for (QLabel *l : {Label15[0], Label15[2]}) l->setFont(titleFont(true));
  setColor(Label15[0], 0x0000FFFF);
  setColor(Label15[2], 0x00808080);
  Label23 = label(Picture1, "0", 2640, 0, 360, 255);
  Label23->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label24 = label(Picture1, "Files", 3000, 0, 480, 255);
  Label24->setIndent(4);
  Label21 = new PressLabel(Picture1);
  placeTwips(Label21, 3480, 0, 2895, 495);
  Label21->setWordWrap(false);
  Label21->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label6 = label(Picture1, "Date and time    Size comp.  Uncomp.     %          Long file name", 480, 360, 5895, 240);
  Label6->setWordWrap(false);

  List7 = new QListView(Picture1);
  placeTwips(List7, 340, 600, 6015, 2010);
  List7->setModel(&lists.List7);
  // After setModel, which gives the view a new selection model of its own. The other way round the
  // view would lose the shared one that the handlers read.
  List7->setSelectionModel(lists.List7.selection());
  List7->setSelectionMode(QAbstractItemView::SingleSelection);
  List7->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List7->setUniformItemSizes(true);
  // The view never scrolls by itself: its model holds one page of rows, and VScroll2 changes which
  // page that is.
  List7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List7->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List7->setMouseTracking(true);
  QFont listFont("Sans Serif");
  listFont.setPointSizeF(8.25);
  listFont.setBold(false);
  List7->setFont(listFont);
  // Fields under the header's words; the names right of the icon column.
  List7->setItemDelegate(new BrowserRows({30, 1470, 2160, 2820, 3560}, List7));
  {
    QPalette p = List7->palette();
    p.setColor(QPalette::Base, platform::colorFromBgr(0x00E0E0E0));
    List7->setPalette(p);
  }
  // An item view gets its mouse events on the viewport, so a filter on List7 itself would miss the
  // presses.
  List7->viewport()->installEventFilter(this);

  VScroll2 = new QScrollBar(Qt::Vertical, Picture1);
  placeTwips(VScroll2, 6090, 630, 255, 1955);
  VScroll2->setPageStep(RowsPerPage);
  VScroll2->setSingleStep(1);
  VScroll2->hide();

  Picture7 = new QWidget(Picture1);
  platform::setBackgroundBgr(Picture7, 0x00E0E0E0);
  // Slots count from 1 and page rows from 0: slot k shows the icon of page row k - 1.
  for (int k = 1; k <= RowsPerPage; ++k) {
    Image10[k] = new QLabel(Picture7);
    Image10[k]->setAlignment(Qt::AlignCenter);
    Image10[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The icon strip lies over the list. Without this a press on an icon would stop at the strip and
  // not reach the row under it.
  Picture7->setAttribute(Qt::WA_TransparentForMouseEvents);

  Label1[0] = label(Picture1, "Size compressed:", 600, 2760, 1560, 255);
  Label18 = label(Picture1, QString(), 2160, 2760, 1440, 255);
  Label19 = label(Picture1, "Size uncompressed:", 3720, 2760, 1800, 255);
  Label20 = label(Picture1, QString(), 5520, 2760, 1200, 255);

  // Index 0 is unused, as the buttons count from 1. The places don't follow the numbers: button 4
  // at 3360 stands left of button 3 at 4320.
  const int lefts1[5] = {0, 1440, 2400, 4320, 3360};
  const int lefts2[5] = {0, 1560, 2520, 4440, 3480};
  const QStyle::StandardPixmap pictures[5] = {QStyle::SP_CustomBase, QStyle::SP_DialogOpenButton,
                                              QStyle::SP_DirLinkIcon, QStyle::SP_DialogSaveButton,
                                              QStyle::SP_DialogCloseButton};
  // Each button is a larger label with a smaller picture label over it. A press lands on either
  // one, so both are wired to the same handlers below.
  for (int i = 1; i <= 4; ++i) {
    Image1[i] = new PressLabel(Picture1);
    placeTwips(Image1[i], lefts1[i], 3120, 735, 615);
    Image1[i]->setMouseTracking(true);
    Image2[i] = new PressLabel(Picture1);
    placeTwips(Image2[i], lefts2[i], 3180, 480, 480);
    Image2[i]->setAlignment(Qt::AlignCenter);
    Image2[i]->setPixmap(toolbarPicture(style(), pictures[i], twipsToPixels(480)));
    Image2[i]->setMouseTracking(true);
  }
  Label13 = label(Picture1, QString(), 360, 3760, 5895, 255);
  Label13->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  Picture9 = new PressLabel(Picture1);
  placeTwips(Picture9, 2040, 4560, 495, 485);
  Picture9->setAlignment(Qt::AlignCenter);
  Picture9->setMouseTracking(true);
  Picture9->hide();

  // At 5160 twips it lies below the 4140 that the window shows of Picture1. The user works with
  // List7, while this view stands on the full list.
  List1 = new QListView(Picture1);
  placeTwips(List1, 720, 5160, 4815, 1200);
  List1->setModel(&lists.List1);
  List1->setSelectionModel(lists.List1.selection());
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List1->setUniformItemSizes(true);
  Command1 = new QPushButton(Picture1);
  // Far below the 7335 twips of Picture1's height, so it is not seen. VScroll2_Change gives it the
  // focus.
  placeTwips(Command1, 1560, 25280, 100, 100);
  Label2 = new QLabel(this);
  Label3 = new QLabel(this);
  Label4 = new QLabel(this);
  for (QLabel *l : {Label2, Label3, Label4}) l->hide();

  Picture2 = new QWidget(this);
  platform::setBackgroundBgr(Picture2, 0x00E0E0E0);
  QFont moveTitle("Sans Serif");
  moveTitle.setPointSizeF(13.5);
  moveTitle.setItalic(true);
  moveTitle.setUnderline(true);
  // Another shadowed title: Label7[0] is made second, 20 twips right and down, and covers
  // Label7[1].
  Label7[1] = label(Picture2, "Choose a folder to move these files to", 100, 0, 6200, 400);
  Label7[0] = label(Picture2, "Choose a folder to move these files to", 120, 20, 6200, 400);
  for (QLabel *l : Label7) l->setFont(moveTitle);
  setColor(Label7[0], 0x00FFFFFF);
  setColor(Label7[1], 0x00800080);
  Label5 = label(Picture2, QString(), 240, 440, 6300, 255);
  Dir1 = new platform::DirListBox(Picture2);
  placeTwips(Dir1, 360, 720, 3255, 2730);
  Drive1 = new platform::DriveListBox(Picture2);
  placeTwips(Drive1, 360, 3600, 3255, 315);
  Command2 = new QPushButton("Move the files to this directory folder", Picture2);
  placeTwips(Command2, 3960, 720, 2535, 615);
  Command3 = new QPushButton("Create a new directory in current directory folder", Picture2);
  placeTwips(Command3, 3960, 1440, 2535, 615);
  Command4 = new QPushButton("Cancel", Picture2);
  placeTwips(Command4, 4320, 3480, 1815, 375);
  for (QPushButton *b : {Command2, Command3}) {
    QFont bf = b->font();
    bf.setBold(false);
    b->setFont(bf);
    platform::wrapCaption(b); // the caption as written, broken where the button is too narrow
  }
  Picture2->hide();

  // Wiring.
  connect(peo, &QAction::triggered, this, [this] { OpenSelectedEntry(); });
  connect(opt, &QAction::triggered, this, [this] { OpenSelectedEntry(); });
  connect(rpnex, &QAction::triggered, this, [this] { RepackAndExit(); });
  connect(exnrp, &QAction::triggered, this, [this] { gogo(); });
  connect(adtozip, &QAction::triggered, this, [this] { zippadd(); });
  connect(ads, &QAction::triggered, this, [this] { zippadd(); });
  connect(remzip, &QAction::triggered, this, [this] { Remove_Click(); });
  connect(rrm, &QAction::triggered, this, [this] { Remove_Click(); });
  connect(savzipch, &QAction::triggered, this, [this] { savzipch_Click(); });
  connect(help, &QAction::triggered, this, [] { shell::OpenHelpFile(); });
  connect(abt, &QAction::triggered, this, [] { shell::ShowAboutBox(); });
  connect(VScroll2, &QScrollBar::valueChanged, this, [this] { VScroll2_Change(); });
  // Carries a change of the current row, by keyboard as well as mouse, over to the full list. With
  // firstVisibleRow_ at 20, page row 3 selects row 23 of List1. An invalid index, when no row is
  // current, leaves List1's choice alone.
  connect(lists.List7.selection(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &now) {
    if (now.isValid()) browserLists().List1.selectOnly(now.row() + firstVisibleRow_);
  });
  connect(List7, &QListView::doubleClicked, this, [this] { List7_DblClick(); });
  for (int i = 1; i <= 4; ++i)
    for (PressLabel *l : {Image1[i], Image2[i]}) {
      // The press draws the bevel and the release starts the action, in Image1_MouseUp.
      connect(l, &PressLabel::pressed, this, [this, i] { Image1_MouseDown(i); });
      connect(l, &PressLabel::released, this, [this, i] { Image1_MouseUp(i); });
      connect(l, &PressLabel::moved, this, [this, i] { Image1_MouseMove(i); });
    }
  connect(Picture9, &PressLabel::moved, this, [this] { Label13->setText("Open or play selected program or file"); });
  // Picture9 borrows the bevel of button 1, as both open the selected entry.
  connect(Picture9, &PressLabel::pressed, this, [this] { drawBevel(1, true); });
  connect(Picture9, &PressLabel::released, this, [this] { Picture9_MouseUp(); });
  connect(Label21, &PressLabel::clicked, this, [this] { Label21_Click(); });
  connect(Label21, &PressLabel::doubleClicked, this, [this] { Label21_DblClick(); });
  connect(Dir1, &platform::DirListBox::Change, this, [this] { Dir1_Change(); });
  connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  // A change to the rows just marks the names as stale. They are read again at the next need, in
  // refreshRealNames, so a run of changes costs one reading.
  connect(&lists.List1, &QAbstractItemModel::modelReset, this, [this] { namesStale_ = true; });
  connect(&lists.List1, &QAbstractItemModel::dataChanged, this, [this] { namesStale_ = true; });
  connect(&lists.List1, &QAbstractItemModel::rowsInserted, this, [this] { namesStale_ = true; });
  connect(&lists.List1, &QAbstractItemModel::rowsRemoved, this, [this] { namesStale_ = true; });
  connect(&lists.Label18, &LabelText::changed, Label18, &QLabel::setText);
  connect(&lists.Label20, &LabelText::changed, Label20, &QLabel::setText);
  Picture1->installEventFilter(this);
}

// The callback set in Form_Load holds this window's pointer, so it has to be taken back here, or
// adding a file later would call into a window that is gone.
brallow::~brallow() {
  platform::oneWindow<brallow>().forget(this);
  setAddedCopyCheck({});
}

// Comes once after construction. The order of the steps counts: questions and the note of new
// folders come before extraction, the record of written files after it. An HTX book ends in close_
// without the window being shown.
void brallow::Form_Load() {
  auto &r = rt();
  BrowserLists &lists = browserLists();
  // 1. Panels and size.
  const int menuHeight = menuBar->sizeHint().height();
  menuBar->setGeometry(0, 0, twipsToPixels(ClientWidth), menuHeight);
  Picture2->setGeometry(0, menuHeight, twipsToPixels(8535), twipsToPixels(5175));
  Picture1->setGeometry(0, menuHeight, twipsToPixels(8415), twipsToPixels(7335));
  // The panels are larger than the window: it shows the top 4140 twips of them below the menu bar,
  // and resizeEvent holds it to that.
  resize(twipsToPixels(ClientWidth), menuHeight + twipsToPixels(ClientHeight));
  // Starts below the list's frame, where the first row starts, so that slot 1 stands on row 1.
  Picture7->setGeometry(twipsToPixels(3675), List7->y() + List7->frameWidth(), twipsToPixels(200),
                        twipsToPixels(IconSlot) * RowsPerPage);
  for (int k = 1; k <= RowsPerPage; ++k)
    Image10[k]->setGeometry(0, (k - 1) * twipsToPixels(IconSlot), twipsToPixels(IconSlot), twipsToPixels(IconSlot));
  // 2. Captions by edition.
  if (r.Edition == platform::Kestrun) {
    help->setText("&Help for Kestrun 2004");
    abt->setText("&About Kestrun 2004...");
  } else if (r.Edition == platform::Pellory) {
    help->setText("&Help for Pellory XP 2004");
    abt->setText("&About Pellory XP 2004...");
  }
  setWindowTitle(programTitle());
  // 3, 4. The archive's path.
  const QString path = archivePath();
  move(twipsToPixels(1900), twipsToPixels(1900));
  // Shown in lower case, while Label4 below keeps the file name as it is written.
  showPath(path.toLower());
  Label4->setText(path.mid(path.lastIndexOf('/') + 1));
  QDir::setCurrent(r.CurrentFileDir);
  // A fresh browser starts empty, whatever an earlier one listed: an archive that cannot be
  // listed shows no rows.
  lists.List1.clear();
  lists.List7.clear();
  // 5.
  const QString tail = path.right(3);
  if (tail != "zip" && tail != "ZIP" && tail != "htx" && tail != "HTX") return;
  // 6.
  ListZipIntoBrowser();
  // Without a working folder the entries go beside the archive, with the same questions.
  if (r.WorkDir.isEmpty()) r.WorkDir = r.CurrentFileDir;
  if (lists.List1.count() > 0) lists.List1.selectOnly(lists.List1.count() - 1);
  // A file that is already there stays unless the user lets the entry replace it.
  const std::vector<bool> kept = keptFiles();
  // Before the extraction, because a folder counts as new by not being there yet. Afterwards none
  // could be told from the user's own.
  noteNewFolders(kept);
  // The callback answers whether a row's existing file stays. A row beyond the end of kept has no
  // answer on record and counts as not kept.
  const std::vector<NotExtracted> missed =
      ExtractAllToOutputDir([&](int row) { return row < int(kept.size()) && kept[std::size_t(row)]; });
  // The rows are all the browser keeps of the archive: its directory, which libzip holds open,
  // goes before the list of extracted files is made beside them.
  closeZipLibrary();
  if (!missed.empty()) platform::showMessage(notExtractedMessage(missed, lists.List1.count()));
  // Only what the extraction wrote: an older file of a row's name that stayed is the user's.
  for (const int row : lastExtractedRows())
    if (const QString f = extractedFileOfRow(row); !f.isEmpty()) extracted_.insert(f);
  // From here on the question about replacing a file also goes to mayReplace, so a copy of this
  // run is replaced without asking.
  setAddedCopyCheck([this](const QString &target, const QString &source) { return mayReplace(target, source); });
  // 7.
  Picture1->show();
  firstVisibleRow_ = 0;
  RefreshVisibleRows();
  // 8.
  shell::HideMainProgress();
  // Form_Unload brings the main window back when StartMode is 1.
  shell::HideMainWindow();
  // 9.
  if (tail.toLower() == "htx") {
    platform::ignoringErrors([&] {
      BookHandOver book;
      for (int i = 0; i < lists.List1.count(); ++i) {
        const QString file = extractedFileOfRow(i);
        // A row without a usable file path is left out, so the book's lists can be shorter than
        // List1.
        if (file.isEmpty()) continue;
        book.files << file;
        if (extracted_.contains(file)) book.extracted << file;
      }
      book.folder = r.WorkDir;
      book.newFolders = newFolders_;
      book.archivePath = path;
      OpenBookInReader(book);
      // Set last: an error before this leaves the mode as it was, and the extracted files are then
      // removed below. In mode 3 Form_Unload does nothing, so the program runs on for the reader.
      r.StartMode = 3;
    });
    // The reader owns the files once it has them; a book it could not take leaves nothing behind.
    if (r.StartMode != 3) removeExtracted();
    close_();
    return;
  }
  platform::showInFront(this);
}

// Rows carry names in a form that may differ in case from the archive's. This fills realNames_
// with one name for each row, by position: from the last listing when the counts agree, otherwise
// by reading the archive again.
void brallow::refreshRealNames() {
  if (!namesStale_) return;
  // The names of the last listing while the rows are that listing's.
  const RowNames &listed = browserEntryNames();
  const RowList &all = browserLists().List1;
  if (listed.rows() == all.count()) {
    realNames_ = listed;
  } else {
    const std::vector<QByteArray> names = archiveEntryNames();
    realNames_.clear();
    for (int i = 0; i < all.count(); ++i) {
      const QString rowName = rowEntryName(all.row(i));
      // A row past the end of the archive's names gets its own name, so realNames_ still has one
      // entry for each row and indexes stay in step.
      realNames_.add(std::size_t(i) < names.size() ? names[std::size_t(i)] : rowName.toUtf8(), rowName);
    }
  }
  // Cleared at the end, so an error on the way leaves the names stale and the next call tries
  // again.
  namesStale_ = false;
}

// Takes an index into List1, not into the page: a caller with a page row adds firstVisibleRow_
// first. The result is empty for an index out of range and can be empty for a name too, so callers
// test it before they use it.
QString brallow::extractedFileOfRow(int i) {
  const RowList &all = browserLists().List1;
  if (i < 0 || i >= all.count()) return QString();
  refreshRealNames();
  const QString rowName = rowEntryName(all.row(i));
  // The real name when the archive still holds this row's entry at its place; the row's own
  // name otherwise.
  QString name = rowName;
  // For a row "readme.txt", an archive name "ReadMe.TXT" at the same place matches in lower case
  // and gives the path its true spelling. If "other.txt" stands there, the places have shifted and
  // the row's name is used.
  if (const QByteArray real = realNames_.at(i); !real.isEmpty() && QString::fromUtf8(real).toLower() == rowName)
    name = QString::fromUtf8(real);
  return extractedFileOf(rt().WorkDir, name);
}

// Takes the copies made by the last adding into this run's own, so that leaving removes or moves
// them too. Taking the same path in twice changes nothing, as extracted_ is a set.
void brallow::trackExtracted() {
  for (const QString &f : lastAddedCopies()) extracted_.insert(f);
}

// True means that the target may be written: nothing is there, the file is this run's own, or the
// user agreed.
bool brallow::mayReplace(const QString &target, const QString &with) {
  // A link whose target is gone counts as not existing, so it is asked for separately. Otherwise a
  // user's broken link would be replaced without a question.
  if (!QFileInfo(target).exists() && !QFileInfo(target).isSymLink()) return true;
  // This run's own copies, and the program's scratch folder, hold nothing of the user's.
  if (extracted_.contains(target) || insideFolder(rt().WorkDir, rt().TempDir)) return true;
  return platform::askYesNo("There is already a file " + target + ". Replace it with " + with + "?", QString(), false,
                            platform::Icon::Question);
}

// One flag for each row of List1, true where the file already there stays. All questions are put
// here, before the first file is written.
std::vector<bool> brallow::keptFiles() {
  const int n = browserLists().List1.count();
  std::vector<bool> kept(std::size_t(std::max(n, 0)), false);
  const QString archiveName = QFileInfo(archivePath()).fileName();
  for (int i = 0; i < n; ++i) {
    const QString f = extractedFileOfRow(i);
    // A folder in the way is no file to replace: that entry fails on its own.
    if (f.isEmpty() || QFileInfo(f).isDir()) continue;
    kept[std::size_t(i)] = !mayReplace(f, rowEntryName(browserLists().List1.row(i)) + " from " + archiveName);
  }
  return kept;
}

// Notes the folders that the extraction is going to create, so that leaving can remove those and
// no others. Kept rows are passed over, as they write nothing.
void brallow::noteNewFolders(const std::vector<bool> &kept) {
  newFolders_.clear();
  // Both paths are cleaned before they are compared, since a doubled or trailing slash would spoil
  // the test on the beginning of the path.
  const QString work = QDir::cleanPath(rt().WorkDir);
  for (int i = 0; i < int(kept.size()); ++i) {
    if (kept[std::size_t(i)]) continue;
    const QString f = extractedFileOfRow(i);
    if (f.isEmpty()) continue;
    // Climbs from the file's folder up to the working folder, which is itself left out. With /w
    // and the entry a/b/c.txt it looks at /w/a/b, then /w/a, and stops at /w. The slash in the
    // test keeps a neighbour such as /work from passing as part of /w.
    for (QString d = QFileInfo(QDir::cleanPath(f)).path(); d.size() > work.size() && d.startsWith(work + '/');
         d = QFileInfo(d).path())
      if (!QFileInfo(d).exists() && !QFileInfo(d).isSymLink() && !newFolders_.contains(d)) newFolders_ << d;
  }
}

void brallow::removeExtracted() {
  platform::ignoringErrors([&] {
    // Files go before folders, because a folder is removed just when it is empty.
    for (const QString &f : std::as_const(extracted_)) QFile::remove(f);
    extracted_.clear();
    removeNewFolders(newFolders_);
  });
}

// Rebuilds the page from List1: scroll bar, row count, rows and icons. With blankSlots all icon
// slots are wiped first; without it the slots past the last shown row keep what they had.
void brallow::fillRows(bool blankSlots) {
  BrowserLists &lists = browserLists();
  const int count = lists.List1.count();
  if (blankSlots)
    for (int k = 1; k <= RowsPerPage; ++k) Image10[k]->clear();
  // When all rows fit on one page there is nothing to scroll, so an offset left from a longer list
  // goes back to 0.
  if (count <= RowsPerPage) firstVisibleRow_ = 0;
  const PageView view = pageView(count, firstVisibleRow_);
  {
    // Lowering the maximum or setting 0 can change the bar's value. Its signal would run
    // VScroll2_Change, which fills the page again from inside this call.
    const QSignalBlocker block(VScroll2);
    if (view.scrollShown) {
      VScroll2->setMaximum(view.scrollMax);
      VScroll2->show();
    } else {
      VScroll2->setValue(0);
      VScroll2->hide();
    }
  }
  Label23->setText(QString::number(count));
  lists.List7.clear();
  QStringList rows;
  rows.reserve(view.shown);
  for (int k = 0; k < view.shown; ++k) rows << lists.List1.row(view.first + k);
  lists.List7.append(rows);
  for (int k = 0; k < view.shown; ++k) {
    const QString file = extractedFileOfRow(view.first + k);
    // Needed when the slots were not wiped first: the icon of an earlier row would otherwise stay
    // beside this one.
    if (file.isEmpty()) {
      Image10[k + 1]->clear();
      continue;
    }
    // Picture9 serves as the drawing place for each icon in turn and ends up holding the last
    // row's. Code that wants another icon there has to call getticon after the page is filled.
    getticon(file, 1);
    Image10[k + 1]->setPixmap(Picture9->pixmap());
  }
  if (blankSlots && view.shown <= RowsPerPage)
    for (int k = view.shown + 1; k <= RowsPerPage; ++k) Image10[k]->clear();
}

void brallow::RefreshVisibleRows() {
  platform::ignoringErrors([&] { fillRows(true); });
}

// Refills the page without wiping the slots, which fits as long as the list has not become
// shorter, and then takes over the added copies.
void brallow::ziconize() {
  platform::ignoringErrors([&] {
    fillRows(false);
    trackExtracted();
  });
}

// Puts the icon into Picture9 and nowhere else. A dyp of 1 gives the size of a row slot, any other
// value the desktop style's large size.
void brallow::getticon(const QString &tri, int dyp) {
  static QFileIconProvider provider;
  const int px = dyp == 1 ? twipsToPixels(IconSlot) : style()->pixelMetric(QStyle::PM_LargeIconSize);
  Picture9->clear();
  const QIcon icon = provider.icon(QFileInfo(tri));
  Picture9->setPixmap(icon.pixmap(px, px));
}

// firstVisibleRow_ has to be set before the refresh, which reads it to choose the rows. The launch
// button goes, as it belonged to a row of the page before.
void brallow::VScroll2_Change() {
  platform::ignoringErrors([&] {
    Picture9->hide();
    firstVisibleRow_ = VScroll2->value();
    Command1->setFocus();
    RefreshVisibleRows();
  });
}

// The row is an index into the page. The right button is dealt with before the range check, so the
// menu also opens for -1, a press below the last row, and the selection stays as it was.
void brallow::List7_MouseDown(int visibleRow, Qt::MouseButton button) {
  platform::ignoringErrors([&] {
    if (button == Qt::RightButton) {
      dvd->popup(QCursor::pos());
      return;
    }
    RowList &visible = browserLists().List7;
    if (visibleRow < 0 || visibleRow >= visible.count()) return;
    if (visible.row(visibleRow) != visible.row(0)) Picture9->hide();
    browserLists().List1.selectOnly(visibleRow + firstVisibleRow_);
    const QString name = rowEntryName(visible.row(visibleRow));
    if (name.right(3).toLower() != "exe") return;
    const QString file = extractedFileOfRow(visibleRow + firstVisibleRow_);
    // The entry may have failed to extract or been removed since, so the launch button needs a
    // real file on disk, not just a row.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    // The launch button: the program's icon at the desktop's standard size.
    getticon(file, 0);
    Picture9->show();
  });
}

void brallow::List7_DblClick() { OpenSelectedEntry(); }

// The bevel goes up before the opening starts, as that may put up a dialog or leave the window.
void brallow::Picture9_MouseUp() {
  drawBevel(1, false);
  OpenSelectedEntry();
}

void brallow::Remove_Click() {
  platform::ignoringErrors([&] {
    RowList &visible = browserLists().List7;
    const std::vector<int> sel = visible.selectedRows();
    const QString row = sel.empty() ? QString() : visible.row(sel.front());
    if (row.isEmpty()) return;
    // No is the default answer, so that a hasty Enter removes nothing.
    const platform::Answer a = platform::dialogs().message(
        {"Are you sure you wish to remove " + rowEntryName(row) + " from this ZIP file?", "Warning: file erasure alert",
         platform::Buttons::YesNo, platform::Answer::No, platform::Icon::Critical});
    if (a == platform::Answer::Yes) RemoveSelectedEntry();
  });
}

// The refresh stands outside the guarded call, so the page is rebuilt from List1 also when the
// removal failed halfway.
void brallow::RemoveSelectedEntry() {
  platform::ignoringErrors([&] { DeleteSelectedFromZip(); });
  RefreshVisibleRows();
}

void brallow::savzipch_Click() {
  platform::ignoringErrors([&] { SaveEntryChangesToZip(); });
}

void brallow::zippadd() {
  platform::ignoringErrors([&] { shell::OpenChooser(shell::ChooserModeAddToArchive); });
}

// Gathers what the opener needs into one value: the name comes from the page row, the file from
// the same row in the full list. With no row selected nothing happens.
void brallow::OpenSelectedEntry() {
  platform::ignoringErrors([&] {
    RowList &visible = browserLists().List7;
    const std::vector<int> sel = visible.selectedRows();
    if (sel.empty()) return;
    EntryToOpen e;
    e.rowName = rowEntryName(visible.row(sel.front()));
    e.extracted = extractedFileOfRow(sel.front() + firstVisibleRow_);
    e.workDir = rt().WorkDir;
    e.archivePath = archivePath();
    e.programDir = rt().ProgramDir;
    // Lets the opener end the session the same way as the menu does. It holds this window's
    // pointer, so it is good just as long as the window lives.
    e.repackAndExit = [this] { RepackAndExit(); };
    // The namespace has to be written out: inside the class the plain name finds this method and
    // not the free function.
    archive::OpenSelectedEntry(e);
  });
}

// Deletes this run's copies and the folders made for them, then closes. The archive is not written
// here, so changes in an extracted file have to be saved into it beforehand.
void brallow::RepackAndExit() {
  bool refused = false;
  platform::ignoringErrors([&] {
    const QString work = rt().WorkDir;
    // Whether the change worked is seen from the current folder itself, just below. If the working
    // folder can't be entered, nothing is deleted and the window stays open.
    QDir::setCurrent(work);
    // The same folder by its real path, not by how its name is written.
    if (!sameFolder(QDir::currentPath(), work)) {
      refused = true;
      return;
    }
    const int n = browserLists().List1.count();
    for (int i = 0; i < n; ++i) {
      const QString f = extractedFileOfRow(i);
      // Only the copies this run made; files of the user's that happen to share a name stay.
      if (!f.isEmpty() && extracted_.contains(f)) QFile::remove(f);
    }
    removeNewFolders(newFolders_);
  });
  // Outside the guarded part: an error while deleting still closes the window, and just the
  // refusal above keeps it open.
  if (!refused) close_();
}

// Leaves the extracted files where they are, unlike RepackAndExit. The question names the folder
// so that the user can find them, and its default is No.
void brallow::gogo() {
  platform::ignoringErrors([&] {
    Image2[4]->setPixmap(toolbarPicture(style(), QStyle::SP_MessageBoxQuestion, twipsToPixels(480)));
    const platform::Answer a = platform::dialogs().message(
        {"Are you sure you want to exit leaving these files uncompressed in \n" + rt().WorkDir +
             "?\n((You can move the files to a more permanent directory by clicking the \nmove button or repack the "
             "contents using the Repack (suitcase) button.))",
         programTitle(), platform::Buttons::YesNo, platform::Answer::No, platform::Icon::Question});
    if (a != platform::Answer::No && rt().StartMode == 1) close_();
  });
}

// Picture2 has the same place below the menu bar as Picture1 and so covers it until Command4 hides
// it or Command2 moves the files and closes.
void brallow::mover() {
  platform::ignoringErrors([&] {
    Picture2->show();
    Picture2->raise();
    Dir1->setPath(QDir::rootPath());
    Label5->setText(Dir1->path());
  });
}

void brallow::Dir1_Change() { Label5->setText(Dir1->path()); }

void brallow::Drive1_Change() {
  platform::ignoringErrors([&] { Dir1->setPath(Drive1->drive()); });
}

void brallow::Command3_Click() {
  const std::optional<QString> name =
      platform::askInput("Type a name below for the new folder you wish to create in " + Dir1->path());
  if (!name || name->isEmpty()) return;
  const QString folder = withSeparator(Dir1->path()) + *name;
  // A slash or a dot name would lead out of the chosen folder, so these are refused before mkdir
  // is tried. mkdir also fails for a name that already exists, and the user gets the same message
  // for all of these.
  if (name->contains('/') || *name == "." || *name == ".." || !QDir().mkdir(folder)) {
    platform::showMessage("Path/File access error");
    return;
  }
  Dir1->refresh();
  Dir1->setPath(folder);
  Dir1->refresh();
}

void brallow::Command4_Click() { Picture2->hide(); }

// Moves this run's copies to the chosen folder with their subfolders kept, then closes. Files of
// the user's that were there before stay behind.
void brallow::Command2_Click() {
  platform::ignoringErrors([&] {
    // Trailing slashes are cut off, but a lone "/" stays, so the root remains a valid target.
    QString target = Dir1->path();
    while (target.size() > 1 && target.endsWith('/')) target.chop(1);
    QDir().mkpath(target);
    const int n = browserLists().List1.count();
    for (int i = 0; i < n; ++i) {
      const QString from = extractedFileOfRow(i);
      if (from.isEmpty() || !extracted_.contains(from)) continue;
      // The separator counts towards the cut, so the rest has no leading slash. With /tmp/w, the
      // file /tmp/w/docs/a.txt gives docs/a.txt and goes to docs/a.txt below the target.
      const QString relative = from.mid(withSeparator(rt().WorkDir).size());
      const QString to = withSeparator(target) + relative;
      // Guarded file by file, so that one that can't be moved doesn't hold up the rest.
      platform::ignoringErrors([&] {
        QDir().mkpath(QFileInfo(to).absolutePath());
        // A moved file is no longer this run's to delete. One that was not moved keeps its place
        // in extracted_.
        if (moveFileNoReplace(from, to)) extracted_.remove(from);
      });
    }
    removeNewFolders(newFolders_);
  });
  close_();
}

QString brallow::SendMciCommand(const QString &) {
  // No media device here: every command gets the error text of a device that is not open.
  return MciNotOpen;
}

void brallow::showPath(const QString &path) {
  // Broken into lines after folder separators, as many as the label holds; a path longer than
  // that shows its end. The whole path is the label's tool tip.
  Label21->setToolTip(path);
  const QFontMetrics fm(Label21->font());
  const int room = Label21->width() - 2;
  // At least one line, also in a label lower than its font. The loop that drops lines relies on
  // it: one line is always left to take the dots.
  const int lines = std::max(1, Label21->height() / fm.lineSpacing());
  QStringList out;
  QString line;
  const QStringList parts = path.split('/');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // Gives each part its slash back: "/home/u/a.zip" splits into an empty part, "home", "u" and
    // "a.zip", and the pieces "", "/home", "/u" and "/a.zip" join to the same path.
    const QString piece = i == 0 ? parts[i] : '/' + parts[i];
    // A piece wider than the label still starts a line of its own, since an empty line takes
    // anything. It is shortened further down.
    if (!line.isEmpty() && fm.horizontalAdvance(line + piece) > room) {
      out << line;
      line = piece;
    } else {
      line += piece;
    }
  }
  out << line;
  // Each round drops the top line together with dots it was given before, so they appear once. Of
  // five lines with room for three, the first two go and the third gets the dots.
  while (out.size() > lines) {
    out.removeFirst();
    out.first().prepend("...");
  }
  // Comes after the dots are added, as they can make a full line too wide.
  for (QString &l : out) l = fm.elidedText(l, Qt::ElideLeft, room);
  Label21->setText(out.join('\n'));
}

void brallow::Label21_Click() {
  platform::ignoringErrors([&] {
    const QString reply = SendMciCommand("status " + mciAlias + " mode");
    if (reply == "paused") SendMciCommand("play " + mciAlias);
    else if (reply == "playing") SendMciCommand("pause " + mciAlias);
  });
}

void brallow::Label21_DblClick() {
  platform::ignoringErrors([&] {
    SendMciCommand("close " + mciAlias);
    mciAlias.clear();
    Label24->setText("Files");
    showPath(Label2->text().toLower() + "\\" + Label4->text().toLower());
  });
}

void brallow::Image1_MouseDown(int i) {
  pressedButton_ = i;
  drawBevel(i, true);
  if (i == 3 || i == 4)
    Image2[i]->setPixmap(toolbarPicture(style(), i == 3 ? QStyle::SP_DialogSaveButton : QStyle::SP_DialogCloseButton,
                                        twipsToPixels(480), QIcon::Selected));
}

// The bevel is released before the action, which may open a dialog or close this window.
void brallow::Image1_MouseUp(int i) {
  pressedButton_ = 0;
  drawBevel(i, false);
  switch (i) {
  case 1: OpenSelectedEntry(); break;
  case 2: mover(); break;
  case 3: RepackAndExit(); break;
  case 4: gogo(); break;
  default: break;
  }
}

// The hint stays until the pointer moves over the bare panel or the list, where eventFilter clears
// it.
void brallow::Image1_MouseMove(int i) {
  static const char *hints[5] = {
      "", "Open or play selected program or file", "Move all these files to a new directory and exit",
      "Repack the contents of this compressed file and exit", "Exit without repacking the contents"};
  if (i >= 1 && i <= 4) Label13->setText(hints[i]);
}

// Just notes which button is down, 0 for none, and asks for a repaint. The lines are drawn in
// eventFilter.
void brallow::drawBevel(int i, bool pressed) {
  pressedButton_ = pressed ? i : 0;
  Picture1->update();
}

// Does three jobs: draws the bevels on Picture1, clears the hint when the pointer leaves the
// buttons, and turns presses on the list into List7_MouseDown. True stops an event, false lets its
// widget have it too.
bool brallow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Picture1 && event->type() == QEvent::Paint) {
    QPainter p(Picture1);
    for (int i = 1; i <= 4; ++i) {
      // One pixel outside the label, because a child widget paints over its parent and could cover
      // a line drawn within its own area.
      const QRect r = Image1[i]->geometry().adjusted(-1, -1, 1, 1);
      const bool down = pressedButton_ == i;
      // Light on the left and top with dark on the right and bottom looks raised. Swapping the two
      // makes the button look pressed.
      p.setPen(down ? Qt::black : Qt::white);
      p.drawLine(r.bottomLeft(), r.topLeft());
      p.drawLine(r.topLeft(), r.topRight());
      p.setPen(down ? Qt::white : Qt::black);
      p.drawLine(r.topRight(), r.bottomRight());
      p.drawLine(r.bottomRight(), r.bottomLeft());
    }
    return false;
  }
  if (watched == Picture1 && event->type() == QEvent::MouseMove) Label13->clear();
  if (watched == List7->viewport()) {
    if (event->type() == QEvent::MouseMove) Label13->clear();
    if (event->type() == QEvent::MouseButtonPress) {
      auto *m = static_cast<QMouseEvent *>(event);
      const QModelIndex ix = List7->indexAt(m->position().toPoint());
      if (m->button() == Qt::RightButton) {
        List7_MouseDown(ix.isValid() ? ix.row() : -1, Qt::RightButton);
        // The list doesn't see a right press, so opening the menu leaves the selected row as it
        // is.
        return true;
      }
      if (ix.isValid()) {
        // Selected before the handler runs, so that the shared selection already names the pressed
        // row when other code reads it.
        browserLists().List7.selectOnly(ix.row());
        List7_MouseDown(ix.row(), m->button());
        // The list sees the press too, or a second click would not make a double-click.
        return false;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void brallow::paintEvent(QPaintEvent *event) { QWidget::paintEvent(event); }

void brallow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Before the panel shows, the size is still being set up, and a minimized or maximized window
  // has a size of its own. In these cases it is left alone.
  if (isMinimized() || isMaximized() || !Picture1->isVisible()) return;
  const QSize normal(twipsToPixels(ClientWidth), menuBar->height() + twipsToPixels(ClientHeight));
  // Puts the window back to its fixed size. The resize comes through here once more, finds the
  // size right and ends.
  if (size() != normal) resize(normal);
}

// The exits of this window meet here: buttons, menu, a book handed over and the title bar's close.
// Form_Unload goes along as a callback, and closing_ is the state shared by those calls.
void brallow::close_() {
  platform::oneWindow<brallow>().close(this, closing_, [this] { Form_Unload(); });
}

void brallow::closeEvent(QCloseEvent *event) {
  event->accept();
  close_();
}

// Decides what follows the browser. In StartMode 1 the main window returns, in 3 the reader
// carries on, and in any other mode the program ends. Extracted files are not touched here; the
// caller has dealt with them.
void brallow::Form_Unload() {
  auto &r = rt();
  if (r.StartMode == 1) {
    platform::ignoringErrors([] {
      shell::ResetMainOptions();
      shell::HideOptionsLabel();
      shell::ShowMainWindow();
    });
  } else if (r.StartMode != 3) {
    platform::endProgram();
  }
}

void LoadContentsBrowser() {
  // A browser already loaded takes no second archive.
  if (brallow::loaded()) return;
  // The constructor just builds the widgets, so Form_Load has to follow before the window lists or
  // shows anything.
  brallow::instance()->Form_Load();
}

} // namespace archive
