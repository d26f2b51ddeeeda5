// yEnc's decoder: data fed in blocks, by the byte rules and by 64-byte chunks where the CPU allows.
#include "codec/yenc.h"
#include "codec/yenc_paths.h"

#include <algorithm>

namespace codec::yenc {

Decoder::Decoder(bool news) : news_(news) {}

// Decodes from begin while the position is below limit; a byte's look-ahead reads up to 3
// bytes past it, and never at or past n. Returns the position reached.
std::size_t Decoder::decodeScalar(const unsigned char *in, std::size_t i, std::size_t limit, std::size_t n,
                                  unsigned char *&o) {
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
    default: *o++ = (unsigned char)(b - 42); break;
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
  std::uint64_t bad = (m.eq >> 63) | (escaped & (m.eq | m.cr | m.lf | m.sp | m.y)) | (m.cr & ~lfNext) | (m.sp & spNext);
  if (news) bad |= m.dot & ((m.lf << 1) | (prevLF ? 1 : 0));
  return bad;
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
    ChunkMasks m{eqMask(v, '='), eqMask(v, '\r'),           eqMask(v, '\n'),    eqMask(v, ' '),
                 eqMask(v, 'y'), news ? eqMask(v, '.') : 0, in[i + 64] == '\n', in[i + 64] == ' '};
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
__attribute__((target("avx2,popcnt"))) inline unsigned char *compact32(__m256i r, std::uint32_t m, unsigned char *o) {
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
    ChunkMasks m{eqMask2(a, b, '='), eqMask2(a, b, '\r'),           eqMask2(a, b, '\n'), eqMask2(a, b, ' '),
                 eqMask2(a, b, 'y'), news ? eqMask2(a, b, '.') : 0, in[i + 64] == '\n',  in[i + 64] == ' '};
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

} // namespace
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

} // namespace codec::yenc
