/*
 * Builds the association editor window and turns what it collects into a written file association.
 * The window has two layers: boxes for program, icon and file type, and a picker frame that covers
 * them while a Browse is in progress. Command1_Click sets the picker's caption and pattern, and
 * Command2_Click reads that caption back to decide which box receives the picked file.
 * Command4_Click then checks the boxes, asks, and calls Associate, which hands the values to
 * platform::writeAssociation and reports a failure itself. The two Open functions at the end reach
 * the window through regd::instance, so they share one editor and its boxes.
 */
#include "shell/regd.h"

#include "platform/dialogs.h"
#include "platform/file_association.h"
#include "platform/one_window.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "shell/artwork.h"
#include "shell/chooser_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace shell {

namespace {

using platform::placeTwips;

void fillBackground(QWidget *w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, platform::colorFromBgr(0x00E0E0E0));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QLabel *caption(QWidget *parent, const QString &text, int left, int top, int width, int height) {
  auto *l = new QLabel(text, parent);
  l->setWordWrap(true);
  placeTwips(l, left, top, width, height);
  return l;
}

// Shorthand for the placed-widget helper; its arguments run as in caption: parent, text, left,
// top, width, height in twips.
constexpr auto *button = &platform::placedTwips<QPushButton>;

// These prompts double as the picker's state. Command2_Click compares Label2 with the first two
// and treats other text as the file-type case, so Label2 must be set from these constants and not
// from a reworded copy.
constexpr char ChooseProgram[] = "Choose a program";
constexpr char ChooseIcon[] = "Choose an icon";
constexpr char ChooseType[] = "Select a file type";

constexpr char AboutTheEditor[] =
    "    This program comes with a little editor to set up programs as the default programs for certain types "
    "of files. This program sets itself up when installing it as the default program for .zip, .htx, .mim, "
    ".mme, .uue, .xxe, .hqz, .yenc, and .ync files. If you would like to add different types or have other "
    "programs become the defaults for one of these types, you can do so using this editor feature. You can also "
    "change the icon shown for those types of files in an Explorer/My Computer window, or change other programs "
    "to become defaults for other types of files with it as well, such as using it to set Wordpad.exe instead "
    "of Notepad.exe for being the default program to use for .txt files, and so on.";

// The program's own icon as a picture file in the program folder, for its desktop entry.
QString ownIconFile() {
  // The picture is drawn and saved when no such file exists yet; later calls reuse it. The second
  // check covers a save that failed: the caller then gets an empty string instead of the path of a
  // file that is not there.
  const QString path = platform::rt().ProgramDir + "/kestrun.png";
  if (!QFileInfo(path).isFile()) artwork::programIcon(QSize(64, 64)).save(path, "PNG");
  return QFileInfo(path).isFile() ? path : QString();
}

// Canonical paths resolve symbolic links and "..", so a link to the running binary also counts as
// this program. A path that does not exist has an empty canonical form and does not match.
bool isThisProgram(const QString &path) {
  return QFileInfo(path).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

} // namespace

regd *regd::instance() {
  return platform::oneWindow<regd>().instance([](regd *w) { w->Form_Load(); });
}

// Creates nothing, unlike instance(), so Associate can ask whether an editor exists without
// bringing one up.
regd *regd::loaded() { return platform::oneWindow<regd>().loaded(); }

void regd::unload() { platform::oneWindow<regd>().unload(); }

regd::regd(QWidget *parent) : QWidget(parent) {
  setObjectName("regd");
  setWindowTitle("Simple Registry Defaults Editor");
  // Children are placed at absolute positions without a layout, so the size is fixed; a resized
  // window would not move them.
  setFixedSize(platform::twipsToPixels(6765), platform::twipsToPixels(3120));
  fillBackground(this);
  QFont f = font();
  f.setPointSizeF(8.25);
  f.setStretch(90);
  setFont(f);

  Label1[0] = caption(this, "Name of program to set in registry to set as default for certain types of files:", 120, 60,
                      6525, 255);
  Text1 = new QLineEdit(this);
  placeTwips(Text1, 120, 330, 5280, 315);
  Command1[0] = button(this, "Browse", 5520, 330, 1095, 315);
  Label1[1] = caption(this, "Name of icon to show for files types to be opened with program mentioned above", 120, 720,
                      6525, 255);
  Text2 = new QLineEdit(this);
  placeTwips(Text2, 120, 990, 5280, 315);
  Command1[1] = button(this, "Browse", 5520, 990, 1095, 315);
  Label1[2] = caption(this, "Note: leave blank if you wish to use the programs own icon", 120, 1320, 6525, 255);
  Label1[3] =
      caption(this, "Type of files to open into the program above by double clicking on them", 120, 1650, 6525, 255);
  Text3 = new QLineEdit(this);
  placeTwips(Text3, 120, 1920, 1200, 435);
  QFont large = f;
  large.setPointSizeF(12);
  Text3->setFont(large);
  Label1[4] = caption(this,
                      "Type the extension on the left or browse to find a file of the type you wish to set to the "
                      "program above to automatically open with them with",
                      1440, 1920, 3960, 645);
  Command1[2] = button(this, "Browse", 5520, 1920, 1095, 315);
  Command4 = button(this, "Set into registry", 1680, 2640, 1935, 375);
  Command5 = button(this, "End", 3840, 2640, 1095, 375);
  // A program or icon path enters through the picker or from code, not by typing. Text3 stays
  // editable, which is why Command4_Click has to validate it.
  for (QLineEdit *t : {Text1, Text2}) t->setReadOnly(true);

  Frame1 = new QFrame(this);
  // The frame needs its own opaque background, or the boxes beneath it would show through the
  // picker.
  fillBackground(Frame1);
  Frame1->setFrameShape(QFrame::Box);
  // Starts 120 twips down and is 3000 high, so it ends at 3120, the window's full height, and
  // covers the boxes and both bottom buttons.
  placeTwips(Frame1, 0, 120, 6765, 3000);
  Label2 = caption(Frame1, QString(), 120, 60, 6000, 255);
  QFont bold = f;
  bold.setBold(true);
  Label2->setFont(bold);
  Dir1 = new platform::DirListBox(Frame1);
  placeTwips(Dir1, 120, 360, 2775, 1935);
  Drive1 = new platform::DriveListBox(Frame1);
  placeTwips(Drive1, 120, 2400, 2775, 315);
  File1 = new QListWidget(Frame1);
  placeTwips(File1, 3000, 360, 3615, 1935);
  Command2 = button(Frame1, "Select", 3000, 2400, 1095, 375);
  Command3 = button(Frame1, "Cancel", 4200, 2400, 1095, 375);
  // Hidden explicitly, because a child that was never hidden would appear together with the
  // window.
  Frame1->hide();

  // The index is captured by value, so each button keeps its own number after the loop has ended.
  for (int i = 0; i < 3; ++i) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Dir1, &platform::DirListBox::Change, this, [this] { Dir1_Change(); });
  connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(File1, &QListWidget::itemDoubleClicked, this, [this] { Command2_Click(); });
}

