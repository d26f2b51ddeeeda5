// Decoded-files panel, virus scan and the opener of a decoded file with its warnings.
#include "codec/decoded_files.h"
#include "shell/decoded_rows.h"

#include "codec/trouble_guide.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/launcher.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "shell/procedures.h"
#include "shell/swit.h"

#include <QDir>

using platform::Icon;

namespace {

// Clearing the selection of a Qt list leaves its current item set, so currentItem alone would let
// a button act on a row that is no longer highlighted. Returns null for an empty list or when
// nothing is selected.
QListWidgetItem *selectedRow(QListWidget *list) {
  QListWidgetItem *row = list->currentItem();
  return row && row->isSelected() ? row : nullptr;
}

// A scan that could not start is said, as the chooser says it: silence would look like a scan.
void startAntivirus(const QString &program, const QString &file) {
  // When no short path comes back, the program is started without any argument, not with an empty
  // one.
  const QString shortPath = platform::GetShortPath(file);
  QStringList arguments;
  if (!shortPath.isEmpty()) arguments << shortPath;
  if (!platform::launcher().startProgram(program, arguments))
    platform::showMessage("The anti-virus program " + program + " could not be started.");
}

// The configuration question; Yes opens the chooser's anti-virus mode, which then scans target.
void askToSetUpAntivirus(const QString &target) {
  // The default answer is No, and No leaves everything as it was.
  if (!platform::askYesNo(QStringLiteral(" You have not configured this program to work with your anti-virus "
                                         "program to scan zip files, would you like to do so now?"),
                          QStringLiteral("No Anti-virus has been setup"), false, Icon::Question))
    return;
  // Has to be set before the chooser opens, since the call hands over just the mode and the target
  // travels through the shared runtime state.
  platform::rt().AntivirusScanPath = target;
  shell::OpenChooser(shell::ChooserModeAntivirus);
}

// Offers to delete a file that raised a warning, and the encoded file it came from. Deleting, or
// choosing to quit, ends the program; otherwise the opener goes on.
void offerDeletion(const QString &path) {
  // Called once for each warning. Yes is the default here and in the two questions below, so a
  // hasty Enter takes the cautious way.
  if (platform::askYesNo("   Would you like this file, " + path +
                             " deleted from your computer so it cannot be run or opened?",
                         QString(), true)) {
    QString error;
    // A failed deletion is told with its reason, but does not stop the sequence: the encoded file
    // is still asked about and the program still ends.
    if (codec::removeFile(path, error))
      platform::showMessage(path + " was deleted before it was be opened. Your computer was safegaurded if the "
                                   "file did contain a virus or worm which could have infected your computer.");
    else platform::showMessage(path + " could not be deleted: " + error + ".", QString(), Icon::Exclamation);
    const QString encoded = platform::rt().EncodedFilePath;
    if (platform::askYesNo("   Would you like the encoded file is program was in, " + encoded +
                               " also to be deleted fromyour computer so it cannot be run or opened?",
                           QString(), true)) {
      if (codec::removeFile(encoded, error)) platform::showMessage(encoded + " has been deleted also.");
      else platform::showMessage(encoded + " could not be deleted: " + error + ".", QString(), Icon::Exclamation);
    }
    // Reached after a Yes to the first question whatever became of the two deletions, so the
    // warned file is not launched. The return keeps the quit question below for users who
    // declined.
    platform::endProgram();
    return;
  }
  // A No here, after a No to the deletion, is the one way back to the opener, which goes on to the
  // next warning or to opening the file.
  if (platform::askYesNo(QStringLiteral("Would you like to quit now without opening this file? It is strongly "
                                        "recommended you quit now if you have not checked with the sender first. "
                                        "Would you like to quit now?"),
                         QString(), true))
    platform::endProgram();
}

} // namespace

// Exit
void swit::Command4_Click() { platform::endProgram(); }

// Rename
void swit::Command5_Click() {
  // Like the other handlers here, the body runs inside ignoringErrors, so an exception from a
  // dialog or file call does not reach the Qt event loop.
  platform::ignoringErrors([this] {
    QListWidgetItem *row = selectedRow(List3);
    // Without a selection the click does nothing, while the erase and virus buttons say that no
    // file is selected.
    if (!row || row->text().isEmpty()) return;
    const QString name = row->text();
    const std::optional<QString> answer =
        platform::askInput("   Enter a new name for the file called " + name, "Rename " + name, name);
    // Works on the path kept for the row, not on the name in the current folder, which may have
    // moved since the decode. The answer is passed on unchecked; renameDecodedFile judges it and
    // returns a message for one such as "../x".
    const codec::RenameOutcome outcome = codec::renameDecodedFile(shell::decodedRowPath(row), answer);
    if (!outcome.message.isEmpty()) platform::showMessage(outcome.message);
    // The row changes just when a new name is reported, so after a refused or failed rename it
    // still shows the file's real name.
    if (!outcome.renamedTo.isEmpty()) row->setText(outcome.renamedTo);
  });
}

