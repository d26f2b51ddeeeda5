// The ZIP library routines over libzip: they take the byte records and do the requests the
// program makes (open and count, next entry, entry by index, extract, add, delete).
#pragma once

#include "archive/zip_records.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace archive {

// Results: 0 success, anything else a failure.
enum ZipResult : std::int16_t {
  ZipOk = 0,
  ZipErrRequest = 1,     // unknown request or unusable record
  ZipErrOpen = 2,        // the archive is missing or cannot be read
  ZipErrNoEntry = 3,     // no such entry, or no more entries
  ZipErrUnsafeName = 4,  // an entry name that would leave the target folder, or a link
  ZipErrNameTooLong = 5, // a name that does not fit its record field
  ZipErrPassword = 6,    // missing or wrong password
  ZipErrRead = 7,        // damaged data
  ZipErrWrite = 8,       // the archive or an extracted file could not be written
  ZipErrFile = 9,        // a file to add is missing or is not a regular file
  ZipErrNothing = 10,    // an empty list of files or names
  ZipErrMethod = 11,     // a compression method this program cannot extract
};

// The usual name of a ZIP compression method ("Deflate64", "LZMA", ...), or "method N".
QString compressionMethodName(std::int32_t method);

// One file to add: its path and, when not empty, the entry name it goes under (else the file's
// own name).
struct ZipAddItem {
  QString path;
  QString entryName;
  // When not negative, the index of the entry this file replaces (which must bear the entry name,
  // ignoring case), so that one of two entries of the same name can be chosen.
  std::int64_t replaces = -1;
};

// Entries by their index in archive order. Requests 8 (extract) and 2 (delete) take these, when
// given, in place of the names in FileSpec: rows of a listing address their entries by index, so
// that entries of one name stay apart.
using ZipEntryIndexes = std::vector<std::int64_t>;

// Told after each entry of a request 8 given by index, on the calling thread and in the order of
// the indexes: the entry's position among them and its result.
using ZipEntryDone = std::function<void(std::size_t position, std::int16_t result)>;

// dunzipVB: requests 1, 2, 7 and 8. A request 8 of many entries may extract them on several
// threads; it still returns only when all are done.
std::int16_t dunzipVB(UnzipCommand &cmd, UnzipStrings &strings, ZipEntryInfo &info, ZipAux &aux,
                      const ZipEntryIndexes *entries = nullptr, const ZipEntryDone *done = nullptr);
// dzipVB: requests 4 (add) and 2 (delete). For an add, `files`, when given, lists the files in
// place of the blank-separated FileSpec text, so that paths with blanks or of any length go whole.
std::int16_t dzipVB(ZipCommand &cmd, ZipStrings &strings, ZipAux &aux, const std::vector<ZipAddItem> *files = nullptr,
                    const ZipEntryIndexes *entries = nullptr);

// What the last request 1 counted and the last request 2 or 7 found, in full: the records carry
// counts and sizes in 32 bits, these do not.
struct ZipEntryDetails {
  QByteArray name;
  std::int64_t uncompressedSize = 0;
  std::int64_t compressedSize = 0;
  bool encrypted = false;
  std::int32_t method = 0; // the compression method
};
std::int64_t lastZipEntryCount();
const ZipEntryDetails &lastZipEntry();
// The threads that took part in the last request 8.
std::size_t lastExtractionThreads();

// Drops the archive the routines keep open between requests.
void closeZipLibrary();

// While one lives, the archive kept open is taken as unchanged: the requests of one operation
// check the file once, not at every request. Adds and deletes still drop it.
class ZipRun {
public:
  ZipRun();
  ~ZipRun();
  ZipRun(const ZipRun &) = delete;
  ZipRun &operator=(const ZipRun &) = delete;
};

// True when an entry name stays inside the folder it is extracted into: not empty, not
// absolute, no drive prefix, no ".." part ("/" and "\" both separate), no NUL.
bool isSafeEntryName(const QByteArray &name);

// FileSpec texts: items separated by blanks, an item in double quotes may hold blanks.
std::vector<QByteArray> splitFileSpec(const QByteArray &spec);

} // namespace archive
