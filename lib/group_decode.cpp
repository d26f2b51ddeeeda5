/*
 * Turns groups of four characters into three bytes each through a 128-entry table, stopping at the
 * first group with a character outside the alphabet. DecodeGroups and DecodeGroupLines ask
 * CurrentPath for the path, which is the one forced by UseGroupPath or else the best the CPU has.
 * The AVX-512 code masks off a short last block, while the AVX2 code hands what is left to the
 * plain loop. Whatever the path, the count is the same, and DecodeGroups writes nothing past the
 * groups it counts.
 */
#include "group_decode.h"

#include "cpu_features.h"

#include <atomic>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brevex {
namespace {

size_t DecodeGroupsPlain(const unsigned char *text, size_t groups, unsigned char *out, const DecodeTable &table) {
  size_t g = 0;
  for (; g < groups; ++g) {
    const unsigned char *q = text + 4 * g;
    // Has to come before the lookups, which would otherwise index past the table's 128 entries.
    // The OR reaches 128 exactly when one of the characters does, and the test for 64 below works
    // alike.
    if ((q[0] | q[1] | q[2] | q[3]) >= 128) break;
    unsigned e0 = table.value[q[0]], e1 = table.value[q[1]], e2 = table.value[q[2]], e3 = table.value[q[3]];
    if ((e0 | e1 | e2 | e3) >= 64) break;
    // The casts cut off the bits that belong to the byte before. TWFu in Base64 has the values 19,
    // 22, 5 and 46: 19 << 2 | 22 >> 4 is 77, 22 << 4 | 5 >> 2 is 353, cut to 97, and 5 << 6 | 46
    // is 366, cut to 110, which spells Man.
    out[3 * g] = static_cast<unsigned char>(e0 << 2 | e1 >> 4);
    out[3 * g + 1] = static_cast<unsigned char>(e1 << 4 | e2 >> 2);
    out[3 * g + 2] = static_cast<unsigned char>(e2 << 6 | e3);
  }
  return g;
}

#if defined(__x86_64__)

// Sixteen groups at a time: the 128-entry table looked up by two-register permutes, the values
// joined by multiply-adds, the three bytes of each group gathered by a byte permute.
__attribute__((target("avx512f,avx512bw,avx512vbmi,bmi"))) size_t
DecodeGroupsAvx512(const unsigned char *text, size_t groups, unsigned char *out, const DecodeTable &table) {
  const __m512i low = _mm512_loadu_si512(table.value), high = _mm512_loadu_si512(table.value + 64);
  // The first step makes 64 * first + second of each two values, the next 4096 * first + second of
  // each two sums. For 19, 22, 5 and 46 that is 1238 and 366, then 0x4D616E, the three bytes in
  // one 32-bit number.
  const __m512i pairs = _mm512_set1_epi32(0x01400140), quads = _mm512_set1_epi32(0x00011000);
  // The joined number lies in memory lowest byte first, so each group's bytes are picked in the
  // order 2, 1, 0 and its empty fourth byte is passed over.
  alignas(64) static constexpr unsigned char kGather[64] = {
      2,  1,  0,  6,  5,  4,  10, 9,  8,  14, 13, 12, 18, 17, 16, 22, 21, 20, 26, 25, 24, 30,
      29, 28, 34, 33, 32, 38, 37, 36, 42, 41, 40, 46, 45, 44, 50, 49, 48, 54, 53, 52, 58, 57,
      56, 62, 61, 60, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  const __m512i gather = _mm512_load_si512(kGather);
  size_t g = 0;
  while (g < groups) {
    const size_t n = groups - g < 16 ? groups - g : 16;
    // One bit for each character, so five groups give 20 bits. A full block is set apart because
    // shifting a 64-bit number by 64 is undefined.
    const __mmask64 in = n == 16 ? ~__mmask64(0) : (__mmask64(1) << (4 * n)) - 1;
    const __m512i chars = _mm512_maskz_loadu_epi8(in, text + 4 * g);
    // The permute looks at the low seven bits only, so a character of 128 or more would still hit
    // an entry; its top bit is tested separately.
    const __m512i values = _mm512_permutex2var_epi8(low, chars, high);
    // Outside: a value of 64 or more, or a character of 128 or more.
    const __mmask64 bad = (_mm512_movepi8_mask(chars) | _mm512_cmpge_epu8_mask(values, _mm512_set1_epi8(64))) & in;
    size_t good = n;
    // The lowest set bit marks the first bad character, and its whole group is dropped: a bad
    // character at 22 leaves five good groups.
    if (bad != 0) good = static_cast<size_t>(_tzcnt_u64(bad)) / 4;
    const __m512i joined = _mm512_madd_epi16(_mm512_maddubs_epi16(values, pairs), quads);
    const __mmask64 keep = good == 16 ? (__mmask64(1) << 48) - 1 : (__mmask64(1) << (3 * good)) - 1;
    const __m512i bytes = _mm512_maskz_permutexvar_epi8(keep, gather, joined);
    // Stores 3 * good bytes and no more, so out needs room only for the groups decoded.
    _mm512_mask_storeu_epi8(out + 3 * g, keep, bytes);
    g += good;
    if (good < n) break;
  }
  return g;
}

// DecodeGroupLines on the same instructions, the table and constants held over all the lines.
__attribute__((target("avx512f,avx512bw,avx512vbmi,bmi"))) size_t
DecodeGroupLinesAvx512(const unsigned char *text, size_t stride, size_t lines, size_t groups, unsigned char *out,
                       const DecodeTable &table) {
  const __m512i low = _mm512_loadu_si512(table.value), high = _mm512_loadu_si512(table.value + 64);
  const __m512i pairs = _mm512_set1_epi32(0x01400140), quads = _mm512_set1_epi32(0x00011000);
  const __m512i top = _mm512_set1_epi8(64);
  alignas(64) static constexpr unsigned char kGather[64] = {
      2,  1,  0,  6,  5,  4,  10, 9,  8,  14, 13, 12, 18, 17, 16, 22, 21, 20, 26, 25, 24, 30,
      29, 28, 34, 33, 32, 38, 37, 36, 42, 41, 40, 46, 45, 44, 50, 49, 48, 54, 53, 52, 58, 57,
      56, 62, 61, 60, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  const __m512i gather = _mm512_load_si512(kGather);
  for (size_t k = 0; k < lines; ++k) {
    const unsigned char *t = text + k * stride;
    unsigned char *o = out + k * 3 * groups;
    for (size_t g = 0; g < groups; g += 16) {
      const size_t n = groups - g < 16 ? groups - g : 16;
      const __mmask64 in = n == 16 ? ~__mmask64(0) : (__mmask64(1) << (4 * n)) - 1;
      const __m512i chars = _mm512_maskz_loadu_epi8(in, t + 4 * g);
      const __m512i values = _mm512_permutex2var_epi8(low, chars, high);
      // Blocks before this one are already stored. With 20 groups a line and a bad character in
      // the last four, 48 bytes of the line stay in out though it is not counted.
      if (((_mm512_movepi8_mask(chars) | _mm512_cmpge_epu8_mask(values, top)) & in) != 0) return k;
      const __m512i joined = _mm512_madd_epi16(_mm512_maddubs_epi16(values, pairs), quads);
      const __mmask64 keep = (__mmask64(1) << (3 * n)) - 1;
      _mm512_mask_storeu_epi8(o + 3 * g, keep, _mm512_maskz_permutexvar_epi8(keep, gather, joined));
    }
  }
  return lines;
}

// Eight groups at a time: the table looked up sixteen entries at a time by the high half of each
// character, the values joined as on the wider path, twenty-four bytes stored.
__attribute__((target("avx2,bmi"))) size_t DecodeGroupsAvx2(const unsigned char *text, size_t groups,
                                                            unsigned char *out, const DecodeTable &table) {
  // Each row of sixteen entries is held twice, once in each 128-bit half, because the byte shuffle
  // looks up within its own half.
  __m256i rows[8];
  for (int h = 0; h < 8; ++h)
    rows[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table.value + 16 * h)));
  const __m256i nibble = _mm256_set1_epi8(0x0F), top = _mm256_set1_epi8(static_cast<char>(0xC0));
  const __m256i pairs = _mm256_set1_epi32(0x01400140), quads = _mm256_set1_epi32(0x00011000);
  const __m256i gather = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                          9, 8, 14, 13, 12, -1, -1, -1, -1);
  // The gather leaves twelve bytes at the start of each half; this order brings them together, and
  // the mask below stores those 24 bytes without the eight behind them.
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  const __m256i six = _mm256_setr_epi32(-1, -1, -1, -1, -1, -1, 0, 0);
  size_t g = 0;
  for (; g + 8 <= groups; g += 8) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + 4 * g));
    const __m256i low = _mm256_and_si256(chars, nibble);
    // AVX2 has no shift for single bytes, so the mask clears the bits that came over from the
    // neighbouring byte.
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(chars, 4), nibble);
    __m256i values = _mm256_set1_epi8(static_cast<char>(0xFF)); // characters of 128 or more
    for (int h = 0; h < 8; ++h)
      values = _mm256_blendv_epi8(values, _mm256_shuffle_epi8(rows[h], low),
                                  _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(h))));
    // A value below 64 has both top bits clear. One bad character gives up the whole block, and
    // the plain loop then finds the exact group.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(values, top), _mm256_setzero_si256())) != -1)
      break; // a character outside: the rest goes the plain way
    const __m256i joined = _mm256_madd_epi16(_mm256_maddubs_epi16(values, pairs), quads);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(joined, gather), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int *>(out + 3 * g), six, bytes);
  }
  return g + DecodeGroupsPlain(text + 4 * g, groups - g, out + 3 * g, table);
}

