// The book reader's size preview, which the create wizard opens for a new book.
#pragma once

#include <QString>

namespace archive {

// Shows the reader on firstPage so that the user sizes and places it; while it is shown its
// size and place go into ReaderWidth, ReaderHeight, ReaderTop and ReaderLeft. False when no
// preview was shown, and the reader values were set all the same.
bool PreviewReaderSize(const QString &firstPage);

} // namespace archive
