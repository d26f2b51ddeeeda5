/*
 * Decides whether the extracted copy of an archive entry gets opened, and with what. The flow is a
 * chain of gates: an unusable name or missing copy stops it, then come the known-bad hits, then
 * the risky-type check, and what is left goes to the text editor or the default program. Both
 * kinds of warning use the same dialogue, whose answer is handed back as a Choice; the caller
 * turns that into leaving, ending the program or going on.
 */
#include "archive/entry_opener.h"

#include "platform/codec_calls.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/launcher.h"
#include "platform/program_end.h"
#include "platform/text_editor.h"

#include <QFile>
#include <QFileInfo>

namespace archive {

using platform::Answer;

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

namespace {

bool yes(const QString &text) { return platform::askYesNo(text, QString(), true); }

// The callback may be unset, and calling an empty std::function throws, hence the test.
void repack(const EntryToOpen &e) {
  if (e.repackAndExit) e.repackAndExit();
}

// What the user chose after a warning.
enum class Choice { DeletedBoth, DeletedFileOnly, Quit, GoOn };

// The delete question, the archive question and the quit question.
Choice riskDialogue(const EntryToOpen &e, const QString &path) {
  // Yes to deleting skips the quit question; that one is asked just when the file is kept.
  if (yes(entryDeleteQuestion(path))) {
    QFile::remove(path);
    platform::showMessage(entryDeletedBox(path));
    // The archive is offered for deletion after the entry has been dealt with, so a no here still
    // counts as a choice about the file alone.
    if (!yes(archiveDeleteQuestion(e.archivePath))) return Choice::DeletedFileOnly;
    QFile::remove(e.archivePath);
    platform::showMessage(archiveDeletedBox(e.archivePath));
    return Choice::DeletedBoth;
  }
  return yes(EntryQuitQuestion) ? Choice::Quit : Choice::GoOn;
}

void openWithDefaultProgram(const EntryToOpen &e, const QString &path) {
  platform::launcher().openDocument(path, e.workDir);
}

} // namespace

void OpenSelectedEntry(const EntryToOpen &e) {
  const QString &name = e.rowName;
  // Row texts such as "" or "*name" have no entry to open, and an empty extracted path means no
  // copy was made; these return without a message.
  if (name.isEmpty() || name == " " || name.startsWith('*') || e.extracted.isEmpty()) return;
  const QString path = platform::GetShortPath(e.extracted);
  // Checked before the warnings because the size lookup and the delete questions below need a real
  // file.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    platform::showMessage(missingEntryMessage(name, e.workDir));
    return;
  }
  // One name can bring several warnings, and each gets its own full dialogue.
  const QStringList hits = codec::knownBadWarnings(e.programDir, name, QFileInfo(path).size());
  for (const QString &warning : hits) {
    platform::showMessage(warning);
    platform::showMessage(codec::neverOpenAdvice());
    switch (riskDialogue(e, path)) {
    case Choice::DeletedBoth:
      repack(e);
      platform::endProgram();
      return;
    case Choice::DeletedFileOnly: platform::endProgram(); return;
    case Choice::Quit: repack(e); return;
    // This break leaves the switch, not the loop, so going on leads to the next warning and, after
    // the last, to the risky-type check.
    case Choice::GoOn: break;
    }
  }
  const QString risky = codec::riskyEntryWarning(name, path);
  if (!risky.isEmpty()) {
    platform::showMessage(risky);
    platform::showMessage(codec::neverOpenAdvice());
    switch (riskDialogue(e, path)) {
    case Choice::DeletedBoth:
    case Choice::Quit: repack(e); return;
    case Choice::DeletedFileOnly: platform::endProgram(); return;
    // Going on opens the default program at once; the text editor choice below is not reached for
    // a risky type.
    case Choice::GoOn: openWithDefaultProgram(e, path); return;
    }
  }
  // The last three characters are compared, not a real extension: "read.me" gives ".me" and
  // "FILE_ID.DIZ" gives "diz".
  const QString key = name.right(3).toLower();
  if (key == "txt" || key == ".me" || key == "diz") {
    platform::openInTextEditor(path);
    return;
  }
  openWithDefaultProgram(e, path);
}

} // namespace archive
