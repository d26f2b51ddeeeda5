#include "archive/zip_library.h"

#include "archive/zip_add_delete.h"
#include "archive/zip_extraction.h"
#include "archive/zip_listing.h"
#include "archive/zip_records.h"

#include <QByteArray>

#include <cctype>
#include <vector>

namespace archive {

bool isSafeEntryName(const QByteArray &name) {
  if (name.isEmpty() || name.contains('\0') || name.startsWith('/') || name.startsWith('\\')) return false;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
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
    while (i < n && spec[i] == ' ') ++i;
    if (i >= n) break;
    if (spec[i] == '"') {
      const qsizetype end = spec.indexOf('"', i + 1);
      const qsizetype stop = end < 0 ? n : end;
      items.push_back(spec.mid(i + 1, stop - i - 1));
      i = stop + 1;
    } else {
      qsizetype end = spec.indexOf(' ', i);
      if (end < 0) end = n;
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
  case 1: return ziplib::openListing(cmd, path);
  case 2: return ziplib::nextListedEntry(path, info);
  case 7: return ziplib::entryAt(cmd, path, info);
  case 8: return ziplib::extractNamed(strings, cmd.DecryptFlag != 0, entries, done);
  default: return ZipErrRequest;
  }
}

std::int16_t dzipVB(ZipCommand &cmd, ZipStrings &strings, ZipAux &, const std::vector<ZipAddItem> *files,
                    const ZipEntryIndexes *entries) {
  switch (cmd.FunctionCode) {
  case 4: return ziplib::addFiles(cmd, strings, files);
  case 2: return ziplib::deleteEntries(strings, entries);
  default: return ZipErrRequest;
  }
}

} // namespace archive