// Tells the one-window holder to drop its pointer however the window came to be deleted, so that
// loaded() does not return a dead object.
regd::~regd() { platform::oneWindow<regd>().forget(this); }

void regd::Form_Load() {
  placeTwips(Frame1, 0, 120, 6765, 3000);
  for (QLineEdit *t : {Text1, Text2, Text3}) t->clear();
  if (const QScreen *s = QGuiApplication::primaryScreen()) {
    // The screen's own origin is added because it need not be 0. For a window 440 pixels wide on a
    // screen 1920 wide that starts at 0, the left edge is (1920 - 440) / 2 = 740.
    const QRect g = s->geometry();
    move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
  }
  // The folder comes first because the drive box is set from the path that Dir1 then holds.
  Dir1->setPath(QDir::currentPath());
  Drive1->setDrive(Dir1->path());
}

// Refilling drops the selection too, so after a change of folder or pattern Command2_Click asks
// for a file again.
void regd::listFiles() {
  File1->clear();
  File1->addItems(listMatchingFiles(Dir1->path(), pattern_));
}

// The index goes into both arrays unchecked and must be 0 to 2.
void regd::Command1_Click(int index) {
  const char *prompts[3] = {ChooseProgram, ChooseIcon, ChooseType};
  const char *patterns[3] = {"*.exe", "*.ico", "*.*"};
  Label2->setText(prompts[index]);
  // Must be stored before listFiles, which filters by it. The list is rebuilt even if the folder
  // is unchanged, since the previous Browse may have used another pattern.
  pattern_ = patterns[index];
  listFiles();
  Frame1->show();
  Frame1->raise();
}

