#include "archive/zip_library.h"

#include "archive/zip_aes.h"
#include "archive/zip_archive_file.h"
#include "archive/zip_handles.h"
#include "archive/zip_parallel.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace archive {
namespace {

using platform::UniqueFd;

constexpr std::size_t BlockSize = 256 * 1024;
constexpr int DeflateLevel = 6;

std::int32_t clamp32(std::int64_t v) {
  return std::int32_t(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileId &) const = default;
};

FileId idOf(const struct stat &st) {
  return {st.st_dev, st.st_ino, st.st_size, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool fileId(const QByteArray &path, FileId &id) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  id = idOf(st);
  return true;
}

// The archive kept open between requests, and the position of a listing in it.
struct OpenArchive {
  QByteArray path;
  FileId id;
  ZipArchivePtr zip;
  zip_int64_t next = 0;
  bool listing = false;
};
OpenArchive g_open;
std::int64_t g_count = 0;
ZipEntryDetails g_entry;
std::size_t g_extractionThreads = 0;

void dropOpen() { g_open = OpenArchive{}; }

int g_runDepth = 0;        // ZipRun scopes alive
bool g_runChecked = false; // the open archive was checked in the current run

// The archive at path, reusing the open one while the file is unchanged; in a run, it is checked
// at the first request only.
zip_t *openForReading(const QByteArray &path) {
  if (g_runDepth > 0 && g_runChecked && g_open.zip && g_open.path == path) return g_open.zip.get();
  FileId id;
  if (path.isEmpty() || !fileId(path, id)) {
    dropOpen();
    return nullptr;
  }
  if (!(g_open.zip && g_open.path == path && g_open.id == id)) {
    dropOpen();
    int err = 0;
    ZipArchivePtr z(zip_open(path.constData(), ZIP_RDONLY, &err));
    if (!z) return nullptr;
    g_open.path = path;
    g_open.id = id;
    g_open.zip = std::move(z);
  }
  g_runChecked = g_runDepth > 0;
  return g_open.zip.get();
}

QByteArray passwordOf(const char (&field)[66]) { return readFilledText(field); }

QByteArray dateText(time_t t) {
  struct tm tm {};
  localtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year % 100, tm.tm_hour, tm.tm_min);
  return buf;
}

// Cuts a UTF-8 text to at most max bytes without splitting a character.
QByteArray cutUtf8(const QByteArray &s, int max) {
  if (s.size() <= max)
    return s;
  int n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
    --n;
  return s.left(n);
}

// Fills the entry record; false when the name had to be cut to fit.
bool fillEntry(zip_t *z, zip_uint64_t index, ZipEntryInfo &info, std::int16_t &result) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
    result = ZipErrRead;
    return true;
  }
  g_entry.name = QByteArray(st.name);
  g_entry.uncompressedSize = (st.valid & ZIP_STAT_SIZE) ? std::int64_t(st.size) : 0;
  g_entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? std::int64_t(st.comp_size) : 0;
  g_entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  g_entry.method = (st.valid & ZIP_STAT_COMP_METHOD) ? std::int32_t(st.comp_method) : 0;
  info.UncompressedSize = clamp32(g_entry.uncompressedSize);
  info.CompressedSize = clamp32(g_entry.compressedSize);
  info.CompressionMethod = std::int16_t(st.comp_method);
  setText(info.DateText, dateText((st.valid & ZIP_STAT_MTIME) ? st.mtime : 0));
  const QByteArray name = cutUtf8(g_entry.name, int(sizeof info.EntryName) - 1);
  std::memset(info.EntryName, 0, sizeof info.EntryName);
  std::memcpy(info.EntryName, name.constData(), std::size_t(name.size()));
  info.EntryFlags = g_entry.encrypted ? EntryEncryptedBit : 0;
  result = ZipOk;
  return name.size() == g_entry.name.size();
}

// Opens the archive for a listing: its entry count, and the listing at its start.
std::int16_t openListing(UnzipCommand &cmd, const QByteArray &path) {
  zip_t *z = openForReading(path);
  if (!z) return ZipErrOpen;
  g_count = zip_get_num_entries(z, 0);
  cmd.EntryCount = clamp32(g_count);
  g_open.next = 0;
  g_open.listing = true;
  return ZipOk;
}

