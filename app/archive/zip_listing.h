// Listing an archive: its entry count, and each entry's record and details.
#pragma once

#include "archive/zip_library.h"

#include <QByteArray>

#include <cstdint>

namespace archive::ziplib {

// Opens the archive for a listing: its entry count, and the listing at its start.
std::int16_t openListing(UnzipCommand &cmd, const QByteArray &path);

// The next entry of the listing, which goes on in the archive openListing opened.
std::int16_t nextListedEntry(const QByteArray &path, ZipEntryInfo &info);

// The entry at the request's index; ZipErrNameTooLong when its name had to be cut.
std::int16_t entryAt(const UnzipCommand &cmd, const QByteArray &path, ZipEntryInfo &info);

} // namespace archive::ziplib
