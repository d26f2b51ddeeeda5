#include "encode.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "binhex.h"
#include "new_files.h"
#include "stream.h"

namespace brevex {
namespace {

std::optional<std::string> &StoredApplicationName() {
  static std::optional<std::string> name;
  return name;
}

// Two characters for every 12-bit value, so that a triple takes two look-ups.
struct Alphabet {
  char single[64];
  char pair[4096][2];
};

Alphabet MakeAlphabet(const char *chars) {
  Alphabet a{};
  std::memcpy(a.single, chars, 64);
  for (int v = 0; v < 4096; ++v) {
    a.pair[v][0] = chars[v >> 6];
    a.pair[v][1] = chars[v & 63];
  }
  return a;
}

const Alphabet &AlphabetFor(int type) {
  static const Alphabet uu = MakeAlphabet(
      "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_");
  static const Alphabet base64 =
      MakeAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  static const Alphabet xx =
      MakeAlphabet("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return type == 2 ? base64 : type == 4 ? xx : uu;
}

size_t ReadFull(int fd, unsigned char *buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a read error ends the data like the end of the file
    got += static_cast<size_t>(n);
  }
  return got;
}

// One line of n bytes (1 <= n <= full) into out; gives its length.
size_t EncodeLine(const unsigned char *p, size_t n, size_t full, bool lengthChar, const Alphabet &a,
                  char *out) {
  char *o = out;
  if (lengthChar) *o++ = a.single[n];
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    unsigned v = static_cast<unsigned>(p[i]) << 16 | p[i + 1] << 8 | p[i + 2];
    std::memcpy(o, a.pair[v >> 12], 2);
    std::memcpy(o + 2, a.pair[v & 0xFFF], 2);
    o += 4;
  }
  if (i < n) {  // a last group of one or two bytes, the missing ones zero
    unsigned v = static_cast<unsigned>(p[i]) << 16 | (i + 1 < n ? p[i + 1] << 8 : 0);
    std::memcpy(o, a.pair[v >> 12], 2);
    std::memcpy(o + 2, a.pair[v & 0xFFF], 2);
    o += 4;
  }
  if (n < full) {
    if (n % 3 == 1) o[-2] = o[-1] = '=';
    if (n % 3 == 2) o[-1] = '=';
  }
  *o++ = '\r';
  *o++ = '\n';
  return static_cast<size_t>(o - out);
}

bool EncodeLines(int source, int type, BufferedWriter &out) {
  const Alphabet &a = AlphabetFor(type);
  const size_t full = type == 2 ? 57 : 45;
  const bool lengthChar = type != 2;
  const size_t blockSize = full * 1460;
  auto block = std::make_unique<unsigned char[]>(blockSize);
  for (;;) {
    size_t got = ReadFull(source, block.get(), blockSize);
    for (size_t at = 0; at < got; at += full) {
      size_t n = std::min(full, got - at);
      out.commit(EncodeLine(block.get() + at, n, full, lengthChar, a, out.reserve(128)));
    }
    if (got < blockSize) break;
  }
  if (lengthChar) {
    out.put(a.single[0]);
    out.append("\r\nend\r\n");
  }
  return out.ok();
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void SetEncodingApplicationName(const char *name) { StoredApplicationName() = std::string(name ? name : ""); }

const std::string &EncodingApplicationName() {
  auto &name = StoredApplicationName();
  if (!name) name = "Licensed Application";
  return *name;
}

int EncodeFileAs(const char *source, const char *target, int type, bool append) {
  if (type < 1 || type > 4 || source == nullptr || target == nullptr) return 0;
  const std::string &app = EncodingApplicationName();

  Fd in;
  in.fd = ::open(source, O_RDONLY | O_CLOEXEC);
  struct stat sourceInfo;
  if (in.fd < 0 || ::fstat(in.fd, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) return 0;
  // The data fork length of BinHex holds 32 bits.
  if (type == 3 && static_cast<uint64_t>(sourceInfo.st_size) > UINT32_MAX) return 0;

  // A target that is the source itself, a link or anything but a regular file is never written.
  struct stat targetInfo;
  const bool exists = ::lstat(target, &targetInfo) == 0;
  if (exists && (!S_ISREG(targetInfo.st_mode) ||
                 (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)))
    return 0;
  // Appending adds to the target, and a failure cuts it back; otherwise the encoding goes into a
  // scratch file beside it that replaces it only when whole.
  Fd outFd;
  std::string scratch;
  if (append) {
    outFd.fd = OpenRegularForWriting(target, O_CREAT | O_APPEND);
  } else {
    mode_t mode = exists ? (targetInfo.st_mode & 0666) | S_IWUSR : 0;
    if (!exists) {
      mode = ::umask(0);
      ::umask(mode);
      mode = 0666 & ~mode;
    }
    outFd.fd = CreateScratchBeside(target, mode, scratch);
  }
  if (outFd.fd < 0) return 0;
  struct stat before;
  const off_t start = append && ::fstat(outFd.fd, &before) == 0 ? before.st_size : 0;

  const char *base = std::strrchr(source, '/');
  std::string name = base ? base + 1 : source;
  static const char *const kEncodings[] = {"UUENCODED", "Base64", "BinHex", "XXENCODED"};

  FdSink sink(outFd.fd);
  BufferedWriter out(sink);
  out.append("\r\nEncoded by Brevex for ");
  out.append(app.data(), app.size());
  out.append("\r\n\r\nMIME-Version: 1.0\r\nContent-Description: \"");
  out.append(app.data(), app.size());
  out.append("\"\r\nMessage-ID: <12379094073068_");
  out.append(name.data(), name.size());
  out.append(">\r\nContent-Type: application/octet-stream; name=\"");
  out.append(name.data(), name.size());
  out.append("\"\r\nContent-Transfer-Encoding: ");
  out.append(kEncodings[type - 1]);
  out.append("\r\nContent-Disposition: attachment; filename=\"");
  out.append(name.data(), name.size());
  out.append("\"\r\n\r\n");

  bool ok;
  if (type == 3) {
    ok = EncodeBinHex(name, static_cast<uint32_t>(sourceInfo.st_size), in.fd, out);
  } else {
    if (type != 2) {
      out.append("begin 644 ");
      out.append(name.data(), name.size());
      out.append("\r\n");
    }
    ok = EncodeLines(in.fd, type, out);
  }
  ok = out.flush() && ok;
  if (!ok && append && ::ftruncate(outFd.fd, start) != 0) {}
  int fd = outFd.fd;
  outFd.fd = -1;
  ok = ::close(fd) == 0 && ok;
  if (!scratch.empty()) {
    ok = ok && std::rename(scratch.c_str(), target) == 0;
    if (!ok) ::unlink(scratch.c_str());
  }
  return ok ? 1 : 0;
}

}  // namespace brevex
