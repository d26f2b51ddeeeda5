// Listing an archive: its entry count, and each entry's record and details.
#include "archive/zip_listing.h"

#include "archive/zip_open_archive.h"
#include "archive/zip_records.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <zip.h>

namespace archive::ziplib {

namespace {

// Sizes and counts outside the record's 32-bit range are pinned to its ends: 3000000000 becomes
// 2147483647, and a negative count becomes 0.
std::int32_t clamp32(std::int64_t v) {
  return std::int32_t(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

// Set by a successful openListing only, and read through lastZipEntryCount; a failed opening
// leaves the earlier count in place.
std::int64_t g_count = 0;
ZipEntryDetails g_entry;

// Month, day and two-digit year in local time, each padded to two digits: 5 March 2024, 09:07
// gives "03/05/24 09:07".
QByteArray dateText(time_t t) {
  struct tm tm {};
  localtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100, tm.tm_hour,
                tm.tm_min);
  return buf;
}

// Cuts a UTF-8 text to at most max bytes without splitting a character.
QByteArray cutUtf8(const QByteArray &s, int max) {
  if (s.size() <= max) return s;
  // Steps back while the first byte left out is a continuation byte. With max 4, "abcé" (5 bytes)
  // starts at n = 4, finds the second byte of "é" there, goes to 3 and yields "abc".
  int n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.left(n);
}

// Fills the entry record; false when the name had to be cut to fit.
bool fillEntry(zip_t *z, zip_uint64_t index, ZipEntryInfo &info, std::int16_t &result) {
  zip_stat_t st;
  zip_stat_init(&st);
  // An entry without a name counts as unreadable. The return value speaks only of the name's
  // length, so a read failure is told through result, and g_entry keeps the entry before it.
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
    result = ZipErrRead;
    return true;
  }
  // The full name and 64-bit sizes are kept here, since the record below may hold them cut or
  // clamped.
  g_entry.name = QByteArray(st.name);
  g_entry.uncompressedSize = (st.valid & ZIP_STAT_SIZE) ? std::int64_t(st.size) : 0;
  g_entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? std::int64_t(st.comp_size) : 0;
  g_entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  g_entry.method = (st.valid & ZIP_STAT_COMP_METHOD) ? std::int32_t(st.comp_method) : 0;
  info.UncompressedSize = clamp32(g_entry.uncompressedSize);
  info.CompressedSize = clamp32(g_entry.compressedSize);
  info.CompressionMethod = std::int16_t(st.comp_method);
  setText(info.DateText, dateText((st.valid & ZIP_STAT_MTIME) ? st.mtime : 0));
  // One byte is held back so that the text always ends in a zero; the memset also clears what a
  // longer, earlier name left behind.
  const QByteArray name = cutUtf8(g_entry.name, int(sizeof info.EntryName) - 1);
  std::memset(info.EntryName, 0, sizeof info.EntryName);
  std::memcpy(info.EntryName, name.constData(), std::size_t(name.size()));
  info.EntryFlags = g_entry.encrypted ? EntryEncryptedBit : 0;
  result = ZipOk;
  return name.size() == g_entry.name.size();
}

} // namespace

std::int16_t openListing(UnzipCommand &cmd, const QByteArray &path) {
  SlicedArchive *a = openForReading(path);
  if (!a) return ZipErrOpen;
  g_count = a->count();
  cmd.EntryCount = clamp32(g_count);
  // Set after openForReading, which may replace g_open as a whole and so reset both the position
  // and the listing flag.
  g_open.next = 0;
  g_open.listing = true;
  return ZipOk;
}

std::int16_t nextListedEntry(const QByteArray &path, ZipEntryInfo &info) {
  // Opening another archive, or this one after its file changed, clears the listing flag, so the
  // listing then ends here until openListing is called again.
  if (!g_open.archive.isOpen() || !g_open.listing || g_open.path != path) return ZipErrOpen;
  if (g_open.next >= g_open.archive.count()) return ZipErrNoEntry;
  zip_uint64_t local = 0;
  // The position moves on before the entry is read, so an unreadable entry is reported once and
  // the next call goes past it.
  zip_t *z = g_open.archive.at(g_open.next++, local);
  if (!z) return ZipErrRead;
  std::int16_t result = ZipOk;
  // The return value is left aside: in a listing a cut name still gives ZipOk, and the full one is
  // in lastZipEntry.
  fillEntry(z, local, info, result);
  return result;
}

std::int16_t entryAt(const UnzipCommand &cmd, const QByteArray &path, ZipEntryInfo &info) {
  SlicedArchive *a = openForReading(path);
  if (!a) return ZipErrOpen;
  // Indexes count from 0 over the whole archive; at() turns them into a zip_t and the index local
  // to it. The listing's own position is not touched.
  if (cmd.EntryIndex < 0 || cmd.EntryIndex >= a->count()) return ZipErrNoEntry;
  zip_uint64_t local = 0;
  zip_t *z = a->at(cmd.EntryIndex, local);
  if (!z) return ZipErrRead;
  std::int16_t result = ZipOk;
  // The record is filled even then, with the cut name.
  if (!fillEntry(z, local, info, result)) return ZipErrNameTooLong;
  return result;
}

} // namespace archive::ziplib

namespace archive {

// Unknown methods keep their number in the text, so 200 gives "method 200".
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

std::int64_t lastZipEntryCount() { return ziplib::g_count; }

// Refers to the one shared record, which the next entry read overwrites; copy it to keep it.
const ZipEntryDetails &lastZipEntry() { return ziplib::g_entry; }

} // namespace archive
