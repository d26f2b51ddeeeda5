/*
 * Decrypts one AES entry as a stream while computing the authentication code over its encrypted
 * bytes. The calls must come in the order start, decrypt as often as there is data, then finish
 * once; the State made by start carries the cipher, the code and the stream position from one call
 * to the next. Until start has succeeded there is no State, and the other two return false.
 */
#include "archive/zip_aes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <vector>

namespace archive {

namespace {
// Part of the key derivation: with a different count the derived verifier no longer matches the
// stored one.
constexpr int Iterations = 1000;
constexpr std::size_t Block = 16;
constexpr std::size_t StreamBlocks = 4096; // counter blocks encrypted per call
} // namespace

struct AesEntryDecoder::State {
  EVP_CIPHER_CTX *cipher = nullptr;
  EVP_MAC *macType = nullptr;
  EVP_MAC_CTX *mac = nullptr;
  unsigned char counter[Block] = {}; // little-endian block number
  std::vector<unsigned char> counters, stream;
  // Unused key stream lies between the two positions; both start at 0, so the first byte to
  // decrypt triggers a refill.
  std::size_t streamAt = 0, streamEnd = 0;

  // These OpenSSL functions accept null, so a State that start could only partly set up is
  // destroyed correctly.
  ~State() {
    EVP_MAC_CTX_free(mac);
    EVP_MAC_free(macType);
    EVP_CIPHER_CTX_free(cipher);
  }

  // Adds one with the carry running upwards from the first byte: 255 becomes 0 and moves on,
  // giving 00 01, which is 256.
  void nextCounter() {
    for (unsigned char &b : counter)
      if (++b != 0) break;
  }
  // Encrypting counter blocks with ECB yields the key stream. OpenSSL's own CTR mode counts
  // big-endian and would differ from this little-endian counter. The counter is raised before use,
  // so the first block is number 1.
  bool refill() {
    counters.resize(StreamBlocks * Block);
    stream.resize(counters.size() + Block);
    for (std::size_t i = 0; i < StreamBlocks; ++i) {
      nextCounter();
      std::memcpy(&counters[i * Block], counter, Block);
    }
    int got = 0;
    if (EVP_EncryptUpdate(cipher, stream.data(), &got, counters.data(), int(counters.size())) != 1 ||
        std::size_t(got) != counters.size())
      return false;
    streamAt = 0;
    streamEnd = std::size_t(got);
    return true;
  }
};

AesEntryDecoder::AesEntryDecoder(int keyBits) : keyBits_(keyBits) {}
AesEntryDecoder::~AesEntryDecoder() = default;

bool AesEntryDecoder::start(const QByteArray &password, const unsigned char *salt, const unsigned char *verifier) {
  const std::size_t keyLen = std::size_t(keyBits_ / 8);
  const EVP_CIPHER *kind = keyBits_ == 128   ? EVP_aes_128_ecb()
                           : keyBits_ == 192 ? EVP_aes_192_ecb()
                           : keyBits_ == 256 ? EVP_aes_256_ecb()
                                             : nullptr;
  if (!kind) return false;
  // One derivation yields the cipher key, the authentication key and the verifier, in that order.
  // For 256 bits they start at 0, 32 and 64, 66 bytes in total.
  std::vector<unsigned char> keys(2 * keyLen + VerifierLength);
  if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()), salt, int(saltLength()), Iterations,
                             int(keys.size()), keys.data()) != 1)
    return false;
  // Two bytes let about one wrong password in 65536 through; only finish settles it.
  const bool match = CRYPTO_memcmp(&keys[2 * keyLen], verifier, VerifierLength) == 0;
  auto s = std::make_unique<State>();
  s->cipher = EVP_CIPHER_CTX_new();
  s->macType = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  s->mac = s->macType ? EVP_MAC_CTX_new(s->macType) : nullptr;
  char digest[] = "SHA1";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  const bool ready = s->cipher && s->mac && EVP_EncryptInit_ex(s->cipher, kind, nullptr, keys.data(), nullptr) == 1 &&
                     EVP_CIPHER_CTX_set_padding(s->cipher, 0) == 1 &&
                     EVP_MAC_init(s->mac, &keys[keyLen], keyLen, params) == 1;
  OPENSSL_cleanse(keys.data(), keys.size());
  if (!match || !ready) return false;
  s_ = std::move(s);
  return true;
}

bool AesEntryDecoder::decrypt(unsigned char *data, std::size_t n) {
  // The code covers encrypted bytes, so it must take them before the XOR below overwrites them.
  if (!s_ || EVP_MAC_update(s_->mac, data, n) != 1) return false;
  while (n > 0) {
    if (s_->streamAt == s_->streamEnd && !s_->refill()) return false;
    // The position survives between calls, so the data may arrive in pieces of any length, not
    // just whole blocks.
    const std::size_t take = std::min(n, s_->streamEnd - s_->streamAt);
    const unsigned char *k = &s_->stream[s_->streamAt];
    for (std::size_t i = 0; i < take; ++i) data[i] ^= k[i];
    s_->streamAt += take;
    data += take;
    n -= take;
  }
  return true;
}

bool AesEntryDecoder::finish(const unsigned char *code) {
  unsigned char full[EVP_MAX_MD_SIZE];
  std::size_t len = 0;
  // HMAC-SHA1 gives 20 bytes, of which the entry stores the first 10.
  if (!s_ || EVP_MAC_final(s_->mac, full, &len, sizeof full) != 1 || len < CodeLength) return false;
  return CRYPTO_memcmp(full, code, CodeLength) == 0;
}

} // namespace archive
