#include "found_names.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cpu_features.h"
#include "decode_tables.h"
#include "file_names.h"
#include "line_reader.h"
#include "recognizer.h"

namespace brevex {

namespace {

bool gSkip = true;

// The run of passable lines, sixty-four bytes a step: a bit per byte of each kind that matters,
// the same bits of the step before carried into the next.
struct Stretch {
  size_t lineStart = 0;
  uint64_t endBefore = 1, eBefore = 0, sixBefore = 0; // p[0] begins a line

  // The step at i; false where the run stops.
  bool step(size_t i, uint64_t ends, uint64_t equal, uint64_t es, uint64_t sixes, uint64_t fours, uint64_t openers) {
    const uint64_t starts = ends << 1 | endBefore;
    const uint64_t stop = (equal & (es << 1 | eBefore)) | (fours & (sixes << 1 | sixBefore)) | (openers & starts);
    endBefore = ends >> 63;
    eBefore = es >> 63;
    sixBefore = sixes >> 63;
    return take(i, ends, stop);
  }

  // The step at i with its line ends and the places that stop the run.
  bool take(size_t i, uint64_t ends, uint64_t stop) {
    // The lines that end before the first place that stops the run; only the first of them can
    // be longer than a piece.
    const uint64_t before = stop ? ends & ((stop & -stop) - 1) : ends;
    if (before != 0) {
      if (i + static_cast<size_t>(__builtin_ctzll(before)) - lineStart >= TextLine::kMaxPiece) return false;
      lineStart = i + 64 - static_cast<size_t>(__builtin_clzll(before));
    }
    return stop == 0 && i + 64 - lineStart <= TextLine::kMaxPiece;
  }
};

#if defined(__x86_64__)

size_t PassableLinesSse2(const unsigned char *p, size_t n) {
  const __m128i lf = _mm_set1_epi8('\n'), equals = _mm_set1_epi8('='), star = _mm_set1_epi8('*'),
                e = _mm_set1_epi8('e'), six = _mm_set1_epi8('6'), four = _mm_set1_epi8('4'), fold = _mm_set1_epi8(0x20),
                b = _mm_set1_epi8('b'), t = _mm_set1_epi8('t'), open = _mm_set1_epi8('(');
  Stretch run;
  for (size_t i = 0; i + 64 <= n; i += 64) {
    uint64_t ends = 0, equal = 0, es = 0, sixes = 0, fours = 0, openers = 0;
    for (unsigned k = 0; k < 64; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + k));
      const __m128i folded = _mm_or_si128(v, fold);
      auto bits = [k](__m128i m) { return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << k; };
      ends |= bits(_mm_cmpeq_epi8(v, lf));
      equal |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, equals), _mm_cmpeq_epi8(v, star)));
      es |= bits(_mm_cmpeq_epi8(folded, e));
      sixes |= bits(_mm_cmpeq_epi8(v, six));
      fours |= bits(_mm_cmpeq_epi8(v, four));
      openers |= bits(
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(folded, b), _mm_cmpeq_epi8(folded, t)), _mm_cmpeq_epi8(v, open)));
    }
    if (!run.step(i, ends, equal, es, sixes, fours, openers)) break;
  }
  return run.lineStart;
}

#define KESTRUN_AVX512 __attribute__((target("avx512f,avx512bw")))

// The same with the byte before each byte in a vector of its own, so that the pairs and line
// starts are compares under a mask and only the line ends and the stops leave the mask registers.
KESTRUN_AVX512 size_t PassableLinesAvx512(const unsigned char *p, size_t n) {
  const __m512i lf = _mm512_set1_epi8('\n'), equals = _mm512_set1_epi8('='), star = _mm512_set1_epi8('*'),
                e = _mm512_set1_epi8('e'), six = _mm512_set1_epi8('6'), four = _mm512_set1_epi8('4'),
                fold = _mm512_set1_epi8(0x20), b = _mm512_set1_epi8('b'), t = _mm512_set1_epi8('t'),
                open = _mm512_set1_epi8('(');
  // The last 16 bytes of the step before, then the first 48 of this one.
  const __m512i lanes = _mm512_set_epi64(13, 12, 11, 10, 9, 8, 7, 6);
  __m512i last = lf; // p[0] begins a line
  Stretch run;
  for (size_t i = 0; i + 64 <= n; i += 64) {
    const __m512i v = _mm512_loadu_si512(p + i);
    const __m512i before = _mm512_alignr_epi8(v, _mm512_permutex2var_epi64(last, lanes, v), 15);
    last = v;
    const __m512i folded = _mm512_or_si512(v, fold);
    const __mmask64 openers =
        _mm512_cmpeq_epi8_mask(folded, b) | _mm512_cmpeq_epi8_mask(folded, t) | _mm512_cmpeq_epi8_mask(v, open);
    const __mmask64 stop =
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(v, equals) | _mm512_cmpeq_epi8_mask(v, star),
                                    _mm512_or_si512(before, fold), e) |
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(v, four), before, six) |
        _mm512_mask_cmpeq_epi8_mask(openers, before, lf);
    if (!run.take(i, _mm512_cmpeq_epi8_mask(v, lf), stop)) break;
  }
  return run.lineStart;
}

