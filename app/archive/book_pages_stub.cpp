// Stand-in until the book pages are built: says so.
#include "archive/book_pages.h"

#include "platform/dialogs.h"

namespace archive {

bool BuildHtxBook(const HtxBookRequest &) {
  platform::showMessage(QStringLiteral("Picture books cannot be made yet."));
  return false;
}

} // namespace archive
