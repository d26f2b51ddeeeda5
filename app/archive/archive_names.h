// Which names are archives: the one rule for the main options, the chooser, the opener and the
// contents browser.
#pragma once

#include <QString>

namespace archive {

// A ZIP archive or an HTX book: the name's last three characters, in any case, are "zip" or
// "htx" ("Report.Zip", "BOOK.HTX" and "notezip" all count; "book.htx.bak" does not).
bool isArchiveName(const QString &name);

// An HTX book: the last three characters, in any case, are "htx".
bool isBookName(const QString &name);

} // namespace archive