void regd::Drive1_Change() { Dir1->setPath(Drive1->drive()); }

// Also moves the current folder of the whole process, so relative paths elsewhere follow the
// picker, and a later Form_Load starts from there.
void regd::Dir1_Change() {
  if (!Dir1->path().isEmpty()) QDir::setCurrent(Dir1->path());
  listFiles();
}

void regd::Command2_Click() {
  const QListWidgetItem *row = File1->currentItem();
  // A list can have a current row that is not selected, for instance one that merely has the
  // keyboard focus, so both are tested.
  if (!row || !row->isSelected()) {
    platform::showMessage("You have not selected a file yet.");
    return;
  }
  const QString dir = Dir1->path();
  // The root folder already ends in a slash: "/" gives "/README", while "/home" gives
  // "/home/README".
  const QString path = (dir.endsWith('/') ? dir : dir + '/') + row->text();
  if (Label2->text() == ChooseProgram) Text1->setText(path);
  else if (Label2->text() == ChooseIcon) Text2->setText(path);
  else if (const std::optional<QString> ext = platform::extensionFromFileName(row->text())) Text3->setText(*ext);
  else {
    platform::showMessage("This file does not have an extension (usually 3 letters after a period at the end of a "
                          "file's name. Choose a different file which does have a file type extension at the end of "
                          "its name.");
    return;
  }
  Frame1->hide();
}

void regd::Command3_Click() { Frame1->hide(); }

void regd::Command4_Click() {
  if (Text1->text().isEmpty() || Text3->text().isEmpty()) {
    platform::showMessage("You must fill in the boxes above first.");
    return;
  }
  // Removes a single leading dot and writes the result back, so the box keeps the shortened text
  // even if the type is then refused or the question is answered No. "..txt" becomes ".txt", and
  // the question below shows it as "..txt".
  if (Text3->text().startsWith('.')) Text3->setText(Text3->text().mid(1));
  if (!platform::isValidExtension(Text3->text())) {
    platform::showMessage("The type \"" + Text3->text() +
                          "\" cannot be set: after its dot a file type holds only letters, digits, \"_\", \"+\", "
                          "\"-\" and more dots (as in tar.gz).");
    return;
  }
  const QString question = "Are you sure you wish to open ." + Text3->text() + " files with " + Text1->text() +
                           " when you double click on them?";
  if (!platform::askYesNo(question, "Ok?", true)) return;
  // Success alone is announced here; Associate has already shown its own message when it returns
  // false.
  if (Associate(Text1->text(), Text3->text())) platform::showMessage("This has succeeded", "Yea");
}

void regd::Command5_Click() { close(); }

bool Associate(const QString &apPath, const QString &Ext) {
  // The icon is not a parameter: it is read from the editor if one is loaded. Without an editor,
  // as when called directly, it starts out empty.
  QString icon = regd::loaded() ? regd::instance()->Text2->text() : QString();
  // The fallback picture is for this program alone; another program with no icon is passed on with
  // an empty one.
  if (icon.isEmpty() && isThisProgram(apPath)) icon = ownIconFile();
  const platform::AssociationResult r = platform::writeAssociation(apPath, Ext, icon);
  if (r.ok) return true;
  QString text = "This did not succeed. Check your values and try again";
  text += "\n\nNot written: " + r.failedStep + ".";
  if (!r.written.isEmpty()) text += "\nWritten before it stopped: " + r.written.join(", ") + ".";
  platform::showMessage(text, "Nea");
  return false;
}

void OpenZipAssociation() {
  regd *w = regd::instance();
  platform::ignoringErrors([&] {
    w->Text1->setText(QCoreApplication::applicationFilePath());
    const QFileInfo icon(platform::rt().ProgramDir + "/2zip.ico");
    // A missing or empty icon file leaves the box as it was. If that is blank, Associate supplies
    // the program's own picture.
    if (icon.isFile() && icon.size() > 0) w->Text2->setText(icon.filePath());
    w->Text3->setText("ZIP");
  });
  platform::showInFront(w);
}

void OpenAssociationEditor() {
  // The explanation is shown before the editor is created or brought forward.
  platform::showMessage(AboutTheEditor);
  platform::showInFront(regd::instance());
}

} // namespace shell
