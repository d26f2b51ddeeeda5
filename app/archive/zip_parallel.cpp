/*
 * Spreads work over threads, above all the deflating of files before they are added to a ZIP
 * archive. PredeflatedFiles::deflate gives each worker a scratch file and a Deflater, which
 * appends one piece per file, encrypted when there is a password. source() then hands a piece to
 * libzip as ready-made entry data, read from the scratch file on demand, so the PredeflatedFiles
 * object must outlive the writing of the archive. A file that could not be deflated here has no
 * piece and is left to the caller. Two general helpers share numbered work among threads, one in
 * no set order, the other reporting results in order.
 */
#include "archive/zip_parallel.h"

#include "platform/unique_fd.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <mutex>
#include <numeric>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace archive {
namespace {

// The size of each stream buffer, and so the most that is read, deflated or encrypted in one step
// for a larger file.
constexpr std::size_t Block = 256 * 1024;
// Eleven random bytes and one check byte, encrypted ahead of the entry's data.
constexpr std::size_t HeaderSize = 12;

// A scratch file in folder for a worker, without a name where the file system allows; else one
// made under a new name and unlinked at once.
int scratchFile(const QByteArray &folder) {
  const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // These three errors mean that the kernel or file system has no O_TMPFILE, and the named way is
  // tried; others, such as a full disk or missing rights, would fail there too.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray path =
        folder + "/.kestrun-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
    // O_EXCL makes a taken name fail with EEXIST, the one error worth another random name.
    const int named = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (named >= 0) {
      ::unlink(path.constData());
      return named;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

using platform::readSome;
using platform::writeAll;

// One worker's deflating of one file to the end of its scratch file (at `end`). A file that fits
// the worker's buffer is deflated whole by libdeflate, and stored when that saves nothing; a larger
// one goes through zlib's stream, so that a worker's memory stays bounded. With a password the data
// is then encrypted, once its CRC (the header's check byte) is known.
class Deflater {
public:
  // The compressor may be null when memory runs out; add() checks for that. The password is held
  // by reference and must outlive this object.
  Deflater(int out, int level, int streamLevel, const QByteArray &password)
      : out_(out), streamLevel_(streamLevel), password_(password), compressor_(libdeflate_alloc_compressor(level)) {}
  ~Deflater() { libdeflate_free_compressor(compressor_); }
  Deflater(const Deflater &) = delete;
  Deflater &operator=(const Deflater &) = delete;

  // `end` moves only on success. After a failure the scratch file is cut back to it, so the next
  // piece starts where the failed one did and pieces lie end to end.
  bool add(const QByteArray &file, off_t &end, PredeflatedFiles::Piece &piece) {
    const int in = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) return false;
    const bool ok = compressor_ && deflateFile(in, end, piece);
    ::close(in);
    if (!ok) {
      (void)::ftruncate(out_, end); // nothing of it stays
      return false;
    }
    end = piece.offset + off_t(piece.length);
    return true;
  }

private:
  bool deflateFile(int in, off_t end, PredeflatedFiles::Piece &piece) {
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // An empty password means no encryption.
    const bool encrypt = !password_.isEmpty();
    piece = PredeflatedFiles::Piece{};
    piece.fd = out_;
    piece.offset = end;
    piece.mtime = st.st_mtime;
    piece.mode = st.st_mode;
    piece.encrypted = encrypt;
    if (st.st_size <= off_t(PredeflatedFiles::WholeBuffer)) return deflateWhole(in, std::size_t(st.st_size), piece);
    // The header needs the CRC, known only after the whole file is read, so its room is left free.
    // With end = 1000 the data starts at 1012, and encryptPiece fills 1000 to 1011 later.
    const off_t dataStart = end + (encrypt ? off_t(HeaderSize) : 0);
    return deflateStream(in, dataStart, piece) &&
           (!encrypt || encryptPiece(piece, dataStart, end + off_t(piece.length)));
  }

  // The file read into the buffer at once (as many bytes as it held when it was opened), deflated
  // in one call, encrypted there and written with its header.
  bool deflateWhole(int in, std::size_t size, PredeflatedFiles::Piece &piece) {
    if (in_.size() < size) in_.resize(size);
    std::size_t n = 0;
    // Reads until size bytes are in or the file ends. A file that shrank gives a smaller n and one
    // that grew is cut at size; piece.size and the CRC follow the bytes actually read.
    for (ssize_t r; n < size && (r = readSome(in, in_.data() + n, size - n, -1)) != 0; n += std::size_t(r))
      if (r < 0) return false;
    piece.size = n;
    piece.crc = n ? libdeflate_crc32(0, in_.data(), n) : 0;
    // Deflated only when that is smaller than the file; encrypted data is always deflated (libzip
    // would count a stored entry's encryption header into its size).
    const std::size_t room = piece.encrypted ? libdeflate_deflate_compress_bound(compressor_, n) : n > 1 ? n - 1 : 0;
    if (outBuf_.size() < room) outBuf_.resize(room);
    // libdeflate returns 0 when the result does not fit in room. A plain file of 100 bytes gets
    // room 99, so it is deflated only if that saves at least a byte; with 0 or 1 bytes room is 0
    // and the file is stored.
    const std::size_t made = room ? libdeflate_deflate_compress(compressor_, in_.data(), n, outBuf_.data(), room) : 0;
    if (!made && piece.encrypted) return false;
    piece.method = made ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    // Whichever buffer holds the result is encrypted in place; that does no harm to in_, as the
    // next file overwrites it.
    std::uint8_t *data = made ? outBuf_.data() : in_.data();
    const std::size_t length = made ? made : n;
    off_t at = piece.offset;
    if (piece.encrypted) {
      // A new cipher for each piece, as every entry's key stream starts again from the password.
      // The header goes through it before the data, because the data's keys depend on the header's
      // bytes.
      PkwareEncryption cipher(password_);
      std::uint8_t header[HeaderSize];
      if (!cipher.header(header, std::uint8_t(piece.crc >> 24)) || !writeAll(out_, header, HeaderSize, at))
        return false;
      at += off_t(HeaderSize);
      cipher.encrypt(data, length);
    }
    if (!writeAll(out_, data, length, at)) return false;
    // Counts the header too: 88 bytes of encrypted data make a length of 100.
    piece.length = zip_uint64_t(at + off_t(length) - piece.offset);
    return true;
  }

  bool deflateStream(int in, off_t dataStart, PredeflatedFiles::Piece &piece) {
    // Allocated at the first large file and kept for later ones, so a worker that meets only small
    // files never pays for them.
    if (streamIn_.size() < Block) {
      streamIn_.resize(Block);
      streamOut_.resize(Block);
    }
    off_t at = dataStart;
    z_stream zs{};
    // Negative window bits give raw deflate data without zlib's own header and checksum, which is
    // what a ZIP entry holds.
    if (deflateInit2(&zs, streamLevel_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Ends the stream on every way out, the early error returns included.
    struct End {
      z_stream &zs;
      ~End() { deflateEnd(&zs); }
    } ender{zs};
    std::uint32_t crc = 0;
    for (bool last = false; !last;) {
      const ssize_t n = readSome(in, streamIn_.data(), streamIn_.size(), -1);
      if (n < 0) return false;
      // Only an empty read marks the end, so a last round with no input always runs, and it
      // finishes the stream with Z_FINISH.
      last = n == 0;
      crc = libdeflate_crc32(crc, streamIn_.data(), std::size_t(n));
      piece.size += zip_uint64_t(n);
      zs.next_in = streamIn_.data();
      zs.avail_in = uInt(n);
      int r;
      // A full output buffer may mean that more is pending, so deflate is called again; on the
      // last round it goes on until Z_STREAM_END, or the stream would lack its tail.
      do {
        zs.next_out = streamOut_.data();
        zs.avail_out = uInt(streamOut_.size());
        r = ::deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR is let through: it only says there was nothing more to do, as when the call
        // before filled the buffer exactly.
        if (r == Z_STREAM_ERROR) return false;
        const std::size_t made = streamOut_.size() - zs.avail_out;
        if (made && !writeAll(out_, streamOut_.data(), made, at)) return false;
        at += off_t(made);
      } while (zs.avail_out == 0 || (last && r != Z_STREAM_END));
    }
    piece.crc = crc;
    piece.method = ZIP_CM_DEFLATE;
    // Measured from the piece's start, not from dataStart, so the room left for the header is
    // included.
    piece.length = zip_uint64_t(at - piece.offset);
    return true;
  }

  // The header's check byte is the CRC's high byte (the entry has no data descriptor).
  bool encryptPiece(const PredeflatedFiles::Piece &piece, off_t from, off_t to) {
    // Runs after deflateStream, which has sized streamOut_ and set the CRC. For a CRC of
    // 0xA1B2C3D4 the check byte is 0xA1.
    PkwareEncryption cipher(password_);
    std::uint8_t header[HeaderSize];
    if (!cipher.header(header, std::uint8_t(piece.crc >> 24)) || !writeAll(out_, header, HeaderSize, piece.offset))
      return false;
    // Each block is read back, encrypted and written over itself; the cipher keeps the length, so
    // no byte moves. Blocks must go in order, since the keys carry over from one to the next.
    for (off_t at = from; at < to;) {
      const std::size_t want = std::size_t(std::min<off_t>(off_t(streamOut_.size()), to - at));
      const ssize_t n = readSome(out_, streamOut_.data(), want, at);
      if (n <= 0) return false;
      cipher.encrypt(streamOut_.data(), std::size_t(n));
      if (!writeAll(out_, streamOut_.data(), std::size_t(n), at)) return false;
      at += n;
    }
    return true;
  }

  // Not closed here: the descriptor belongs to PredeflatedFiles, whose pieces still read from it
  // after the worker has ended.
  int out_;
  int streamLevel_;
  const QByteArray &password_;
  libdeflate_compressor *compressor_;
  std::vector<std::uint8_t> in_, outBuf_;   // a whole file and its deflated form
  std::vector<Bytef> streamIn_, streamOut_; // blocks of a larger one
};

// A source serving a piece of a scratch file as an entry's data, compressed (and encrypted).
struct PieceSource {
  // A copy, but its fd is still the one PredeflatedFiles closes in its destructor.
  PredeflatedFiles::Piece piece;
  // Counted from the start of the piece, not of the scratch file.
  zip_uint64_t pos = 0;
  zip_error_t error;

  static zip_int64_t call(void *state, void *data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto *s = static_cast<PieceSource *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: s->pos = 0; return 0;
    case ZIP_SOURCE_READ: {
      // Never past the piece, as another file's data may follow directly. With length 100, pos 90
      // and len 64, 10 bytes are read.
      const zip_uint64_t n = std::min(len, s->piece.length - s->pos);
      if (n == 0) return 0;
      const ssize_t r = readSome(s->piece.fd, data, std::size_t(n), s->piece.offset + off_t(s->pos));
      // Bytes are still due at this point, so a read of 0 means the scratch file is too short, and
      // is an error rather than the end of the data.
      if (r <= 0) {
        zip_error_set(&s->error, r < 0 ? ZIP_ER_READ : ZIP_ER_EOF, r < 0 ? errno : 0);
        return -1;
      }
      s->pos += zip_uint64_t(r);
      return r;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
      if (!st) return -1;
      zip_stat_init(st);
      // Naming the method, CRC and encryption already applied lets libzip take the bytes as they
      // are instead of deflating or encrypting them again. The compressed size includes the
      // encryption header.
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_MTIME | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                  ZIP_STAT_ENCRYPTION_METHOD;
      st->size = s->piece.size;
      st->comp_size = s->piece.length;
      st->mtime = s->piece.mtime;
      st->crc = s->piece.crc;
      st->comp_method = s->piece.method;
      st->encryption_method = s->piece.encrypted ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE;
      return sizeof(*st);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
      // As libzip's own file source gives them: Unix mode, and the DOS read-only bit.
      auto *attr = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, len, &s->error);
      if (!attr) return -1;
      attr->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
      attr->host_system = ZIP_OPSYS_UNIX;
      // The mode goes in the upper 16 bits. A file of mode 0444 gets the read-only bit, one of
      // mode 0644 does not, as its owner may write.
      attr->external_file_attributes = (zip_uint32_t(s->piece.mode) << 16) | ((s->piece.mode & S_IWUSR) ? 0 : 1);
      return 0;
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
    // The state was made with new in source() and ends here; nothing may use it afterwards.
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS,
                                            ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }
};

} // namespace

// The password is folded in byte by byte, so the same password always leads to the same starting
// keys; the random header is what makes two entries' data differ.
PkwareEncryption::PkwareEncryption(const QByteArray &password) : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
  for (const char c : password) update(std::uint8_t(c));
}

// The order matters: the second key uses the first one's new value, and the third the second's.
void PkwareEncryption::update(std::uint8_t plain) {
  static const z_crc_t *const table = get_crc_table();
  keys_[0] = table[(keys_[0] ^ plain) & 0xff] ^ (keys_[0] >> 8);
  keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
  keys_[2] = table[(keys_[2] ^ (keys_[1] >> 24)) & 0xff] ^ (keys_[2] >> 8);
}

// Encrypts in place and carries the keys on, so 12 bytes and then 100 give the same result as 112
// in one call. The keys are worked on as locals and stored back at the end.
void PkwareEncryption::encrypt(std::uint8_t *data, std::size_t n) {
  std::uint32_t k0 = keys_[0], k1 = keys_[1], k2 = keys_[2];
  static const z_crc_t *const table = get_crc_table();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t t = (k2 | 2) & 0xffff;
    // Saved before the byte is overwritten, because the keys advance on the plain text, not on the
    // encrypted byte.
    const std::uint8_t plain = data[i];
    data[i] = std::uint8_t(plain ^ std::uint8_t((t * (t ^ 1)) >> 8));
    k0 = table[(k0 ^ plain) & 0xff] ^ (k0 >> 8);
    k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
    k2 = table[(k2 ^ (k1 >> 24)) & 0xff] ^ (k2 >> 8);
  }
  keys_[0] = k0;
  keys_[1] = k1;
  keys_[2] = k2;
}

// Leaves the keys advanced past the header, so the entry's data must be encrypted next with the
// same object. False when no random bytes can be had.
bool PkwareEncryption::header(std::uint8_t out[12], std::uint8_t check) {
  std::size_t got = 0;
  while (got < HeaderSize - 1) {
    // getrandom may give fewer bytes than asked or be interrupted by a signal, hence the loop.
    const ssize_t r = ::getrandom(out + got, HeaderSize - 1 - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += std::size_t(r);
  }
  out[HeaderSize - 1] = check;
  encrypt(out, HeaderSize);
  return true;
}

// Sources made from the pieces read through these descriptors, so they must be finished with by
// now.
PredeflatedFiles::~PredeflatedFiles() {
  for (const int fd : fds_) ::close(fd);
}

// files and sizes run in parallel, one size for each file. Returns once all workers are done;
// failures are not reported, the file concerned just has no piece.
void PredeflatedFiles::deflate(const QByteArray &folder, const std::vector<QByteArray> &files,
                               const std::vector<off_t> &sizes, int level, const QByteArray &password) {
  // A piece whose fd is still negative afterwards marks a file not deflated here, which method()
  // and source() test for.
  pieces_.assign(files.size(), Piece{});
  const off_t total = std::accumulate(sizes.begin(), sizes.end(), off_t(0));
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (sizes[i] > 0 && !files[i].isEmpty()) // an empty file is stored, nothing to deflate
      order.push_back(i);
  const std::size_t workers = std::min<std::size_t>(cores, order.size());
  // Threads are not worth starting for one file or one core, nor when both the total size and the
  // number of files are small.
  if (workers < 2 || (total < MinimumTotal && order.size() < MinimumEntries)) return;

  // The largest files first, each to the next worker free.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  // With sizes 10, 900, 0 and 50 the order is now 1, 3, 0. Starting the large ones early keeps one
  // of them from running on alone at the end.
  std::atomic<std::size_t> next{0};
  // One slot per worker, sized before the threads start, so each can write its own without a lock;
  // the same holds for pieces_, where no two workers get the same file.
  fds_.assign(workers, -1);
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      const int fd = scratchFile(folder);
      // A worker without a scratch file takes no work, and the others share its part.
      if (fd < 0) return;
      fds_[w] = fd;
      Deflater deflater(fd, WholeBufferLevel, level, password);
      off_t end = 0;
      for (std::size_t k; (k = next++) < order.size();) {
        Piece piece;
        if (deflater.add(files[order[k]], end, piece))
          pieces_[order[k]] = piece; // else left to the archive's own deflating
      }
    });
  }
  for (std::thread &t : threads) t.join();
  // Only after the joins. Slots of workers that had no scratch file are dropped; pieces carry
  // their own fd, so the shifted positions do not matter.
  fds_.erase(std::remove(fds_.begin(), fds_.end(), -1), fds_.end());
}

