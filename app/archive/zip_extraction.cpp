// Extraction: the entries a request names written below the target folder.
#include "archive/zip_extraction.h"

#include "archive/zip_aes_check.h"
#include "archive/zip_entry_sink.h"
#include "archive/zip_handles.h"
#include "archive/zip_open_archive.h"
#include "archive/zip_parallel.h"
#include "archive/zip_records.h"
#include "archive/zip_requests.h"
#include "platform/unique_fd.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace archive::ziplib {

namespace {

using platform::UniqueFd;
std::size_t g_extractionThreads = 0;

bool isLinkEntry(zip_t *z, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attr = 0;
  if (zip_file_get_external_attributes(z, index, 0, &opsys, &attr) != 0) return false;
  return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

// Opens (making it when missing) the folder comp inside dir, never through a link.
UniqueFd subFolder(int dir, const QByteArray &comp) {
  int fd = ::openat(dir, comp.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Another thread of the same extraction may make it first.
  if (fd < 0 && errno == ENOENT && (::mkdirat(dir, comp.constData(), 0777) == 0 || errno == EEXIST))
    fd = ::openat(dir, comp.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return UniqueFd(fd);
}

// The parts of an entry name below the target folder ("/" and "\" separate; empty and "." parts
// dropped).
QList<QByteArray> nameParts(const QByteArray &name) {
  QByteArray norm = name;
  norm.replace('\\', '/');
  QList<QByteArray> parts;
  for (const QByteArray &p : norm.split('/'))
    if (!p.isEmpty() && p != ".") parts.append(p);
  return parts;
}

// The folder an extraction last wrote into, kept open for the next entry of the same folder.
struct FolderCache {
  QByteArray key;
  UniqueFd dir;
};

// A new file under a unique scratch name in dir, readable and writable but never executable.
UniqueFd scratchFile(int dir, QByteArray &name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".kestrun-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
    int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return UniqueFd(fd);
  }
  return UniqueFd();
}

// Inflates a raw deflate stream read from f.
std::int16_t inflateRaw(zip_file_t *f, BoundedSink &sink) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return ZipErrRead;
  std::unique_ptr<char[]> buf(new char[BlockSize]), inflated(new char[BlockSize]);
  std::int16_t result = ZipOk;
  bool streamEnd = false;
  // Read to the end even after the stream's end: libzip checks an AES entry's code there.
  while (result == ZipOk) {
    const zip_int64_t n = zip_fread(f, buf.get(), BlockSize);
    if (n < 0) result = ZipErrRead;
    if (n <= 0) break;
    zs.next_in = reinterpret_cast<Bytef *>(buf.get());
    zs.avail_in = uInt(n);
    while (result == ZipOk && zs.avail_in > 0 && !streamEnd) {
      zs.next_out = reinterpret_cast<Bytef *>(inflated.get());
      zs.avail_out = uInt(sink.room());
      const uInt room = zs.avail_out;
      const int zr = inflate(&zs, Z_NO_FLUSH);
      if (zr != Z_OK && zr != Z_STREAM_END && zr != Z_BUF_ERROR) result = ZipErrRead;
      streamEnd = zr == Z_STREAM_END;
      if (result == ZipOk) result = sink.put(inflated.get(), room - zs.avail_out);
    }
  }
  inflateEnd(&zs);
  return result == ZipOk && !streamEnd ? std::int16_t(ZipErrRead) : result;
}

// Reads what libzip unpacks from f. noCrc: an AES entry whose code was checked already, for which
// libzip's CRC error at the end is expected.
std::int16_t readPlain(zip_file_t *f, BoundedSink &sink, bool noCrc, const QByteArray &password) {
  std::unique_ptr<char[]> buf(new char[BlockSize]);
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf.get(), sink.room());
    if (n < 0) {
      const int ze = zip_error_code_zip(zip_file_get_error(f));
      if (noCrc && ze == ZIP_ER_CRC && sink.written == sink.declared) return ZipOk;
      return ze == ZIP_ER_CRC && !password.isEmpty() ? ZipErrPassword : ZipErrRead;
    }
    if (n == 0) return ZipOk;
    if (const std::int16_t r = sink.put(buf.get(), std::size_t(n)); r != ZipOk) return r;
  }
}

