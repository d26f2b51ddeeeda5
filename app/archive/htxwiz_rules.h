// The picture-book wizard's decisions, apart from its window: the step plan, the letter-size
// ladder, name completion, the finish checks on the output file, and the order lists.
#pragma once

#include "archive/create_wizard.h"

#include <QString>
#include <QStringList>

namespace archive {

inline constexpr char HtxWizCaption[] = "HTX  Picture Book / Photo Album Maker";
inline constexpr char PicsWizCaption[] = "PICS Multiple Picture File Maker";
inline constexpr char PicturePatterns[] = "*.jpg;*.jpeg;*.bmp;*.gif";

// The step label's text of each step: PICS mode has steps One to Three, HTX mode One to Five.
QString htxWizStepText(bool pics, WizardStep step);
// The last step, whose Next is the finish.
WizardStep htxWizLastStep(bool pics);

// One press of Next or Back: the step it leads to (None: the press does nothing; Done: the finish
// of the last step), that step's label, and the checks that come first.
struct HtxWizStepPlan {
  WizardStep to = WizardStep::None;
  QString label;
  bool checkPictures = false; // leaving step one: repeated names are said, too many pictures refused
  bool checkOrder = false;    // leaving the order step: the new order must hold every picture
};
HtxWizStepPlan htxWizNext(bool pics, WizardStep from);
// Back walks HTX mode's steps (PICS mode shows no Back).
HtxWizStepPlan htxWizBack(WizardStep from);
// What the folder's file list shows on a step: the finished kind on the last step, else pictures.
QString htxWizFilePattern(bool pics, WizardStep step);
// PICS mode: the caption's first four characters are "PICS".
bool isPicsCaption(const QString &caption);

// The letter-size ladder 8, 10, 12, 14, 18, 24, 36 points; 8.25, 9.75, 13.5 and 14.25 count as
// the nearby sizes the window system stores.
int ladderRung(double points); // -1 when not on the ladder
struct SizeStep {
  double points;
  bool largerEnabled;
  bool smallerEnabled;
};
// One press of "larger" (or "smaller"): the pressed direction's opposite button is enabled first;
// a size off the ladder stays; reaching an end disables the pressed button.
SizeStep stepLetterSize(double points, bool larger, bool largerEnabled, bool smallerEnabled);

// The name completed with ".htx" (when it is shorter than three characters or does not end in
// "htx", any case) or ".pics" (shorter than three or not ending in ".pics").
QString completedBookName(const QString &name);
QString completedPicsName(const QString &name);

// The output folder with a trailing separator.
QString outputFolder(const QString &dirPath);

enum class FinishCheck {
  Go,         // the file exists now, empty, and the build may write it
  Exists,     // a file of that name already holds something (or is not a plain file)
  BadName,    // empty, or with a folder part
  CannotMake, // the folder does not take the file
};
// Creates folder + name empty when it is missing (never through a link) and decides whether the
// build may write it.
FinishCheck checkOutputFile(const QString &folder, const QString &typedName, const QString &completedName);

// The names that occur more than once in names, ignoring case (each once, as it appears the second
// time).
QStringList repeatedNames(const QStringList &names);

// A drop on the new-order list: every selected row of the first order whose name is not there yet
// is appended, with its index.
void dropIntoNewOrder(const QStringList &originalNames, const QList<int> &selectedRows, QStringList &newNames,
                      QStringList &newIndexes);
// The paths in the new order: for each index row, the path at that index.
QStringList reorderedPaths(const QStringList &paths, const QStringList &indexes);

// The name part of a listed picture path: after the last separator, or the whole text.
QString pictureFileName(const QString &path);

// A caption file's text: the caption box's text with every line, the last one too, ended CR LF.
QString captionFileText(const QString &caption);

} // namespace archive
