/*
 * Gives libzip an archive source that reads the old file while the new one is written under a
 * scratch name beside it. Every request of libzip arrives in one callback, which keeps separate
 * positions for reading and writing. A commit renames the finished file over the old one; a
 * rollback or destruction removes the scratch file, leaving the archive's path as it was. The
 * source owns the ArchiveFile once created and deletes it on the free command.
 */
#include "archive/zip_archive_file.h"

#include "platform/unique_fd.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace archive {
namespace {

constexpr std::size_t BufferSize = 1024 * 1024;

struct ArchiveFile {
  QByteArray path;
  int in = -1; // the archive as it stands; -1 when there is none yet
  // Filled when the archive is opened, and valid only while in is not -1; it supplies the size for
  // seeking and the mode for the new file.
  struct stat st {};
  off_t readPos = 0;
  int out = -1; // the new archive, under a scratch name until it is complete
  QByteArray scratch;
  std::vector<char> buf;
  off_t bufAt = 0; // where the buffered bytes go
  std::size_t bufLen = 0;
  off_t pos = 0;    // where the next write goes
  off_t length = 0; // of the new archive, the buffer included
  zip_error_t error;

  // Also clears away a write that was neither committed nor rolled back. The error must have been
  // initialised before an object is deleted.
  ~ArchiveFile() {
    if (in >= 0) ::close(in);
    dropScratch();
    zip_error_fini(&error);
  }
  // Does nothing when no scratch file is open, so it may follow a commit or an earlier rollback.
  void dropScratch() {
    if (out < 0) return;
    ::close(out);
    ::unlink(scratch.constData());
    out = -1;
  }
  // Returns the -1 libzip expects from a failed command; the stored error is fetched later through
  // the error command.
  zip_int64_t fail(int ze, int se = 0) {
    zip_error_set(&error, ze, se);
    return -1;
  }

  bool flush() {
    if (bufLen > 0 && !platform::writeAll(out, buf.data(), bufLen, bufAt)) return false;
    bufLen = 0;
    return true;
  }
  // At pos: into the buffer when it lands within it or right after it, else straight to the file.
  bool put(const char *p, std::size_t n) {
    // With 500 bytes buffered from offset 1000, a write may start anywhere from 1000 to 1500 if it
    // fits; one at 1600 would leave a gap. Going back to rewrite a header is thus handled in
    // memory.
    if (bufLen > 0 && pos >= bufAt && pos <= bufAt + off_t(bufLen) && std::size_t(pos - bufAt) + n <= buf.size()) {
      std::memcpy(buf.data() + (pos - bufAt), p, n);
      // Overwriting 30 bytes at the start must not shorten the 500 already buffered, hence the
      // maximum.
      bufLen = std::max(bufLen, std::size_t(pos - bufAt) + n);
      return true;
    }
    // Older bytes have to reach the file first; flushed later, they could overwrite newer ones at
    // the same offset.
    if (!flush()) return false;
    if (n >= buf.size()) return platform::writeAll(out, p, n, pos);
    std::memcpy(buf.data(), p, n);
    bufAt = pos;
    bufLen = n;
    return true;
  }

  zip_int64_t beginWrite() {
    const qsizetype slash = path.lastIndexOf('/');
    // The scratch file goes into the archive's own folder because rename cannot cross file
    // systems: a.zip gives ".", /a.zip gives "/" and /x/a.zip gives /x.
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
      scratch = dir + "/.kestrun-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
      // O_EXCL refuses a name already taken, so an existing file is not overwritten; only that
      // case is tried again with a new name.
      out = ::open(scratch.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) return fail(ZIP_ER_TMPOPEN, errno);
    // Replacing the file would otherwise change its permissions to those a new file gets from the
    // umask.
    if (in >= 0 && ::fchmod(out, st.st_mode & 07777) != 0) {
      // Saved first, as the close and unlink in dropScratch may change errno.
      const int e = errno;
      dropScratch();
      return fail(ZIP_ER_TMPOPEN, e);
    }
    buf.resize(BufferSize);
    bufAt = pos = length = 0;
    bufLen = 0;
    return 0;
  }

  zip_int64_t commitWrite() {
    const bool written = flush();
    // Kept for the same reason: the close that follows may replace the errno of a failed flush.
    const int e = errno;
    const bool closed = ::close(out) == 0;
    // The descriptor is gone even if close failed; without this the destructor would close that
    // number again, and it might belong to another file by then.
    out = -1;
    // rename swaps the files in one step, so another process finds either the old archive or the
    // complete new one. The descriptor in still refers to the old file afterwards.
    if (!written || !closed || ::rename(scratch.constData(), path.constData()) != 0) {
      const int why = !written ? e : errno;
      ::unlink(scratch.constData());
      return fail(ZIP_ER_WRITE, why);
    }
    return 0;
  }