// The next entry of the listing, which goes on in the archive openListing opened.
std::int16_t nextListedEntry(const QByteArray &path, ZipEntryInfo &info) {
  if (!g_open.zip || !g_open.listing || g_open.path != path) return ZipErrOpen;
  if (g_open.next >= zip_get_num_entries(g_open.zip.get(), 0)) return ZipErrNoEntry;
  std::int16_t result = ZipOk;
  fillEntry(g_open.zip.get(), zip_uint64_t(g_open.next++), info, result);
  return result;
}

// The entry at the request's index; ZipErrNameTooLong when its name had to be cut.
std::int16_t entryAt(const UnzipCommand &cmd, const QByteArray &path, ZipEntryInfo &info) {
  zip_t *z = openForReading(path);
  if (!z) return ZipErrOpen;
  if (cmd.EntryIndex < 0 || cmd.EntryIndex >= zip_get_num_entries(z, 0)) return ZipErrNoEntry;
  std::int16_t result = ZipOk;
  if (!fillEntry(z, zip_uint64_t(cmd.EntryIndex), info, result)) return ZipErrNameTooLong;
  return result;
}

bool isLinkEntry(zip_t *z, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attr = 0;
  if (zip_file_get_external_attributes(z, index, 0, &opsys, &attr) != 0)
    return false;
  return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

zip_int64_t locate(zip_t *z, const QByteArray &name) {
  zip_int64_t i = zip_name_locate(z, name.constData(), 0);
  if (i < 0)
    i = zip_name_locate(z, name.constData(), ZIP_FL_NOCASE);
  return i;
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

// Writes an entry's data to fd and refuses data past the size the archive declares for it.
struct BoundedSink {
  int fd;
  std::uint64_t declared;
  std::uint64_t written = 0;
  // The most the next read may ask for: one byte past the declared size, enough to see that
  // there is more.
  std::size_t room() const {
    return std::size_t(std::min<std::uint64_t>(BlockSize, declared - std::min(declared, written) + 1));
  }
  std::int16_t put(const void *p, std::size_t n) {
    if (written + n > declared)
      return ZipErrRead;
    if (!platform::writeAll(fd, p, n)) return ZipErrWrite;
    written += n;
    return ZipOk;
  }
};

int aesKeyBits(const zip_stat_t &st) {
  if (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD))
    return 0;
  switch (st.encryption_method) {
  case ZIP_EM_AES_128:
    return 128;
  case ZIP_EM_AES_192:
    return 192;
  case ZIP_EM_AES_256:
    return 256;
  default:
    return 0;
  }
}

// Reads an AES entry's raw bytes (salt, verifier, data, authentication code) and checks them; with
// a sink, the decrypted data of a stored entry goes there.
std::int16_t readAesEntry(zip_t *z, zip_uint64_t index, const zip_stat_t &st, const QByteArray &password,
                          BoundedSink *sink) {
  AesEntryDecoder aes(aesKeyBits(st));
  if (password.isEmpty())
    return ZipErrPassword;
  const std::uint64_t head = aes.saltLength() + AesEntryDecoder::VerifierLength;
  if (!(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size < aes.overhead() ||
      (sink && st.comp_size - aes.overhead() != st.size))
    return ZipErrRead;
  const std::uint64_t dataEnd = st.comp_size - AesEntryDecoder::CodeLength;
  const ZipFilePtr f(zip_fopen_index(z, index, ZIP_FL_ENCRYPTED));
  if (!f) {
    zip_error_clear(z);
    return ZipErrRead;
  }
  unsigned char headBytes[32] = {}, code[AesEntryDecoder::CodeLength] = {};
  std::unique_ptr<unsigned char[]> buf(new unsigned char[BlockSize]);
  std::uint64_t pos = 0;
  std::int16_t result = ZipOk;
  while (result == ZipOk) {
    const zip_int64_t n = zip_fread(f.get(), buf.get(), BlockSize);
    if (n < 0) {
      // libzip checks the raw bytes of a stored entry against the CRC it expects, after the last.
      if (pos != st.comp_size || zip_error_code_zip(zip_file_get_error(f.get())) != ZIP_ER_CRC) result = ZipErrRead;
      break;
    }
    if (n == 0)
      break;
    if (pos + std::uint64_t(n) > st.comp_size) {
      result = ZipErrRead;
      break;
    }
    unsigned char *p = buf.get();
    std::size_t left = std::size_t(n);
    while (left > 0 && result == ZipOk) {
      std::size_t take;
      if (pos < head) {
        take = std::size_t(std::min<std::uint64_t>(left, head - pos));
        std::memcpy(headBytes + pos, p, take);
        if (pos + take == head && !aes.start(password, headBytes, headBytes + aes.saltLength()))
          result = ZipErrPassword;
      } else if (pos < dataEnd) {
        take = std::size_t(std::min<std::uint64_t>(left, dataEnd - pos));
        if (!aes.decrypt(p, take))
          result = ZipErrRead;
        else if (sink)
          result = sink->put(p, take);
      } else {
        take = left;
        std::memcpy(code + (pos - dataEnd), p, take);
      }
      pos += take;
      p += take;
      left -= take;
    }
  }
  if (result == ZipOk && (pos != st.comp_size || !aes.finish(code)))
    result = ZipErrPassword; // a wrong password that passed the verifier, or altered data
  return result;
}

// Inflates a raw deflate stream read from f.
std::int16_t inflateRaw(zip_file_t *f, BoundedSink &sink) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
    return ZipErrRead;
  std::unique_ptr<char[]> buf(new char[BlockSize]), inflated(new char[BlockSize]);
  std::int16_t result = ZipOk;
  bool streamEnd = false;
  // Read to the end even after the stream's end: libzip checks an AES entry's code there.
  while (result == ZipOk) {
    const zip_int64_t n = zip_fread(f, buf.get(), BlockSize);
    if (n < 0)
      result = ZipErrRead;
    if (n <= 0)
      break;
    zs.next_in = reinterpret_cast<Bytef *>(buf.get());
    zs.avail_in = uInt(n);
    while (result == ZipOk && zs.avail_in > 0 && !streamEnd) {
      zs.next_out = reinterpret_cast<Bytef *>(inflated.get());
      zs.avail_out = uInt(sink.room());
      const uInt room = zs.avail_out;
      const int zr = inflate(&zs, Z_NO_FLUSH);
      if (zr != Z_OK && zr != Z_STREAM_END && zr != Z_BUF_ERROR)
        result = ZipErrRead;
      streamEnd = zr == Z_STREAM_END;
      if (result == ZipOk)
        result = sink.put(inflated.get(), room - zs.avail_out);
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
      if (noCrc && ze == ZIP_ER_CRC && sink.written == sink.declared)
        return ZipOk;
      return ze == ZIP_ER_CRC && !password.isEmpty() ? ZipErrPassword : ZipErrRead;
    }
    if (n == 0)
      return ZipOk;
    if (const std::int16_t r = sink.put(buf.get(), std::size_t(n)); r != ZipOk)
      return r;
  }
}

// archive: the file being read, which an extracted file never replaces. A new file is written in
// place (removed again when the entry fails); an existing one is replaced by a renamed scratch
// file only once the entry is complete.
std::int16_t extractEntry(zip_t *z, zip_uint64_t index, int destDir, const QByteArray &password, const FileId &archive,
                          FolderCache &folders) {
  const char *raw = zip_get_name(z, index, 0);
  if (!raw)
    return ZipErrRead;
  const QByteArray name(raw);
  if (!isSafeEntryName(name) || isLinkEntry(z, index))
    return ZipErrUnsafeName;
  const bool folderEntry = name.endsWith('/') || name.endsWith('\\');
  const QList<QByteArray> parts = nameParts(name);
  if (parts.isEmpty())
    return folderEntry ? ZipOk : ZipErrUnsafeName;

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
  if (folderEntry)
    return ZipOk;
  const QByteArray &leaf = parts.last();

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return ZipErrRead;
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
    if (const std::int16_t checked = readAesEntry(z, index, st, password, nullptr); checked != ZipOk)
      return checked;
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
  if (result == ZipOk && sink.written != st.size)
    result = ZipErrRead;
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

// The entries to act on: the indexes given, else each name of FileSpec found; a name not found
// gives -1.
std::vector<zip_int64_t> chosenEntries(zip_t *z, const ZipEntryIndexes *entries, const std::vector<QByteArray> &names) {
  std::vector<zip_int64_t> chosen;
  const zip_int64_t count = zip_get_num_entries(z, 0);
  if (entries) {
    for (std::int64_t i : *entries)
      chosen.push_back(i >= 0 && i < count ? zip_int64_t(i) : -1);
  } else {
    for (const QByteArray &name : names)
      chosen.push_back(locate(z, name));
  }
  return chosen;
}

// Entries are shared among threads from this much compressed data per thread on.
constexpr std::uint64_t ShareOfWork = 2 * 1024 * 1024;
// What the extra threads may spend on their own copies of the archive's directory (libzip keeps
// about 300 bytes an entry).
constexpr std::uint64_t DirectoryBudget = 16 * 1024 * 1024;
constexpr std::uint64_t DirectoryBytesPerEntry = 320;

// True when two of the entries write the same path, or one's file path is another's folder: those
// must be written one after the other, in their order.
bool pathsOverlap(zip_t *z, const std::vector<zip_int64_t> &chosen) {
  QSet<QByteArray> files, folders;
  for (const zip_int64_t i : chosen) {
    const char *raw = i < 0 ? nullptr : zip_get_name(z, zip_uint64_t(i), 0);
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
std::size_t extractionThreads(zip_t *z, const std::vector<zip_int64_t> &chosen) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (cores < 2 || chosen.size() < 2) return 1;
  std::uint64_t data = 0;
  for (const zip_int64_t i : chosen) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (i >= 0 && zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE))
      data += st.comp_size;
  }
  const std::uint64_t entries = std::uint64_t(std::max<zip_int64_t>(zip_get_num_entries(z, 0), 1));
  const std::uint64_t byMemory = 1 + DirectoryBudget / (entries * DirectoryBytesPerEntry);
  const std::uint64_t threads =
      std::min({std::uint64_t(cores), std::uint64_t(chosen.size()), 1 + data / ShareOfWork, byMemory});
  return threads < 2 || pathsOverlap(z, chosen) ? 1 : std::size_t(threads);
}

// The same archive file opened again for another thread; nullptr when the file is no longer the
// one the request opened.
ZipArchivePtr openAgain(const QByteArray &path, const FileId &id) {
  UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  int err = 0;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || idOf(st) != id) return nullptr;
  ZipArchivePtr z(zip_fdopen(fd.get(), ZIP_RDONLY, &err));
  if (z) fd.release(); // closed with the archive
  return z;
}

