/*
 * Fills and reads the fixed-width text fields of the ZIP records and sets each record's start
 * values. Text goes in through setText, which fitText calls once its checks pass, and comes back
 * through two readers that share one search for a NUL. The start routines wipe a whole record
 * before setting single fields, so they must run before a caller fills in its own values.
 */
#include "archive/zip_records.h"

#include <algorithm>
#include <cstring>

namespace archive {

void setText(char *field, std::size_t width, const QByteArray &text) {
  const std::size_t n = std::min<std::size_t>(width, std::size_t(text.size()));
  std::memcpy(field, text.constData(), n);
  std::memset(field + n, ' ', width - n);
}

bool fitText(char *field, std::size_t width, const QByteArray &text) {
  // A trailing blank is refused because readFilledText would strip it: "ends " would come back as
  // "ends".
  if (std::size_t(text.size()) > width || text.contains('\0') || text.endsWith(' ')) return false;
  setText(field, width, text);
  return true;
}

namespace {
std::size_t textLength(const char *field, std::size_t width) {
  // Without a NUL the whole width counts, so a completely filled field is never read past its end.
  const char *end = static_cast<const char *>(std::memchr(field, 0, width));
  return end ? std::size_t(end - field) : width;
}
} // namespace

QByteArray readText(const char *field, std::size_t width) {
  return QByteArray(field, qsizetype(textLength(field, width)));
}

QByteArray readFilledText(const char *field, std::size_t width) {
  std::size_t n = textLength(field, width);
  while (n > 0 && field[n - 1] == ' ') --n;
  return QByteArray(field, qsizetype(n));
}

void InitUnzipCommand(UnzipCommand &cmd, UnzipStrings &strings, ZipAux &aux) {
  std::memset(&cmd, 0, sizeof cmd);
  cmd.RecordSize = 142;
  cmd.EntryIndex = -1;
  cmd.Flag48 = -1;
  cmd.Flag52 = -1;
  cmd.OptionBits = 14;
  // Blanks first, then the title, or the fill would wipe it.
  std::memset(&strings, ' ', sizeof strings);
  setText(strings.StatusTitle, QByteArray("UnZIP Status"));
  std::memset(&aux, 0, sizeof aux);
}

void InitZipCommand(ZipCommand &cmd, ZipStrings &strings, ZipAux &aux) {
  std::memset(&cmd, 0, sizeof cmd);
  cmd.RecordSize = 188;
  cmd.Field40 = 5;
  cmd.OptionBits = 12;
  std::memset(&strings, ' ', sizeof strings);
  setText(strings.StatusTitle, QByteArray("DynaZIP ZIP Status"));
  std::memset(&aux, 0, sizeof aux);
}

void ClearZipCommandFlag(ZipCommand &cmd) { cmd.Field156 = 0; }

void presetZipEntryInfo(ZipEntryInfo &info) {
  std::memset(&info, 0, sizeof info);
  info.Field0 = 100;
  info.UncompressedSize = 256;
  info.CompressedSize = 512;
  info.CompressionMethod = 15;
  info.Field14 = 32;
  info.Field16 = 64;
  info.Field20 = 1024;
  setText(info.DateText, QByteArray("01/01/99 09:09"));
  // The rest of the 260 bytes are blanks with no NUL, so readText would return the full width
  // here.
  setText(info.EntryName, QByteArray("This is a filename"));
  info.Field308 = 10;
  info.Field312 = 11;
}

void ResetZipStatus() {}
void ShowZipStatus(int, int, const QString &) {}

} // namespace archive
