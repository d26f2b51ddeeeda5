// Extraction: the entries a request names written below the target folder, on several threads
// where that pays.
#pragma once

#include "archive/zip_library.h"

#include <cstdint>

namespace archive::ziplib {

// Extracts the entries given by index, else those FileSpec names, into DestinationDir; done, when
// given, hears of each entry in order. The last failure, or ZipOk.
std::int16_t extractNamed(UnzipStrings &strings, bool decrypt, const ZipEntryIndexes *entries,
                          const ZipEntryDone *done);

} // namespace archive::ziplib
