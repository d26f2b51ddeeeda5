// yEnc's file drivers: a post decoded onto its target, a file encoded, in large blocks.
#include "codec/yenc.h"
#include "codec/yenc_names.h"

#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace codec::yenc {

using platform::UniqueFd;

namespace {

constexpr std::size_t kBlock = 1 << 20; // file blocks

// Passes over the lines of buf[at, n) up to an "=ybegin" line of a part of name, whole with the
// start of the line after it; true with its header and at on its data. False when the buffer ends
// first: at is then where the search goes on after the next read (the start of a line not yet
// whole, or n; midLine tells that it stands inside a line).
bool findPart(const unsigned char *buf, std::size_t &at, std::size_t n, bool last, bool &midLine,
              const std::string &name, Header &h) {
  static constexpr std::string_view opener = "=ybegin", partLine = "=ypart";
  for (;;) {
    if (midLine) {
      const void *lf = std::memchr(buf + at, '\n', n - at);
      if (!lf) {
        at = n;
        return false;
      }
      at = std::size_t(static_cast<const unsigned char *>(lf) - buf) + 1;
      midLine = false;
    }
    const unsigned char *line = buf + at;
    const std::size_t rest = n - at;
    if (rest == 0) return false;
    if (std::memcmp(line, opener.data(), std::min(rest, opener.size())) != 0) {
      midLine = true;
      continue;
    }
    if (rest < opener.size()) {
      if (last) at = n;
      return false;
    }
    // The "=ybegin" line, and of the line after it enough to tell whether it is the "=ypart" line.
    const void *lf = std::memchr(line, '\n', rest);
    if (!lf && !last) return false;
    const std::size_t first = lf ? std::size_t(static_cast<const unsigned char *>(lf) - line) + 1 : rest;
    std::size_t upTo = first;
    if (first < rest) {
      const std::size_t next = rest - first;
      const void *lf2 = std::memchr(line + first, '\n', next);
      if (lf2) upTo = std::size_t(static_cast<const unsigned char *>(lf2) - line) + 1;
      else if (last) upTo = rest;
      else if (next >= partLine.size() && std::memcmp(line + first, partLine.data(), partLine.size()) != 0)
        upTo = first + partLine.size();
      else return false;
    } else if (!last) {
      return false;
    }
    h = measureHeader(std::string_view(reinterpret_cast<const char *>(line), upTo));
    if (h.found && h.part > 0 && h.rawName == name) {
      at += std::size_t(h.dataOffset);
      return true;
    }
    at += first; // another file's header: the search goes on after it
  }
}

// The parts of the total that spans (placed data) and seen (part numbers) leave out.
Parts missingParts(const Header &first, std::vector<std::pair<std::uint64_t, std::uint64_t>> spans,
                   std::vector<std::uint64_t> seen) {
  Parts p;
  p.total = first.total;
  // Parts merged under one header hold the whole file.
  std::sort(spans.begin(), spans.end());
  std::uint64_t covered = 0;
  for (const auto &[from, to] : spans)
    if (from <= covered) covered = std::max(covered, to);
  if (first.size > 0 && covered >= first.size) return p;
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  p.missingCount = first.total;
  for (std::uint64_t n : seen)
    if (n >= 1 && n <= first.total) --p.missingCount;
  for (std::uint64_t n = 1; n <= first.total && p.missing.size() < 20 && p.missing.size() < p.missingCount; ++n)
    if (!std::binary_search(seen.begin(), seen.end(), n)) p.missing.push_back(n);
  return p;
}

} // namespace

