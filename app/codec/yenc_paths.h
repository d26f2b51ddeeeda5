// The code path of yEnc's decoder and encoder: the fastest the CPU has, or the one usePath chose.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace codec::yenc {

#if defined(__x86_64__)

enum class Level { Plain, Avx2, Avx512 };

// The level in force.
Level level();

// Bit k of the result is set where byte k of the 64 equals c.
__attribute__((target("avx512f,avx512bw"))) inline std::uint64_t eqMask(__m512i v, char c) {
  return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
}

#endif

} // namespace codec::yenc
