/*
 * Shows a book's pages in one window, which also serves as a size preview for a new book. List1
 * tells the two uses apart: OpenBook fills it, while the preview leaves it empty, and resizing and
 * unloading both test it. Buttons, menus and the Contents panel choose a page through showPage and
 * navigate; links set the source themselves. Either way the view's sourceChanged signal then
 * updates the page number, counter and caption. The ways out meet in close_, whose unload step
 * deletes the extracted files and brings back the main window.
 */
#include "archive/form7.h"

#include "archive/browser_rules.h"
#include "archive/entry_dialogue.h"
#include "archive/entry_opener.h"
#include "archive/reader_preview.h"
#include "archive/reader_rules.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/launcher.h"
#include "platform/one_window.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace archive {

using platform::pixelsToTwips;
using platform::placeTwips;
using platform::rt;
using platform::twipsToPixels;

namespace {

// Twips of the design.
constexpr int TopRow = 262;     // the page starts below the button row
constexpr int RightMargin = 60; // room right of the preview's Close button
constexpr int Frame1Width = 6855;
constexpr int Frame1Height = 5535;
constexpr int PanelMargin = 100; // room around the Contents frame when the window grows for it

constexpr auto *button = &platform::placedTwips<QPushButton>;

constexpr auto *label = &platform::placedTwips<QLabel>;

// The shortcut is set only when one is given; the default empty key leaves the item without one.
QAction *item(QMenu *menu, const QString &text, const QKeySequence &key = QKeySequence()) {
  QAction *a = menu->addAction(text);
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

// The screen's visible part, in pixels.
QRect visibleScreen() {
  // Without a primary screen a 1024 by 768 area stands in, so the centring and clamping below
  // still have numbers to work with.
  const QScreen *s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

Form7 *Form7::instance() {
  return platform::oneWindow<Form7>().instance([](Form7 *w) { w->Form_Load(); });
}

Form7 *Form7::loaded() { return platform::oneWindow<Form7>().loaded(); }

void Form7::discard() { platform::oneWindow<Form7>().unload(); }

// Builds the menus and controls and connects them. The edition's texts and the first size and
// place are left to Form_Load.
Form7::Form7(QWidget *parent) : QMainWindow(parent) {
  setObjectName("Form7");
  setFont(platform::formFont(font()));

  fid = menuBar()->addMenu("&File");
  ope = item(fid, "&Open");
  fid->addSeparator();
  pnt = item(fid, "Print..", QKeySequence(Qt::CTRL | Qt::Key_P));
  fid->addSeparator();
  wxd = item(fid, "E&xit", QKeySequence(Qt::Key_Delete));
  edd = menuBar()->addMenu("&Edit");
  cpmnu[1] = item(edd, "Copy selected");
  cpmnu[2] = edd->addSeparator();
  cpmnu[3] = item(edd, "Select all");
  pdd = menuBar()->addMenu("&Page");
  pgmnu[1] = item(pdd, "&First page", QKeySequence(Qt::Key_F2));
  pgmnu[2] = item(pdd, "&Previous page", QKeySequence(Qt::Key_F3));
  pgmnu[3] = item(pdd, "&Next page", QKeySequence(Qt::Key_F4));
  pgmnu[4] = item(pdd, "&Last page", QKeySequence(Qt::Key_F5));
  pgmnu[5] = pdd->addSeparator();
  pgmnu[6] = item(pdd, "&Goto page...", QKeySequence(Qt::Key_F6));
  srch = menuBar()->addMenu("&Search");
  sch[1] = item(srch, "Find on page", QKeySequence(Qt::CTRL | Qt::Key_F));
  sch[2] = item(srch, "Find in book", QKeySequence(Qt::CTRL | Qt::Key_B));
  sch[2]->setVisible(false);
  hlp = menuBar()->addMenu("Help");
  hlpok = item(hlp, "Help for Larkfen 2002", QKeySequence(Qt::Key_F1));
  hlp->addSeparator();
  abts = item(hlp, "About Larkfen 2002...");

  auto *area = new QWidget(this); // the client area below the menus
  setCentralWidget(area);
  const char *captions[5] = {"< Back", "First page", "< Previous", "Next >", "Last page"};
  // Each button up to the next (designed 15 twips wider, one over the other).
  for (int i = 0; i < 5; ++i) Command3[i] = button(area, captions[i], i == 0 ? 0 : 960 * i, 0, i == 0 ? 855 : 960, 255);
  Command4 = button(area, "Contents", 4800, 0, 1215, 255);
  Label2 = label(area, QString(), 6120, 0, 1500, 255);
  WebBrowser1 = new BookView(area);
  // The view must not follow links itself: anchorClicked still fires, and WebBrowser1_LinkClicked
  // decides what each link does.
  WebBrowser1->setOpenLinks(false);
  WebBrowser1->move(0, twipsToPixels(TopRow));
  Command1 = button(area, "Size this window as you wish it to look when it is opened", 0, 0, 6000, 255);
  Command2 = button(area, "Close", 6120, 0, 1215, 255);

  // Frame2 is created after the page and the buttons, is filled and starts hidden, so once shown
  // it covers them.
  Frame2 = new QWidget(area);
  Frame2->setAutoFillBackground(true);
  Frame2->hide();
  Frame1 = new QGroupBox("Contents", Frame2);
  placeTwips(Frame1, 0, 0, Frame1Width, Frame1Height);
  // Created before List3 and lying within its area, so the label is seen only while List3 is
  // hidden.
  Label4 = label(Frame1, "Getting subject listings - Please wait", 2040, 1920, 3600, 255);
  List4 = new QListWidget(Frame1);
  placeTwips(List4, 240, 360, 1695, 4155);
  List3 = new QListWidget(Frame1);
  placeTwips(List3, 1920, 360, 4575, 4155);
  // As wide as the frame allows: the line is longer at the desktop's font than it was designed.
  Label5 = label(Frame1, "Click on a page above to jump to it or click on close below to close this window", 120, 4680,
                 6615, 255);
  Label5->setAlignment(Qt::AlignCenter);
  Command5 = button(Frame1, "Close", 2640, 5040, 1815, 255);

  // Runs for each change of source, whether it came from a button, a link or the Back history. A
  // page without a title shows its file name as the caption instead.
  connect(WebBrowser1, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
    WebBrowser1_NavigateComplete2(url);
    // As a browser shows it: line breaks and runs of blanks as one blank.
    const QString title = WebBrowser1->documentTitle().simplified();
    WebBrowser1_TitleChange(title.isEmpty() ? QFileInfo(url.toLocalFile()).fileName() : title);
  });
  connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &Form7::WebBrowser1_LinkClicked);
  for (int i = 0; i < 5; ++i) connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
  connect(Command4, &QPushButton::clicked, this, &Form7::Command4_Click);
  connect(Command1, &QPushButton::clicked, this, &Form7::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form7::Command2_Click);
  connect(Command5, &QPushButton::clicked, this, &Form7::Command5_Click);
  connect(List4, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { List4_Click(List4->row(it)); });
  connect(List3, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { List3_Click(List3->row(it)); });
  // Activation, such as pressing Enter on a row, does the same as a click, so the lists can be
  // used from the keyboard.
  connect(List4, &QListWidget::itemActivated, this, [this](QListWidgetItem *it) { List4_Click(List4->row(it)); });
  connect(List3, &QListWidget::itemActivated, this, [this](QListWidgetItem *it) { List3_Click(List3->row(it)); });
  // The two columns show the same rows: they scroll together.
  connect(List4->verticalScrollBar(), &QScrollBar::valueChanged, List3->verticalScrollBar(), &QScrollBar::setValue);
  // The two connections do not call each other forever, because a scroll bar emits valueChanged
  // only when its value really changes.
  connect(List3->verticalScrollBar(), &QScrollBar::valueChanged, List4->verticalScrollBar(), &QScrollBar::setValue);
  connect(ope, &QAction::triggered, this, &Form7::ope_Click);
  connect(pnt, &QAction::triggered, this, &Form7::pnt_Click);
  connect(wxd, &QAction::triggered, this, &Form7::wxd_Click);
  // Index 2 here and index 5 of the Page menu are separators, so they get no handler.
  for (int i : {1, 3}) connect(cpmnu[i], &QAction::triggered, this, [this, i] { cpmnu_Click(i); });
  for (int i : {1, 2, 3, 4, 6}) connect(pgmnu[i], &QAction::triggered, this, [this, i] { pgmnu_Click(i); });
  for (int i : {1, 2}) connect(sch[i], &QAction::triggered, this, [this, i] { sch_Click(i); });
  connect(hlpok, &QAction::triggered, this, [] { shell::OpenHelpFile(); });
  connect(abts, &QAction::triggered, this, [] { shell::ShowAboutBox(); });
}

// The program-end step captures this window, so it has to be removed before the window is gone.
Form7::~Form7() {
  platform::oneWindow<Form7>().forget(this);
  platform::removeProgramEndStep(endStep_);
}

void Form7::Form_Load() {
  Frame2->move(0, 0);
  Command1->move(0, 0);
  Label3 = 0;
  switch (rt().Edition) {
  case platform::Kestrun:
    hlpok->setText("&Help for Kestrun 2004");
    abts->setText("&About Kestrun 2004...");
    setWindowTitle("Kestrun 2004");
    break;
  case platform::Pellory:
    hlpok->setText("&Help for Pellory XP 2004");
    abts->setText("&About Pellory XP 2004...");
    setWindowTitle("Pellory XP 2004");
    break;
  default: setWindowTitle("Syncronize or compare two directories");
  }
  const QRect screen = visibleScreen();
  resize(twipsToPixels(ReaderDefaultWidth), twipsToPixels(ReaderDefaultHeight));
  // Centres the window in the visible area: on a screen 1024 wide, a window 800 wide starts 112
  // from the left edge.
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}

void Form7::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void Form7::Form_Resize() {
  // List1 has entries only in book mode, where the two buttons of the size preview have no place.
  if (!List1.isEmpty()) {
    Command1->hide();
    Command2->hide();
  }
  platform::ignoringErrors([&] {
    const QWidget *area = centralWidget();
    const int top = twipsToPixels(TopRow);
    // A window lower than the button row would give a negative height, hence the limit at 0.
    WebBrowser1->resize(area->width(), std::max(0, area->height() - top));
    const int right = area->width() - twipsToPixels(RightMargin);
    Command2->move(right - Command2->width(), 0);
    // Command2 is placed first, because the hint button is stretched from the left edge up to it.
    Command1->resize(std::max(0, Command2->x()), Command1->height());
    // The shared runtime state gets the window's place and size in twips at each resize, in both
    // modes.
    rt().ReaderTop = pixelsToTwips(y());
    rt().ReaderLeft = pixelsToTwips(x());
    rt().ReaderWidth = pixelsToTwips(width());
    rt().ReaderHeight = pixelsToTwips(height());
  });
}

// Sizes and places the window from the book's "index.r29". The name is compared ignoring case, so
// "INDEX.R29" among the book's files is found too, but only if it lies directly in WorkDir.
// Without such a match the plain path is tried.
void Form7::applyGeometry(const BookHandOver &book) {
  QString geometry = platform::joinPath(rt().WorkDir, "index.r29");
  for (const QString &f : book.files)
    if (QFileInfo(f).fileName().compare("index.r29", Qt::CaseInsensitive) == 0 &&
        QFileInfo(f).absolutePath() == QFileInfo(geometry).absolutePath())
      geometry = f;
  const QRect screen = visibleScreen();
  ReaderBox box = readReaderGeometry(geometry);
  // The clamp works from the visible area's own corner. If that area starts 1000 twips from the
  // left, a stored left of 1500 is clamped as 500, and the 1000 is added back in the move.
  box.left -= pixelsToTwips(screen.x());
  box.top -= pixelsToTwips(screen.y());
  box = clampReaderBox(box, pixelsToTwips(screen.width()), pixelsToTwips(screen.height()));
  resize(twipsToPixels(box.width), twipsToPixels(box.height));
  move(screen.x() + twipsToPixels(box.left), screen.y() + twipsToPixels(box.top));
}

// Takes over the book's files and folders first, so that the end step and the resize handler
// already see book mode when the window changes size or the program ends.
void Form7::OpenBook(const BookHandOver &book) {
  List1 = sortedBookFiles(book.files);
  extracted_ = book.extracted;
  bookFolder_ = book.folder;
  newFolders_ = book.newFolders;
  archivePath_ = book.archivePath;
  // Ending the program while the book is open still deletes its files.
  endStep_ = platform::addProgramEndStep([this] { deleteExtracted(); });
  // The view is told of the book's files before showPage gives it the first source.
  WebBrowser1->allowBookFiles(List1);
  // Geometry has a block of its own, so an error there does not keep the pages from opening.
  platform::ignoringErrors([&] { applyGeometry(book); });
  platform::ignoringErrors([&] {
    List2 = bookPages(List1);
    Label2->setText("Page 1 of " + QString::number(List2.size()));
    Label2->adjustSize();
    platform::showInFront(this);
    // The first page that can be shown.
    showPage(0, 1);
    // Taken from the view after showPage, since the page shown may be a later one than the first
    // in List2.
    Label1 = WebBrowser1->source().toLocalFile();
  });
}

// List1 is not filled here. In a window without a book, Form_Resize therefore keeps Command1 and
// Command2 visible, and Form_Unload does nothing.
void Form7::OpenSizePreview(const QString &firstPage) {
  platform::ignoringErrors([&] {
    // The page's title replaces the caption once the page is shown.
    setWindowTitle("Move & resize this window as you wish it to appear when opening it.");
    WebBrowser1->allowPageFolders();
    navigate(firstPage);
    Command3[4]->hide();
    Command4->hide();
    // The hint button lies over the rest of the row.
    for (int i = 0; i < 4; ++i) Command3[i]->hide();
    // With no pages in List2 the counter would read "Page 1 of 0".
    Label2->hide();
    Command1->raise();
    Command2->raise();
    platform::showInFront(this);
  });
}

// An empty path fails silently, a refused one with its message. True means that the source was
// handed to the view; the page number follows from the view's signal.
bool Form7::navigate(const QString &path) {
  if (path.isEmpty()) return false;
  if (const QString refused = pageRefusal(path); !refused.isEmpty()) {
    platform::showMessage(refused);
    return false;
  }
  WebBrowser1->setSource(QUrl::fromLocalFile(path));
  return true;
}

// With step 0 a single page is tried. With step -1 from page 4, a refusal leads on to 3, then 2,
// until one is shown or the list runs out, and each refusal is told to the user. A page outside
// the list does nothing.
void Form7::showPage(int page, int step) {
  for (; page >= 0 && page < List2.size(); page += step)
    if (navigate(List2[page]) || step == 0) return;
}

// Label3 follows the source here and not in showPage, so links and Back keep it right as well. It
// counts from 0: a value of 2 among 5 pages reads "Page 3 of 5". A source that is not in List2
// leaves the number as it was.
void Form7::WebBrowser1_NavigateComplete2(const QUrl &url) {
  const int i = url.isLocalFile() ? pageIndexOf(List2, platform::GetShortPath(url.toLocalFile())) : -1;
  if (i >= 0) Label3 = i;
  Label2->setText("Page " + QString::number(Label3 + 1) + " of " + QString::number(List2.size()));
  Label2->adjustSize();
}

void Form7::WebBrowser1_TitleChange(const QString &title) { setWindowTitle(title); }

void Form7::WebBrowser1_LinkClicked(const QUrl &link) {
  platform::ignoringErrors([&] {
    // The plan depends on the page shown now, the book's files and its pages. An action other than
    // the three handled below does nothing.
    const LinkPlan plan = readerLinkPlan(link, WebBrowser1->source(), List1, List2);
    if (plan.action == LinkAction::ShowPage) {
      if (const QString refused = pageRefusal(plan.target.toLocalFile()); !refused.isEmpty())
        platform::showMessage(refused);
      else WebBrowser1->setSource(plan.target);
    } else if (plan.action == LinkAction::OpenBookFile) {
      openBookFile(plan.target.toLocalFile());
    } else if (plan.action == LinkAction::OpenOutside) {
      platform::launcher().openDocument(plan.target.toString(), rt().WorkDir);
    }
  });
}

// Hands the file to the same dialogue as an archive entry. With the book in "/tmp/b", the file
// "/tmp/b/Pics/A.TXT" gets the row name "pics/a.txt", while the extracted path keeps its real
// case.
void Form7::openBookFile(const QString &path) {
  EntryToOpen e;
  // As the book's row names it: its name below the book's folder, in lower case.
  e.rowName = QDir(bookFolder_).relativeFilePath(path).toLower();
  e.extracted = path;
  e.workDir = bookFolder_;
  e.archivePath = archivePath_;
  e.programDir = rt().ProgramDir;
  // Leaving through the dialogue closes the reader, and Form_Unload then deletes the extracted
  // files.
  e.repackAndExit = [this] { close_(); };
  OpenSelectedEntry(e);
}

void Form7::Command3_Click(int index) {
  platform::ignoringErrors([&] {
    // Back follows the view's history of visited pages, while the other buttons follow the order
    // of List2.
    if (index == 0) {
      WebBrowser1->backward();
      return;
    }
    // Past a page that cannot be shown, on in the same direction.
    showPage(pageButtonTarget(index, Label3, pageCount()), index == 2 || index == 4 ? -1 : 1);
  });
}

void Form7::Command4_Click() {
  platform::ignoringErrors([&] {
    QWidget *area = centralWidget();
    const int frameW = twipsToPixels(Frame1Width), frameH = twipsToPixels(Frame1Height);
    // A window too small for the frame grows to hold it.
    const int room = twipsToPixels(PanelMargin);
    // Growth is worked out in pixels for each direction. A frame 450 wide with a room of 6 in an
    // area 400 wide grows the window by 56; an area already wide enough adds 0.
    const int growW = area->width() < frameW ? frameW + room - area->width() : 0;
    const int growH = area->height() < frameH ? frameH + room - area->height() : 0;
    if (growW > 0 || growH > 0) resize(width() + growW, height() + growH);
    // The area is measured again after the resize, so the panel covers the grown window and the
    // frame is centred in it.
    Frame2->setGeometry(0, 0, area->width(), area->height());
    Frame1->move((area->width() - frameW) / 2, (area->height() - frameH) / 2);
    List4->clear();
    List3->clear();
    // Hiding the list uncovers the "Please wait" label while the titles are read.
    List3->hide();
    Frame2->show();
    Frame2->raise();
    // Painted at once, because the loop below keeps the event loop from drawing the panel until it
    // is done.
    Frame2->repaint();
    // Both lists get one row per page in the order of List2. List4_Click relies on this when it
    // uses the row as the page number.
    for (const QString &page : List2) {
      List4->addItem(QFileInfo(page).fileName());
      List3->addItem("  " + readPageTitle(page));
    }
    List3->show();
  });
}

// Only the clicked page is tried. If it is refused, the panel still closes and the earlier page
// stays.
void Form7::List4_Click(int row) {
  platform::ignoringErrors([&] {
    showPage(row);
    Frame2->hide();
  });
}

void Form7::List3_Click(int row) { List4_Click(row); }

void Form7::Command5_Click() { Frame2->hide(); }

void Form7::Command1_Click() { close_(); }

void Form7::Command2_Click() { close_(); }

void Form7::ope_Click() {
  platform::showMessage(
      "To open another HTX book close this window and select another file from the programs main window.");
}

void Form7::pnt_Click() {
  platform::ignoringErrors([&] {
    WebBrowser1->setFocus();
    QPrinter printer(QPrinter::HighResolution);
    // Nothing is printed unless the print dialog is accepted.
    if (platform::dialogs().print(printer)) printPage(printer);
  });
}

void Form7::printPage(QPrinter &printer) { WebBrowser1->print(&printer); }

void Form7::wxd_Click() { close_(); }

void Form7::cpmnu_Click(int index) {
  platform::ignoringErrors([&] {
    if (index == 1) WebBrowser1->copy();
    if (index == 3) WebBrowser1->selectAll();
  });
}

// Items 1 to 4 have the same numbers as the page buttons, so they pass straight through; 6 opens
// the Contents panel.
void Form7::pgmnu_Click(int index) {
  if (index >= 1 && index <= 4) Command3_Click(index);
  if (index == 6) Command4_Click();
}

void Form7::sch_Click(int) {
  platform::ignoringErrors([&] {
    WebBrowser1->setFocus();
    const auto text = platform::askInput("Find what:", "Find", lastFind_);
    // Cancelling or leaving the text empty ends here, so the last search text is kept for the next
    // time.
    if (!text || text->isEmpty()) return;
    lastFind_ = *text;
    // The search starts at the cursor and selects what it finds, so repeating it moves on to the
    // next match.
    if (WebBrowser1->find(*text)) return;
    // Not found below the cursor: once more from the top.
    QTextCursor start = WebBrowser1->textCursor();
    // If the second search fails too, the cursor stays at the top of the page.
    start.movePosition(QTextCursor::Start);
    WebBrowser1->setTextCursor(start);
    if (!WebBrowser1->find(*text)) platform::showMessage("Cannot find \"" + *text + "\"", "Find");
  });
}

// The Close buttons, the Exit item, the entry dialogue's way out and closeEvent all come here, so
// the unload step is started from one place.
void Form7::close_() {
  platform::oneWindow<Form7>().close(this, closing_, [this] { Form_Unload(); });
}

void Form7::closeEvent(QCloseEvent *event) {
  event->accept();
  close_();
}

// Called on unload and at the program's end. The files go before the folders, since a folder is
// removed only when empty, and the cleared list keeps a second call from naming the same extracted
// files again.
void Form7::deleteExtracted() {
  platform::ignoringErrors([&] {
    for (const QString &f : readerFilesToDelete(List1, extracted_, {bookFolder_})) QFile::remove(f);
    extracted_.clear();
    removeNewFolders(newFolders_);
  });
}

void Form7::Form_Unload() {
  // The size preview extracted nothing and leaves the main window alone.
  if (List1.isEmpty()) return;
  deleteExtracted();
  // Kept apart from the deletion, so an error there does not keep the main window from coming
  // back.
  platform::ignoringErrors([] {
    shell::ResetMainOptions();
    shell::HideOptionsLabel();
    shell::ShowMainWindow();
  });
}

void OpenBookInReader(const BookHandOver &book) { Form7::instance()->OpenBook(book); }

// The result is true even when the page itself was refused, because OpenSizePreview reports
// nothing back.
bool PreviewReaderSize(const QString &firstPage) {
  Form7::instance()->OpenSizePreview(firstPage);
  return true;
}

} // namespace archive