bool decodeFile(const std::string &source, std::uint64_t offset, bool news, const std::string &target,
                const Progress &progress, Parts *parts) {
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return false;
  struct stat st {};
  std::uint64_t total = ::fstat(in.get(), &st) == 0 ? std::uint64_t(st.st_size) : 0;
  // The file's first header, when offset is its data start: later parts of its name go on from it.
  Header first;
  if (offset > 0) {
    first = measureHeaderOf(in.get(), UINT64_MAX);
    if (!first.found || first.dataOffset != offset) first = Header();
  }
  if (::lseek(in.get(), off_t(offset), SEEK_SET) < 0) return false;
  ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  bool made = false;
  UniqueFd out = openOutput(target, made);
  if (!out.valid()) return false;
  struct stat before {};
  const off_t start = ::fstat(out.get(), &before) == 0 ? before.st_size : 0;
  // A failed decode takes back what it wrote: the file it made goes, an older one keeps its length.
  auto fail = [&]() {
    if (made) ::unlink(target.c_str());
    else if (::ftruncate(out.get(), start) != 0) {
    }
    return false;
  };
  // Parts are written where they belong, which need not be the end.
  const int flags = ::fcntl(out.get(), F_GETFL);
  if (flags < 0 || ::fcntl(out.get(), F_SETFL, flags & ~O_APPEND) != 0) return fail();

  // Where a part's data goes: at its begin when the first header gives the file's size and the
  // begin lies inside it, else after what came before.
  auto placeOf = [&first](const Header &h, std::uint64_t after) {
    return first.size > 0 && h.begin >= 1 && h.begin - 1 < first.size ? h.begin - 1 : after;
  };
  // A multi-part post: later parts of its name go on after its "=yend".
  const std::string partName = first.part > 0 ? first.rawName : std::string();
  std::uint64_t pos = placeOf(first, 0), partStart = pos;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  std::vector<std::uint64_t> seen;
  if (first.part > 0) seen.push_back(first.part);

  // Beyond the decoder's look-ahead, a header line and the start of the line after it are carried
  // from one read to the next.
  constexpr std::size_t kCarry = 64 * 1024;
  std::unique_ptr<unsigned char[]> buf(new unsigned char[kBlock + kCarry]);
  std::unique_ptr<unsigned char[]> dec(new unsigned char[kBlock + kCarry + 64]);
  Decoder d(news);
  bool seeking = false, midLine = false, stop = false;
  std::size_t carried = 0;
  std::uint64_t done = offset;
  while (!stop) {
    const ssize_t r = in.readSome(buf.get() + carried, kBlock);
    if (r < 0) return fail();
    const bool last = r == 0;
    const std::size_t n = carried + std::size_t(r);
    std::size_t at = 0;
    for (;;) {
      if (!seeking) {
        std::size_t used = 0;
        std::size_t k = d.decode(buf.get() + at, n - at, last, dec.get(), used);
        if (k > 0 && !out.writeAll(dec.get(), k, start + off_t(pos))) return fail();
        pos += k;
        at += used;
        if (!d.ended()) break;
        spans.emplace_back(partStart, pos);
        // Without the first header of a part only its own data is read.
        if (partName.empty()) {
          stop = true;
          break;
        }
        seeking = true;
      }
      Header h;
      if (!findPart(buf.get(), at, n, last, midLine, partName, h)) break;
      if (std::find(seen.begin(), seen.end(), h.part) != seen.end()) continue; // a part once more
      seeking = false;
      d = Decoder(news);
      pos = partStart = placeOf(h, pos);
      if (h.part > 0) seen.push_back(h.part);
    }
    done += std::uint64_t(r);
    if (progress) progress(done, total);
    if (last) break;
    carried = n - at;
    if (carried > kCarry) { // a header line longer than any: passed over
      carried = 0;
      midLine = true;
    }
    std::memmove(buf.get(), buf.get() + at, carried);
  }
  if (!d.ended()) spans.emplace_back(partStart, pos);
  if (parts) *parts = first.total > 1 ? missingParts(first, spans, seen) : Parts();
  return out.close() || fail();
}

namespace {

// A new hidden scratch file beside target with a new file's permissions, to take target's place
// once complete; its descriptor (name set to its path), or none.
UniqueFd scratchBeside(const std::string &target, std::string &name) {
  name = folderOf(target) + "." + fileNameOf(target).substr(0, 64) + ".XXXXXX";
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.valid()) return fd;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd.get(), 0666 & ~mask) == 0) return fd;
  fd.reset();
  ::unlink(name.c_str());
  return fd;
}

} // namespace

bool decodeReplacing(const std::string &source, std::uint64_t offset, bool news, const std::string &target,
                     const Progress &progress, Parts *parts) {
  std::string name;
  if (!scratchBeside(target, name).valid()) return false;
  if (decodeFile(source, offset, news, name, progress, parts) && ::rename(name.c_str(), target.c_str()) == 0)
    return true;
  ::unlink(name.c_str());
  return false;
}

bool encodeFile(const std::string &source, const std::string &target, const Progress &progress) {
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return false;
  struct stat st {};
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  std::uint64_t size = std::uint64_t(st.st_size);
  // The source itself under another name is never a target.
  struct stat tst {};
  if (::stat(target.c_str(), &tst) == 0 && tst.st_dev == st.st_dev && tst.st_ino == st.st_ino) return false;
  // Written beside the target, which the whole file replaces at the end: a link of the target's
  // name is never written through, and a failure leaves an older target as it was.
  std::string scratch;
  UniqueFd out = scratchBeside(target, scratch);
  if (!out.valid()) return false;

  auto fail = [&]() {
    out.close();
    ::unlink(scratch.c_str());
    return false;
  };
  std::string head = headerText(size, fileNameOf(source));
  if (!out.writeAll(head.data(), head.size())) return fail();

  std::unique_ptr<unsigned char[]> buf(new unsigned char[kBlock]);
  std::unique_ptr<unsigned char[]> enc(new unsigned char[Encoder::maxOutput(kBlock)]);
  Encoder e;
  std::uint64_t done = 0;
  for (;;) {
    const ssize_t r = in.readSome(buf.get(), kBlock);
    if (r < 0) return fail();
    std::size_t k = r > 0 ? e.feed(buf.get(), std::size_t(r), enc.get()) : e.finish(enc.get());
    if (!out.writeAll(enc.get(), k)) return fail();
    if (r == 0) break;
    done += std::uint64_t(r);
    if (progress) progress(done, size);
  }
  std::string tail = trailerText(size);
  if (!out.writeAll(tail.data(), tail.size())) return fail();
  if (!out.close() || ::rename(scratch.c_str(), target.c_str()) != 0) {
    ::unlink(scratch.c_str());
    return false;
  }
  return true;
}

} // namespace codec::yenc
