// AES entries read from their raw bytes and checked against their authentication code.
#pragma once

#include "archive/zip_entry_sink.h"

#include <QByteArray>

#include <cstdint>
#include <zip.h>

namespace archive::ziplib {

// The key length in bits of an entry's AES encryption; 0 when it is not AES.
int aesKeyBits(const zip_stat_t &st);

// Reads an AES entry's raw bytes (salt, verifier, data, authentication code) and checks them; with
// a sink, the decrypted data of a stored entry goes there.
std::int16_t readAesEntry(zip_t *z, zip_uint64_t index, const zip_stat_t &st, const QByteArray &password,
                          BoundedSink *sink);

} // namespace archive::ziplib