// Answers deflate for a file without a piece, the method it is then to be added with.
zip_int32_t PredeflatedFiles::method(std::size_t i) const {
  return i < pieces_.size() && pieces_[i].fd >= 0 ? pieces_[i].method : ZIP_CM_DEFLATE;
}

// Null both when the file has no piece and when libzip cannot make the source; in the second case
// z holds the error.
zip_source_t *PredeflatedFiles::source(zip_t *z, std::size_t i) const {
  if (i >= pieces_.size() || pieces_[i].fd < 0) return nullptr;
  auto *state = new PieceSource{pieces_[i], 0, {}};
  zip_error_init(&state->error);
  zip_source_t *src = zip_source_function(z, &PieceSource::call, state);
  // Without a source libzip never sends ZIP_SOURCE_FREE, so the state is released here; otherwise
  // it belongs to the source.
  if (!src) {
    zip_error_fini(&state->error);
    delete state;
  }
  return src;
}

// Calls work once for each index below n, in no set order and from several threads at once, so
// work must allow that. Below `from` items all of it runs on the calling thread.
void forEachShared(std::size_t n, std::size_t from, const std::function<void(std::size_t)> &work) {
  constexpr std::size_t Chunk = 64;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // One thread for each started chunk at most: 200 items make 4 chunks, the last one of 8, so no
  // more than 4 threads.
  const std::size_t threads = n < from ? 1 : std::min(cores, (n + Chunk - 1) / Chunk);
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    for (std::size_t first; (first = next.fetch_add(Chunk)) < n;)
      for (std::size_t k = first; k < std::min(n, first + Chunk); ++k) work(k);
  };
  std::vector<std::thread> others;
  for (std::size_t t = 1; t < threads; ++t) others.emplace_back(run);
  // The calling thread takes chunks as well, which is why the loop above starts at 1.
  run();
  for (std::thread &t : others) t.join();
}

