/*
 * Judges a name by its last three characters in lower case; no dot is needed, and a shorter name
 * is compared whole.
 */
#include "archive/archive_names.h"

namespace archive {

namespace {

QString lastThree(const QString &name) { return name.right(3).toLower(); }

} // namespace

bool isArchiveName(const QString &name) {
  const QString tail = lastThree(name);
  return tail == "zip" || tail == "htx";
}

bool isBookName(const QString &name) { return lastThree(name) == "htx"; }

} // namespace archive
