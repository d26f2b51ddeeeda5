#include "shell/cmdg.h"

#include "archive/create_wizard.h"
#include "archive/zip_layer.h"
#include "codec/extension_chooser.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/launcher.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "platform/viewer_calls.h"
#include "shell/procedures.h"
#include "shell/startup.h"
#include "shell/swit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStorageInfo>
#include <exception>

namespace shell {

namespace {

constexpr char NoFileSelected[] =
    "  No file was selected, if you do not wish to select a file, click on the Cancel button.";
constexpr char NoProgramSelected[] = "You did not select a program name.";

using platform::placeTwips;

int px(int twips) { return platform::twipsToPixels(twips); }

// Without auto-fill a child widget lets its parent's background show through, and the palette
// colour would have no effect.
void paintBackground(QWidget *w, std::uint32_t colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, platform::colorFromBgr(colour));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// The words on the tabs.
QPixmap tabPicture(int widthTwips, const QList<QPair<int, QString>> &tabs) {
  // Each pair is a tab's left edge in twips and its text. The pairs must run from left to right,
  // because a tab ends where the next one begins and the last ends at the picture's edge: 0 and
  // 2475 in a width of 5610 give tabs 0 to 2475 and 2475 to 5610.
  QPixmap pm(px(widthTwips), px(465));
  pm.fill(platform::colorFromBgr(0x00E0E0E0));
  QPainter p(&pm);
  p.setPen(Qt::black);
  for (qsizetype i = 0; i < tabs.size(); ++i) {
    const int left = px(tabs[i].first);
    const int right = i + 1 < tabs.size() ? px(tabs[i + 1].first) : pm.width();
    // One pixel is taken off both sizes because drawRect paints its right and bottom lines just
    // outside the rectangle's width and height.
    const QRect r(left, 0, right - left - 1, pm.height() - 1);
    p.fillRect(r.adjusted(1, 1, 0, 0), platform::colorFromBgr(0x0080C0FF));
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter, tabs[i].second);
  }
  return pm;
}

// Set by OpenChooser and cleared by CloseChooser, or by the destructor if the window goes another
// way.
cmdg *loaded = nullptr;

} // namespace

// The base handler is not called, since it would ignore the press; keeping the event accepted is
// what makes Qt send the matching release to this label.
void PressLabel::mousePressEvent(QMouseEvent *e) {
  if (onPress) onPress(platform::pixelsToTwips(int(e->position().x())));
}

void PressLabel::mouseReleaseEvent(QMouseEvent *) {
  if (onRelease) onRelease();
}

