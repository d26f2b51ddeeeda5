/*
 * Asks the running CPU through the compiler's built-in check, the wider answers building on the
 * narrower ones, so that a true answer implies those it calls.
 */
#include "cpu_features.h"

namespace brevex::cpu {

#if defined(__x86_64__)

bool Avx2() { return __builtin_cpu_supports("avx2"); }
bool Bmi() { return __builtin_cpu_supports("bmi"); }
bool Bmi2() { return __builtin_cpu_supports("bmi2"); }
bool Popcnt() { return __builtin_cpu_supports("popcnt"); }
bool Avx512Bw() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }
bool Avx512Vbmi() { return Avx512Bw() && __builtin_cpu_supports("avx512vbmi"); }
bool Avx512Vbmi2() { return Avx512Vbmi() && __builtin_cpu_supports("avx512vbmi2"); }
bool Clmul() { return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3"); }
// A CPU can have vpclmulqdq without AVX-512, so that bit alone would not allow 512-bit registers.
bool WideClmul() { return Clmul() && Avx512Bw() && __builtin_cpu_supports("vpclmulqdq"); }

#else

// These constants let callers test a feature without a platform condition of their own.
bool Avx2() { return false; }
bool Bmi() { return false; }
bool Bmi2() { return false; }
bool Popcnt() { return false; }
bool Avx512Bw() { return false; }
bool Avx512Vbmi() { return false; }
bool Avx512Vbmi2() { return false; }
bool Clmul() { return false; }
bool WideClmul() { return false; }

#endif

} // namespace brevex::cpu
