#include "group_decode.h"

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
    if ((q[0] | q[1] | q[2] | q[3]) >= 128) break;
    unsigned e0 = table.value[q[0]], e1 = table.value[q[1]], e2 = table.value[q[2]], e3 = table.value[q[3]];
    if ((e0 | e1 | e2 | e3) >= 64) break;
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
  const __m512i pairs = _mm512_set1_epi32(0x01400140), quads = _mm512_set1_epi32(0x00011000);
  alignas(64) static constexpr unsigned char kGather[64] = {
      2,  1,  0,  6,  5,  4,  10, 9,  8,  14, 13, 12, 18, 17, 16, 22, 21, 20, 26, 25, 24, 30,
      29, 28, 34, 33, 32, 38, 37, 36, 42, 41, 40, 46, 45, 44, 50, 49, 48, 54, 53, 52, 58, 57,
      56, 62, 61, 60, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  const __m512i gather = _mm512_load_si512(kGather);
  size_t g = 0;
  while (g < groups) {
    const size_t n = groups - g < 16 ? groups - g : 16;
    const __mmask64 in = n == 16 ? ~__mmask64(0) : (__mmask64(1) << (4 * n)) - 1;
    const __m512i chars = _mm512_maskz_loadu_epi8(in, text + 4 * g);
    const __m512i values = _mm512_permutex2var_epi8(low, chars, high);
    // Outside: a value of 64 or more, or a character of 128 or more.
    const __mmask64 bad = (_mm512_movepi8_mask(chars) | _mm512_cmpge_epu8_mask(values, _mm512_set1_epi8(64))) & in;
    size_t good = n;
    if (bad != 0) good = static_cast<size_t>(_tzcnt_u64(bad)) / 4;
    const __m512i joined = _mm512_madd_epi16(_mm512_maddubs_epi16(values, pairs), quads);
    const __mmask64 keep = good == 16 ? (__mmask64(1) << 48) - 1 : (__mmask64(1) << (3 * good)) - 1;
    const __m512i bytes = _mm512_maskz_permutexvar_epi8(keep, gather, joined);
    _mm512_mask_storeu_epi8(out + 3 * g, keep, bytes);
    g += good;
    if (good < n) break;
  }
  return g;
}

bool CpuHasAvx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi");
}

#else

bool CpuHasAvx512() { return false; }

#endif

// -1: the best the CPU has.
std::atomic<int> gForced{-1};

GroupPath CurrentPath() {
  static const GroupPath best = CpuHasAvx512() ? GroupPath::Avx512 : GroupPath::Plain;
  const int forced = gForced.load(std::memory_order_relaxed);
  return forced < 0 ? best : static_cast<GroupPath>(forced);
}

}  // namespace

size_t DecodeGroups(const unsigned char *text, size_t groups, unsigned char *out, const DecodeTable &table) {
#if defined(__x86_64__)
  if (groups >= 4 && CurrentPath() == GroupPath::Avx512) return DecodeGroupsAvx512(text, groups, out, table);
#endif
  return DecodeGroupsPlain(text, groups, out, table);
}

bool UseGroupPath(GroupPath path) {
  if (path == GroupPath::Best) {
    gForced = -1;
    return true;
  }
  if (path == GroupPath::Avx512 && !CpuHasAvx512()) return false;
  gForced = static_cast<int>(path);
  return true;
}

}  // namespace brevex
