#include "codec/yenc.h"

#include "cpu_features.h"
#include "file_names.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace codec::yenc {

using platform::UniqueFd;

namespace {

constexpr std::size_t kBlock = 1 << 20; // file blocks
constexpr std::size_t kPrefix = 1024;   // bytes of a header line kept for its tests and fields
constexpr std::size_t kTailMax = 4096;  // bytes kept after a line's last "="

// Results that must be escaped: NUL, LF, CR and "=".
constexpr bool critical(unsigned char v) { return v == 0 || v == 10 || v == 13 || v == 61; }

bool startsWith(const std::string &s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

std::string lowered(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string fileNameOf(const std::string &path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string &path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The number of the field key (with its "=") in a header line, before its name; 0 without one.
std::uint64_t fieldNumber(std::string_view line, std::string_view key) {
  line = line.substr(0, std::min(line.size(), line.find(" name=")));
  for (std::size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
    if (at == 0 || (line[at - 1] != ' ' && line[at - 1] != '\t')) continue;
    std::uint64_t v = 0;
    std::size_t p = at + key.size(), digits = 0;
    for (; p < line.size() && line[p] >= '0' && line[p] <= '9' && digits < 15; ++p, ++digits)
      v = v * 10 + std::uint64_t(line[p] - '0');
    return v;
  }
  return 0;
}

} // namespace

// ---- header ----

bool HeaderScanner::feed(const unsigned char *data, std::size_t n) {
  for (std::size_t i = 0; i < n && !done_; ++i) {
    unsigned char c = data[i];
    ++consumed_;
    if (c == '\n') {
      pendingCR_ = false;
      endLine();
      continue;
    }
    auto add = [this](unsigned char b) {
      ++lineLength_;
      if (prefix_.size() < kPrefix) prefix_.push_back(char(b));
      if (b == '=') {
        tail_.clear();
        tailOverflow_ = false;
      } else if (tail_.size() < kTailMax) {
        tail_.push_back(char(b));
      } else {
        tailOverflow_ = true;
      }
    };
    if (pendingCR_) {
      pendingCR_ = false;
      add('\r');
    }
    if (c == '\r')
      pendingCR_ = true;
    else
      add(c);
  }
  return done_;
}

void HeaderScanner::finish() {
  if (done_) return;
  if (pendingCR_) {
    pendingCR_ = false;
    ++lineLength_;
    if (prefix_.size() < kPrefix) prefix_.push_back('\r');
    if (tail_.size() < kTailMax) tail_.push_back('\r');
  }
  if (lineLength_ > 0) endLine();
  done_ = true;
}

void HeaderScanner::endLine() {
  std::string line;
  line.swap(prefix_);
  std::uint64_t length = lineLength_;
  lineLength_ = 0;
  std::string tail;
  tail.swap(tail_);
  bool overflow = tailOverflow_;
  tailOverflow_ = false;

  if (afterBegin_) {
    // An "=ypart" line right after "=ybegin" belongs to the header.
    if (startsWith(line, "=ypart")) {
      header_.dataOffset = consumed_;
      header_.begin = fieldNumber(line, "begin=");
    }
    done_ = true;
    return;
  }
  if (length < 8) return;
  std::string low = lowered(line.substr(0, 8));
  if (low == "x-newsre" || low == "x-newspo") {
    std::string reader = lowered(line.size() > 14 ? line.substr(14, 10) : std::string());
    if (reader == "forte agen" || reader == "yenc-power") header_.newsReader = true;
  } else if (low == "user-age") {
    if (lowered(line.size() > 12 ? line.substr(12, 5) : std::string()) == "thoth") header_.newsReader = true;
  }
  if (!startsWith(line, "=ybegi")) return;

  header_.found = true;
  header_.dataOffset = consumed_;
  if (tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "  ") == 0) tail.resize(tail.size() - 2);
  header_.rawName = tail;
  header_.outputName = overflow ? std::string() : brevex::plainFileName(tail);
  header_.part = fieldNumber(line, "part=");
  header_.total = fieldNumber(line, "total=");
  header_.size = fieldNumber(line, "size=");
  afterBegin_ = true;
}

Header measureHeader(std::string_view text) {
  HeaderScanner s;
  s.feed(reinterpret_cast<const unsigned char *>(text.data()), text.size());
  s.finish();
  return s.header();
}

Header measureHeaderOfFile(const std::string &path) {
  const UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!f.valid()) return {};
  return measureHeaderOf(f.get(), UINT64_MAX);
}

Header measureHeaderOf(int fd, std::uint64_t limit) {
  HeaderScanner s;
  std::unique_ptr<unsigned char[]> buf(new unsigned char[1 << 16]);
  while (limit > 0) {
    const ssize_t r = platform::readSome(fd, buf.get(), std::size_t(std::min<std::uint64_t>(1 << 16, limit)));
    if (r < 0) return {};
    if (r == 0) break;
    limit -= std::uint64_t(r);
    if (s.feed(buf.get(), std::size_t(r))) break;
  }
  s.finish();
  return s.header();
}

// ---- decoder ----

Decoder::Decoder(bool news) : news_(news) {}

// Decodes from begin while the position is below limit; a byte's look-ahead reads up to 3
// bytes past it, and never at or past n. Returns the position reached.
std::size_t Decoder::decodeScalar(const unsigned char *in, std::size_t i, std::size_t limit,
                                  std::size_t n, unsigned char *&o) {
  auto at = [&](std::size_t k) -> int { return k < n ? in[k] : -1; };
  while (i < limit) {
    unsigned char b = in[i];
    switch (b) {
    case ' ':
      // Two blanks before CR LF are dropped with it (padding some readers add). Before a bare LF
      // they are data: encoders that end lines so write them unescaped.
      if (at(i + 1) == ' ' && at(i + 2) == '\r' && at(i + 3) == '\n') {
        i += 4;
        prevLF_ = true;
        continue;
      }
      *o++ = 246;
      break;
    case '\r':
      if (at(i + 1) == '\n') {
        i += 2;
        prevLF_ = true;
        continue;
      }
      *o++ = 227;
      break;
    case '\n':
      // A raw LF is never data: it ends a line.
      ++i;
      prevLF_ = true;
      continue;
    case '=': {
      int d = at(i + 1);
      if (d < 0) { // an "=" at the very end
        i = n;
        prevLF_ = false;
        continue;
      }
      if (d == 'y' && at(i + 2) == 'e' && at(i + 3) == 'n') {
        ended_ = true;
        endAt_ = i;
        return n;
      }
      *o++ = (unsigned char)(d - 106);
      i += 2;
      prevLF_ = d == '\n';
      continue;
    }
    case '.':
      if (news_ && prevLF_ && at(i + 1) == '.') {
        *o++ = 4;
        i += 2;
        prevLF_ = false;
        continue;
      }
      *o++ = 4;
      break;
    default:
      *o++ = (unsigned char)(b - 42);
      break;
    }
    ++i;
    prevLF_ = false;
  }
  return i;
}

#if defined(__x86_64__)
namespace {

// Bytes of a 64-byte chunk, one bit each, that the vector paths look at.
struct ChunkMasks {
  std::uint64_t eq, cr, lf, sp, y, dot;
  bool lfNext, spNext; // the byte after the chunk is an LF, a blank
};

// Bytes the vector paths leave to the byte rules: escapes whose partner is past the chunk or is
// itself unusual, a CR without its LF, two blanks in a row, a doubled dot at a line's start.
inline std::uint64_t unusual(const ChunkMasks &m, bool news, bool prevLF) {
  std::uint64_t lfNext = (m.lf >> 1) | (std::uint64_t(m.lfNext) << 63);
  std::uint64_t spNext = (m.sp >> 1) | (std::uint64_t(m.spNext) << 63);
  std::uint64_t escaped = m.eq << 1;
  std::uint64_t bad = (m.eq >> 63) | (escaped & (m.eq | m.cr | m.lf | m.sp | m.y)) | (m.cr & ~lfNext) |
                      (m.sp & spNext);
  if (news) bad |= m.dot & ((m.lf << 1) | (prevLF ? 1 : 0));
  return bad;
}

// Bit k of the result is set where byte k of the 64 equals c.
__attribute__((target("avx512f,avx512bw"))) inline std::uint64_t eqMask(__m512i v, char c) {
  return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
}

// Decodes 64-byte chunks that hold nothing unusual: escapes whose partner is in the chunk, CR LF
// pairs, LFs and single blanks. A chunk with anything else goes to the byte rules.
// in[0..n) with n >= 128; returns the position reached, writing through o.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"))) std::size_t
decodeAvx512(const unsigned char *in, std::size_t n, bool news, bool &prevLF, unsigned char *&o,
             const std::function<std::size_t(std::size_t)> &scalarChunk) {
  std::size_t i = 0;
  const __m512i k42 = _mm512_set1_epi8(42), k64 = _mm512_set1_epi8(64);
  while (i + 128 <= n) {
    __m512i v = _mm512_loadu_si512(in + i);
    ChunkMasks m{eqMask(v, '='), eqMask(v, '\r'), eqMask(v, '\n'), eqMask(v, ' '), eqMask(v, 'y'),
                 news ? eqMask(v, '.') : 0, in[i + 64] == '\n', in[i + 64] == ' '};
    if (unusual(m, news, prevLF)) {
      i = scalarChunk(i);
      continue;
    }
    __m512i r = _mm512_sub_epi8(v, k42);
    r = _mm512_mask_sub_epi8(r, m.eq << 1, r, k64);
    std::uint64_t keep = ~(m.eq | m.cr | m.lf);
    _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, r));
    o += _mm_popcnt_u64(keep);
    i += 64;
    prevLF = (m.lf >> 63) != 0;
  }
  return i;
}