  static zip_int64_t call(void *state, void *data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto *f = static_cast<ArchiveFile *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: f->readPos = 0; return f->in >= 0 ? 0 : f->fail(ZIP_ER_OPEN, ENOENT);
    case ZIP_SOURCE_READ:
      for (;;) {
        // pread takes its offset from readPos and leaves the descriptor's own alone; a result of 0
        // tells libzip that the end is reached.
        const ssize_t r = ::pread(f->in, data, std::size_t(len), f->readPos);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return f->fail(ZIP_ER_READ, errno);
        f->readPos += r;
        return r;
      }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t at =
          zip_source_seek_compute_offset(zip_uint64_t(f->readPos), zip_uint64_t(f->st.st_size), data, len, &f->error);
      if (at < 0) return -1;
      f->readPos = off_t(at);
      return 0;
    }
    case ZIP_SOURCE_TELL: return zip_int64_t(f->readPos);
    case ZIP_SOURCE_STAT: {
      // A missing archive is told as libzip's own file source tells it, so that one is made.
      if (f->in < 0) return f->fail(ZIP_ER_READ, ENOENT);
      auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &f->error);
      if (!st) return -1;
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      st->size = zip_uint64_t(f->st.st_size);
      st->mtime = f->st.st_mtime;
      return sizeof(*st);
    }
    case ZIP_SOURCE_BEGIN_WRITE: return f->beginWrite();
    case ZIP_SOURCE_WRITE:
      if (!f->put(static_cast<const char *>(data), std::size_t(len))) return f->fail(ZIP_ER_WRITE, errno);
      // The positions advance only after put has succeeded, since put itself relies on pos as the
      // place to write.
      f->pos += off_t(len);
      f->length = std::max(f->length, f->pos);
      return zip_int64_t(len);
    case ZIP_SOURCE_SEEK_WRITE: {
      const zip_int64_t at =
          zip_source_seek_compute_offset(zip_uint64_t(f->pos), zip_uint64_t(f->length), data, len, &f->error);
      if (at < 0) return -1;
      f->pos = off_t(at);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: return zip_int64_t(f->pos);
    case ZIP_SOURCE_COMMIT_WRITE: return f->commitWrite();
    case ZIP_SOURCE_ROLLBACK_WRITE: f->dropScratch(); return 0;
    case ZIP_SOURCE_REMOVE:
      // A file that is already gone counts as removed.
      if (::unlink(f->path.constData()) != 0 && errno != ENOENT) return f->fail(ZIP_ER_REMOVE, errno);
      return 0;
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&f->error, data, len);
    case ZIP_SOURCE_FREE: delete f; return 0;
    case ZIP_SOURCE_SUPPORTS:
      // libzip learns from this list what the source can do, so a command added to the switch has
      // to be added here too.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                            ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    default: return f->fail(ZIP_ER_OPNOTSUPP);
    }
  }
};

} // namespace

zip_t *openArchiveForChanges(const QByteArray &path, bool truncate, int &err) {
  auto *f = new ArchiveFile;
  zip_error_init(&f->error);
  f->path = path;
  f->in = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  // An opened path must be a regular file; one that could not be opened is accepted only if it
  // does not exist, so that a permission error is not taken for a new archive.
  if (f->in >= 0 ? ::fstat(f->in, &f->st) != 0 || !S_ISREG(f->st.st_mode) : errno != ENOENT) {
    err = ZIP_ER_OPEN;
    delete f;
    return nullptr;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *src = zip_source_function_create(&ArchiveFile::call, f, &error);
  if (!src) {
    err = zip_error_code_zip(&error);
    zip_error_fini(&error);
    // No source exists yet to own the object, so it is deleted directly here.
    delete f;
    return nullptr;
  }
  zip_t *z = zip_open_from_source(src, ZIP_CREATE | (truncate ? ZIP_TRUNCATE : 0), &error);
  if (!z) {
    err = zip_error_code_zip(&error);
    // A failed open leaves the source with the caller. Freeing it sends the free command, which
    // deletes f, so a delete here as well would free it twice. After success the archive owns the
    // source.
    zip_source_free(src); // and with it the file
  }
  zip_error_fini(&error);
  return z;
}

} // namespace archive
