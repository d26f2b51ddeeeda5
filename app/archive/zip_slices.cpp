// Reading an archive a slice of its central directory at a time.
#include "archive/zip_slices.h"

#include "archive/zip_requests.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace archive::ziplib {

namespace {

std::atomic<std::uint64_t> g_perSlice{10000};

template <typename T> void put(unsigned char *p, T v) { qToLittleEndian(v, p); }

// The end of an archive whose directory is one slice: a ZIP64 end record, its locator and an end
// record whose fields all defer to it, whatever the sizes are.
constexpr std::size_t TailSize = Zip64EndSize + LocatorSize + EndSize;

std::array<unsigned char, TailSize> endRecords(std::uint64_t cdOffset, std::uint64_t cdSize, std::uint64_t entries) {
  std::array<unsigned char, TailSize> t{};
  unsigned char *r = t.data();
  put<quint32>(r, Zip64EndSignature);
  put<quint64>(r + 4, Zip64EndSize - 12);
  put<quint16>(r + 12, 45); // made by
  put<quint16>(r + 14, 45); // needed
  put<quint64>(r + 24, entries);
  put<quint64>(r + 32, entries);
  put<quint64>(r + 40, cdSize);
  put<quint64>(r + 48, cdOffset);
  unsigned char *loc = r + Zip64EndSize;
  put<quint32>(loc, LocatorSignature);
  put<quint64>(loc + 8, cdOffset + cdSize); // where the ZIP64 end record is
  put<quint32>(loc + 16, 1);                // disks
  unsigned char *e = loc + LocatorSize;
  put<quint32>(e, EndSignature);
  put<quint16>(e + 8, 0xFFFF);
  put<quint16>(e + 10, 0xFFFF);
  put<quint32>(e + 12, 0xFFFFFFFF);
  put<quint32>(e + 16, 0xFFFFFFFF);
  return t;
}

// What libzip reads: the whole file, as it is, so that an entry reads the same bytes as when the
// archive is read whole, even where its data runs on into the directory; then, for a slice, zeros,
// the slice's headers and the made-up end records. The zeros keep the file's own end records out of
// libzip's search for one. The file is read by offset, so that several readings of one descriptor
// never move each other, through a small read-ahead buffer, as libzip asks for entry headers and
// data in small pieces.
struct SliceSource {
  int fd = -1; // not owned
  std::uint64_t fileSize = 0;
  std::uint64_t sliceFrom = 0;   // where the slice's headers start here
  std::uint64_t sliceAt = 0;     // where they are in the file
  std::uint64_t sliceLength = 0; // their bytes
  std::array<unsigned char, TailSize> tail{};
  std::size_t tailLength = 0;
  std::uint64_t size = 0;
  std::uint64_t pos = 0;
  std::vector<unsigned char> ahead = std::vector<unsigned char>(64 * 1024);
  std::uint64_t aheadAt = 0; // file offset of ahead's first byte
  std::size_t aheadLength = 0;
  zip_error_t error{};

  SliceSource() { zip_error_init(&error); }
  ~SliceSource() { zip_error_fini(&error); }

  // Up to n bytes of the file at offset, not past end; -1 on a read error.
  zip_int64_t readFile(std::uint64_t offset, std::uint64_t end, unsigned char *out, std::uint64_t n) {
    n = std::min(n, end - offset);
    if (offset >= aheadAt && offset + n <= aheadAt + aheadLength) {
      std::memcpy(out, ahead.data() + (offset - aheadAt), n);
      return zip_int64_t(n);
    }
    if (n >= ahead.size()) {
      const ssize_t got = platform::readSome(fd, out, n, off_t(offset));
      if (got < 0) zip_error_set(&error, ZIP_ER_READ, errno);
      return got;
    }
    const ssize_t got =
        platform::readSome(fd, ahead.data(), std::min<std::uint64_t>(ahead.size(), end - offset), off_t(offset));
    aheadLength = 0;
    if (got < 0) {
      zip_error_set(&error, ZIP_ER_READ, errno);
      return -1;
    }
    aheadAt = offset;
    aheadLength = std::size_t(got);
    const std::size_t served = std::min<std::size_t>(aheadLength, n);
    std::memcpy(out, ahead.data(), served);
    return zip_int64_t(served);
  }

  zip_int64_t read(unsigned char *out, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n && pos < size) {
      zip_int64_t got;
      if (pos < fileSize) got = readFile(pos, fileSize, out + done, n - done);
      else if (pos < sliceFrom) {
        got = zip_int64_t(std::min(n - done, sliceFrom - pos));
        std::memset(out + done, 0, std::size_t(got));
      } else if (pos < sliceFrom + sliceLength)
        got = readFile(sliceAt + (pos - sliceFrom), sliceAt + sliceLength, out + done, n - done);
      else {
        const std::uint64_t at = pos - sliceFrom - sliceLength;
        got = zip_int64_t(std::min<std::uint64_t>(n - done, tailLength - at));
        std::memcpy(out + done, tail.data() + at, std::size_t(got));
      }
      if (got < 0) return -1;
      if (got == 0) break; // the file is shorter than it was
      pos += std::uint64_t(got);
      done += std::uint64_t(got);
    }
    return zip_int64_t(done);
  }