// For each 8-bit keep mask, the shuffle that moves the kept bytes of 8 to the front.
struct CompactTable {
  std::uint64_t index[256];
  constexpr CompactTable() : index{} {
    for (unsigned m = 0; m < 256; ++m) {
      std::uint64_t x = 0;
      unsigned k = 0;
      for (unsigned b = 0; b < 8; ++b)
        if (m & (1u << b)) x |= std::uint64_t(b) << (8 * k++);
      for (; k < 8; ++k) x |= std::uint64_t(0x80) << (8 * k);
      index[m] = x;
    }
  }
};
constexpr CompactTable kCompact;

__attribute__((target("avx2"))) inline std::uint64_t eqMask2(__m256i a, __m256i b, char c) {
  __m256i k = _mm256_set1_epi8(c);
  return std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, k))) |
         (std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, k)))) << 32);
}

// The kept bytes of r (32, keep mask m) written to o, 8 at a time; up to 32 bytes are stored.
__attribute__((target("avx2,popcnt"))) inline unsigned char *compact32(__m256i r, std::uint32_t m,
                                                                        unsigned char *o) {
  const __m256i idx = _mm256_add_epi8(
      _mm256_set_epi64x(std::int64_t(kCompact.index[m >> 24]), std::int64_t(kCompact.index[(m >> 16) & 255]),
                        std::int64_t(kCompact.index[(m >> 8) & 255]), std::int64_t(kCompact.index[m & 255])),
      _mm256_set_epi64x(0x0808080808080808, 0, 0x0808080808080808, 0));
  const __m256i s = _mm256_shuffle_epi8(r, idx);
  const __m128i lo = _mm256_castsi256_si128(s), hi = _mm256_extracti128_si256(s, 1);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(o), lo);
  o += __builtin_popcount(m & 255);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_unpackhi_epi64(lo, lo));
  o += __builtin_popcount((m >> 8) & 255);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(o), hi);
  o += __builtin_popcount((m >> 16) & 255);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_unpackhi_epi64(hi, hi));
  return o + __builtin_popcount(m >> 24);
}