#endif

ScanBlocks gBlocks = ScanBlocks::Best;

// Passes over the lines ahead that cannot be a header line, where they stand in the read buffer:
// whole lines that readLine would give as one piece. Stops before any other line.
void SkipPlainLines(LineReader &in) {
  for (;;) {
    in.consume(PassableLines(in.pending(), in.pendingSize()));
    const unsigned char *p = in.pending();
    const size_t avail = in.pendingSize();
    const size_t limit = avail < TextLine::kMaxPiece ? avail : TextLine::kMaxPiece;
    const void *lf = std::memchr(p, '\n', limit);
    if (!lf) {
      // A line longer than a piece goes by pieces; one not whole in the buffer waits for more.
      if (avail >= TextLine::kMaxPiece || !in.fill() || in.pendingSize() == avail) return;
      continue;
    }
    size_t n = static_cast<size_t>(static_cast<const unsigned char *>(lf) - p);
    const size_t whole = n + 1;
    if (n > 0 && p[n - 1] == '\r') --n;
    if (MayBeSectionHeader(p, n)) return;
    in.consume(whole);
  }
}

} // namespace

void UseNameScanSkip(bool skip) { gSkip = skip; }

size_t PassableLines(const unsigned char *p, size_t n) {
#if defined(__x86_64__)
  static const bool wide = cpu::Avx512Bw();
  if (gBlocks == ScanBlocks::Avx512 || (gBlocks == ScanBlocks::Best && wide)) return PassableLinesAvx512(p, n);
  return PassableLinesSse2(p, n);
#else
  (void)p;
  (void)n;
  return 0;
#endif
}

bool UseNameScanBlocks(ScanBlocks blocks) {
#if defined(__x86_64__)
  if (blocks == ScanBlocks::Avx512 && !cpu::Avx512Bw()) return false;
#else
  if (blocks != ScanBlocks::Best) return false;
#endif
  gBlocks = blocks;
  return true;
}

NameList &FoundNameList() {
  static NameList list;
  return list;
}

int ScanForNames(const char *path) {
  NameList &found = FoundNameList();
  found.reset();
  LineReader in;
  if (!path || !in.open(path)) return 0;
  const std::string folder = FolderPrefix(path);
  SectionState state;
  TextLine line;
  char lower[sizeof line.text];
  // Until a name is found the scan gives up after this many lines.
  constexpr int kGiveUpAfter = 500;
  for (int read = 0; in.readLine(line); ++read) {
    if (read >= kGiveUpAfter && found.count() == 0) break;
    if (MayBeSectionHeader(line)) {
      std::memcpy(lower, line.text, line.length + 1);
      LowerCaseText(lower, line.length);
      RecognizeSectionHeader(in, lower, line, state);
    }
    if (state.table && found.count() == 0 && state.name.empty() && IsDataLine(line.bytes(), line.length, *state.table))
      state.name = "NONAME.DAT";
    if (!state.name.empty()) {
      found.addIfNew(folder + state.name);
      state.name.clear();
    }
    // With a name found, a line that is no header line changes nothing.
    if (gSkip && found.count() > 0) SkipPlainLines(in);
  }
  return found.count();
}

int CopyFoundName(char *buffer, int index) {
  std::string name;
  if (!FoundNameList().nameAt(index, name)) return 0;
  return WriteCallerBuffer(buffer, name) ? 1 : 0;
}

void MakeUniqueFileName(char *buffer) {
  if (!buffer) return;
  // A unique name too long for the buffer is not handed out: an empty name never overwrites.
  if (!WriteCallerBuffer(buffer, UniqueFilePath(ReadCallerBuffer(buffer)))) buffer[0] = 0;
}

} // namespace brevex
