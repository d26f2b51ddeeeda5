// The chooser's merge panel: parts of a multi-part post chosen from one folder and joined into
// "merged.txt", which becomes the current file.
#include "shell/cmdg.h"

#include "codec/multipart_merge.h"
#include "platform/dialogs.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "platform/text_fit.h"
#include "platform/units.h"
#include "platform/viewer_calls.h"
#include "shell/chooser_rules.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using platform::placeTwips;

namespace shell {

namespace {

// The height is fixed at 240 twips, one line of text, so a caption has to be short enough for its
// width.
QLabel *panelCaption(QWidget *parent, const QString &text, int left, int top, int width) {
  auto *l = new QLabel(text, parent);
  placeTwips(l, left, top, width, 240);
  return l;
}

// The button is placed before its text is set, because the wrap width is read back from the placed
// button in pixels, less 12 for the margins.
QPushButton *button(QWidget *parent, const QString &text, int left, int top, int width, int height) {
  auto *b = new QPushButton(parent);
  placeTwips(b, left, top, width, height);
  b->setText(platform::wrapToWidth(text, b->fontMetrics(), b->width() - 12));
  return b;
}

// The hourglass while a merge runs.
struct Hourglass {
  // Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
  // also covers early returns, such as the one after a failed findord().
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// Returns a copy of the row texts in list order, duplicates included. Command10_Click relies on
// the copy, since it rewrites List7 while it still needs the old order.
QStringList rows(const QListWidget *list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// Says what a merge could not do; true when it wrote "merged.txt".
bool reportMerge(const codec::MergeOutcome &outcome, const QString &folder) {
  // An outcome that was not written is the only failure. Unreadable parts bring a warning but
  // still give true, so the caller goes on to make the shorter merged.txt the current file.
  if (!outcome.written) {
    platform::showMessage("merged.txt could not be written in " + folder + ". Nothing was changed.");
    return false;
  }
  if (!outcome.unreadable.isEmpty())
    platform::showMessage(
        "These files could not be read and are missing from merged.txt: " + outcome.unreadable.join(", ") + ".");
  return true;
}

const char *const NotEnoughFiles = "There are not enough files on the list to merge. Add at least two files.";

} // namespace

// Builds the panel as a hidden child of Picture2, so Qt deletes it and its controls along with
// that parent. Positions are in twips relative to Picture3. The file list stays empty here and is
// filled by Dir2_Change().
void cmdg::buildMergePanel() {
  Picture3 = new QWidget(Picture2);
  placeTwips(Picture3, 0, 0, 7300, 5280);
  platform::setBackgroundBgr(Picture3, 0x00E0E0E0);
  Picture3->hide();

  panelCaption(Picture3, "Directories:", 120, 60, 2295);
  Dir2 = new DirListBox(Picture3);
  placeTwips(Dir2, 120, 300, 2295, 1815);
  panelCaption(Picture3, "Drives:", 120, 2160, 2295);
  Drive2 = new DriveListBox(Picture3);
  placeTwips(Drive2, 120, 2400, 2295, 315);
  panelCaption(Picture3, "Files:", 120, 2760, 2295);
  File2 = new QListWidget(Picture3);
  placeTwips(File2, 120, 3000, 2295, 2160);
  File2->setSelectionMode(QAbstractItemView::ExtendedSelection);

  panelCaption(Picture3, "Chosen files:", 2520, 60, 2175);
  List7 = new QListWidget(Picture3);
  placeTwips(List7, 2520, 300, 2175, 3900);
  // Never shown: it holds the yEnc part numbers as text, row for row beside List7. findord() and
  // Command10_Click fill it.
  List8 = new QListWidget(Picture3);
  List8->hide();
  Command7 = button(Picture3, "<- Add file to the above list", 2520, 4320, 2175, 795);

  Command9 = button(Picture3, "Merge and decode chosen files (UUE / MIME)", 4800, 300, 2295, 795);
  Command10 = button(Picture3, "Merge and decode chosen files (yEnc encoded)", 4800, 1200, 2295, 795);
  Command8 = button(Picture3, "Clear list of chosen files     (no file deleting)", 4800, 2100, 2295, 795);
  Command12 = button(Picture3, "Help and explanations for these merge options", 4800, 3000, 2295, 795);
  Command13 = button(Picture3, "Cancel", 6000, 4740, 1095, 375);

  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
  connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
  connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
  connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
  connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
  connect(Dir2, &DirListBox::Change, this, [this] { Dir2_Change(); });
  connect(Drive2, &DriveListBox::Change, this, [this] { Drive2_Change(); });
}

// Gives the folder with a closing slash so that a bare file name can be appended. "/home/x"
// becomes "/home/x/", while the root "/" stays as it is instead of turning into "//".
QString cmdg::mergeFolder() const {
  const QString p = Dir2->path();
  return p.endsWith('/') ? p : p + '/';
}

void cmdg::Command7_Click() {
  if (!File2->currentItem()) {
    platform::showMessage("You must first select a file from the files list on the left. If there is no files in that "
                          "list, change to a directory where the files are you want to merge are located.");
    return;
  }
  // Rows are added in the order of File2, not in the order they were clicked. Parts for a text
  // merge whose names do not sort by part therefore have to be added one at a time. A name already
  // in List7 is added again.
  for (int i = 0; i < File2->count(); ++i)
    if (File2->item(i)->isSelected()) List7->addItem(File2->item(i)->text());
}

void cmdg::Command8_Click() { List7->clear(); }

// List7 holds bare names that are joined to mergeFolder() only when a merge starts. Names kept
// from the previous folder would then point into the new one, so the chosen list is emptied with
// every change.
void cmdg::Dir2_Change() {
  File2->clear();
  File2->addItems(listMatchingFiles(Dir2->path(), "*.*"));
  List7->clear();
}

// Moves the chooser's own drive and folder controls as well as the panel's, so both views stay on
// the same volume.
void cmdg::Drive2_Change() {
  Drive1->setDrive(Drive2->drive());
  setDirPath(Drive2->drive()); // Dir2 follows Dir1
  Dir2->setPath(Drive2->drive());
}

void cmdg::Command13_Click() {
  ReturnToMainWindow(true);
  CloseChooser();
}

void cmdg::Command12_Click() {
  platform::showMessage(
      "    The way to add files to this list is to first select a file from the file list at the bottom left corner of "
      "the program, then click the 'ADD FILE TO ABOVE LIST' button at the bottom center of the window. If there are no "
      "files in the box at the lower left corner of this window, change to a different directory using the folders "
      "box until you find where the files are located that you wish to merge and decode. If the files are not yEnc "
      "encoded, you must add them in the proper order. The first file added to the list of Chosen files (in the "
      "middle of the window) should be part 1, the second added to the list should be part 2, and so on. The top "
      "button here, 'MERGE AND DECODE CHOSEN FILES (UUE/MIME)' is for merging most types of encoded files, such as "
      "MIME, UUE, Base64, etc.");
  platform::showMessage(
      "    The second button from the top, 'MERGE AND DECODE CHOSEN FILES (yEnc ENCODED)' is to merge yEnc encoded "
      "files before decoding them. Since yEnc files are binary files they cannot be merged in the same way as regular "
      "encoded files are merged. This is why it has its own button. However, since yEnc files have standardized easy "
      "to find part numbers, you can add them in any order to the list and the program will sort out the proper order "
      "in which to merge them. ONLY ADD THE FILES THAT BELONG TO THE FILE YOU WISH TO MERGE. It other words, only "
      "merge and decode one file at a time, don't add files to the list that are not part of the file you wish to "
      "merge. This program works on merging multiple parts of one single file at a time.");
  platform::showMessage(
      "    The third button from the top, 'CLEAR LIST OF CHOSEN FILES (NO FILE DELETING)' simply clears the list if "
      "you "
      "wish to reset the list and try again if you added a wrong file or added them in the wrong order, no files will "
      "be erased.");
}

// True means that the merge must not start and that the user has already been told why. The count
// is of rows, so one file added twice passes. A chosen merged.txt is turned away because the merge
// would write to the very file it has to read.
bool cmdg::mergeRefused() {
  if (List7->count() < 2) {
    platform::showMessage(NotEnoughFiles);
    return true;
  }
  for (const QString &name : rows(List7))
    if (codec::isMergedFileName(name)) {
      platform::showMessage(name + " is what a merge writes, so it cannot be one of the chosen files. Rename it or "
                                   "take it off the list.");
      return true;
    }
  return false;
}

// Joins the parts exactly in List7 order, since nothing here looks for part numbers. The outcome
// is declared outside the inner block so that the hourglass and the progress panel are gone before
// reportMerge() can open a message box.
void cmdg::Command9_Click() {
  if (mergeRefused()) return;
  codec::MergeOutcome outcome;
  {
    Hourglass wait;
    viewer::ShowProgressPanel(false);
    outcome = codec::mergeTextParts(mergeFolder(), rows(List7), {viewer::SetOverallProgress, {}});
    viewer::CloseProgressPanel();
  }
  if (reportMerge(outcome, mergeFolder())) endOfMerge();
}

// Reads the part label of each chosen file into List8 and, if given, into labels. Both end up in
// List7 order, so entry i belongs to row i. The first file without a usable part number ends the
// program, and false stops the caller from going on.
bool cmdg::findord(std::vector<codec::YencPartLabel> *labels) {
  List8->clear();
  for (const QString &name : rows(List7)) {
    const codec::YencPartLabel label = codec::readYencPartLabel(mergeFolder() + name);
    // The part number is dereferenced below, so a label has to hold one as well as be marked
    // multipart.
    if (!label.multipart || !label.part) {
      platform::showMessage(name + " is not a multipart yEnc encoded file.");
      platform::endProgram();
      return false;
    }
    List8->addItem(QString::number(*label.part));
    if (labels) labels->push_back(label);
  }
  return true;
}

// Unlike the text merge, the order of choosing does not matter: the labels are read first, a plan
// puts the names in order, and the merge follows that plan.
void cmdg::Command10_Click() {
  if (mergeRefused()) return;
  QStringList names = rows(List7);
  std::vector<codec::YencPartLabel> labels;
  {
    Hourglass wait;
    if (!findord(&labels)) return;
  }
  platform::rt().ChooserDirPrefix = mergeFolder();
  const codec::YencMergePlan plan = codec::planYencMerge(names, labels);
  // The question comes before either list is rewritten, so answering No leaves the chosen files in
  // the order the user gave them.
  if (!plan.whole() && !platform::askYesNo(codec::yencPlanQuestion(plan), "Parts missing")) return;
  List7->clear();
  List7->addItems(plan.order);
  List8->clear();
  // The labels still follow the old order in names, so each planned name is looked up there. With
  // names p3, p1, p2 and the plan p1, p2, p3, p1 is found at index 1 and labels[1] gives part 1.
  // The plan may hold only names from that list, as indexOf() would otherwise return -1.
  for (const QString &name : plan.order) List8->addItem(QString::number(*labels[size_t(names.indexOf(name))].part));

  codec::MergeOutcome outcome;
  {
    Hourglass wait;
    viewer::ShowProgressPanel(true);
    // The chooser is out of sight while the parts are joined. A failed merge has to bring it back
    // with showNormal(), while a successful one closes it and shows the main window.
    showMinimized();
    hide();
    outcome = codec::mergeYencParts(mergeFolder(), plan.order, {viewer::SetOverallProgress, viewer::SetFileProgress});
    viewer::CloseProgressPanel();
  }
  if (!reportMerge(outcome, mergeFolder())) {
    showNormal();
    return;
  }
  endOfMerge();
  ShowMainWindow();
}

// Points the run state at the merged file before SetCurrentFile() is called. The work folder
// becomes the folder of the parts, so what is decoded later lands beside them. Closing the chooser
// comes last.
void cmdg::endOfMerge() {
  platform::RunState &rt = platform::rt();
  rt.CurrentFileDir = Dir2->path();
  rt.WorkDir = Dir2->path();
  rt.CurrentFileName = codec::mergedFileName();
  if (!SetCurrentFile(mergeFolder(), codec::mergedFileName())) {
    platform::endProgram(); // "merged.txt" is empty
    return;
  }
  CloseChooser();
}

} // namespace shell