// decodeAvx512 with two 32-byte halves per chunk and table-driven packing.
__attribute__((target("avx2,popcnt"))) std::size_t
decodeAvx2(const unsigned char *in, std::size_t n, bool news, bool &prevLF, unsigned char *&o,
           const std::function<std::size_t(std::size_t)> &scalarChunk) {
  std::size_t i = 0;
  const __m256i k42 = _mm256_set1_epi8(42), k64 = _mm256_set1_epi8(64), kEq = _mm256_set1_epi8('=');
  while (i + 128 <= n) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i + 32));
    ChunkMasks m{eqMask2(a, b, '='), eqMask2(a, b, '\r'), eqMask2(a, b, '\n'), eqMask2(a, b, ' '),
                 eqMask2(a, b, 'y'), news ? eqMask2(a, b, '.') : 0, in[i + 64] == '\n', in[i + 64] == ' '};
    if (unusual(m, news, prevLF)) {
      i = scalarChunk(i);
      continue;
    }
    // The "=" marks moved one byte on: the escaped bytes.
    const __m256i ea = _mm256_cmpeq_epi8(a, kEq), eb = _mm256_cmpeq_epi8(b, kEq);
    const __m256i escA = _mm256_alignr_epi8(ea, _mm256_permute2x128_si256(ea, ea, 0x08), 15);
    const __m256i escB = _mm256_alignr_epi8(eb, _mm256_permute2x128_si256(ea, eb, 0x21), 15);
    const __m256i ra = _mm256_sub_epi8(_mm256_sub_epi8(a, k42), _mm256_and_si256(escA, k64));
    const __m256i rb = _mm256_sub_epi8(_mm256_sub_epi8(b, k42), _mm256_and_si256(escB, k64));
    const std::uint64_t keep = ~(m.eq | m.cr | m.lf);
    o = compact32(ra, std::uint32_t(keep), o);
    o = compact32(rb, std::uint32_t(keep >> 32), o);
    i += 64;
    prevLF = (m.lf >> 63) != 0;
  }
  return i;
}

