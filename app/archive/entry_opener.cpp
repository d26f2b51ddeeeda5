/*
 * Supplies the texts of the entry dialogue and decides, without asking or opening anything, what
 * opening an entry comes to. planEntryOpen returns early for a row that names no copy or whose
 * copy is missing. It fills in the warnings and the opener only for a file that is there.
 */
#include "archive/entry_opener.h"

#include "platform/codec_calls.h"
#include "platform/file_helpers.h"

#include <QFileInfo>

namespace archive {

QString entryDeleteQuestion(const QString &path) {
  return "   Would you like this file, " + path + " deleted from your computer so it cannot be run or opened?";
}
QString entryDeletedBox(const QString &path) {
  return path + " was deleted before it was be opened. Your computer was safegaurded if the file did contain a "
                "virus or worm which could have infected your computer.";
}
QString archiveDeleteQuestion(const QString &archivePath) {
  return "   Would you like the encoded file is program was in, " + archivePath +
         " also to be deleted fromyour computer so it cannot be run or opened?";
}
QString archiveDeletedBox(const QString &archivePath) { return archivePath + " has been deleted also."; }
const char EntryQuitQuestion[] =
    "Would you like to quit now without opening this file? It is strongly recommended you quit now if you have not "
    "checked with the sender first. Would you like to quit now?";
QString missingEntryMessage(const QString &rowName, const QString &workDir) {
  return rowName + " was not found in " + workDir +
         ". It could not be taken out of the ZIP file (a wrong password or a damaged file), so it cannot be opened.";
}

EntryOpenPlan planEntryOpen(const EntryToOpen &e) {
  EntryOpenPlan plan;
  const QString &name = e.rowName;
  // The plan returned here still has its default start, Nothing.
  if (name.isEmpty() || name == " " || name.startsWith('*') || e.extracted.isEmpty()) return plan;
  plan.path = platform::GetShortPath(e.extracted);
  // A folder at that path counts as missing too.
  if (plan.path.isEmpty() || !QFileInfo(plan.path).isFile()) {
    plan.start = EntryOpenPlan::Start::Missing;
    return plan;
  }
  plan.start = EntryOpenPlan::Start::Open;
  // The size is read from the copy on disk, so the file check above has to come first.
  plan.knownBad = codec::knownBadWarnings(e.programDir, name, QFileInfo(plan.path).size());
  plan.risky = codec::riskyEntryWarning(name, plan.path);
  // Three characters, not the suffix: "read.me" gives ".me" and "FILE_ID.DIZ" gives "diz".
  const QString key = name.right(3).toLower();
  plan.textEditor = key == "txt" || key == ".me" || key == "diz";
  return plan;
}

} // namespace archive
