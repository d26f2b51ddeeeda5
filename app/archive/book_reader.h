// The book reader, which an HTX book is handed to once its pages are extracted.
#pragma once

#include <QStringList>

namespace archive {

// Loads the reader with the book's pages (full paths, in the rows' order), sizes it from the
// book's geometry, shows its first page and gives it the extracted files.
void OpenBookInReader(const QStringList &pages);

} // namespace archive
