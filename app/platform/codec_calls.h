// Procedures of the decoders' windows (the trouble guide, the merge) that other subsystems call.
// The others must not include codec/ headers; each procedure is defined in codec/ and bound at
// link time. Add a declaration here when another subsystem needs to call one.
#pragma once

#include <QString>
#include <QStringList>

namespace codec {

// The known-bad list "viri.dat" in programDir (created empty when missing), read for one file:
// a warning for each item that hits, in list order. Name items are compared with name as it
// stands; size items with fileSize (negative: no size item hits).
QStringList knownBadWarnings(const QString &programDir, const QString &name, qint64 fileSize);
// The advice that follows every warning.
QString neverOpenAdvice();
// The high-risk warning of a program, a PIF or a screen saver by the last three characters of
// name ("exe", "pif", "scr", any case); else, for a file the system would run (a script, a
// launcher file or one with an execute bit), the warning for runnable files; else empty.
QString riskyEntryWarning(const QString &name, const QString &path);

// The copy destination (Form4's copy face, "Copy / save"): copies the file name of folder to the
// folder the user picks, an existing file there replaced only by a complete copy.
void ChooseCopyDestination(const QString &name, const QString &folder);

} // namespace codec
