#include "archive/password_check.h"

#include "archive/zip_handles.h"
#include "archive/zip_open_archive.h"
#include "archive/zip_records.h"

#include <memory>
#include <zip.h>

namespace archive {

namespace {

constexpr zip_int64_t CheckedBytes = 1 << 20;

bool isAes(zip_uint16_t method) {
  return method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
}

// The first entry that carries an encryption method, in the opening at returns, with its index
// there in local; nullptr when none.
zip_t *firstEncrypted(ziplib::SlicedArchive &a, zip_stat_t &st, zip_uint64_t &local) {
  for (std::int64_t i = 0; i < a.count(); ++i) {
    zip_stat_init(&st);
    zip_t *z = a.at(i, local);
    if (z && zip_stat_index(z, local, 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
        st.encryption_method != ZIP_EM_NONE)
      return z;
  }
  return nullptr;
}

} // namespace

QByteArray requestPassword(const QString &password) {
  ZipStrings strings{};
  setText(strings.Password, password.toUtf8());
  return readFilledText(strings.Password);
}

PasswordFit tryArchivePassword(const QString &archivePath, const QByteArray &password) {
  const QByteArray path = archivePath.toUtf8();
  ziplib::FileId id;
  ziplib::SlicedArchive a;
  if (!ziplib::fileId(path, id) || !a.open(ziplib::openFileOf(path, id))) return PasswordFit::CannotTell;
  zip_stat_t st;
  zip_uint64_t index = 0;
  zip_t *z = firstEncrypted(a, st, index);
  if (!z) return PasswordFit::CannotTell;
  ZipFilePtr f(zip_fopen_index_encrypted(z, index, 0, password.constData()));
  if (!f) {
    const int ze = zip_error_code_zip(zip_get_error(z));
    return ze == ZIP_ER_WRONGPASSWD || ze == ZIP_ER_NOPASSWD ? PasswordFit::Wrong : PasswordFit::CannotTell;
  }
  // AES entries carry a check value that the open has compared; the rest of their data is
  // guarded by an authentication code that the extraction checks.
  if (isAes(st.encryption_method)) return PasswordFit::Right;
  std::unique_ptr<char[]> buf(new char[64 * 1024]);
  zip_int64_t read = 0;
  while (read < CheckedBytes) {
    const zip_int64_t got = zip_fread(f.get(), buf.get(), 64 * 1024);
    if (got == 0) break;
    if (got < 0) {
      // The check byte of traditional encryption lets one wrong password in 256 through the
      // open; its data then fails to expand or to match its checksum. Only a failing disk is
      // no answer.
      const int ze = zip_error_code_zip(zip_file_get_error(f.get()));
      return ze == ZIP_ER_READ || ze == ZIP_ER_SEEK || ze == ZIP_ER_MEMORY ? PasswordFit::CannotTell
                                                                           : PasswordFit::Wrong;
    }
    read += got;
  }
  return PasswordFit::Right;
}

} // namespace archive
