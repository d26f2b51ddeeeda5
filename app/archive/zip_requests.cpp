// What a request names: its password, and the entries it acts on.
#include "archive/zip_requests.h"

#include "archive/zip_records.h"

namespace archive::ziplib {

namespace {

zip_int64_t locate(zip_t *z, const QByteArray &name) {
  zip_int64_t i = zip_name_locate(z, name.constData(), 0);
  if (i < 0) i = zip_name_locate(z, name.constData(), ZIP_FL_NOCASE);
  return i;
}

} // namespace

QByteArray passwordOf(const char (&field)[66]) { return readFilledText(field); }

std::vector<zip_int64_t> chosenEntries(zip_t *z, const ZipEntryIndexes *entries, const std::vector<QByteArray> &names) {
  std::vector<zip_int64_t> chosen;
  const zip_int64_t count = zip_get_num_entries(z, 0);
  if (entries) {
    for (std::int64_t i : *entries) chosen.push_back(i >= 0 && i < count ? zip_int64_t(i) : -1);
  } else {
    for (const QByteArray &name : names) chosen.push_back(locate(z, name));
  }
  return chosen;
}

} // namespace archive::ziplib
