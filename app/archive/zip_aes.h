// WinZip AES entries read from their raw bytes: the key from the password and salt, the counter
// stream, and the authentication code over the encrypted data. libzip cannot check entries that
// carry no CRC (AE-2) when they are stored; this checks them.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <memory>

namespace archive {

class AesEntryDecoder {
public:
  // keyBits: 128, 192 or 256.
  explicit AesEntryDecoder(int keyBits);
  ~AesEntryDecoder();
  AesEntryDecoder(const AesEntryDecoder &) = delete;
  AesEntryDecoder &operator=(const AesEntryDecoder &) = delete;

  // Bytes of salt before the two verifier bytes; 10 bytes of code follow the data.
  std::size_t saltLength() const { return std::size_t(keyBits_ / 16); }
  static constexpr std::size_t VerifierLength = 2;
  static constexpr std::size_t CodeLength = 10;
  std::size_t overhead() const { return saltLength() + VerifierLength + CodeLength; }

  // Derives the keys; false when the password does not match the verifier (or the keys cannot
  // be made).
  bool start(const QByteArray &password, const unsigned char *salt, const unsigned char *verifier);
  // Decrypts n bytes in place, taking them into the authentication code first.
  bool decrypt(unsigned char *data, std::size_t n);
  // True when the stored code matches the data decrypted.
  bool finish(const unsigned char *code);

private:
  struct State;
  int keyBits_;
  std::unique_ptr<State> s_;
};

} // namespace archive
