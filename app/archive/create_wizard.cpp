/*
 * Holds the decisions behind the archive wizard: label texts are turned into a kind and a step, a
 * typed name into a checked file name, and a clicked option into the next action. It also writes a
 * book's geometry file and packs the chosen files. Most functions depend only on their arguments
 * and the file system, but writeBookGeometry remembers the paths it wrote for as long as the
 * program runs, and packNewArchive works on the current archive path.
 */
#include "archive/create_wizard.h"

#include "archive/zip_layer.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

namespace archive {

namespace {

bool isZip(WizardKind kind) { return kind == WizardKind::Zip; }

// The typed name without any folder part; empty when nothing usable is left.
QString reducedName(const QString &typed) {
  QString name = typed;
  name.remove(QChar(0));
  // Keeps what follows the last slash, so "../../elsewhere" becomes "elsewhere" and "sub/.."
  // becomes "..", which the next test rejects.
  name = name.mid(name.lastIndexOf('/') + 1);
  if (name.trimmed().isEmpty() || name == "." || name == "..") return QString();
  return name;
}

bool existsAtAll(const QString &path) {
  const QFileInfo fi(path);
  // exists() follows links and is false for one whose target is missing; the isSymLink test makes
  // such a link count as taken too.
  return fi.exists() || fi.isSymLink();
}

} // namespace

WizardKind wizardKind(const QString &title) {
  return title == QLatin1String(ZipWizardTitle) ? WizardKind::Zip : WizardKind::Htx;
}

WizardStep wizardStep(const QString &stepText) {
  // Eight characters are just enough to tell "Step Thr" from "Step Two". DoneText is five
  // characters and three blanks, so it matches whole, while "Done." without the blanks gives None,
  // as does "Step Fiv". Rewording a label's start therefore changes the step.
  const QString head = stepText.left(8);
  if (head == "Step One") return WizardStep::One;
  if (head == "Step Two") return WizardStep::Two;
  if (head == "Step Thr") return WizardStep::Three;
  if (head == "Step Fou") return WizardStep::Four;
  if (head == QLatin1String(DoneText)) return WizardStep::Done;
  return WizardStep::None;
}

QString stepTwoText(WizardKind kind) {
  return isZip(kind) ? "Step Two - Type in a name for the new ZIP file you wish to create"
                     : "Step Two - Type in a name for the new HTX file you wish to create";
}

QString stepThreeText(WizardKind kind) {
  return isZip(kind) ? "Step Three - Select files to copy and compress into the ZIP file"
                     : "Step Three - Select Html files to copy and compress into the HTX file";
}

QString wizardFolder(const QString &dirPath) {
  QString folder = dirPath;
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder;
}

NameCheck checkArchiveName(WizardKind kind, const QString &typed, const QString &folder) {
  NameCheck check;
  QString name = reducedName(typed);
  if (name.isEmpty()) {
    check.message = isZip(kind) ? "You must create a name for the ZIP file you wish to make."
                                : "You must create a name for the HTX file you wish to make.";
    return check;
  }
  // Only the comparison is in lower case; the name keeps the user's spelling, so "Report.ZIP" is
  // accepted unchanged. For a ZIP, "pages.htx" becomes "pages.htx.zip".
  const QString tail = name.right(4).toLower();
  if (isZip(kind)) {
    if (tail != ".zip") name += ".zip";
  } else if (tail == ".zip") {
    check.outcome = NameCheck::Outcome::ZipNameForBook;
    check.name = name;
    check.message = "If this file ends in .zip it will not be recognized as an HTX file, you should leave it "
                    "blank or make it end in .htx. To create a ZIP file, click Cancel and start over again by "
                    "clicking the top option, Make a regular zip file, and do not select Make an HTX file.";
    return check;
  } else if (tail != ".htx") {
    name += ".htx";
  }
  // Set before the existence test so that a refusal can also report the final name, with its
  // extension.
  check.name = name;
  // The separator is added only when missing, because the root folder "/" already ends in one.
  const QString path = folder.endsWith('/') ? folder + name : folder + '/' + name;
  if (existsAtAll(path)) {
    check.outcome = NameCheck::Outcome::Exists;
    check.message = "A file called " + name +
                    " already exists in this directory, type a different filename or click Cancel to start over "
                    "again and choose a different directory.";
    return check;
  }
  check.outcome = NameCheck::Outcome::Accepted;
  return check;
}

SecondChoice decideSecondChoice(int index, const QString &clicked, const QString &option2Caption) {
  // The third caption tells the two option sets apart: the book set has "Make an HTX file from
  // pictures only" there, the encode set "Create an XXEncoded file". Changing the end of that book
  // caption would send options 1 and 2 to Encode.
  const bool bookSet = option2Caption.endsWith(" only");
  switch (index) {
  // Index 0 is decided by the clicked caption alone, which must match the encode caption exactly;
  // any other text means an HTX of files.
  case 0: return clicked == "Create a UUE encoded file" ? SecondChoice::Encode : SecondChoice::HtxOfFiles;
  case 1: return bookSet ? SecondChoice::PicsWizard : SecondChoice::Encode;
  case 2: return bookSet ? SecondChoice::BookWizard : SecondChoice::Encode;
  // Reached by index 4: "Create a yEncoded file" ends in "file" and encodes, while "Explain to me
  // these 3 options" does not and explains.
  default: return clicked.endsWith("file") ? SecondChoice::Encode : SecondChoice::Explain;
  }
}

QStringList bookChoiceCaptions() {
  return {"Make an HTX of misc. files", "Make a PICS file from pictures only", "Make an HTX file from pictures only",
          QString(), "Explain to me these 3 options"};
}

QStringList encodeChoiceCaptions() {
  return {"Create a UUE encoded file", "Create a MIME encoded file", "Create an XXEncoded file", QString(),
          "Create a yEncoded file"};
}

QStringList firstChoicesHelp(bool withEncoding) {
  QStringList boxes = {
      "A ZIP file holds one or more files compressed into a single file, so that they take less room and "
      "travel as one. An HTX file is a ZIP file too: it groups web pages with their pictures, and it can be "
      "opened as a ZIP file, read with any web browser once unpacked, or read page by page in this program.",
      "HTX files serve for books, manuals, magazines, catalogues and picture books, with or without a "
      "password. Sample HTX files come with this program.",
      "A PICS file groups many pictures into one file, without titles or captions, and shows small pictures "
      "of all of them at once when it is opened.",
      "PICS files are not compressed, which is why they open fast.",
  };
  if (withEncoding)
    boxes << "The encode choice makes an encoded file (MIME/Base64, UUE, XXE, BinHex or yEnc) to send by mail "
             "or post in a newsgroup. Encoded files are not compressed: they are larger than the files they hold.";
  return boxes;
}

QStringList bookChoicesHelp() {
  return {
      "An HTX file is a book of web pages and their pictures in one compressed file. The top choice makes "
      "one directly from your HTML files and pictures.",
      "The second choice makes a PICS file of many pictures, which opens in the picture viewer with small "
      "pictures of all of them; it opens faster than an HTX book, while an HTX book can carry a password "
      "and comments.",
      "The third choice starts a wizard that turns your pictures and comments into one HTX photo album, "
      "catalogue or brochure, which any ZIP program can unpack and any web browser can show.",
  };
}

QByteArray readerGeometryText(int width, int height, int top, int left) {
  QByteArray text;
  for (int v : {width, height, top, left}) text += QByteArray::number(v) + "\r\n";
  return text;
}

QString bookGeometryPath(const QString &firstFullPath) {
  const qsizetype cut = firstFullPath.lastIndexOf('/');
  // For "/home/me/pages/index.htm" the last slash is at 14, and left(15) keeps it, giving
  // "/home/me/pages/". A slash at 0, or none at all, gives the root folder.
  const QString folder = cut <= 0 ? QStringLiteral("/") : firstFullPath.left(cut + 1);
  return folder + BookGeometryName;
}

GeometryWrite decideGeometryWrite(const QString &path, const QSet<QString> &writtenThisRun) {
  const QFileInfo fi(path);
  // Links are refused first, even when their path is in the set, because a file written earlier
  // may since have been replaced by a link.
  if (fi.isSymLink() || (fi.exists() && !fi.isFile())) return GeometryWrite::Refuse;
  if (!fi.exists() || writtenThisRun.contains(fi.absoluteFilePath())) return GeometryWrite::Write;
  return GeometryWrite::AskFirst;
}

QString replaceGeometryQuestion(const QString &path) {
  return "A file called " + QFileInfo(path).fileName() + " already lies in " + QFileInfo(path).absolutePath() +
         ". The new book keeps the size of its reader window in a file of that name. Replace that file?";
}

QString geometryNotWrittenMessage(const QString &path) {
  return "The file " + path + " could not be written, so the book will not remember the size of its reader window.";
}

GeometryResult writeBookGeometry(const QString &path, const QByteArray &text) {
  // Static, so a second attempt in the same run replaces the wizard's own file without asking.
  // Paths are added only after a successful write.
  static QSet<QString> writtenThisRun;
  switch (decideGeometryWrite(path, writtenThisRun)) {
  case GeometryWrite::AskFirst:
    // Declining is not a failure: the user's file stays and no message follows.
    if (!platform::askYesNo(replaceGeometryQuestion(path))) return GeometryResult::KeptExisting;
    break;
  case GeometryWrite::Refuse: platform::showMessage(geometryNotWrittenMessage(path)); return GeometryResult::NotWritten;
  case GeometryWrite::Write: break;
  }
  if (!platform::writeFileAtomically(path, text)) {
    platform::showMessage(geometryNotWrittenMessage(path));
    return GeometryResult::NotWritten;
  }
  // Stored as an absolute path because decideGeometryWrite looks it up in that form; any other
  // form would make the wizard ask about its own file.
  writtenThisRun.insert(QFileInfo(path).absoluteFilePath());
  return GeometryResult::Written;
}

bool packNewArchive(const QStringList &fullPaths) {
  const QString archive = zipArchivePath();
  // Must be taken before packing, which may create the archive; afterwards nothing could tell a
  // new archive from one that was already there. A dangling link counts as existing.
  const bool existed = QFileInfo::exists(archive) || QFileInfo(archive).isSymLink();
  if (AddMainListToZip(fullPaths) && QFileInfo(archive).isFile()) return true;
  // A new archive that took only some of the files is not left behind as if it were made.
  closeZipLibrary();
  // An archive that was there before is kept, even after a failed attempt to add to it.
  if (!existed) QFile::remove(archive);
  return false;
}

QString archiveNotWrittenMessage(const QString &archivePath) {
  return "The file " + archivePath +
         " could not be written. Check that the folder can be written to and that the chosen files still "
         "exist, then click Next > to try again, or click Cancel to quit.";
}

} // namespace archive
