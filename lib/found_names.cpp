#include "found_names.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decode_tables.h"
#include "file_names.h"
#include "line_reader.h"
#include "recognizer.h"

namespace brevex {

namespace {

bool gSkip = true;

// How far from p, a line's start, the lines of p[0..n) are sure to be passed over: the start of
// the first line that may be a header line (it begins with "b", "t" or "(" in any case, or holds
// "=" after an "e" or "6" before a "4"), is longer than a piece, or is not whole in the bytes.
size_t PlainStretch(const unsigned char *p, size_t n) {
  size_t lineStart = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), equals = _mm_set1_epi8('='), e = _mm_set1_epi8('e'),
                six = _mm_set1_epi8('6'), four = _mm_set1_epi8('4'), fold = _mm_set1_epi8(0x20),
                b = _mm_set1_epi8('b'), t = _mm_set1_epi8('t'), open = _mm_set1_epi8('(');
  unsigned startsHere = 1;  // p[0] begins a line
  for (size_t i = 0; i + 17 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    const __m128i before = i == 0 ? _mm_slli_si128(v, 1) : _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i - 1));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
    const __m128i folded = _mm_or_si128(v, fold);
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    const unsigned words = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_and_si128(_mm_cmpeq_epi8(v, equals), _mm_cmpeq_epi8(_mm_or_si128(before, fold), e)),
        _mm_and_si128(_mm_cmpeq_epi8(v, six), _mm_cmpeq_epi8(after, four)))));
    const unsigned openers = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(folded, b), _mm_cmpeq_epi8(folded, t)), _mm_cmpeq_epi8(v, open))));
    const unsigned starts = ((ends << 1) | startsHere) & 0xFFFF;
    startsHere = ends >> 15;
    const unsigned stop = words | (openers & starts);
    // The line ends before the first place that stops the run.
    for (unsigned m = ends & (stop ? (stop & -stop) - 1 : 0xFFFF); m != 0; m &= m - 1) {
      const size_t end = i + static_cast<size_t>(__builtin_ctz(m));
      if (end - lineStart >= TextLine::kMaxPiece) return lineStart;
      lineStart = end + 1;
    }
    if (stop != 0 || i + 16 - lineStart > TextLine::kMaxPiece) return lineStart;
  }
#else
  (void)p;
  (void)n;
#endif
  return lineStart;
}

// Passes over the lines ahead that cannot be a header line, where they stand in the read buffer:
// whole lines that readLine would give as one piece. Stops before any other line.
void SkipPlainLines(LineReader &in) {
  for (;;) {
    in.consume(PlainStretch(in.pending(), in.pendingSize()));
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

}  // namespace

void UseNameScanSkip(bool skip) { gSkip = skip; }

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
    if (state.table && found.count() == 0 && state.name.empty() &&
        IsDataLine(line.bytes(), line.length, *state.table))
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

}  // namespace brevex
