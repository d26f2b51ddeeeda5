// Opening the extracted copy of a browser entry: the texts of its questions and what opening it
// comes to before any question (the known-bad list, the risky types, the opener).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace archive {

struct EntryToOpen {
  QString rowName;   // the entry name as the row shows it (lower case)
  QString extracted; // its extracted copy (the real name under WorkDir); empty: none
  QString workDir;
  QString archivePath;                 // the archive the entry came from
  QString programDir;                  // where "viri.dat" is
  std::function<void()> repackAndExit; // the browser's way out that deletes the extracted files
};

// The texts of the questions and boxes.
QString entryDeleteQuestion(const QString &path);
QString entryDeletedBox(const QString &path);
QString archiveDeleteQuestion(const QString &archivePath);
QString archiveDeletedBox(const QString &archivePath);
extern const char EntryQuitQuestion[];
QString missingEntryMessage(const QString &rowName, const QString &workDir);

// What opening an entry comes to. A name that is empty, a blank, begins with "*" or names no
// extracted file does nothing; a copy that is missing is said, and nothing is opened. Otherwise
// each warning (known-bad hits, then the risky type) comes with its questions before the opener.
struct EntryOpenPlan {
  enum class Start { Nothing, Missing, Open };
  Start start = Start::Nothing;
  QString path;            // Open: the extracted copy
  QStringList knownBad;    // the known-bad list's warnings, in order
  QString risky;           // the risky type's warning; empty: none
  bool textEditor = false; // "txt", ".me" and "diz" go to the text editor, the rest to their program
};
EntryOpenPlan planEntryOpen(const EntryToOpen &entry);

} // namespace archive