// The calling thread is worker 0, for which start is not called, and the only one that calls
// report, in index order. If items finish as 2, 0, 1, then 0 is reported first, and 1 and 2 once 1
// is done.
void shareInOrder(std::size_t n, std::size_t workers, const std::function<bool(std::size_t)> &start,
                  const std::function<std::int16_t(std::size_t, std::size_t)> &work,
                  const std::function<void(std::size_t, std::int16_t)> &report) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex m;
  std::condition_variable doneOne;
  // Both vectors are read and written under m; char rather than bool gives each item a byte of its
  // own.
  std::vector<char> done(n, 0);
  std::vector<std::int16_t> results(n, 0);
  auto finish = [&](std::size_t k, std::int16_t r) {
    {
      const std::lock_guard<std::mutex> lock(m);
      results[k] = r;
      done[k] = 1;
    }
    doneOne.notify_one();
  };
  // Joins the workers also when work or report throws on the calling thread, since destroying a
  // running std::thread would end the program. stop lets each finish its current item and take no
  // other.
  struct Threads {
    std::atomic<bool> &stop;
    std::vector<std::thread> list;
    ~Threads() {
      stop = true;
      for (std::thread &t : list) t.join();
    }
  } threads{stop, {}};
  for (std::size_t w = 1; w < std::min(workers, n); ++w)
    threads.list.emplace_back([&, w] {
      // A worker that fails to start has claimed no index, so nothing is left waiting for it; the
      // calling thread can do all the items alone if need be.
      if (!start(w)) return;
      for (std::size_t k; !stop && (k = next++) < n;) finish(k, work(w, k));
    });

  std::size_t reported = 0;
  auto reportDone = [&] {
    for (;;) {
      std::int16_t r;
      {
        const std::lock_guard<std::mutex> lock(m);
        // The end is tested first, as done has no element n.
        if (reported == n || !done[reported]) return;
        r = results[reported];
      }
      // Called without the lock, so a slow report does not hold up workers handing in results.
      report(reported++, r);
    }
  };
  for (std::size_t k; (k = next++) < n;) {
    // Whatever has become reportable is passed on after each item of its own, rather than all at
    // the end.
    finish(k, work(0, k));
    reportDone();
  }
  // All indexes are taken by now, but other workers may still be busy with theirs; each wait is
  // for the next item in order.
  while (reported < n) {
    {
      std::unique_lock<std::mutex> lock(m);
      // The condition is checked under the lock before sleeping, so a result handed in just before
      // the wait is not missed.
      doneOne.wait(lock, [&] { return done[reported] != 0; });
    }
    reportDone();
  }
}

} // namespace archive