// archive: the file being read, which an extracted file never replaces. A new file is written in
// place (removed again when the entry fails); an existing one is replaced by a renamed scratch
// file only once the entry is complete.
std::int16_t extractEntry(SlicedArchive &a, zip_int64_t i, int destDir, const QByteArray &password,
                          const FileId &archive, FolderCache &folders) {
  zip_uint64_t index = 0;
  zip_t *z = a.at(i, index);
  if (!z) return ZipErrRead;
  const char *raw = zip_get_name(z, index, 0);
  if (!raw) return ZipErrRead;
  const QByteArray name(raw);
  if (!isSafeEntryName(name) || isLinkEntry(z, index)) return ZipErrUnsafeName;
  const bool folderEntry = name.endsWith('/') || name.endsWith('\\');
  const QList<QByteArray> parts = nameParts(name);
  if (parts.isEmpty()) return folderEntry ? ZipOk : ZipErrUnsafeName;

  int dir = destDir;
  const qsizetype depth = folderEntry ? parts.size() : parts.size() - 1;
  if (depth > 0) {
    QByteArray key = parts[0];
    for (qsizetype i = 1; i < depth; ++i) key += '/' + parts[i];
    if (!folders.dir.valid() || folders.key != key) {
      folders = FolderCache{};
      UniqueFd walk = subFolder(destDir, parts[0]);
      for (qsizetype i = 1; i < depth && walk.valid(); ++i) walk = subFolder(walk.get(), parts[i]);
      if (!walk.valid()) return ZipErrWrite;
      folders.key = key;
      folders.dir = std::move(walk);
    }
    dir = folders.dir.get();
  }
  if (folderEntry) return ZipOk;
  const QByteArray &leaf = parts.last();

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return ZipErrRead;
  // Refused before any file is made for it, so nothing of it is left behind.
  if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) return ZipErrMethod;
  // libzip 1.7 checks a CRC that AES (AE-2) entries of 20 bytes or more do not carry, and reports
  // a failed authentication code as the same CRC error. Such entries are authenticated here:
  // stored ones are decrypted from their raw bytes, deflated ones are read raw (libzip still checks
  // their code) and inflated here, others are checked from their raw bytes before libzip unpacks them.
  const bool noCrc = aesKeyBits(st) > 0 && (st.valid & ZIP_STAT_CRC) && st.crc == 0 && st.size > 0;
  const bool decryptHere = noCrc && st.comp_method == ZIP_CM_STORE;
  const bool inflateHere = noCrc && st.comp_method == ZIP_CM_DEFLATE;
  if (noCrc && !decryptHere && !inflateHere) {
    if (const std::int16_t checked = readAesEntry(z, index, st, password, nullptr); checked != ZipOk) return checked;
  }
  ZipFilePtr f;
  if (!decryptHere) {
    const zip_flags_t flags = inflateHere ? ZIP_FL_COMPRESSED : 0;
    f.reset(password.isEmpty() ? zip_fopen_index(z, index, flags)
                               : zip_fopen_index_encrypted(z, index, flags, password.constData()));
    if (!f) {
      const int ze = zip_error_code_zip(zip_get_error(z));
      zip_error_clear(z);
      return (ze == ZIP_ER_WRONGPASSWD || ze == ZIP_ER_NOPASSWD) ? ZipErrPassword
             : ze == ZIP_ER_COMPNOTSUPP                          ? ZipErrMethod
                                                                 : ZipErrRead;
    }
  } else if (password.isEmpty()) {
    return ZipErrPassword;
  }
  // A file that is not there yet is made new; O_EXCL never opens what is there, a link included.
  QByteArray written = leaf;
  UniqueFd out(::openat(dir, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  const bool replacing = !out.valid() && errno == EEXIST;
  if (replacing) out = scratchFile(dir, written);
  if (!out.valid()) return ZipErrWrite;
  BoundedSink sink{out.get(), st.size};
  std::int16_t result = decryptHere   ? readAesEntry(z, index, st, password, &sink)
                        : inflateHere ? inflateRaw(f.get(), sink)
                                      : readPlain(f.get(), sink, noCrc, password);
  f.reset();
  if (result == ZipOk && sink.written != st.size) result = ZipErrRead;
  // Traditional encryption's check byte lets one wrong password in 256 through the open; the data
  // it then gives fails to expand, to fit its size or to match its checksum.
  const bool traditional = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_TRAD_PKWARE;
  if (result == ZipErrRead && traditional && !password.isEmpty()) result = ZipErrPassword;
  if (result == ZipOk) {
    if (st.valid & ZIP_STAT_MTIME) {
      struct timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
      ::futimens(out.get(), times);
    }
    if (!out.close()) result = ZipErrWrite;
  }
  if (replacing) {
    struct stat target {};
    if (result == ZipOk && ::fstatat(dir, leaf.constData(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
        target.st_dev == archive.dev && target.st_ino == archive.ino)
      result = ZipErrWrite;
    if (result == ZipOk && ::renameat(dir, written.constData(), dir, leaf.constData()) != 0) result = ZipErrWrite;
  }
  if (result != ZipOk) ::unlinkat(dir, written.constData(), 0);
  return result;
}

// Entries are shared among threads from this much compressed data per thread on.
constexpr std::uint64_t ShareOfWork = 2 * 1024 * 1024;

// What the extra threads may spend on their own readings of the archive's directory, each counted
// as if it held the whole (libzip keeps about 300 bytes an entry). An archive of many entries is so
// extracted on one thread: its files mostly go into few folders, where more threads would wait on
// the file system's search of the folder.
constexpr std::uint64_t DirectoryBudget = 16 * 1024 * 1024;

constexpr std::uint64_t DirectoryBytesPerEntry = 320;

// True when two of the entries write the same path, or one's file path is another's folder: those
// must be written one after the other, in their order.
bool pathsOverlap(SlicedArchive &a, const std::vector<zip_int64_t> &chosen) {
  QSet<QByteArray> files, folders;
  for (const zip_int64_t i : chosen) {
    zip_uint64_t index = 0;
    zip_t *z = a.at(i, index);
    const char *raw = z ? zip_get_name(z, index, 0) : nullptr;
    if (!raw) continue;
    const QByteArray name(raw);
    const QList<QByteArray> parts = nameParts(name);
    const bool folderEntry = name.endsWith('/') || name.endsWith('\\');
    QByteArray path;
    for (qsizetype k = 0; k < parts.size(); ++k) {
      path += (k ? "/" : "") + parts[k];
      if (k + 1 < parts.size() || folderEntry) folders.insert(path);
      else if (files.contains(path)) return true;
      else files.insert(path);
    }
  }
  for (const QByteArray &f : files)
    if (folders.contains(f)) return true;
  return false;
}

// How many threads extract the entries: one per share of compressed data, at most one per core,
// and no more extra copies of the directory than the budget allows.
std::size_t extractionThreads(SlicedArchive &a, const std::vector<zip_int64_t> &chosen) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (cores < 2 || chosen.size() < 2) return 1;
  std::uint64_t data = 0;
  for (const zip_int64_t i : chosen) {
    zip_stat_t st;
    zip_stat_init(&st);
    zip_uint64_t index = 0;
    zip_t *z = a.at(i, index);
    if (z && zip_stat_index(z, index, 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE)) data += st.comp_size;
  }
  const std::uint64_t entries = std::uint64_t(std::max<std::int64_t>(a.count(), 1));
  const std::uint64_t byMemory = 1 + DirectoryBudget / (entries * DirectoryBytesPerEntry);
  const std::uint64_t threads =
      std::min({std::uint64_t(cores), std::uint64_t(chosen.size()), 1 + data / ShareOfWork, byMemory});
  return threads < 2 || pathsOverlap(a, chosen) ? 1 : std::size_t(threads);
}

} // namespace

std::int16_t extractNamed(UnzipStrings &strings, bool decrypt, const ZipEntryIndexes *entries,
                          const ZipEntryDone *done) {
  const QByteArray path = readFilledText(strings.ArchivePath);
  const QByteArray dest = readFilledText(strings.DestinationDir);
  const std::vector<QByteArray> names =
      entries ? std::vector<QByteArray>() : splitFileSpec(readFilledText(strings.FileSpec));
  if (entries ? entries->empty() : names.empty()) return ZipErrNothing;
  SlicedArchive *a = openForReading(path);
  if (!a) return ZipErrOpen;
  if (dest.isEmpty()) return ZipErrRequest;
  const UniqueFd destDir(::open(dest.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!destDir.valid()) return ZipErrWrite;
  const QByteArray password = decrypt ? passwordOf(strings.Password) : QByteArray();
  const std::vector<zip_int64_t> chosen =
      chosenEntries(a->count(), [a](const QByteArray &name) { return a->locate(name); }, entries, names);
  const FileId archive = g_open.id;

  // Each thread reads through its own opening of the archive; thread 0 through the one kept open.
  const std::size_t threads = extractionThreads(*a, chosen);
  std::atomic<std::size_t> working{1};
  std::vector<SlicedArchive> again(threads); // the other threads' readings of the same file
  std::vector<FolderCache> folders(threads);
  std::int16_t result = ZipOk;
  shareInOrder(
      chosen.size(), threads,
      [&](std::size_t w) {
        const bool opened = again[w].openLike(*a);
        working += opened ? 1 : 0;
        return opened;
      },
      [&](std::size_t w, std::size_t k) {
        const zip_int64_t i = chosen[k];
        return i < 0 ? std::int16_t(ZipErrNoEntry)
                     : extractEntry(w == 0 ? *a : again[w], i, destDir.get(), password, archive, folders[w]);
      },
      [&](std::size_t k, std::int16_t r) {
        if (r != ZipOk) result = r;
        if (done && *done) (*done)(k, r);
      });
  g_extractionThreads = working;
  return result;
}

} // namespace archive::ziplib

namespace archive {

std::size_t lastExtractionThreads() { return ziplib::g_extractionThreads; }

} // namespace archive