std::int16_t extractNamed(UnzipStrings &strings, bool decrypt, const ZipEntryIndexes *entries,
                          const ZipEntryDone *done) {
  const QByteArray path = readFilledText(strings.ArchivePath);
  const QByteArray dest = readFilledText(strings.DestinationDir);
  const std::vector<QByteArray> names = entries ? std::vector<QByteArray>() : splitFileSpec(readFilledText(strings.FileSpec));
  if (entries ? entries->empty() : names.empty())
    return ZipErrNothing;
  zip_t *z = openForReading(path);
  if (!z)
    return ZipErrOpen;
  if (dest.isEmpty())
    return ZipErrRequest;
  const UniqueFd destDir(::open(dest.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!destDir.valid()) return ZipErrWrite;
  const QByteArray password = decrypt ? passwordOf(strings.Password) : QByteArray();
  const std::vector<zip_int64_t> chosen = chosenEntries(z, entries, names);
  const FileId archive = g_open.id;

  // Each thread reads through its own opening of the archive; thread 0 through the one kept open.
  const std::size_t threads = extractionThreads(z, chosen);
  std::atomic<std::size_t> working{1};
  std::vector<ZipArchivePtr> again(threads); // the other threads' openings
  std::vector<FolderCache> folders(threads);
  std::int16_t result = ZipOk;
  shareInOrder(
      chosen.size(), threads,
      [&](std::size_t w) {
        again[w] = openAgain(path, archive);
        working += again[w] ? 1 : 0;
        return again[w] != nullptr;
      },
      [&](std::size_t w, std::size_t k) {
        const zip_int64_t i = chosen[k];
        return i < 0 ? std::int16_t(ZipErrNoEntry)
                     : extractEntry(w == 0 ? z : again[w].get(), zip_uint64_t(i), destDir.get(), password, archive,
                                    folders[w]);
      },
      [&](std::size_t k, std::int16_t r) {
        if (r != ZipOk) result = r;
        if (done && *done) (*done)(k, r);
      });
  g_extractionThreads = working;
  return result;
}

// The file an archive path names. A link is followed to the real file, so that writing the archive
// replaces that file and not the link; empty for a link that leads nowhere.
QByteArray realArchivePath(const QByteArray &path) {
  struct stat st {};
  if (path.isEmpty() || ::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
    return path;
  char *real = ::realpath(path.constData(), nullptr);
  if (!real)
    return {};
  const QByteArray resolved(real);
  std::free(real);
  return resolved;
}

// A valid archive without entries: only the end-of-central-directory record.
bool writeEmptyArchive(const QByteArray &path) {
  return platform::writeFileAtomically(QFile::decodeName(path), QByteArray("PK\x05\x06", 4) + QByteArray(18, 0));
}

// The items of a request without a list: each file that FileSpec names.
std::vector<ZipAddItem> itemsOfSpec(const ZipStrings &strings) {
  std::vector<ZipAddItem> items;
  for (const QByteArray &item : splitFileSpec(readFilledText(strings.FileSpec)))
    items.push_back({QString::fromUtf8(item), QString()});
  return items;
}

// Each item's file when it is a regular file that can be read (else empty), with its size.
struct AddableFiles {
  std::vector<QByteArray> paths;
  std::vector<off_t> sizes;
};

AddableFiles addableFiles(const std::vector<ZipAddItem> &items) {
  AddableFiles files{std::vector<QByteArray>(items.size()), std::vector<off_t>(items.size(), 0)};
  forEachShared(items.size(), PredeflatedFiles::MinimumEntries, [&](std::size_t i) {
    const QByteArray file = QFile::encodeName(items[i].path);
    struct stat st {};
    if (!file.isEmpty() && ::stat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(file.constData(), R_OK) == 0) {
      files.paths[i] = file;
      files.sizes[i] = st.st_size;
    }
  });
  return files;
}

// An add request under way: the archive being changed and what its items need.
struct AddRun {
  zip_t *z;
  const AddableFiles &files;
  const PredeflatedFiles &predeflated;
  const QByteArray &password; // empty unless encrypting
  bool encrypt;
  zip_int64_t existing = 0; // entries before the request
  // Entries by name; names compare ignoring case, as on the system the archives come from.
  QHash<QString, zip_uint64_t> byName;
};

void indexNames(AddRun &run) {
  run.existing = zip_get_num_entries(run.z, 0);
  for (zip_int64_t i = 0; i < run.existing; ++i)
    if (const char *n = zip_get_name(run.z, zip_uint64_t(i), 0))
      run.byName.insert(QString::fromUtf8(n).toCaseFolded(), zip_uint64_t(i));
}

// Puts src under the item's entry: the one it replaces, the one of its name, or a new one. The
// entry's index; -1 with result set when it cannot.
zip_int64_t placeEntry(AddRun &run, const ZipAddItem &item, const QString &entry, zip_source_t *src,
                       std::int16_t &result) {
  const QByteArray entryName = entry.toUtf8();
  const QString key = entry.toCaseFolded();
  auto it = run.byName.find(key);
  if (item.replaces >= 0) {
    // The very entry asked for, which must still bear the name.
    const char *old = item.replaces < run.existing ? zip_get_name(run.z, zip_uint64_t(item.replaces), 0) : nullptr;
    if (!old || QString::fromUtf8(old).toCaseFolded() != key) {
      result = ZipErrNoEntry;
      return -1;
    }
    it = run.byName.insert(key, zip_uint64_t(item.replaces));
  }
  zip_int64_t index;
  if (it != run.byName.end()) {
    index = zip_int64_t(*it);
    if (zip_file_replace(run.z, *it, src, 0) != 0) {
      index = -1;
    } else if (QByteArray(zip_get_name(run.z, *it, 0)) != entryName) {
      zip_file_rename(run.z, *it, entryName.constData(), ZIP_FL_ENC_UTF_8);
    }
  } else {
    index = zip_file_add(run.z, entryName.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index >= 0) run.byName.insert(key, zip_uint64_t(index));
  }
  if (index < 0) result = ZipErrWrite;
  return index;
}

// Adds item i: ZipOk, or why it was left out. stop: the archive must not be written at all, since
// the entry's encryption could not be set (it is never written in the clear when a password was
// asked for).
std::int16_t addItem(AddRun &run, const ZipAddItem &item, std::size_t i, bool &stop) {
  const QByteArray &file = run.files.paths[i];
  if (file.isEmpty()) return ZipErrFile;
  const QString entry = item.entryName.isEmpty() ? QFileInfo(item.path).fileName() : item.entryName;
  if (!isSafeEntryName(entry.toUtf8())) return ZipErrFile;
  ZipSourcePtr src(run.predeflated.source(run.z, i));
  const bool ready = src != nullptr; // deflated, and encrypted when asked, already
  if (!src) src.reset(zip_source_file(run.z, file.constData(), 0, -1));
  if (!src) return ZipErrFile;
  std::int16_t result = ZipOk;
  const zip_int64_t index = placeEntry(run, item, entry, src.get(), result);
  if (index < 0) return result;
  src.release(); // the archive's now
  zip_set_file_compression(run.z, zip_uint64_t(index),
                           run.files.sizes[i] == 0 ? ZIP_CM_STORE
                           : ready                 ? run.predeflated.method(i)
                                                   : ZIP_CM_DEFLATE,
                           DeflateLevel);
  // Data encrypted already is marked so without a password, which libzip then copies as it stands.
  if (zip_file_set_encryption(run.z, zip_uint64_t(index), run.encrypt ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE,
                              run.encrypt && !ready ? run.password.constData() : nullptr) != 0) {
    stop = true;
    return ZipErrWrite;
  }
  return ZipOk;
}

std::int16_t addFiles(ZipCommand &cmd, ZipStrings &strings, const std::vector<ZipAddItem> *given) {
  const QByteArray path = realArchivePath(readFilledText(strings.ArchivePath));
  if (path.isEmpty())
    return ZipErrOpen;
  const std::vector<ZipAddItem> fromSpec = given ? std::vector<ZipAddItem>() : itemsOfSpec(strings);
  const std::vector<ZipAddItem> &items = given ? *given : fromSpec;
  if (items.empty()) return ZipErrNothing;
  const bool encrypt = cmd.EncryptFlag != 0;
  const QByteArray password = encrypt ? passwordOf(strings.Password) : QByteArray();
  if (encrypt && password.isEmpty())
    return ZipErrPassword;

  dropOpen();
  struct stat ast {};
  const bool emptyFile = ::stat(path.constData(), &ast) == 0 && S_ISREG(ast.st_mode) && ast.st_size == 0;
  int err = 0;
  PredeflatedFiles predeflated; // before the archive, whose sources read its files
  ZipArchivePtr z(openArchiveForChanges(path, emptyFile, err));
  if (!z) return ZipErrOpen;
  // The files that can be added, deflated on every core first.
  const AddableFiles files = addableFiles(items);
  predeflated.deflate(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()), files.paths, files.sizes,
                      DeflateLevel, password);
  AddRun run{z.get(), files, predeflated, password, encrypt, 0, {}};
  indexNames(run);

  std::int16_t result = ZipOk;
  int added = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    bool stop = false;
    const std::int16_t r = addItem(run, items[i], i, stop);
    if (stop) return r;
    if (r == ZipOk) ++added;
    else result = r;
  }
  if (added == 0) return result;
  return writeAndClose(z) ? result : std::int16_t(ZipErrWrite);
}