enum class Level { Plain, Avx2, Avx512 };

// Whether the CPU has what the level's target attributes name.
bool cpuHas(Level l) {
  namespace cpu = brevex::cpu;
  switch (l) {
  case Level::Plain: return true;
  case Level::Avx2: return cpu::Avx2() && cpu::Popcnt();
  case Level::Avx512: return cpu::Avx512Vbmi2() && cpu::Bmi() && cpu::Bmi2() && cpu::Popcnt();
  }
  return false;
}

Level bestLevel() {
  static const Level best = cpuHas(Level::Avx512) ? Level::Avx512
                            : cpuHas(Level::Avx2) ? Level::Avx2
                                                  : Level::Plain;
  return best;
}

std::atomic<int> forcedLevel{-1};

Level level() {
  int f = forcedLevel.load(std::memory_order_relaxed);
  return f < 0 ? bestLevel() : Level(f);
}

} // namespace

bool usePath(Path p) {
  if (p == Path::Best) {
    forcedLevel = -1;
    return true;
  }
  Level l = p == Path::Avx512 ? Level::Avx512 : p == Path::Avx2 ? Level::Avx2 : Level::Plain;
  if (!cpuHas(l)) return false;
  forcedLevel = int(l);
  return true;
}

#else

bool usePath(Path p) { return p == Path::Best || p == Path::Plain; }

#endif

std::size_t Decoder::decode(const unsigned char *in, std::size_t n, bool last, unsigned char *out,
                            std::size_t &consumed) {
  unsigned char *o = out;
  std::size_t i = 0;
  if (ended_) {
    consumed = n;
    return 0;
  }
#if defined(__x86_64__)
  Level l = n >= 128 ? level() : Level::Plain;
  if (l != Level::Plain) {
    auto scalarChunk = [&](std::size_t at) { return decodeScalar(in, at, at + 64, n, o); };
    i = l == Level::Avx512 ? decodeAvx512(in, n, news_, prevLF_, o, scalarChunk)
                           : decodeAvx2(in, n, news_, prevLF_, o, scalarChunk);
    if (ended_) {
      consumed = endAt_;
      return std::size_t(o - out);
    }
  }
#endif
  std::size_t limit = last ? n : (n > 3 ? n - 3 : 0);
  i = decodeScalar(in, i, std::max(i, limit), n, o);
  consumed = ended_ ? endAt_ : last ? n : i;
  return std::size_t(o - out);
}

std::string decode(std::string_view data, bool news) {
  Decoder d(news);
  std::string out(data.size() + 64, '\0');
  std::size_t used = 0;
  std::size_t n = d.decode(reinterpret_cast<const unsigned char *>(data.data()), data.size(), true,
                           reinterpret_cast<unsigned char *>(out.data()), used);
  out.resize(n);
  return out;
}

// ---- encoder ----

