#include "shell/chooser_rules.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace shell {

ChooserJob chooserJob(const QString &caption) {
  static const std::pair<QString, ChooserJob> table[] = {
      {ChooserModeOpenArchive, ChooserJob::OpenArchive}, {ChooserModeOpenAny, ChooserJob::OpenAny},
      {ChooserModeDecode, ChooserJob::Decode},           {ChooserModeAddToArchive, ChooserJob::AddToArchive},
      {ChooserModeAntivirus, ChooserJob::Antivirus},     {ChooserModeCopyToZip, ChooserJob::CopyToZip},
      {ChooserModeCopyToHtx, ChooserJob::CopyToHtx},     {ChooserModeEncodeUue, ChooserJob::EncodeUue},
      {ChooserModeEncodeMime, ChooserJob::EncodeMime},   {ChooserModeEncodeXxe, ChooserJob::EncodeXxe},
      {ChooserModeEncodeYenc, ChooserJob::EncodeYenc},
  };
  // The whole caption must match, including case; anything else gives None, for which chooserSetup
  // returns its defaults.
  for (const auto &[text, job] : table)
    if (caption == text) return job;
  return ChooserJob::None;
}

bool isOpenJob(ChooserJob job) {
  return job == ChooserJob::OpenArchive || job == ChooserJob::OpenAny || job == ChooserJob::Decode;
}

bool isCopyJob(ChooserJob job) { return job == ChooserJob::CopyToZip || job == ChooserJob::CopyToHtx; }

bool isEncodeJob(ChooserJob job) {
  return job == ChooserJob::EncodeUue || job == ChooserJob::EncodeMime || job == ChooserJob::EncodeXxe ||
         job == ChooserJob::EncodeYenc;
}

bool selectsFromList1(ChooserJob job) { return job == ChooserJob::AddToArchive || isCopyJob(job); }

ChooserSetup chooserSetup(ChooserJob job, int edition) {
  using Start = ChooserSetup::Start;
  ChooserSetup s;
  switch (job) {
  case ChooserJob::OpenArchive:
    s.pattern = "*.zip;*.htx";
    s.start = Start::NewArchivesDir;
    s.tallTree = true;
    break;
  case ChooserJob::OpenAny:
  case ChooserJob::Decode:
    s.pattern = "*.*";
    s.start = Start::NewArchivesDir;
    s.tallTree = true;
    s.tabs = true;
    s.line6 = !(job == ChooserJob::Decode && edition == 3);
    break;
  case ChooserJob::AddToArchive:
  case ChooserJob::CopyToZip:
    s.pattern = "*.*";
    s.showList1 = true;
    break;
  case ChooserJob::Antivirus: s.pattern = "*.exe"; break;
  case ChooserJob::CopyToHtx:
    s.pattern = "*.htm;*.html";
    s.start = Start::DriveRoot;
    s.refreshFile1 = true;
    s.hideFavorites = true;
    s.showList1 = true;
    break;
  case ChooserJob::EncodeUue:
  case ChooserJob::EncodeMime:
  case ChooserJob::EncodeXxe:
  case ChooserJob::EncodeYenc: s.tallTree = true; break;
  case ChooserJob::None: break;
  }
  return s;
}

// Lets a file name be appended directly: "/home" becomes "/home/", while the root "/" stays as it
// is and does not turn into "//".
QString chooserDirPrefix(const QString &dirPath) {
  if (dirPath.endsWith('/')) return dirPath;
  return dirPath + '/';
}

CopyPlan planCopySelect(const QStringList &selectedNames, const QStringList &chosenSoFar) {
  CopyPlan plan;
  QStringList chosen = chosenSoFar;
  bool lastSkipped = false;
  for (const QString &name : selectedNames) {
    // Overwritten for each name, so after the loop it tells only about the last one. With "a"
    // already chosen, selecting a, b adds b and updates the wizard; selecting b, a also adds b but
    // does not update it.
    lastSkipped = chosen.contains(name, Qt::CaseSensitive);
    if (lastSkipped) continue;
    plan.toAdd << name;
    // Names accepted in this round count as chosen too, so a name that occurs twice in the
    // selection is added once.
    chosen << name;
  }
  plan.updateWizard = !lastSkipped;
  // Counts the selected names, not the added ones: two selected with one skipped gives no
  // confirmation.
  plan.confirmOne = plan.updateWizard && selectedNames.size() == 1;
  return plan;
}

QString copyConfirmText(int fileCount) {
  return QStringLiteral("This file was just added to the list.\nYou have selected a total of %1 files to "
                        "compress so far.\nClick the Done button when done adding files to the list.")
      .arg(fileCount);
}

MergePanelChange tabStripPress(int xTwips) {
  // Each limit belongs to the zone on its right: 2474 hides the panel, 2475 to 5579 show it, and
  // from 5580 on it keeps its state.
  if (xTwips < 2475) return MergePanelChange::Hide;
  if (xTwips < 5580) return MergePanelChange::Show;
  return MergePanelChange::Keep;
}

bool writeAntivirusSetting(const QString &programDir, const QString &programPath) {
  // Refuses a missing directory before writing. An empty path needs care because QDir takes it as
  // the current directory.
  if (programDir.isEmpty() || !QFileInfo(programDir).isDir()) return false;
  // Stores the path as one UTF-8 line ending in CR LF and passes on the result of the write.
  return platform::writeFileAtomically(QDir(programDir).filePath("antivir.dat"), programPath.toUtf8() + "\r\n");
}

} // namespace shell
