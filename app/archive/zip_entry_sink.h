// Where an extracted entry's data goes: a file, never past the size the archive declares.
#pragma once

#include "archive/zip_library.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace archive::ziplib {

constexpr std::size_t BlockSize = 256 * 1024;

// Writes an entry's data to fd and refuses data past the size the archive declares for it.
struct BoundedSink {
  int fd;
  std::uint64_t declared;
  std::uint64_t written = 0;
  // The most the next read may ask for: one byte past the declared size, enough to see that
  // there is more.
  std::size_t room() const {
    return std::size_t(std::min<std::uint64_t>(BlockSize, declared - std::min(declared, written) + 1));
  }
  std::int16_t put(const void *p, std::size_t n) {
    if (written + n > declared) return ZipErrRead;
    if (!platform::writeAll(fd, p, n)) return ZipErrWrite;
    written += n;
    return ZipOk;
  }
};

} // namespace archive::ziplib
