// The archive file as libzip reads and rewrites it, written through one large buffer. libzip's own
// file source goes back to each entry's header through stdio, which costs the file system a read
// and two writes an entry; here a header rewritten within the buffer costs nothing.
#pragma once

#include <QByteArray>
#include <zip.h>

namespace archive {

// The archive at path (a missing file makes a new one) opened for changes, as zip_open would with
// ZIP_CREATE (and ZIP_TRUNCATE when truncate); nullptr when it cannot be, with err set. The new
// archive is written to a scratch file beside it, made without following links, and renamed over
// it when libzip closes the archive; the file keeps its mode.
zip_t *openArchiveForChanges(const QByteArray &path, bool truncate, int &err);

} // namespace archive
