// Which code path yEnc's decoder and encoder take, from what the CPU has.
#include "codec/yenc_paths.h"
#include "codec/yenc.h"

#include "cpu_features.h"

#include <atomic>

namespace codec::yenc {

#if defined(__x86_64__)
namespace {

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
  static const Level best = cpuHas(Level::Avx512) ? Level::Avx512 : cpuHas(Level::Avx2) ? Level::Avx2 : Level::Plain;
  return best;
}

std::atomic<int> forcedLevel{-1};

} // namespace

Level level() {
  int f = forcedLevel.load(std::memory_order_relaxed);
  return f < 0 ? bestLevel() : Level(f);
}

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

} // namespace codec::yenc
