// What a request names: its password, and the entries it acts on.
#pragma once

#include "archive/zip_library.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>
#include <zip.h>

namespace archive::ziplib {

QByteArray passwordOf(const char (&field)[66]);

// The first entry of the name in z, else the first whose name differs from it in case only; -1
// when there is none.
zip_int64_t locateName(zip_t *z, const QByteArray &name);

// The entries to act on among count: the indexes given, else each name of FileSpec found by
// locate; a name not found gives -1.
std::vector<zip_int64_t> chosenEntries(std::int64_t count, const std::function<std::int64_t(const QByteArray &)> &locate,
                                       const ZipEntryIndexes *entries, const std::vector<QByteArray> &names);

} // namespace archive::ziplib
