// Opening an archive entry's extracted copy from the browser or the book reader: each warning said
// with its questions (delete the file, the archive too, or quit), then the opener.
#pragma once

#include "archive/entry_opener.h"

namespace archive {

// The warnings and questions, and then the text editor for "txt", ".me" and "diz" or the default
// program for anything else. A name that is empty, a blank, begins with "*" or names no extracted
// file does nothing; a copy that is missing is said, and nothing is opened.
void OpenSelectedEntry(const EntryToOpen &entry);

} // namespace archive
