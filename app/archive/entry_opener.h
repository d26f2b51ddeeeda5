// Opening the extracted copy of a browser entry, after the known-bad list and the risky types
// have had their say.
#pragma once

#include <QString>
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

// The checks, the questions, and then the text editor for "txt", ".me" and "diz" or the default
// program for anything else. A name that is empty, a blank, begins with "*" or names no extracted
// file does nothing; a copy that is missing is said, and nothing is opened.
void OpenSelectedEntry(const EntryToOpen &entry);

} // namespace archive