std::int16_t deleteEntries(ZipStrings &strings, const ZipEntryIndexes *entries) {
  const QByteArray path = realArchivePath(readFilledText(strings.ArchivePath));
  const std::vector<QByteArray> names = entries ? std::vector<QByteArray>() : splitFileSpec(readFilledText(strings.FileSpec));
  if (entries ? entries->empty() : names.empty())
    return ZipErrNothing;
  dropOpen();
  FileId id;
  if (path.isEmpty() || !fileId(path, id))
    return ZipErrOpen;
  int err = 0;
  ZipArchivePtr z(zip_open(path.constData(), 0, &err));
  if (!z)
    return ZipErrOpen;
  const zip_int64_t total = zip_get_num_entries(z.get(), 0);
  zip_int64_t deleted = 0;
  std::int16_t result = ZipOk;
  for (const zip_int64_t i : chosenEntries(z.get(), entries, names)) {
    if (i >= 0 && zip_delete(z.get(), zip_uint64_t(i)) == 0) ++deleted;
    else
      result = ZipErrNoEntry;
  }
  if (deleted == 0) return result;
  if (deleted == total) {
    // libzip would remove the file; an archive without entries stays an archive.
    z.reset();
    return writeEmptyArchive(path) ? result : std::int16_t(ZipErrWrite);
  }
  return writeAndClose(z) ? result : std::int16_t(ZipErrWrite);
}

} // namespace

