// Adding files to an archive and deleting its entries; the archive is rewritten once per request.
#pragma once

#include "archive/zip_library.h"

#include <cstdint>
#include <vector>

namespace archive::ziplib {

// Adds the files given, else those FileSpec names, replacing entries of their names. The last
// item's failure, or ZipOk; the archive is left as it was when nothing could be added.
std::int16_t addFiles(ZipCommand &cmd, ZipStrings &strings, const std::vector<ZipAddItem> *given);

// Deletes the entries given by index, else those FileSpec names; deleting every entry leaves an
// empty archive.
std::int16_t deleteEntries(ZipStrings &strings, const ZipEntryIndexes *entries);

} // namespace archive::ziplib