std::size_t Encoder::put(unsigned char b, bool last, unsigned char *o) {
  unsigned char v = (unsigned char)(b + 42);
  std::size_t k = 0;
  // A blank that would end a line is escaped, so that no reader drops it.
  if (critical(v) || (v == ' ' && (last || column_ + 1 >= 128))) {
    o[k++] = '=';
    o[k++] = (unsigned char)(v + 64);
    column_ += 2;
  } else {
    o[k++] = v;
    column_ += 1;
  }
  if (column_ >= 128) {
    o[k++] = '\r';
    o[k++] = '\n';
    column_ = 0;
  }
  return k;
}

#if defined(__x86_64__)
namespace {

// The byte in the line's last column, a blank escaped, then the line end.
inline void putLastOfLine(unsigned char b, unsigned char *&o, int &col) {
  const unsigned char v = (unsigned char)(b + 42);
  if (critical(v) || v == ' ') {
    o[0] = '=';
    o[1] = (unsigned char)(v + 64);
    o += 2;
  } else {
    *o++ = v;
  }
  o[0] = '\r';
  o[1] = '\n';
  o += 2;
  col = 0;
}

// A critical byte, escaped, and the line end when that fills the line.
inline void putEscaped(unsigned char b, unsigned char *&o, int &col) {
  const unsigned char v = (unsigned char)(b + 42);
  o[0] = '=';
  o[1] = (unsigned char)(v + 64);
  o += 2;
  col += 2;
  if (col >= 128) {
    o[0] = '\r';
    o[1] = '\n';
    o += 2;
    col = 0;
  }
}

// Encodes in[0..end) in runs up to the next critical byte or the line's last column, storing 64
// bytes at a time. Returns the position reached; needs 64 bytes of room past the output.
__attribute__((target("avx512f,avx512bw,bmi"))) std::size_t encodeAvx512(const unsigned char *in,
                                                                        std::size_t end,
                                                                        unsigned char *&o, int &col) {
  std::size_t i = 0;
  const __m512i k42 = _mm512_set1_epi8(42);
  while (i + 64 <= end) {
    if (col >= 127) { // the line's last character, a blank escaped
      putLastOfLine(in[i++], o, col);
      continue;
    }
    __m512i v = _mm512_add_epi8(_mm512_loadu_si512(in + i), k42);
    std::uint64_t esc = eqMask(v, 0) | eqMask(v, 10) | eqMask(v, 13) | eqMask(v, 61);
    unsigned first = esc ? unsigned(__builtin_ctzll(esc)) : 64u;
    unsigned run = std::min(first, unsigned(127 - col));
    _mm512_storeu_si512(o, v);
    o += run;
    i += run;
    col += int(run);
    if (run == first && first < 64 && col < 127)
      putEscaped(in[i++], o, col);
  }
  return i;
}

// encodeAvx512 over 32 bytes at a time.
__attribute__((target("avx2"))) std::size_t encodeAvx2(const unsigned char *in, std::size_t end,
                                                     unsigned char *&o, int &col) {
  std::size_t i = 0;
  const __m256i k42 = _mm256_set1_epi8(42);
  while (i + 32 <= end) {
    if (col >= 127) { // the line's last character, a blank escaped
      putLastOfLine(in[i++], o, col);
      continue;
    }
    __m256i v = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i)), k42);
    __m256i c = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()),
                                                _mm256_cmpeq_epi8(v, _mm256_set1_epi8(10))),
                                _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(13)),
                                                _mm256_cmpeq_epi8(v, _mm256_set1_epi8(61))));
    std::uint32_t esc = std::uint32_t(_mm256_movemask_epi8(c));
    unsigned first = esc ? unsigned(__builtin_ctz(esc)) : 32u;
    unsigned run = std::min(first, unsigned(127 - col));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), v);
    o += run;
    i += run;
    col += int(run);
    if (run == first && first < 32 && col < 127)
      putEscaped(in[i++], o, col);
  }
  return i;
}

} // namespace
#endif