QString compressionMethodName(std::int32_t method) {
  switch (method) {
  case ZIP_CM_STORE: return QStringLiteral("no compression");
  case ZIP_CM_SHRINK: return QStringLiteral("Shrink");
  case ZIP_CM_REDUCE_1:
  case ZIP_CM_REDUCE_2:
  case ZIP_CM_REDUCE_3:
  case ZIP_CM_REDUCE_4: return QStringLiteral("Reduce");
  case ZIP_CM_IMPLODE: return QStringLiteral("Implode");
  case ZIP_CM_DEFLATE: return QStringLiteral("Deflate");
  case ZIP_CM_DEFLATE64: return QStringLiteral("Deflate64");
  case ZIP_CM_BZIP2: return QStringLiteral("BZIP2");
  case ZIP_CM_LZMA: return QStringLiteral("LZMA");
  case ZIP_CM_TERSE: return QStringLiteral("IBM TERSE");
  case ZIP_CM_LZ77: return QStringLiteral("IBM LZ77");
  case 93: return QStringLiteral("Zstandard");
  case ZIP_CM_XZ: return QStringLiteral("XZ");
  case ZIP_CM_JPEG: return QStringLiteral("JPEG");
  case ZIP_CM_WAVPACK: return QStringLiteral("WavPack");
  case ZIP_CM_PPMD: return QStringLiteral("PPMd");
  default: return QStringLiteral("method %1").arg(method);
  }
}

