/*
 * Copies a file into numbered siblings, and appends such siblings back onto a file, stepping from
 * name to name with IncrementNameNumber. Both functions take the path from the caller's buffer and
 * return 0 with that buffer untouched when the path is unusable or the first open fails. Once the
 * loop has started, its exits all lead to writing the name reached back into the buffer, after a
 * failure too.
 */
#include "split.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "file_names.h"
#include "new_files.h"
#include "output_file.h"
#include "stream.h"

namespace brevex {
namespace {

constexpr size_t kBlock = 256 * 1024;

class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now; false when the close reported a failed write.
  bool close() {
    int fd = fd_;
    // Cleared before the close, so the destructor does not close the same number again.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  int get() const { return fd_; }

private:
  int fd_;
};

// Device and inode together identify a file, so a hard link, or a symbolic link that stat has
// followed, compares equal to its target.
bool SameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

ssize_t ReadSome(int fd, unsigned char *buffer, size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// Index where the last path component starts: 5 for /tmp/a.txt, 0 for a.txt.
size_t NamePosition(const std::string &path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? 0 : cut + 1;
}

// The caller's path, or empty when the buffer holds no NUL-terminated text.
std::string CallerPath(const char *buffer) {
  std::string path = ReadCallerBuffer(buffer);
  return path.size() < kCallerBufferSize ? path : std::string();
}

} // namespace

int SplitNumberedParts(char *buffer, int partSize) {
  if (partSize <= 0) return 0;
  std::string path = CallerPath(buffer);
  if (path.empty() || !FileExists(path)) return 0;
  Fd source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat sourceInfo;
  if (source.get() < 0 || ::fstat(source.get(), &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) return 0;

  const size_t namePos = NamePosition(path);
  auto block = std::make_unique<unsigned char[]>(kBlock);
  int result = 0;
  IncrementNameNumber(path, namePos);
  for (;;) {
    // A part that is the source itself under another name is never written over.
    struct stat partInfo;
    if (::stat(path.c_str(), &partInfo) == 0 && SameFile(partInfo, sourceInfo)) break;
    // Made new, or written beside an older file that it replaces once complete.
    OutputFile part;
    if (!part.create(path)) break;
    size_t written = 0;
    bool done = false;
    while (written < static_cast<size_t>(partSize)) {
      // The read stops at the part's end: with partSize 300000 a full first read takes 262144
      // bytes and the next asks for 37856.
      ssize_t n = ReadSome(source.get(), block.get(), std::min(kBlock, static_cast<size_t>(partSize) - written));
      if (n < 0) {
        part.discard();
        break;
      }
      if (n == 0) {
        // The source has ended. When its size is an exact multiple of partSize, this is seen only
        // in the next, still empty part, which is kept.
        done = true;
        break;
      }
      part.write(block.get(), static_cast<size_t>(n));
      written += static_cast<size_t>(n);
    }
    // A discarded part or a failed close leaves result at 0 and path on that part's name.
    if (!part.isOpen() || !part.close()) break;
    if (done) {
      result = 1;
      break;
    }
    IncrementNameNumber(path, namePos);
  }
  WriteCallerBuffer(buffer, path);
  return result;
}

int JoinNumberedParts(bool deleteParts, char *buffer) {
  std::string path = CallerPath(buffer);
  if (path.empty() || !FileExists(path)) return 0;
  Fd target(OpenRegularForWriting(path, O_APPEND));
  struct stat targetInfo;
  if (target.get() < 0 || ::fstat(target.get(), &targetInfo) != 0) return 0;

  const size_t namePos = NamePosition(path);
  auto block = std::make_unique<unsigned char[]>(kBlock);
  FdSink sink(target.get());
  // Starts as success: a file with no following part needs nothing appended.
  int result = 1;
  for (;;) {
    IncrementNameNumber(path, namePos);
    if (!FileExists(path)) break;
    Fd part(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat partInfo;
    // A part that cannot be read, or that is the target itself, ends the join unfinished.
    if (part.get() < 0 || ::fstat(part.get(), &partInfo) != 0 || S_ISDIR(partInfo.st_mode) ||
        SameFile(partInfo, targetInfo)) {
      result = 0;
      break;
    }
    ssize_t n;
    bool appended = true;
    while ((n = ReadSome(part.get(), block.get(), kBlock)) > 0)
      if (!sink.write(block.get(), static_cast<size_t>(n))) {
        appended = false;
        break;
      }
    if (n < 0 || !appended) {
      // Blocks of this part already written stay in the target; the part itself is kept, as unlink
      // comes only after a full append.
      result = 0;
      break;
    }
    part.close();
    if (deleteParts) ::unlink(path.c_str());
  }
  if (!target.close()) result = 0;
  WriteCallerBuffer(buffer, path);
  return result;
}

} // namespace brevex