std::size_t Encoder::feed(const unsigned char *in, std::size_t n, unsigned char *out) {
  if (n == 0) return 0;
  unsigned char *o = out;
  if (held_) o += put(heldByte_, false, o);
  std::size_t end = n - 1;
  std::size_t i = 0;
  int col = column_;
#if defined(__x86_64__)
  if (end >= 64) {
    Level l = level();
    if (l == Level::Avx512)
      i = encodeAvx512(in, end, o, col);
    else if (l == Level::Avx2)
      i = encodeAvx2(in, end, o, col);
  }
#endif
  while (i < end) {
    // Up to the line's last character no blank needs a look at the line's end.
    while (i < end && col < 127) {
      unsigned char v = (unsigned char)(in[i++] + 42);
      if (critical(v)) {
        o[0] = '=';
        o[1] = (unsigned char)(v + 64);
        o += 2;
        col += 2;
      } else {
        *o++ = v;
        ++col;
      }
    }
    if (col >= 128) {
      o[0] = '\r';
      o[1] = '\n';
      o += 2;
      col = 0;
      continue;
    }
    if (i < end) {
      column_ = col;
      o += put(in[i++], false, o);
      col = column_;
    }
  }
  column_ = col;
  held_ = true;
  heldByte_ = in[n - 1];
  return std::size_t(o - out);
}

std::size_t Encoder::finish(unsigned char *out) {
  unsigned char *o = out;
  if (held_) o += put(heldByte_, true, o);
  held_ = false;
  *o++ = '\r';
  *o++ = '\n';
  column_ = 0;
  return std::size_t(o - out);
}

std::string headerText(std::uint64_t size, std::string_view name) {
  return "\r\n\r\n=ybegin line=128 size=" + std::to_string(size) + " name=" + std::string(name) + "\r\n";
}

std::string trailerText(std::uint64_t size) { return "=yend size=" + std::to_string(size) + "\r\n"; }

std::string encode(std::string_view data, std::string_view name) {
  Encoder e;
  std::string out = headerText(data.size(), name);
  std::size_t at = out.size();
  out.resize(at + Encoder::maxOutput(data.size()));
  auto *o = reinterpret_cast<unsigned char *>(out.data()) + at;
  std::size_t k = e.feed(reinterpret_cast<const unsigned char *>(data.data()), data.size(), o);
  k += e.finish(o + k);
  out.resize(at + k);
  return out + trailerText(data.size());
}

// ---- files ----

namespace {

// Opens target for appending, making it when missing; never through a link, never a FIFO or
// anything but a regular file. made tells whether this call made it.
UniqueFd openOutput(const std::string &target, bool &made) {
  made = false;
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.valid()) {
    made = true;
    return fd;
  }
  if (errno != EEXIST) return fd;
  fd.reset(::open(target.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  const int status = fd.valid() ? ::fcntl(fd.get(), F_GETFL) : -1;
  if (fd.valid() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
                     ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0))
    fd.reset();
  return fd;
}

} // namespace

namespace {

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

// ---- names ----

std::string freeOutputName(const std::string &folder, const std::string &name, bool *made) {
  std::string n = name;
  std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (!n.empty() && n.size() <= 255) {
    bool fresh = false;
    if (const UniqueFd fd = openOutput(base + n, fresh); fd.valid()) {
      struct stat st {};
      if (::fstat(fd.get(), &st) == 0 && st.st_size == 0) {
        if (made) *made = fresh;
        return n;
      }
    } else if (errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT) {
      return {};
    }
    // Taken: a file with data, a folder, a link, a FIFO or the like.
    auto dot = n.rfind('.');
    n = dot == std::string::npos ? n + "-a" : n.substr(0, dot) + "-a" + n.substr(dot);
  }
  return {};
}

std::string yencTargetPath(const std::string &source) {
  std::string name = fileNameOf(source);
  if (name.empty()) return {};
  std::string target;
  if (name.find('.') == std::string::npos)
    target = source + ".ync";
  else if (name.size() < 3)
    return {};
  else
    target = source.substr(0, source.size() - 3) + "ync";
  return target == source ? std::string() : target;
}

std::string_view libraryExtension(int kind) {
  switch (kind) {
  case 1: return "UUE";
  case 2: return "MME";
  case 3: return "HQX";
  case 4: return "XXE";
  default: return {};
  }
}

std::string libraryTargetPath(const std::string &source, int kind) {
  std::string_view ext = libraryExtension(kind);
  std::string name = fileNameOf(source);
  if (ext.empty() || name.empty()) return {};
  auto dot = name.rfind('.');
  std::string target = dot == std::string::npos
                           ? source + "." + std::string(ext)
                           : folderOf(source) + name.substr(0, dot + 1) + std::string(ext);
  return target == source ? std::string() : target;
}

} // namespace codec::yenc
