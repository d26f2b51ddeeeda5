// What a request names: its password, and the entries it acts on.
#include "archive/zip_requests.h"

#include "archive/zip_records.h"

namespace archive::ziplib {

QByteArray passwordOf(const char (&field)[66]) { return readFilledText(field); }

zip_int64_t locateName(zip_t *z, const QByteArray &name) {
  // The exact search comes first, so with both "A.txt" and "a.txt" present each name finds its own
  // entry.
  zip_int64_t i = zip_name_locate(z, name.constData(), 0);
  if (i < 0) i = zip_name_locate(z, name.constData(), ZIP_FL_NOCASE);
  return i;
}

std::vector<zip_int64_t> chosenEntries(std::int64_t count, const std::function<std::int64_t(const QByteArray &)> &locate,
                                       const ZipEntryIndexes *entries, const std::vector<QByteArray> &names) {
  std::vector<zip_int64_t> chosen;
  if (entries) {
    // A bad index becomes -1 instead of being dropped, so results stay in step with the request:
    // with count 3, indexes 0 and 3 give 0 and -1. A non-null list, even an empty one, means names
    // are ignored.
    for (std::int64_t i : *entries) chosen.push_back(i >= 0 && i < count ? zip_int64_t(i) : -1);
  } else {
    for (const QByteArray &name : names) chosen.push_back(locate(name));
  }
  return chosen;
}

} // namespace archive::ziplib
