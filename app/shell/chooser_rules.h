// The chooser's rules that need no window: its modes, their set-up, file patterns, the copy-mode
// bookkeeping and the tab strip.
#pragma once

#include "platform/file_list.h"
#include "shell/procedures.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace shell {

using platform::emptyTempFolder;
using platform::isPicsFileName;
using platform::listMatchingFiles;

// The chooser's job is its caption, one of the ChooserMode texts exactly.
enum class ChooserJob {
  None, // a caption that matches no mode
  OpenArchive,
  OpenAny,
  Decode,
  AddToArchive,
  Antivirus,
  CopyToZip,
  CopyToHtx,
  EncodeUue,
  EncodeMime,
  EncodeXxe,
  EncodeYenc,
};

// Exact, case-sensitive comparison of the whole caption.
ChooserJob chooserJob(const QString &caption);
bool isOpenJob(ChooserJob job);
bool isCopyJob(ChooserJob job);
bool isEncodeJob(ChooserJob job);
// The list whose selection counts: List1 in the add and copy modes, File1 otherwise.
bool selectsFromList1(ChooserJob job);

// What OpenChooser does for a mode.
struct ChooserSetup {
  enum class Start { Unchanged, NewArchivesDir, DriveRoot };
  QString pattern; // empty: the pattern stays as it is
  Start start = Start::Unchanged;
  bool tallTree = false;  // Dir1 as tall as File1 plus 100 twips
  bool tabs = false;      // Image1, Image2, Line1 and Line2 shown, panels coloured
  bool line6 = false;     // Line6 shown too
  bool showList1 = false; // List1 in File1's place
  bool hideFavorites = false;
  bool refreshFile1 = false;
};
ChooserSetup chooserSetup(ChooserJob job, int edition);

// The chooser's folder as a prefix for names: one trailing separator.
QString chooserDirPrefix(const QString &dirPath);

// One copy-mode Select: the rows to add (names not yet in the chosen list, in list order), and
// whether the wizard's step, count and "Done" follow.
struct CopyPlan {
  QStringList toAdd;
  bool updateWizard = false; // false only when the last selected row was skipped
  bool confirmOne = false;   // exactly one row selected and the wizard is updated
};
CopyPlan planCopySelect(const QStringList &selectedNames, const QStringList &chosenSoFar);
QString copyConfirmText(int fileCount);

// A press on the tab strip at x twips always shows the file panel, then decides the merge panel.
enum class MergePanelChange { Hide, Show, Keep };
MergePanelChange tabStripPress(int xTwips);

// "antivir.dat": the program's path and CR LF. Returns false when the file cannot be written.
bool writeAntivirusSetting(const QString &programDir, const QString &programPath);

} // namespace shell
