// Until the book reader is built, a book handed over shows nothing.
#include "archive/book_reader.h"

namespace archive {

void OpenBookInReader(const QStringList &) {}

} // namespace archive
