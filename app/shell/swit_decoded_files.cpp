// Decoded-files panel, virus scan and the opener of a decoded file with its warnings.
#include "codec/decoded_files.h"
#include "shell/decoded_rows.h"

#include "codec/known_bad_list.h"
#include "codec/picture_sniff.h"
#include "codec/risky_files.h"
#include "codec/trouble_guide.h"
#include "file_names.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/settings_file.h"
#include "shell/procedures.h"
#include "shell/swit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

using platform::Icon;

namespace {

const QString NeverOpenText = QStringLiteral(
    "NEVER open files of this type if they come from someone you don't know, and if they come from someone you do "
    "know, check with him or her first before running it, their computer could be infected or their email address "
    "might be faked.");

QListWidgetItem *selectedRow(QListWidget *list) {
  QListWidgetItem *row = list->currentItem();
  return row && row->isSelected() ? row : nullptr;
}

bool removeFile(const QString &path, QString &error) {
  const QByteArray native = QFile::encodeName(path);
  if (::unlink(native.constData()) == 0) return true;
  error = codec::fileErrorDescription(errno);
  return false;
}

// A scan that could not start is said, as the chooser says it: silence would look like a scan.
void startAntivirus(const QString &program, const QString &file) {
  const QString shortPath = platform::GetShortPath(file);
  QStringList arguments;
  if (!shortPath.isEmpty()) arguments << shortPath;
  if (!platform::launcher().startProgram(program, arguments))
    platform::showMessage("The anti-virus program " + program + " could not be started.");
}

// The configuration question; Yes opens the chooser's anti-virus mode, which then scans target.
void askToSetUpAntivirus(const QString &target) {
  if (!platform::askYesNo(QStringLiteral(" You have not configured this program to work with your anti-virus "
                                         "program to scan zip files, would you like to do so now?"),
                          QStringLiteral("No Anti-virus has been setup"), false, Icon::Question))
    return;
  platform::rt().AntivirusScanPath = target;
  shell::OpenChooser(shell::ChooserModeAntivirus);
}

// Offers to delete a file that raised a warning, and the encoded file it came from. Deleting, or
// choosing to quit, ends the program; otherwise the opener goes on.
void offerDeletion(const QString &path) {
  if (platform::askYesNo("   Would you like this file, " + path +
                             " deleted from your computer so it cannot be run or opened?",
                         QString(), true)) {
    QString error;
    if (removeFile(path, error))
      platform::showMessage(path + " was deleted before it was be opened. Your computer was safegaurded if the "
                                   "file did contain a virus or worm which could have infected your computer.");
    else
      platform::showMessage(path + " could not be deleted: " + error + ".", QString(), Icon::Exclamation);
    const QString encoded = platform::rt().EncodedFilePath;
    if (platform::askYesNo("   Would you like the encoded file is program was in, " + encoded +
                               " also to be deleted fromyour computer so it cannot be run or opened?",
                           QString(), true)) {
      if (removeFile(encoded, error))
        platform::showMessage(encoded + " has been deleted also.");
      else
        platform::showMessage(encoded + " could not be deleted: " + error + ".", QString(), Icon::Exclamation);
    }
    platform::endProgram();
    return;
  }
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
  platform::ignoringErrors([this] {
    QListWidgetItem *row = selectedRow(List3);
    if (!row || row->text().isEmpty()) return;
    const QString name = row->text();
    std::optional<QString> answer =
        platform::askInput("   Enter a new name for the file called " + name, "Rename " + name, name);
    if (!answer || answer->isEmpty()) return;
    // A typed name stays in the row's folder: it must be a plain file name as it stands.
    const std::string typed = answer->toStdString();
    if (brevex::plainFileName(typed) != typed) {
      platform::showMessage(codec::fileErrorDescription(EINVAL));
      return;
    }
    const QString from = shell::decodedRowPath(row);
    const QString to = QFileInfo(from).dir().filePath(*answer);
    errno = 0;
    if (!platform::renameNoReplace(from, to)) {
      int error = errno;
      if (QFileInfo::exists(to)) error = EEXIST;
      else if (!QFileInfo::exists(from)) error = ENOENT;
      platform::showMessage(codec::fileErrorDescription(error));
      return;
    }
    row->setText(*answer);
  });
}

// Help
void swit::Command6_Click() {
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
    if (!platform::askYesNo("    Are you sure you wish to delete the file called " + row->text() + "?", QString(),
                            false, Icon::Question))
      return;
    QString error;
    if (!removeFile(shell::decodedRowPath(row), error)) {
      platform::showMessage(row->text() + " could not be deleted: " + error + ".", QString(), Icon::Exclamation);
      return;
    }
    delete row;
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
    if (std::optional<QString> program = codec::antivirusProgram(platform::rt().ProgramDir))
      startAntivirus(*program, file);
    else
      askToSetUpAntivirus(file);
  });
}

void swit::scanbutt() {
  platform::ignoringErrors([this] {
    ClearOptionSelection();
    const platform::RunState &rt = platform::rt();
    const QString file = QDir(rt.CurrentFileDir).filePath(rt.CurrentFileName);
    if (std::optional<QString> program = codec::antivirusProgram(rt.ProgramDir))
      startAntivirus(*program, file);
    else
      askToSetUpAntivirus(QString());
  });
}

void swit::List3_DblClick() {
  platform::ignoringErrors([this] {
    QListWidgetItem *row = selectedRow(List3);
    if (!row) return;
    QString path = shell::decodedRowPath(row);
    const QString lowerName = row->text().toLower();
    const QFileInfo info(path);
    const std::int64_t size = info.exists() ? info.size() : -1; // a missing file has no size to match

    const auto list = codec::readKnownBadList(codec::knownBadListPath(platform::rt().ProgramDir));
    for (codec::KnownBadHit hit : codec::knownBadHits(list, lowerName, size)) {
      platform::showMessage(
          QStringLiteral("SEVERE VIRUS/WORM WARNING: This file is on a list of known virus or worm email attachments "
                         "based on its file ") +
          (hit == codec::KnownBadHit::Name ? QStringLiteral("name") : QStringLiteral("size")) +
          QStringLiteral(". Though it is possible it may be a coincidence, you are advised to proceed with caution."));
      platform::showMessage(NeverOpenText);
      offerDeletion(path);
    }

    const codec::RiskyKind risky = codec::riskyKind(path);
    if (risky != codec::RiskyKind::None) {
      platform::showMessage(codec::riskyWarning(risky));
      platform::showMessage(NeverOpenText);
      offerDeletion(path);
    }

    if (QFileInfo(path).size() == 0) { // empty or missing
      platform::showMessage(QStringLiteral("     This file was not decoded properly, it has a zero file size."));
      codec::ShowTroubleGuide();
      return;
    }

    platform::showMessage(QStringLiteral(
        " This program will now attempt to load this file into the default program on your computer for this type "
        "of file. If it does not load into a program, you may not have the right program for viewing this type of "
        "file or may need to rename the file to view it correctly."));
    const QString extension = codec::missingPictureExtension(path);
    if (!extension.isEmpty() && platform::renameNoReplace(path, path + extension)) {
      path += extension;
      row->setText(row->text() + extension);
    }
    platform::launcher().openDocument(path, QStringLiteral("/"));
  });
}
