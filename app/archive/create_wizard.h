// The create-archive wizard's rules that need no window: its kind and step (both read from the
// panel's labels), the step texts, the name rules of step two, the second choices, the reader
// geometry file of a book and the checks of the last step.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace archive {

// The kind is the title label's text: ZIP only for the ZIP title exactly.
enum class WizardKind { Zip, Htx };
inline constexpr char ZipWizardTitle[] = "Creating a new regular ZIP file";
inline constexpr char HtxWizardTitle[] = "Creating an HTX multi-page file";
WizardKind wizardKind(const QString &title);

// A wizard's step, in order (the picture-book wizard's HTX mode has a fifth).
enum class WizardStep { One, Two, Three, Four, Five, Done, None };
// The create wizard's step is the first 8 characters of its step label (it has no fifth).
WizardStep wizardStep(const QString &stepText);

inline constexpr char StepOneText[] = "Step One - Select a directory to create the new ZIP file in";
QString stepTwoText(WizardKind kind);
QString stepThreeText(WizardKind kind);
inline constexpr char StepFourPendingText[] = "Step Four - I don't know what Step Four is.";
inline constexpr char StepFourReadyText[] = "Step Four - Copy files into the zip file and compress them.";
inline constexpr char StepFiveText[] = "Step Five - Compressing files, please wait.";
inline constexpr char DoneText[] = "Done.   ";
inline constexpr char NextCaption[] = "&Next >";
inline constexpr char FinishCaption[] = "&Finish";

// The folder chosen in step one as the working folder: no trailing separator, except "/".
QString wizardFolder(const QString &dirPath);

// Step two: the typed name with the kind's extension, or why it is refused. A typed folder part
// is dropped, so the archive is always made in the chosen folder; a name that is nothing once
// reduced counts as empty. Any existing file or link of the final name is refused, readable or
// not, so the wizard never writes into a file it did not make.
struct NameCheck {
  enum class Outcome { Accepted, Empty, ZipNameForBook, Exists };
  Outcome outcome = Outcome::Empty;
  QString name;    // the final name (also set when it exists)
  QString message; // what to tell the user when refused
};
NameCheck checkArchiveName(WizardKind kind, const QString &typed, const QString &folder);

// Step three with no files chosen.
inline constexpr char NoFilesMessage[] =
    "You must select files to copy and compress into a ZIP file or click Cancel to quit.";

// The second frame's choices. `clicked` is the caption of the clicked option, `option2Caption`
// that of Option2(2), which tells the book set from the encode set.
enum class SecondChoice { Encode, HtxOfFiles, PicsWizard, BookWizard, Explain };
SecondChoice decideSecondChoice(int index, const QString &clicked, const QString &option2Caption);

// Captions of the second frame's two sets, indexed 0, 1, 2 and 4 (3 unused).
QStringList bookChoiceCaptions();
QStringList encodeChoiceCaptions();

// The help boxes of the first choices (the last one only where the edition can encode) and of
// the book choices.
QStringList firstChoicesHelp(bool withEncoding);
QStringList bookChoicesHelp();

// The reader geometry file "index.r29": width, height, top and left in twips, each on its own
// line ended by CR LF.
inline constexpr char BookGeometryName[] = "index.r29";
QByteArray readerGeometryText(int width, int height, int top, int left);
// Where the book's geometry file goes: beside the first chosen file.
QString bookGeometryPath(const QString &firstFullPath);

// Writing the geometry file beside a user's pages: a file the wizard wrote in this run is
// replaced; any other existing file is replaced only when the user agrees; a folder, a link or
// another kind of file is never written through.
enum class GeometryWrite { Write, AskFirst, Refuse };
GeometryWrite decideGeometryWrite(const QString &path, const QSet<QString> &writtenThisRun);
QString replaceGeometryQuestion(const QString &path);
QString geometryNotWrittenMessage(const QString &path);

// Writes the book's geometry text at path through a scratch file, asking first (default No)
// before it replaces a file that this run did not write, and saying when it cannot write. The
// result tells whether a geometry file now lies at path for the book: written, or the user's own
// kept because the user declined to replace it.
enum class GeometryResult { Written, KeptExisting, NotWritten };
GeometryResult writeBookGeometry(const QString &path, const QByteArray &text);

// The last step: packs the files into the current archive (CurrentFileDir, CurrentFileName) with
// ArchivePassword; true only when the ZIP layer wrote all of them and the archive is there. When
// it fails, an archive that did not exist before is removed again.
bool packNewArchive(const QStringList &fullPaths);
QString archiveNotWrittenMessage(const QString &archivePath);

} // namespace archive
