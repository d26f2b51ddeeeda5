/*
 * Carries out the plan that planEntryOpen makes for an entry. Each warning runs riskDialogue,
 * whose Choice tells the caller whether to leave, end the program or go on. Only when no warning
 * stops it does the entry reach the text editor or the default program.
 */
#include "archive/entry_dialogue.h"

#include "platform/codec_calls.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "platform/program_end.h"
#include "platform/text_editor.h"

#include <QFile>

namespace archive {

namespace {

bool yes(const QString &text) { return platform::askYesNo(text, QString(), true); }

// An entry without a way out carries an empty function, and calling that would throw.
void repack(const EntryToOpen &e) {
  if (e.repackAndExit) e.repackAndExit();
}

// What the user chose after a warning.
enum class Choice { DeletedBoth, DeletedFileOnly, Quit, GoOn };

// The warning, the advice, then the delete question, the archive question and the quit question.
Choice riskDialogue(const EntryToOpen &e, const QString &path, const QString &warning) {
  platform::showMessage(warning);
  platform::showMessage(codec::neverOpenAdvice());
  if (yes(entryDeleteQuestion(path))) {
    QFile::remove(path);
    platform::showMessage(entryDeletedBox(path));
    if (!yes(archiveDeleteQuestion(e.archivePath))) return Choice::DeletedFileOnly;
    QFile::remove(e.archivePath);
    platform::showMessage(archiveDeletedBox(e.archivePath));
    return Choice::DeletedBoth;
  }
  // Reached only when the user declined to delete the file.
  return yes(EntryQuitQuestion) ? Choice::Quit : Choice::GoOn;
}

void openWithDefaultProgram(const EntryToOpen &e, const QString &path) {
  platform::launcher().openDocument(path, e.workDir);
}

} // namespace

void OpenSelectedEntry(const EntryToOpen &e) {
  const EntryOpenPlan plan = planEntryOpen(e);
  if (plan.start == EntryOpenPlan::Start::Nothing) return;
  if (plan.start == EntryOpenPlan::Start::Missing) {
    platform::showMessage(missingEntryMessage(e.rowName, e.workDir));
    return;
  }
  const QString &path = plan.path;
  // GoOn leaves just the switch, so with two warnings the user goes through two full dialogues
  // before the file can open.
  for (const QString &warning : plan.knownBad) {
    switch (riskDialogue(e, path, warning)) {
    case Choice::DeletedBoth:
      repack(e);
      platform::endProgram();
      return;
    case Choice::DeletedFileOnly: platform::endProgram(); return;
    case Choice::Quit: repack(e); return;
    case Choice::GoOn: break;
    }
  }
  if (!plan.risky.isEmpty()) {
    switch (riskDialogue(e, path, plan.risky)) {
    case Choice::DeletedBoth:
    case Choice::Quit: repack(e); return;
    case Choice::DeletedFileOnly: platform::endProgram(); return;
    // This returns before the textEditor test below, so an entry with a risky warning goes to the
    // default program.
    case Choice::GoOn: openWithDefaultProgram(e, path); return;
    }
  }
  if (plan.textEditor) {
    if (!platform::openInTextEditor(path)) platform::showMessage(platform::NoTextEditorText);
    return;
  }
  openWithDefaultProgram(e, path);
}

} // namespace archive
