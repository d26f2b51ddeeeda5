// The help file, how each edition opens it, and the fixed help texts of the main window's
// Tutorial and Help menus.
#pragma once

#include "platform/shell_calls.h" // OpenHelpFile

#include <QString>
#include <QStringList>

namespace shell {

// How the help of an edition is opened: as a document by the desktop, or by the help program
// with the file's path as its one argument.
struct HelpRequest {
  QString path;
  QString program;    // empty: open path as a document
  QString workingDir; // empty: the desktop's default
};
inline const QString kHelpProgram = QStringLiteral("xdg-open");
HelpRequest helpRequest(int edition, const QString &programDir, const QString &workDir);
// What F1 says when no program could show the help file at path.
QString helpNotShownText(const QString &path);

// The help file's pictures lie beside it, named after it.
QString helpFileName(int edition); // "kest2004.html" or "trunvel.html"

// The message boxes shown one after the other.
QStringList introductionTexts(int edition); // intro
QStringList otherDecoderTexts(int edition); // othy
QStringList decodingAdviceTexts();          // hardd

// The question of huse (Yes opens the help file).
extern const QString kHelpOffer;

} // namespace shell
