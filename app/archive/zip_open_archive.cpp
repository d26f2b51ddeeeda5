// The archive kept open between requests, and the runs that check it once.
#include "archive/zip_open_archive.h"

#include "archive/zip_library.h"

#include <fcntl.h>
#include <utility>

namespace archive::ziplib {

namespace {

int g_runDepth = 0;        // ZipRun scopes alive
bool g_runChecked = false; // the open archive was checked in the current run

} // namespace

FileId idOf(const struct stat &st) {
  // Seconds and nanoseconds are joined in one number, so that two writes within the same second
  // can still differ.
  return {st.st_dev, st.st_ino, st.st_size, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool fileId(const QByteArray &path, FileId &id) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = idOf(st);
  return true;
}

OpenArchive g_open;

void dropOpen() { g_open = OpenArchive{}; }

platform::UniqueFd openFileOf(const QByteArray &path, const FileId &id) {
  // O_NONBLOCK keeps the open from hanging should the path name a FIFO by now; the fstat then
  // compares the opened file itself, so one swapped in since the caller's stat is refused.
  platform::UniqueFd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || idOf(st) != id) return {};
  return fd;
}

SlicedArchive *openForReading(const QByteArray &path) {
  // Later requests of a run skip even the stat, so a change to the file during the run goes
  // unnoticed.
  if (g_runDepth > 0 && g_runChecked && g_open.archive.isOpen() && g_open.path == path) return &g_open.archive;
  FileId id;
  if (path.isEmpty() || !fileId(path, id)) {
    dropOpen();
    return nullptr;
  }
  if (!(g_open.archive.isOpen() && g_open.path == path && g_open.id == id)) {
    // The old archive goes first: if the opening fails, nothing stays open under a stale path.
    dropOpen();
    SlicedArchive a;
    if (!a.open(openFileOf(path, id))) return nullptr;
    g_open.path = path;
    g_open.id = id;
    g_open.archive = std::move(a);
  }
  // Outside a run this stays false, and each request compares the file's identity again.
  g_runChecked = g_runDepth > 0;
  return &g_open.archive;
}

} // namespace archive::ziplib

namespace archive {

ZipRun::ZipRun() {
  // Only the outermost scope asks for a new check; nested ones share its result.
  if (ziplib::g_runDepth++ == 0) ziplib::g_runChecked = false;
}

ZipRun::~ZipRun() { --ziplib::g_runDepth; }

void closeZipLibrary() { ziplib::dropOpen(); }

} // namespace archive