cmdg::cmdg(QWidget *parent) : QWidget(parent) {
  setFixedSize(px(7320), px(5760));
  paintBackground(this, 0x00E0E0E0);

  // Recent folders lie on the window, under the file panel.
  List9 = new QListWidget(this);
  placeTwips(List9, 120, 600, 4560, 3600);
  Label5 = new QLabel("Click on a directory on the list to change it instantly", this);
  Label5->setWordWrap(true);
  placeTwips(Label5, 120, 4260, 4560, 450);
  Option3 = new QRadioButton("Clear recent directories list", this);
  placeTwips(Option3, 120, 4740, 3000, 315);
  Option3->setEnabled(false);
  Command11 = new QPushButton("Cancel", this);
  placeTwips(Command11, 6000, 5220, 1095, 375);

  Image1 = new PressLabel(this);
  placeTwips(Image1, 0, 0, 5610, 465);
  Image1->setPixmap(tabPicture(5610, {{0, "Files and folders"}, {2475, "Merge multi-part files"}}));
  Image1->hide();
  Image2 = new PressLabel(this);
  placeTwips(Image2, 5580, 0, 1725, 465);
  Image2->setPixmap(tabPicture(1725, {{0, "Recent folders"}}));
  Image2->hide();

  Picture2 = new QWidget(this);
  placeTwips(Picture2, 10, 470, 7300, 5280);
  paintBackground(Picture2, 0x00E0E0E0);

  Dir1 = new platform::DirListBox(Picture2);
  placeTwips(Dir1, 120, 120, 2295, 2055);
  Drive1 = new platform::DriveListBox(Picture2);
  placeTwips(Drive1, 120, 4800, 2295, 315);
  List2Caption = new QLabel("Files chosens thus far", Picture2);
  placeTwips(List2Caption, 120, 2240, 2295, 240);
  List2 = new QListWidget(Picture2);
  placeTwips(List2, 120, 2480, 2295, 2180);
  File1 = new QListWidget(Picture2);
  placeTwips(File1, 2520, 120, 2175, 4545);
  File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List1 = new QListWidget(Picture2);
  placeTwips(List1, 2520, 120, 2175, 3960);
  List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List1->hide();
  Command1 = new QPushButton("Select", Picture2);
  placeTwips(Command1, 4800, 4740, 1095, 375);
  Command2 = new QPushButton("Cancel", Picture2);
  placeTwips(Command2, 6000, 4740, 1095, 375);

  // Pattern options, reachable only while the favourites panel is hidden.
  Option1 = new QRadioButton("Show only HTML files", Picture2);
  placeTwips(Option1, 4800, 120, 2295, 240); // ends where Option2 begins
  Option1->setChecked(true);
  Option2 = new QRadioButton("Show all files in directory", Picture2);
  placeTwips(Option2, 4800, 360, 2295, 255);

  Picture1 = new QWidget(Picture2);
  placeTwips(Picture1, 4800, 60, 2295, 4575);
  paintBackground(Picture1, 0x00E0E0E0);
  Picture1Title = new QLabel("Short cuts to the most common favorite download directories", Picture1);
  Picture1Title->setWordWrap(true);
  placeTwips(Picture1Title, 60, 60, 2175, 660);
  List5 = new QListWidget(Picture1);
  placeTwips(List5, 60, 720, 2175, 3300);
  List6 = new QListWidget(Picture1);
  List6->hide();
  Label3 = new PressLabel("Add a new favorite directory", Picture1);
  placeTwips(Label3, 60, 4140, 2175, 420);
  Label3->setWordWrap(true);
  QFont linkFont = Label3->font();
  linkFont.setUnderline(true);
  Label3->setFont(linkFont);
  Label3->setCursor(Qt::PointingHandCursor);

  buildLinkHuntArea();
  Picture1->raise(); // the favourites cover the link hunt until a mode hides them
  buildMergePanel();

  Line1 = new QFrame(this);
  Line1->setFrameShape(QFrame::HLine);
  placeTwips(Line1, 0, 450, 7320, 30);
  Line2 = new QFrame(this);
  Line2->setFrameShape(QFrame::VLine);
  placeTwips(Line2, 2460, 0, 30, 465);
  Line6 = new QFrame(this);
  Line6->setFrameShape(QFrame::VLine);
  placeTwips(Line6, 5565, 0, 30, 465);
  for (QFrame *line : {Line1, Line2, Line6}) line->hide();
  QFont small = Option1->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  Option1->setFont(small);
  Option2->setFont(small);

  // Wiring.
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
  connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(Dir1, &platform::DirListBox::Change, this, [this] { Dir1_Change(); });
  File1->viewport()->installEventFilter(this);
  for (QListWidget *list : {File1, List1})
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
      QMetaObject::invokeMethod(
          this, [this] { Command1_Click(); }, Qt::QueuedConnection);
    });
  connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
  connect(List5, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { List5_Click(List5->row(item)); });
  connect(List9, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { List9_Click(List9->row(item)); });
  connect(Option3, &QRadioButton::clicked, this, [this] { Option3_Click(); });
  Label3->onPress = [this](int) { Label3_MouseDown(); };
  Label3->onRelease = [this] { Label3_MouseUp(); };
  Image1->onPress = [this](int x) { Image1_MouseDown(x); };
  Image2->onRelease = [this] { Image2_Click(); };
}

