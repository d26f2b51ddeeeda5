// What the CPU offers the vector paths. Each answer covers exactly the features that the
// matching target attribute names, and is false where the build is not for x86-64.
#pragma once

namespace brevex::cpu {

bool Avx2();        // avx2
bool Bmi();         // bmi
bool Bmi2();        // bmi2
bool Popcnt();      // popcnt
bool Avx512Bw();    // avx512f, avx512bw
bool Avx512Vbmi();  // avx512f, avx512bw, avx512vbmi
bool Avx512Vbmi2(); // avx512f, avx512bw, avx512vbmi, avx512vbmi2
bool Clmul();       // pclmul, ssse3
bool WideClmul();   // pclmul, ssse3, avx512f, avx512bw, vpclmulqdq

} // namespace brevex::cpu
