// Deflating (and encrypting) the files of an add on every core before the archive is written: each
// worker deflates its share into a scratch file of its own beside the archive, and the archive then
// takes that data as it stands (libzip stays the one writer of the archive). A file that fits a
// worker's buffer is deflated whole by libdeflate; a larger one by zlib's stream.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <ctime>
#include <functional>
#include <sys/types.h>
#include <vector>
#include <zip.h>

namespace archive {

class PredeflatedFiles {
public:
  PredeflatedFiles() = default;
  PredeflatedFiles(const PredeflatedFiles &) = delete;
  PredeflatedFiles &operator=(const PredeflatedFiles &) = delete;
  ~PredeflatedFiles();

  // Deflates files (paths with their sizes) in scratch files in folder, those beyond a worker's
  // buffer at zlib's level, when there is enough to share; with a password the deflated data is also encrypted
  // (traditional PKWARE). A file whose worker failed is simply not there. The scratch files have no name, so nothing of
  // them outlives the add.
  void deflate(const QByteArray &folder, const std::vector<QByteArray> &files, const std::vector<off_t> &sizes,
               int level, const QByteArray &password = {});
  // A source in z for the deflated file i (sizes, CRC, time, and whether it is encrypted in its
  // stat, so that libzip copies it as it stands), or nullptr when it was not deflated here. The
  // scratch files stay open until this goes, so z must be closed first.
  zip_source_t *source(zip_t *z, std::size_t i) const;
  // How the data of file i is stored: deflated, or as it stands when deflating saved nothing.
  zip_int32_t method(std::size_t i) const;

  // Work is shared only from this much data or this many files on, and only when the machine has
  // more than one core.
  static constexpr off_t MinimumTotal = 4 * 1024 * 1024;
  static constexpr std::size_t MinimumEntries = 256;
  // A worker's buffer: files up to this size are deflated whole, at the level of libdeflate whose
  // archives are no larger than zlib's at 6.
  static constexpr std::size_t WholeBuffer = 4 * 1024 * 1024;
  static constexpr int WholeBufferLevel = 6;

  struct Piece {
    int fd = -1;             // the worker's scratch file; -1 when not deflated here
    off_t offset = 0;        // where the data starts there
    zip_uint64_t length = 0; // bytes of data, with the encryption header
    zip_uint64_t size = 0;   // bytes of the file
    std::uint32_t crc = 0;
    zip_int32_t method = ZIP_CM_DEFLATE;
    std::time_t mtime = 0;
    mode_t mode = 0; // the file's type and permissions
    bool encrypted = false;
  };

private:
  std::vector<Piece> pieces_;
  std::vector<int> fds_;
};

// Traditional PKWARE encryption of one entry's data, the 12-byte header first.
class PkwareEncryption {
public:
  explicit PkwareEncryption(const QByteArray &password);
  // The header: 11 random bytes and the check byte, encrypted.
  bool header(std::uint8_t out[12], std::uint8_t check);
  void encrypt(std::uint8_t *data, std::size_t n);

private:
  void update(std::uint8_t plain);
  std::uint32_t keys_[3];
};

// Runs work(k) for every k in [0, n), on every core when n is at least `from`, else on the calling
// thread, in no particular order.
void forEachShared(std::size_t n, std::size_t from, const std::function<void(std::size_t k)> &work);

// Runs work(worker, k) for every k in [0, n) on up to `workers` threads, the calling thread being
// worker 0, and calls report(k, result) on the calling thread for each k in order, as soon as k and
// all before it are done. Each other worker first runs start(worker) on its own thread and takes
// no work when that is false. An exception from report stops the sharing and is passed on once
// every thread has ended.
void shareInOrder(std::size_t n, std::size_t workers, const std::function<bool(std::size_t worker)> &start,
                  const std::function<std::int16_t(std::size_t worker, std::size_t k)> &work,
                  const std::function<void(std::size_t k, std::int16_t result)> &report);

} // namespace archive
