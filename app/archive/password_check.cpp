#include "archive/password_check.h"

#include "archive/zip_handles.h"
#include "archive/zip_records.h"

#include <memory>
#include <zip.h>

namespace archive {

namespace {

constexpr zip_int64_t CheckedBytes = 1 << 20;

bool isAes(zip_uint16_t method) {
  return method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
}

// The first entry that carries an encryption method; -1 when none.
zip_int64_t firstEncrypted(zip_t *z, zip_stat_t &st) {
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_init(&st);
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
        st.encryption_method != ZIP_EM_NONE)
      return i;
  }
  return -1;
}

} // namespace

QByteArray requestPassword(const QString &password) {
  ZipStrings strings{};
  setText(strings.Password, password.toUtf8());
  return readFilledText(strings.Password);
}

PasswordFit tryArchivePassword(const QString &archivePath, const QByteArray &password) {
  int err = 0;
  ZipArchivePtr z(zip_open(archivePath.toUtf8().constData(), ZIP_RDONLY, &err));
  if (!z) return PasswordFit::CannotTell;
  zip_stat_t st;
  const zip_int64_t index = firstEncrypted(z.get(), st);
  if (index < 0) return PasswordFit::CannotTell;
  ZipFilePtr f(zip_fopen_index_encrypted(z.get(), zip_uint64_t(index), 0, password.constData()));
  if (!f) {
    const int ze = zip_error_code_zip(zip_get_error(z.get()));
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