cmdg::~cmdg() {
  // CloseChooser has normally cleared the pointer already, and it may by now belong to a newer
  // chooser, hence the comparison.
  if (loaded == this) loaded = nullptr;
}

QString cmdg::caption() const { return caption_; }

void cmdg::setCaption(const QString &mode) {
  // The mode is kept twice: job() reads caption_, while code without access to the window can read
  // ChooserMode. Change it only through this method, so that the two agree.
  caption_ = mode;
  platform::rt().ChooserMode = mode;
  setWindowTitle(mode);
}

void cmdg::Form_Load() {
  Picture3->move(0, 0);
  if (platform::rt().Edition == platform::Pellory) Command10->hide(); // no yEnc in this edition
  Picture2->move(px(10), px(470));
  // From here on errors are ignored: a failing step is skipped.
  using platform::ignoringErrors;
  ignoringErrors([] { platform::rt().LogonUserName = GetLogonUserName(); });
  ignoringErrors([this] { ReadFavoriteFolders(*this); });
  ignoringErrors([this] { setDirPath(QDir::currentPath()); });
  ignoringErrors([this] {
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
      // The available area leaves out task bars and docks, so the window is centred in the space
      // that can really be used.
      const QRect area = screen->availableGeometry();
      move(area.center() - QPoint(width() / 2, height() / 2));
    }
  });
}

// Signals are blocked because a Change from Drive1 would run Drive1_Change, which would move Dir1
// from the current folder to the drive's own path.
void cmdg::syncDriveToDir() {
  const QSignalBlocker block(Drive1);
  Drive1->setDrive(dirPath());
}

// Both lists get the same rows, so a mode can show either one. Clearing also drops the selection;
// a caller that wants it kept must restore it with selectFiles.
void cmdg::fillFileLists(const QStringList &names) {
  File1->clear();
  File1->addItems(names);
  List1->clear();
  List1->addItems(names);
}

void cmdg::refreshFiles() { fillFileLists(listMatchingFiles(dirPath(), pattern_)); }

void cmdg::setFilePattern(const QString &pattern) {
  pattern_ = pattern;
  refreshFiles();
}

void cmdg::selectFiles(const QStringList &names) {
  for (QListWidget *list : {File1, List1}) {
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem *item = list->item(i);
      if (!names.contains(item->text())) continue;
      // Select adds the row to the selection; the default command would leave only the last match
      // selected. Names no longer in the list are simply skipped.
      list->setCurrentItem(item, QItemSelectionModel::Select);
    }
  }
}

