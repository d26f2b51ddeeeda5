/*
 * Chooses the help page and the tutorial wording for each edition, and opens the page. The text
 * functions only return strings, one per message in reading order, and leave showing them to their
 * caller. Opening runs in steps: a request is built from the edition and two folders, the page's
 * presence is checked, and a launcher then gets it, through a named program or the desktop's
 * opener. Failures end in a message that gives the file's path, so the user can still find the
 * page.
 */
#include "shell/help.h"

#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "platform/runtime.h"

#include <QFileInfo>

namespace shell {

// Only Trunvel has a page of its own; any other value, including an unknown edition, gets the
// common page.
QString helpFileName(int edition) {
  return edition == platform::Trunvel ? QStringLiteral("trunvel.html") : QStringLiteral("kest2004.html");
}

// Pure assembly: nothing is looked up on disk here. For Trunvel with the program folder "/p" the
// path becomes "/p/trunvel.html" and the program kHelpProgram. For other editions the program
// stays empty, which OpenHelpFile takes as the sign to use the desktop's opener.
HelpRequest helpRequest(int edition, const QString &programDir, const QString &workDir) {
  HelpRequest r;
  r.path = programDir + "/" + helpFileName(edition);
  if (edition == platform::Trunvel) r.program = kHelpProgram;
  r.workingDir = workDir;
  return r;
}

// Names the full path because the user is asked to open the file by hand when this is shown.
QString helpNotShownText(const QString &path) {
  return "The help could not be shown: no program here opens HTML pages. The help file is " + path +
         "; open it with a web browser.";
}

const QString kHelpOffer = QStringLiteral(
    "    The easiest way to learn how to use this program if you need help is to read the help file. Would you like "
    "to read the help file now?");

namespace {

// Shared by the Larkfen and Kestrun introductions, the editions whose texts describe HTX books; a
// change here alters both.
const QString kMoreHtxViewers = QStringLiteral(
    "    More programs that show HTX books may follow, and HTX books can be protected by a password, so that only "
    "the people who know it can read them. The help file explains how to make and open such books.");

// Closes the Kestrun and Pellory introductions. It names the F1 key and the Help menu, so it has
// to change along with the shortcut or place of that menu item.
const QString kHelpFileTip = QStringLiteral(
    "    This program also has a useful help file with frequently asked questions and more tips on how to use the "
    "program. You can read this help file by clicking on it under Help on the top menu bar of the program, or by "
    "pressing the F1 key while running the program.");

// Used for Larkfen alone; Kestrun has its own wording of this paragraph, which also mentions
// Larkfen, so an edit usually concerns both.
const QString kFirstHtxProgram = QStringLiteral(
    "   This program is the first ever combination ZIP/UNZIP program with HTX file creating and viewing "
    "capabilities. HTX files are groups of HTML files including associated pictures if need be, which are "
    "automatically shown as a group or as a book by this program, or by another of the possibly many other HTX "
    "viewer programs which may follow this program's release.");

} // namespace

// Returns three texts for Larkfen, five for Kestrun and two for Pellory. Other editions, Trunvel
// among them, get an empty list, which a caller must take as nothing to show. The frame tests
// expect the Kestrun texts in this order.
QStringList introductionTexts(int edition) {
  switch (edition) {
  case platform::Larkfen:
    return {kFirstHtxProgram, kMoreHtxViewers,
            QStringLiteral("    Sample HTX books come with this program, so that you can see what a book looks "
                           "like. More details on making and reading books are in the help file.")};
  case platform::Kestrun:
    return {
        QStringLiteral("    This program combines three single-purpose programs in one: Pellory, which decodes "
                       "e-mail attachments, Larkfen, which makes and opens ZIP files and HTX books, and Trunvel, "
                       "which decodes and encodes yEnc files from newsgroups."),
        QStringLiteral(
            "    It can decode MIME, UUE, ZIP, yEnc, BIN HEX, XXE, and Quoted Printable files. It is primarily used "
            "for Email attachments and newsgroup messages which do not decode automatically. You can decode files "
            "by clicking Decode a file when starting the program and then selecting the file, or drop the file onto "
            "this programs icon, or double click on a file in an Explorer or My Computer window if the file ends "
            "in .zip, .mim, .mme, .ync, or .uue."),
        QStringLiteral(
            "    Along with the separate stand alone Larkfen, this program and that are the first ever combination "
            "ZIP/UNZIP programs with HTX file creating and viewing capabilities. HTX files are groups of HTML files "
            "including associated pictures if need be, which are automatically shown as a group or as a book by "
            "this program, or by another of the possibly many other HTX viewer programs which may follow this "
            "program's release."),
        kMoreHtxViewers, kHelpFileTip};
  case platform::Pellory:
    return {QStringLiteral(
                "    This program is a MIME/UUE/ZIP/BIN HEX 4.0/XXE/Quoted Printable file decoder. It is primarily "
                "used for Email attachments and newsgroup messages which do not decode automatically. You can "
                "decode files by clicking Decode a file when starting the program and then selecting the file, or "
                "drop the file onto this programs icon, or double click on a file in an Explorer or My Computer "
                "window if the file ends in .mim, .mme, or .uue."),
            kHelpFileTip};
  default: return {};
  }
}

// Points the user to other editions for files this one does not handle. Kestrun falls to the
// default and gets an empty list, so its menu items show no box.
QStringList otherDecoderTexts(int edition) {
  // Carries the four-blank indent of a paragraph. Larkfen and Pellory append it to a running
  // sentence and therefore trim it; Trunvel keeps it whole, as a second message.
  const QString otherPrograms = QStringLiteral(
      "    Click \"Other programs preview\" on the main window to read about the maker's other programs, among "
      "them a file manager and picture viewers.");
  switch (edition) {
  case platform::Larkfen:
    return {QStringLiteral("    For files that arrive by e-mail or from newsgroups (MIME, UUE, XXE, BinHex and yEnc "
                           "files) the maker offers a decoder of its own, which also opens ZIP files. ") +
            otherPrograms.trimmed()};
  case platform::Pellory:
    return {QStringLiteral("    To make ZIP files, password-protected archives and HTX books, or to decode yEnc "
                           "files from newsgroups, try the maker's other editions of this program. ") +
            otherPrograms.trimmed()};
  case platform::Trunvel:
    return {QStringLiteral("    This program decodes and encodes yEnc files. For e-mail attachments (MIME, UUE, "
                           "XXE and BinHex files) and for ZIP files and HTX books the maker offers other editions "
                           "of this program, which decode those files as well."),
            otherPrograms};
  default: return {};
  }
}

// The same seven texts for every edition. The last one refers back to the others and to the help
// file, so new advice belongs before it; the frame test counts seven boxes and looks for the help
// file in the last.
QStringList decodingAdviceTexts() {
  return {
      QStringLiteral("    Not every file that is thought to be encoded really is. Look at the file in a text editor "
                     "first: an encoded file has a few readable lines at the top and then hundreds or thousands of "
                     "lines of the same length. A ZIP file is the exception: it always begins with the letters PK."),
      QStringLiteral("    Mail with attachments is usually saved as a .mim, .mme, .uue or .zip file, which this "
                     "program decodes, along with quoted-printable, BinHex and xxencoded files. A .txt file can hold "
                     "attachments too, but double-clicking it opens a text editor: start this program first and "
                     "select the file, or drop the file on the program's icon."),
      QStringLiteral("    A file without an extension may be no encoded file at all, only a file that lost its "
                     "name. Check it in a text editor as described before."),
      QStringLiteral("    A file with an extension such as .doc, .xls or .pdf that will not open is not encoded: "
                     "the computer lacks a program for that type of file. A quick viewer for such files may help; "
                     "your system's software manager can add one."),
      QStringLiteral("    A .pdf file is a document, not an encoded file. A free PDF reader opens it."),
      QStringLiteral("    JPEG pictures often arrive without an extension. In a text editor they show strange "
                     "characters in lines of different lengths and, near the top, letters roughly like \"yoya\". "
                     "Renaming such a file so that its name ends in .jpg is enough. One online service sends "
                     "pictures named Snapshot- followed by the file's name, without an extension."),
      QStringLiteral("    These cases cover about 90 % of the questions about decoding. The help file holds this "
                     "advice and more."),
  };
}

} // namespace shell

