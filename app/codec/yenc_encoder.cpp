// yEnc's encoder: bytes fed in blocks made into data lines, and whole encoded texts.
#include "codec/yenc.h"
#include "codec/yenc_paths.h"

#include <algorithm>

namespace codec::yenc {

namespace {

// Results that must be escaped: NUL, LF, CR and "=".
constexpr bool critical(unsigned char v) { return v == 0 || v == 10 || v == 13 || v == 61; }

} // namespace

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
__attribute__((target("avx512f,avx512bw,bmi"))) std::size_t encodeAvx512(const unsigned char *in, std::size_t end,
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
    if (run == first && first < 64 && col < 127) putEscaped(in[i++], o, col);
  }
  return i;
}

// encodeAvx512 over 32 bytes at a time.
__attribute__((target("avx2"))) std::size_t encodeAvx2(const unsigned char *in, std::size_t end, unsigned char *&o,
                                                       int &col) {
  std::size_t i = 0;
  const __m256i k42 = _mm256_set1_epi8(42);
  while (i + 32 <= end) {
    if (col >= 127) { // the line's last character, a blank escaped
      putLastOfLine(in[i++], o, col);
      continue;
    }
    __m256i v = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i)), k42);
    __m256i c = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(10))),
        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(13)), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(61))));
    std::uint32_t esc = std::uint32_t(_mm256_movemask_epi8(c));
    unsigned first = esc ? unsigned(__builtin_ctz(esc)) : 32u;
    unsigned run = std::min(first, unsigned(127 - col));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), v);
    o += run;
    i += run;
    col += int(run);
    if (run == first && first < 32 && col < 127) putEscaped(in[i++], o, col);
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
    if (l == Level::Avx512) i = encodeAvx512(in, end, o, col);
    else if (l == Level::Avx2) i = encodeAvx2(in, end, o, col);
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

} // namespace codec::yenc