bool isSafeEntryName(const QByteArray &name) {
  if (name.isEmpty() || name.contains('\0') || name.startsWith('/') || name.startsWith('\\'))
    return false;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  const qsizetype n = name.size();
  for (qsizetype at = 0, start = 0; at <= n; ++at)
    if (at == n || name[at] == '/' || name[at] == '\\') {
      if (at - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
      start = at + 1;
    }
  return true;
}

std::vector<QByteArray> splitFileSpec(const QByteArray &spec) {
  std::vector<QByteArray> items;
  qsizetype i = 0;
  const qsizetype n = spec.size();
  while (i < n) {
    while (i < n && spec[i] == ' ')
      ++i;
    if (i >= n)
      break;
    if (spec[i] == '"') {
      const qsizetype end = spec.indexOf('"', i + 1);
      const qsizetype stop = end < 0 ? n : end;
      items.push_back(spec.mid(i + 1, stop - i - 1));
      i = stop + 1;
    } else {
      qsizetype end = spec.indexOf(' ', i);
      if (end < 0)
        end = n;
      items.push_back(spec.mid(i, end - i));
      i = end;
    }
  }
  std::erase_if(items, [](const QByteArray &s) { return s.isEmpty(); });
  return items;
}

std::int16_t dunzipVB(UnzipCommand &cmd, UnzipStrings &strings, ZipEntryInfo &info, ZipAux &,
                      const ZipEntryIndexes *entries, const ZipEntryDone *done) {
  const QByteArray path = readFilledText(strings.ArchivePath);
  switch (cmd.FunctionCode) {
  case 1: return openListing(cmd, path);
  case 2: return nextListedEntry(path, info);
  case 7: return entryAt(cmd, path, info);
  case 8: return extractNamed(strings, cmd.DecryptFlag != 0, entries, done);
  default:
    return ZipErrRequest;
  }
}

std::int16_t dzipVB(ZipCommand &cmd, ZipStrings &strings, ZipAux &, const std::vector<ZipAddItem> *files,
                    const ZipEntryIndexes *entries) {
  switch (cmd.FunctionCode) {
  case 4:
    return addFiles(cmd, strings, files);
  case 2:
    return deleteEntries(strings, entries);
  default:
    return ZipErrRequest;
  }
}

ZipRun::ZipRun() {
  if (g_runDepth++ == 0) g_runChecked = false;
}
ZipRun::~ZipRun() { --g_runDepth; }

std::int64_t lastZipEntryCount() { return g_count; }
std::size_t lastExtractionThreads() { return g_extractionThreads; }
const ZipEntryDetails &lastZipEntry() { return g_entry; }
void closeZipLibrary() { dropOpen(); }

} // namespace archive