// Reads the edition and folders from the run state at each call, so a changed working folder
// counts the next time the help is opened.
void shell::OpenHelpFile() {
  const HelpRequest r = helpRequest(platform::rt().Edition, platform::rt().ProgramDir, platform::rt().WorkDir);
  // Checked first so that a missing page gets its own message; otherwise it would look as if no
  // program could show HTML. A folder of that name counts as missing too.
  if (!QFileInfo(r.path).isFile()) {
    platform::showMessage("The help file " + r.path + " was not found.", QString(), platform::Icon::Exclamation);
    return;
  }
  // The callback below holds its own copy of the path, because the desktop's opener may report its
  // failure after this function has returned and r is gone.
  const QString path = r.path;
  const auto notShown = [path] {
    platform::showMessage(helpNotShownText(path), QString(), platform::Icon::Exclamation);
  };
  // The two ways differ in what they can report. The desktop's opener also receives notShown, for
  // a failure that is known only later, while a named program is judged just by whether it
  // started. The path travels as one list element, so blanks in it do not split it.
  const bool opened = r.program.isEmpty() ? platform::launcher().openDocumentOrTell(r.path, r.workingDir, notShown)
                                          : platform::launcher().startProgram(r.program, {r.path}, r.workingDir);
  // Covers a failure known at once, for either way of opening.
  if (!opened) notShown();
}
