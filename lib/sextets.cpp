#include "sextets.h"

#include "cpu_features.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brevex {

void PackGroups(const unsigned char *in, size_t groups, const SextetAlphabet &alphabet, char *out) {
  for (size_t g = 0; g < groups; ++g, in += 3, out += 4) {
    const unsigned v = static_cast<unsigned>(in[0]) << 16 | in[1] << 8 | in[2];
    std::memcpy(out, alphabet.pair[v >> 12], 2);
    std::memcpy(out + 2, alphabet.pair[v & 0xFFF], 2);
  }
}

#if defined(__x86_64__)

bool CanPackLinesWide() { return cpu::Avx512Vbmi(); }

namespace {

constexpr int kMaxVectors = 2;

// One 64-byte store of a line. The bytes it reads are gathered so that each 64-bit lane holds the
// groups of its eight characters, a group's bytes backwards (its 24 bits in order), and each
// character's 6 bits are picked from its lane by a multishift; the characters then come from the
// alphabet by a byte permute, and the bytes that are not characters are put over them.
struct VectorPlan {
  size_t from = 0;          // the line's first byte that it reads
  uint64_t load = 0;        // which bytes from there
  unsigned char spread[64]; // the read byte for each byte of the lanes
  unsigned char shift[64];  // bit offset of each character in its lane
  uint64_t fixed = 0;       // the bytes that are not characters
  char fixedBytes[64];
};

struct LinePlan {
  int vectors = 0;
  VectorPlan v[kMaxVectors];
};

// Places the groups of count characters of the line, from firstChar on, into the lane, the first
// character at byte at of the vector; slots are the lane's bytes. With at most one byte before the
// characters a lane holds at most seven bytes.
void PlanLane(VectorPlan &p, int lane, int at, size_t firstChar, int count) {
  int slot = 0;
  size_t group = SIZE_MAX;
  for (int k = 0; k < count; ++k) {
    const size_t c = firstChar + static_cast<size_t>(k);
    const size_t g = c / 4;
    const int part = static_cast<int>(c % 4);
    if (g != group) {
      group = g;
      // A group whose last character alone is here needs only its last byte.
      const int bytes = part == 3 ? 1 : 3;
      for (int b = 0; b < bytes; ++b)
        p.spread[8 * lane + slot + b] = static_cast<unsigned char>(3 * g + 2 - b - p.from);
      slot += bytes;
    }
    // The group's 24 bits begin at the slot of its last byte.
    const int base = 8 * (slot - (part == 3 && k == 0 ? 1 : 3));
    p.shift[at + k] = static_cast<unsigned char>(base + 18 - 6 * part);
  }
}

LinePlan PlanLine(LineShape shape, const char *alphabet) {
  LinePlan plan;
  const size_t lead = shape.lengthChar ? 1 : 0, chars = shape.bytes / 3 * 4, length = LineLength(shape);
  plan.vectors = static_cast<int>((length + 63) / 64);
  for (int n = 0; n < plan.vectors; ++n) {
    VectorPlan &p = plan.v[n];
    std::memset(p.spread, 0, 64);
    std::memset(p.shift, 0, 64);
    std::memset(p.fixedBytes, 0, 64);
    const size_t start = 64 * static_cast<size_t>(n);
    // The first character of the vector decides its first read byte.
    const size_t firstChar = start > lead ? start - lead : 0;
    p.from = firstChar < chars ? firstChar / 4 * 3 : 0;
    const size_t readable = shape.bytes - p.from;
    p.load = firstChar < chars ? (readable >= 64 ? ~uint64_t{0} : (uint64_t{1} << readable) - 1) : 0;
    for (int lane = 0; lane < 8; ++lane) {
      int first = -1, count = 0;
      for (int k = 0; k < 8; ++k) {
        const int at = 8 * lane + k;
        const size_t pos = start + static_cast<size_t>(at);
        if (pos >= length) break;
        if (pos < lead || pos >= lead + chars) {
          p.fixed |= uint64_t{1} << at;
          p.fixedBytes[at] = pos < lead ? alphabet[shape.bytes] : pos - lead - chars == 0 ? '\r' : '\n';
        } else {
          if (first < 0) first = k;
          ++count;
        }
      }
      if (count > 0) PlanLane(p, lane, 8 * lane + first, start + static_cast<size_t>(8 * lane + first) - lead, count);
    }
  }
  return plan;
}

struct WideVector {
  size_t from;
  __mmask64 load;
  __m512i spread, shift;
  __mmask64 fixed;
  __m512i fixedBytes;
};

#define KESTRUN_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

KESTRUN_VBMI inline WideVector LoadPlan(const VectorPlan &p) {
  return {p.from,
          p.load,
          _mm512_loadu_si512(p.spread),
          _mm512_loadu_si512(p.shift),
          p.fixed,
          _mm512_loadu_si512(p.fixedBytes)};
}

KESTRUN_VBMI inline void PackVector(const WideVector &v, __m512i alphabet, const unsigned char *line, char *out) {
  // The maskless forms leave GCC's headers with a value it takes for unset.
  const __mmask64 all = ~__mmask64(0);
  const __m512i bytes = _mm512_maskz_loadu_epi8(v.load, line + v.from);
  const __m512i values =
      _mm512_maskz_multishift_epi64_epi8(all, v.shift, _mm512_maskz_permutexvar_epi8(all, v.spread, bytes));
  const __m512i chars =
      _mm512_mask_blend_epi8(v.fixed, _mm512_maskz_permutexvar_epi8(all, values, alphabet), v.fixedBytes);
  _mm512_storeu_si512(out, chars);
}

template <int N> KESTRUN_VBMI void PackLines(const unsigned char *in, size_t lines, size_t bytes, size_t length,
                                             const LinePlan &plan, const char *alphabet, char *out) {
  const __m512i table = _mm512_loadu_si512(alphabet);
  WideVector v[N];
  for (int n = 0; n < N; ++n) v[n] = LoadPlan(plan.v[n]);
  for (size_t i = 0; i < lines; ++i, in += bytes, out += length)
    for (int n = 0; n < N; ++n) PackVector(v[n], table, in, out + 64 * n);
}

} // namespace

void PackLinesWide(const unsigned char *in, size_t lines, LineShape shape, const char *alphabet, char *out) {
  const LinePlan plan = PlanLine(shape, alphabet);
  const size_t length = LineLength(shape);
  if (plan.vectors == 1) PackLines<1>(in, lines, shape.bytes, length, plan, alphabet, out);
  else PackLines<2>(in, lines, shape.bytes, length, plan, alphabet, out);
}

#else

bool CanPackLinesWide() { return false; }
void PackLinesWide(const unsigned char *, size_t, LineShape, const char *, char *) {}

#endif

} // namespace brevex
