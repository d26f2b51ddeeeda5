// The book reader, which an HTX book is handed to once its files are extracted.
#pragma once

#include <QString>
#include <QStringList>

namespace archive {

// A book as the contents browser hands it over.
struct BookHandOver {
  QStringList files;      // WorkDir joined with each row's entry name, in the rows' order
  QStringList extracted;  // those of them this run wrote; closing the reader deletes only these
  QString folder;         // WorkDir, where they were extracted
  QStringList newFolders; // the folders the extraction made there, removed when empty
  QString archivePath;    // the book itself
};

// Loads the reader with the book's files, sizes it from the book's geometry, shows its first
// page and gives it the extracted files.
void OpenBookInReader(const BookHandOver &book);

} // namespace archive