#endif

// The vector functions are built for BMI as well, so both features are required.
bool CpuHasAvx2() { return cpu::Avx2() && cpu::Bmi(); }
bool CpuHasAvx512() { return cpu::Avx512Vbmi() && cpu::Bmi(); }

// -1: the best the CPU has.
std::atomic<int> gForced{-1};

GroupPath CurrentPath() {
  static const GroupPath best = CpuHasAvx512() ? GroupPath::Avx512 : CpuHasAvx2() ? GroupPath::Avx2 : GroupPath::Plain;
  const int forced = gForced.load(std::memory_order_relaxed);
  return forced < 0 ? best : static_cast<GroupPath>(forced);
}

} // namespace

size_t DecodeGroups(const unsigned char *text, size_t groups, unsigned char *out, const DecodeTable &table) {
#if defined(__x86_64__)
  // Fewer than four groups go the plain way even when another path is forced.
  const GroupPath path = groups >= 4 ? CurrentPath() : GroupPath::Plain;
  if (path == GroupPath::Avx512) return DecodeGroupsAvx512(text, groups, out, table);
  if (path == GroupPath::Avx2) return DecodeGroupsAvx2(text, groups, out, table);
#endif
  return DecodeGroupsPlain(text, groups, out, table);
}

size_t DecodeGroupLines(const unsigned char *text, size_t stride, size_t lines, size_t groups, unsigned char *out,
                        const DecodeTable &table) {
#if defined(__x86_64__)
  if (CurrentPath() == GroupPath::Avx512) return DecodeGroupLinesAvx512(text, stride, lines, groups, out, table);
#endif
  for (size_t k = 0; k < lines; ++k)
    if (DecodeGroups(text + k * stride, groups, out + k * 3 * groups, table) != groups) return k;
  return lines;
}

bool UseGroupPath(GroupPath path) {
  if (path == GroupPath::Best) {
    gForced = -1;
    return true;
  }
  // A refusal leaves the earlier choice in force.
  if ((path == GroupPath::Avx512 && !CpuHasAvx512()) || (path == GroupPath::Avx2 && !CpuHasAvx2())) return false;
  gForced = static_cast<int>(path);
  return true;
}

} // namespace brevex