  static zip_int64_t callback(void *user, void *data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto *s = static_cast<SliceSource *>(user);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: s->pos = 0; return 0;
    case ZIP_SOURCE_READ: return s->read(static_cast<unsigned char *>(data), len);
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = s->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE: delete s; return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(s->pos, s->size, data, len, &s->error);
      if (to < 0) return -1;
      s->pos = std::uint64_t(to);
      return 0;
    }
    case ZIP_SOURCE_TELL: return zip_int64_t(s->pos);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }
};

// The archive libzip reads from source; nullptr when it cannot.
zip_t *openSource(std::unique_ptr<SliceSource> source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *src = zip_source_function_create(&SliceSource::callback, source.get(), &error);
  if (src) source.release(); // freed with the source
  zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (!z && src) zip_source_free(src);
  return z;
}

} // namespace

void SlicedArchive::setEntriesPerSlice(std::uint64_t n) { g_perSlice = std::max<std::uint64_t>(n, 1); }
std::uint64_t SlicedArchive::entriesPerSlice() { return g_perSlice; }

SlicedArchive &SlicedArchive::operator=(SlicedArchive &&other) noexcept {
  zip_.reset(); // before the file it reads
  fd_ = std::move(other.fd_);
  plan_ = std::move(other.plan_);
  unreadable_ = std::move(other.unreadable_);
  fileSize_ = other.fileSize_;
  count_ = other.count_;
  slice_ = other.slice_;
  zip_ = std::move(other.zip_);
  return *this;
}

bool SlicedArchive::open(platform::UniqueFd fd) {
  *this = SlicedArchive();
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::optional<DirectoryPlan> plan = planDirectory(fd.get(), std::uint64_t(st.st_size), g_perSlice);
  fd_ = std::move(fd);
  fileSize_ = std::uint64_t(st.st_size);
  if (plan && plan->entries > plan->perSlice) {
    plan_ = std::move(plan);
    unreadable_.assign(plan_->slices(), false);
    count_ = std::int64_t(plan_->entries);
    if (openSlice(0)) return true;
    *this = SlicedArchive();
    return false;
  }
  auto whole = std::make_unique<SliceSource>();
  whole->fd = fd_.get();
  whole->fileSize = whole->sliceFrom = whole->size = std::uint64_t(st.st_size);
  zip_.reset(openSource(std::move(whole)));
  if (!zip_) {
    *this = SlicedArchive();
    return false;
  }
  count_ = zip_get_num_entries(zip_.get(), 0);
  return true;
}

bool SlicedArchive::openLike(const SlicedArchive &other) {
  if (!other.isOpen()) return false;
  platform::UniqueFd fd(::fcntl(other.fd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!other.plan_) return open(std::move(fd));
  // The walk is the other's; a slice opens when an entry asks for it.
  *this = SlicedArchive();
  if (!fd.valid()) return false;
  fd_ = std::move(fd);
  plan_ = other.plan_;
  unreadable_ = other.unreadable_;
  fileSize_ = other.fileSize_;
  count_ = other.count_;
  return true;
}

bool SlicedArchive::openSlice(std::size_t k) {
  if (zip_ && slice_ == k) return true;
  zip_.reset();
  if (k >= plan_->slices() || unreadable_[k]) return false;
  auto source = std::make_unique<SliceSource>();
  source->fd = fd_.get();
  source->fileSize = fileSize_;
  source->sliceAt = plan_->offset + plan_->sliceBegin(k);
  source->sliceLength = plan_->sliceEnd(k) - plan_->sliceBegin(k);
  source->sliceFrom = fileSize_ + EndSearch - std::min(EndSearch, source->sliceLength + TailSize);
  source->tail = endRecords(source->sliceFrom, source->sliceLength, plan_->sliceEntries(k));
  source->tailLength = TailSize;
  source->size = source->sliceFrom + source->sliceLength + TailSize;
  zip_.reset(openSource(std::move(source)));
  // libzip must see the slice the walk found, or the indexes would not line up.
  if (!zip_ || zip_get_num_entries(zip_.get(), 0) != zip_int64_t(plan_->sliceEntries(k))) {
    zip_.reset();
    unreadable_[k] = true; // not parsed again for each of its entries
    return false;
  }
  slice_ = k;
  return true;
}

zip_t *SlicedArchive::at(std::int64_t i, zip_uint64_t &local) {
  if (i < 0 || i >= count_) return nullptr;
  if (!plan_) {
    local = zip_uint64_t(i);
    return zip_.get();
  }
  const std::size_t k = std::size_t(std::uint64_t(i) / plan_->perSlice);
  if (!openSlice(k)) return nullptr;
  local = std::uint64_t(i) % plan_->perSlice;
  return zip_.get();
}

std::int64_t SlicedArchive::locate(const QByteArray &name) {
  if (!plan_) {
    return zip_ ? locateName(zip_.get(), name) : -1;
  }
  // One pass: the first of the name wins, else the first of another case.
  std::int64_t otherCase = -1;
  for (std::size_t k = 0; k < plan_->slices(); ++k) {
    if (!openSlice(k)) continue;
    const std::int64_t base = std::int64_t(k * plan_->perSlice);
    if (const zip_int64_t i = zip_name_locate(zip_.get(), name.constData(), 0); i >= 0) return base + i;
    if (otherCase < 0)
      if (const zip_int64_t i = zip_name_locate(zip_.get(), name.constData(), ZIP_FL_NOCASE); i >= 0)
        otherCase = base + i;
  }
  return otherCase;
}

} // namespace archive::ziplib
