// The archive kept open between requests: opened again only when its file changes, checked at a
// run's first request.
#pragma once

#include "archive/zip_slices.h"

#include <QByteArray>

#include <cstdint>
#include <sys/stat.h>

namespace archive::ziplib {

// What tells a file from another, and from its older self.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileId &) const = default;
};

FileId idOf(const struct stat &st);

// The identity of the regular file at path; false when there is none.
bool fileId(const QByteArray &path, FileId &id);

// The archive kept open between requests, and the position of a listing in it.
struct OpenArchive {
  QByteArray path;
  FileId id;
  SlicedArchive archive;
  zip_int64_t next = 0;
  bool listing = false;
};

extern OpenArchive g_open;

// Closes the open archive, before a request changes the file or at the end.
void dropOpen();

// The archive at path, reusing the open one while the file is unchanged; in a run, it is checked
// at the first request only.
SlicedArchive *openForReading(const QByteArray &path);

// The regular file at path opened for reading when it is the file id names.
platform::UniqueFd openFileOf(const QByteArray &path, const FileId &id);

} // namespace archive::ziplib
