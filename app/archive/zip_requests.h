// What a request names: its password, and the entries it acts on.
#pragma once

#include "archive/zip_library.h"

#include <QByteArray>

#include <vector>
#include <zip.h>

namespace archive::ziplib {

QByteArray passwordOf(const char (&field)[66]);

// The entries to act on: the indexes given, else each name of FileSpec found; a name not found
// gives -1.
std::vector<zip_int64_t> chosenEntries(zip_t *z, const ZipEntryIndexes *entries, const std::vector<QByteArray> &names);

} // namespace archive::ziplib