QString cmdg::currentFileRow() const {
  // In Qt a row can be current without being selected, for instance after a Ctrl+click that
  // deselects it. Such a row counts as no choice, and the Select handlers then show their message.
  const QListWidgetItem *item = File1->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// Brings everything that depends on the folder into step: both file lists, the merge panel's
// folder, the shared prefix and the drive box. The Select handlers join file names to that prefix,
// so it must always match the rows on view.
void cmdg::Dir1_Change() {
  refreshFiles();
  Dir2->setPath(dirPath());
  platform::rt().ChooserDirPrefix = chooserDirPrefix(dirPath());
  syncDriveToDir();
}

void cmdg::Drive1_Change() {
  // When the drive cannot be opened, Dir1 stays where it was and the drive box is set back to
  // match it.
  if (!setDirPath(Drive1->drive())) syncDriveToDir();
}

void cmdg::File1_MouseDown() {
  // Only the two open modes re-read the folder on a press; the other modes keep their rows as they
  // are.
  const ChooserJob j = job();
  if (j != ChooserJob::OpenArchive && j != ChooserJob::OpenAny) return;
  // Re-read from disk and keep the rows the user had chosen, by name.
  QStringList chosen;
  for (const QListWidgetItem *item : File1->selectedItems()) chosen << item->text();
  const QString current = currentFileRow();
  if (!current.isEmpty()) {
    chosen.removeAll(current);
    chosen << current;
  }
  // The press goes on to pick the row under the pointer, so the list keeps its scroll position.
  const int top = File1->verticalScrollBar()->value();
  refreshFiles();
  selectFiles(chosen);
  // Lays the rows out now. Refilling the list resets the scroll range, and setValue would cut the
  // old position down to whatever range is in force.
  File1->doItemsLayout();
  File1->verticalScrollBar()->setValue(top);
}

bool cmdg::eventFilter(QObject *watched, QEvent *event) {
  // The press is only observed: the base filter's result lets it go on to the list. The second
  // press of a double click arrives as a different event type, so it does not refill the list
  // under the pointer.
  if (watched == File1->viewport() && event->type() == QEvent::MouseButtonPress) File1_MouseDown();
  return QWidget::eventFilter(watched, event);
}

void cmdg::Option1_Click() { setFilePattern("*.htm;*.html"); }
void cmdg::Option2_Click() { setFilePattern("*.* "); }

void cmdg::List5_Click(int row) {
  // Errors are ignored: a folder that has gone leaves the view as it is.
  platform::ignoringErrors([this, row] {
    // List5 and List6 match row for row, so the clicked name's row finds its path. A row without a
    // path gives a null item and nothing happens.
    if (const QListWidgetItem *folder = List6->item(row)) setDirPath(folder->text());
  });
}

void cmdg::Label3_MouseDown() {
  QPalette pal = Label3->palette();
  pal.setColor(QPalette::WindowText, platform::colorFromBgr(0x00FFFFFF));
  Label3->setPalette(pal);
}

void cmdg::Label3_MouseUp() {
  QPalette pal = Label3->palette();
  // The colour goes back to black before the dialog opens, so the link is not left white behind
  // it.
  pal.setColor(QPalette::WindowText, platform::colorFromBgr(0x00000000));
  Label3->setPalette(pal);
  codec::OpenFolderLinkDialog();
}

void cmdg::Image1_MouseDown(int xTwips) {
  // The recent folders lie beneath the file panel, so showing the panel is what covers them again.
  // The merge panel is a separate layer on top: a press at 2475 shows it, one at 2474 hides it.
  Picture2->show();
  switch (tabStripPress(xTwips)) {
  case MergePanelChange::Hide: Picture3->hide(); break;
  case MergePanelChange::Show:
    Picture3->show();
    Picture3->raise(); // above the tall folder tree
    break;
  case MergePanelChange::Keep: break;
  }
}

void cmdg::Image2_Click() { ShowRecentFolders(*this); }

void cmdg::Command11_Click() { CloseChooser(); }

// Flags only switch things on: a false flag or an empty pattern leaves the window as it is,
// including what an earlier mode set up while the same chooser stayed loaded.
void cmdg::applySetup(const ChooserSetup &setup) {
  using Start = ChooserSetup::Start;
  switch (setup.start) {
  case Start::NewArchivesDir: setDirPath(platform::rt().NewArchivesDir); break;
  // The root is that of the volume holding the current folder, so on a mounted disk it is the
  // mount point and not "/".
  case Start::DriveRoot: setDirPath(QStorageInfo(dirPath()).rootPath()); break;
  case Start::Unchanged: break;
  }
  if (!setup.pattern.isEmpty()) setFilePattern(setup.pattern);
  if (setup.tallTree) {
    // 4545 is File1's height. From its top at 120 the tree now reaches 4765, just above Drive1 at
    // 4800, and so covers List2 and its caption. Those were created later and would lie on top
    // without the raise.
    Dir1->resize(Dir1->width(), px(4545 + 100));
    Dir1->raise();
  }
  if (setup.tabs) {
    Image1->show();
    Image2->show();
    Line1->show();
    Line2->show();
    if (setup.line6) Line6->show();
    paintBackground(Picture2, 0x0080C0FF);
    paintBackground(Picture1, 0x0080C0FF);
  }
  if (setup.showList1) {
    List1->show();
    List1->raise();
    File1->hide();
  }
  // Uncovers the two pattern options and the link hunt, which lie under the favourites.
  if (setup.hideFavorites) Picture1->hide();
  if (setup.refreshFile1) refreshFiles();
}

void cmdg::showMissingFile() { platform::showMessage(NoFileSelected); }

void cmdg::Command1_Click() {
  try {
    // These two steps run on every Select, whatever the mode and even if no file turns out to be
    // chosen. A caption that matches no mode does nothing more.
    ClearLinkHuntLists();
    savthisdir(dirPath());
    const ChooserJob j = job();
    if (isOpenJob(j)) selectOpenMode(j);
    else if (j == ChooserJob::Antivirus) selectAntivirus();
    else if (isCopyJob(j)) selectCopy();
    else if (j == ChooserJob::AddToArchive) selectAddToArchive();
    else if (isEncodeJob(j)) selectEncode(j);
  } catch (const platform::ProgramEnded &) {
    // Passed on before the general handlers can see it, so that ending the program is not reported
    // as a failed action.
    throw;
  } catch (const std::exception &e) {
    platform::showMessage(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    platform::showMessage("The chosen action could not be completed.");
  }
}

void cmdg::selectOpenMode(ChooserJob) {
  const QString name = currentFileRow();
  if (name.isEmpty()) {
    showMissingFile();
    return;
  }
  const QString prefix = platform::rt().ChooserDirPrefix;
  // Set before the branch, so that both ways of opening the file leave the same current folder and
  // name behind.
  platform::rt().CurrentFileDir = dirPath();
  platform::rt().CurrentFileName = name;
  if (isPicsFileName(name)) {
    hide();
    // Only the program's own scratch folder is emptied, never the folder shown.
    emptyTempFolder(platform::rt().TempDir, pattern_);
    viewer::OpenPicsFile(prefix + name);
    CloseChooser();
    return;
  }
  // A password entered for an earlier archive must not be tried on the new file.
  platform::rt().ArchivePassword.clear();
  swit::instance()->SetCurrentFile(prefix, name);
  CloseChooser();
}

void cmdg::selectAntivirus() {
  const QString name = currentFileRow();
  if (name.isEmpty()) {
    platform::showMessage(NoProgramSelected);
    return;
  }
  const QString program = platform::rt().ChooserDirPrefix + name;
  // A failed save is reported but does not stop the scan: the chosen program is still started this
  // time.
  if (!writeAntivirusSetting(platform::rt().ProgramDir, program))
    platform::showMessage("The choice of anti-virus program could not be saved in " +
                          QDir(platform::rt().ProgramDir).filePath("antivir.dat") + ".");
  // The decoded-files panel asks for its selected file; otherwise the current file is scanned.
  const QString target = platform::rt().AntivirusScanPath.isEmpty()
                             ? platform::joinPath(platform::rt().CurrentFileDir, platform::rt().CurrentFileName)
                             : platform::rt().AntivirusScanPath;
  // The requested path serves for one scan only; left in place, it would override the current file
  // next time.
  platform::rt().AntivirusScanPath.clear();
  const QString shortPath = platform::GetShortPath(target);
  QStringList arguments;
  // With no usable path the program starts without arguments instead of getting an empty one.
  if (!shortPath.isEmpty()) arguments << shortPath;
  if (!platform::launcher().startProgram(program, arguments))
    platform::showMessage("The anti-virus program " + program + " could not be started.");
  CloseChooser();
}

void cmdg::selectCopy() {
  QStringList selected;
  // The rows are walked from top to bottom because selectedItems() promises no order, and
  // planCopySelect's result depends on which selected row comes last.
  for (int i = 0; i < List1->count(); ++i)
    if (List1->item(i)->isSelected()) selected << List1->item(i)->text();
  QStringList chosen;
  // List2 holds bare names, so a.htm from a second folder counts as already chosen.
  for (int i = 0; i < List2->count(); ++i) chosen << List2->item(i)->text();

  const CopyPlan plan = planCopySelect(selected, chosen);
  swit *main = swit::instance();
  const QString prefix = platform::rt().ChooserDirPrefix;
  for (const QString &name : plan.toAdd) {
    main->AddFileToCompressList(name, prefix + name);
    List2->addItem(name);
    ScanPageForValidLinks(prefix + name);
  }
  if (plan.updateWizard) {
    // Counted after the loop, so it is the total over all Selects: one new file on top of two
    // earlier ones gives "3 files".
    const int count = main->FilesToCompress.count();
    main->SetCreateWizardStep(archive::StepFourReadyText);
    main->Label12->setText(QString::number(count) + " files");
    Command2->setText("Done");
    if (plan.confirmOne) platform::showMessage(copyConfirmText(count));
  }
  // The chooser stays open for more files, and rows left selected would count again at the next
  // Select.
  List1->clearSelection();
}

void cmdg::selectAddToArchive() {
  archive::AddChosenFilesToZip();
  ziconize();
}

void cmdg::selectEncode(ChooserJob j) {
  const QString name = currentFileRow();
  if (name.isEmpty()) {
    showMissingFile();
    return;
  }
  const QString path = platform::rt().ChooserDirPrefix + name;
  switch (j) {
  case ChooserJob::EncodeUue:
    platform::rt().ChooserEncodingKind = 1;
    encod(path);
    break;
  case ChooserJob::EncodeMime:
    platform::rt().ChooserEncodingKind = 2;
    encod(path);
    break;
  case ChooserJob::EncodeXxe:
    platform::rt().ChooserEncodingKind = 4;
    encod(path);
    break;
  case ChooserJob::EncodeYenc: yencod(path); break;
  default: break;
  }
}

void cmdg::Command2_Click() {
  // Read before anything closes. In the copy modes the button means "Done", and the focus moves on
  // to the main window's Command1.
  const bool copy = isCopyJob(job());
  platform::ignoringErrors([copy] { ReturnToMainWindow(copy); });
  CloseChooser();
}

void cmdg::closeEvent(QCloseEvent *event) {
  event->accept();
  // False when CloseChooser has already let go of this window, so a late close event cannot close
  // a newer chooser.
  if (loaded == this) CloseChooser();
}

cmdg *LoadedChooser() { return loaded; }

void OpenChooser(const QString &mode) {
  if (!loaded) {
    loaded = new cmdg;
    loaded->setAttribute(Qt::WA_DeleteOnClose, false);
    loaded->Form_Load();
  }
  loaded->setCaption(mode);
  loaded->applySetup(chooserSetup(chooserJob(mode), platform::rt().Edition));
  platform::showInFront(loaded);
}

ChooserSelection GetChooserSelection() {
  ChooserSelection selection;
  // The prefix is filled in even when no chooser is loaded; the names are then empty. A full path
  // is the prefix followed by a name.
  selection.dirPrefix = platform::rt().ChooserDirPrefix;
  if (!loaded) return selection;
  // The two lists hold the same rows but separate selections, so reading the hidden one would miss
  // what the user picked.
  const QListWidget *list = selectsFromList1(loaded->job()) ? loaded->List1 : loaded->File1;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) selection.names << list->item(i)->text();
  return selection;
}

void CloseChooser() {
  cmdg *w = loaded;
  if (!w) return;
  // Cleared first, so that a nested call returns at once and an OpenChooser before the deletion
  // builds a new window instead of reviving this one.
  loaded = nullptr;
  w->hide();
  // Deleted once the handler that closed it has returned.
  w->deleteLater();
}

void ReturnToMainWindow(bool focusNext) {
  swit *main = swit::instance();
  // Errors are ignored: a failing step is skipped.
  platform::ignoringErrors([main] { main->ClearOptionSelection(); });
  // Kept apart from the step above, so that a failure there cannot stop the main window from
  // appearing.
  platform::ignoringErrors([main, focusNext] {
    main->ShowMainWindow();
    if (!focusNext) return;
    platform::setDefaultButton(main->Command1);
    main->Command1->setFocus();
  });
}

} // namespace shell