// Help
void swit::Command6_Click() {
  // The boxes come in a fixed order, and the panel test expects their opening words in that order,
  // so a change of text or order has to be made there too.
  platform::ignoringErrors([] {
    platform::showMessage(QStringLiteral(
        "   Sometimes files can get made that are misnamed, or are of file types that your computer does not "
        "recognize, or are files that are used by programs that you do not have."));
    platform::showMessage(QStringLiteral(
        "   You can rename files if you know what types of files they are supposed to be by clicking on the file you "
        "wish to rename above, then click on the rename button."));
    platform::showMessage(QStringLiteral(
        "   Other files typically misnamed come out as 3dgenerator. This can be due to an extra line in the mim file "
        "which has a line which says filename=3dgenerater. Taking this line out with a text editor first before "
        "decoding can save having to rename the file now. If you know what type of file it is, .doc for a document "
        "usually, .jpg for most pictures, etc. rename the file now so you can load it into the appropriate program."));
    platform::showMessage(QStringLiteral(
        "   If the file is named properly, meaning it looks like a regular filename with a period (.) and 3 letters "
        "after it, but nothing happens when you click on it, you many not have a program which can load those kind of "
        "files on your computer. A common problems is someone gets a .pdf file but does not have a .pdf file reader. "
        "A free reader (Acrobat Reader) can be downloaded from the web site of its maker, Adobe. If you get a .xls "
        "file or another Office file, you need Microsoft Office, or a free viewer that can be downloaded from "
        "Microsoft's web site."));
  });
}

// Erase file
void swit::Command7_Click() {
  platform::ignoringErrors([this] {
    QListWidgetItem *row = selectedRow(List3);
    if (!row) {
      platform::showMessage(QStringLiteral("You have not yet selected a file to erase."));
      return;
    }
    // Erasing defaults to No, unlike the deletion offered after a warning, which defaults to Yes.
    if (!platform::askYesNo("    Are you sure you wish to delete the file called " + row->text() + "?", QString(),
                            false, Icon::Question))
      return;
    QString error;
    // The file goes first and its row second. If the removal fails, the row stays and the user can
    // still see the file and try again.
    if (!codec::removeFile(shell::decodedRowPath(row), error)) {
      platform::showMessage(row->text() + " could not be deleted: " + error + ".", QString(), Icon::Exclamation);
      return;
    }
    // Deleting the item also takes it out of the list, so the count below no longer includes it.
    delete row;
    // With the last row gone, rename, erase and virus check have nothing to act on. A later decode
    // enables them again.
    if (List3->count() == 0) {
      Command5->setEnabled(false);
      Command7->setEnabled(false);
      Command8->setEnabled(false);
    }
  });
}

// Virus check file
void swit::Command8_Click() {
  platform::ignoringErrors([this] {
    QListWidgetItem *row = selectedRow(List3);
    if (!row) {
      platform::showMessage(QStringLiteral("You have not yet selected a file."));
      return;
    }
    const QString file = shell::decodedRowPath(row);
    // No value comes back when the setting is missing or blank; the user is then asked to set a
    // program up, and the row's file is kept as the target for the chooser.
    if (std::optional<QString> program = codec::antivirusProgram(platform::rt().ProgramDir))
      startAntivirus(*program, file);
    else askToSetUpAntivirus(file);
  });
}

// Scans the current file of the runtime state, not a row of the panel, but starts the program and
// reports a failed start through the same helper as Command8_Click.
void swit::scanbutt() {
  platform::ignoringErrors([this] {
    ClearOptionSelection();
    const platform::RunState &rt = platform::rt();
    const QString file = QDir(rt.CurrentFileDir).filePath(rt.CurrentFileName);
    if (std::optional<QString> program = codec::antivirusProgram(rt.ProgramDir)) startAntivirus(*program, file);
    else askToSetUpAntivirus(QString());
  });
}

// Opens a decoded file in three stages: warnings with their deletion offer, the check for an empty
// file, and then the launch. Each earlier stage can stop the later ones.
void swit::List3_DblClick() {
  platform::ignoringErrors([this] {
    QListWidgetItem *row = selectedRow(List3);
    if (!row) return;
    QString path = shell::decodedRowPath(row);
    // The plan is worked out before any box appears: which warnings apply, whether the file is
    // empty and which extension it lacks.
    const codec::OpeningPlan plan = codec::planOpening(path, row->text(), platform::rt().ProgramDir);
    // A file can draw several warnings. One that matches the list by name and by size and is also
    // an .EXE goes through this round three times, and coming back from offerDeletion means the
    // user declined both to delete and to quit.
    for (const QString &warning : plan.warnings) {
      platform::showMessage(warning);
      platform::showMessage(codec::NeverOpenAdvice);
      offerDeletion(path);
    }
    // Comes after the warnings, so an empty file that is on the list is still warned about. It is
    // then never handed to a program.
    if (plan.empty) {
      platform::showMessage(QStringLiteral("     This file was not decoded properly, it has a zero file size."));
      codec::ShowTroubleGuide();
      return;
    }
    platform::showMessage(QStringLiteral(
        " This program will now attempt to load this file into the default program on your computer for this type "
        "of file. If it does not load into a program, you may not have the right program for viewing this type of "
        "file or may need to rename the file to view it correctly."));
    const QString opened = codec::withExtension(path, plan.extension);
    // A different path means that an extension was added, so the row has to follow. A file
    // "picture" with GIF content becomes "picture.gif" both here and in the launch below.
    if (opened != path) row->setText(row->text() + plan.extension);
    platform::launcher().openDocument(opened, QStringLiteral("/"));
  });
}
