// Owners of libzip's handles: each handle is given back to libzip once, when its owner goes.
#pragma once

#include <memory>
#include <zip.h>

namespace archive {

struct ZipDiscard {
  void operator()(zip_t *z) const { zip_discard(z); } // changes not written are dropped
};
struct ZipFileClose {
  void operator()(zip_file_t *f) const { zip_fclose(f); }
};
struct ZipSourceFree {
  void operator()(zip_source_t *s) const { zip_source_free(s); }
};

using ZipArchivePtr = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;
using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceFree>;

// Writes the archive's changes and frees it. False when writing fails: z then still holds the
// archive, whose changes go when z does.
inline bool writeAndClose(ZipArchivePtr &z) {
  if (zip_close(z.get()) != 0) return false;
  z.release(); // freed by zip_close
  return true;
}

} // namespace archive
