// AES entries read from their raw bytes and checked against their authentication code.
#include "archive/zip_aes_check.h"

#include "archive/zip_aes.h"
#include "archive/zip_handles.h"

#include <cstring>
#include <memory>

namespace archive::ziplib {

// The method field means something only when its valid bit is set, hence the test before the
// switch.
int aesKeyBits(const zip_stat_t &st) {
  if (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD)) return 0;
  switch (st.encryption_method) {
  case ZIP_EM_AES_128: return 128;
  case ZIP_EM_AES_192: return 192;
  case ZIP_EM_AES_256: return 256;
  default: return 0;
  }
}

std::int16_t readAesEntry(zip_t *z, zip_uint64_t index, const zip_stat_t &st, const QByteArray &password,
                          BoundedSink *sink) {
  AesEntryDecoder aes(aesKeyBits(st));
  if (password.isEmpty()) return ZipErrPassword;
  const std::uint64_t head = aes.saltLength() + AesEntryDecoder::VerifierLength;
  // With 256 bits the overhead is 16 + 2 + 10 = 28, so a stored entry of 100 bytes must take 128.
  // Without a sink the data may be compressed, and its length is not compared with the size.
  if (!(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size < aes.overhead() ||
      (sink && st.comp_size - aes.overhead() != st.size))
    return ZipErrRead;
  const std::uint64_t dataEnd = st.comp_size - AesEntryDecoder::CodeLength;
  const ZipFilePtr f(zip_fopen_index(z, index, ZIP_FL_ENCRYPTED));
  if (!f) {
    // The failure is reported by the return value, so it is not left behind in the archive's own
    // error state.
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
    if (n == 0) break;
    // This limit keeps the copy into code within its 10 bytes, since that branch takes everything
    // left in the block.
    if (pos + std::uint64_t(n) > st.comp_size) {
      result = ZipErrRead;
      break;
    }
    unsigned char *p = buf.get();
    std::size_t left = std::size_t(n);
    // One block can span salt, data and code, and each part can be split between blocks. For the
    // 128-byte example, bytes 0 to 17 are the head, 18 to 117 data and 118 to 127 the code.
    while (left > 0 && result == ZipOk) {
      std::size_t take;
      if (pos < head) {
        take = std::size_t(std::min<std::uint64_t>(left, head - pos));
        std::memcpy(headBytes + pos, p, take);
        // The keys are made as soon as the last head byte arrives, before the first data byte is
        // handled.
        if (pos + take == head && !aes.start(password, headBytes, headBytes + aes.saltLength()))
          result = ZipErrPassword;
      } else if (pos < dataEnd) {
        take = std::size_t(std::min<std::uint64_t>(left, dataEnd - pos));
        if (!aes.decrypt(p, take)) result = ZipErrRead;
        else if (sink) result = sink->put(p, take);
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

} // namespace archive::ziplib
