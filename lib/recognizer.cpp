#include "recognizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <string_view>

#include "file_names.h"
#include "header_names.h"

namespace brevex {
namespace {

bool IsNameStop(unsigned char c) { return c != 0 && std::strchr(";\r\n()<>@,:[]?= \t", c) != nullptr; }

// The name after "name=" (eq is the position of "="), as the header writes it.
std::string_view HeaderName(std::string_view line, size_t eq) {
  size_t first = eq + 1;
  size_t p = eq + 2;
  // A quoted name runs up to its closing quote.
  if (first < line.size() && line[first] == '"' && p <= line.size()) {
    size_t q = line.find('"', p);
    if (q != std::string_view::npos) return line.substr(p, q - p);
  }
  size_t end = first;
  // A drive letter's colon belongs to the name (filename=C:\temp\pic.jpg).
  if (end + 2 < line.size() && line[end + 1] == ':' && (line[end + 2] == '\\' || line[end + 2] == '/')) end += 2;
  while (end < line.size() && !IsNameStop(static_cast<unsigned char>(line[end]))) ++end;
  return first < line.size() ? line.substr(first, end - first) : std::string_view();
}

void SetName(SectionState &state, std::string_view raw) { state.name = HeaderFileName(raw.substr(0, kMaxOutputName)); }

// The header field that line begins or goes on, unfolded: line and the continuation lines after
// it (those that begin with a blank) that stand whole in the read buffer, without their line ends.
// end: the file offset after the last line taken.
std::string UnfoldedField(LineReader &in, const TextLine &line, uint64_t &end) {
  constexpr size_t kMaxField = 8192, kMaxLines = 24;
  std::string field(line.text, line.length);
  end = in.offset();
  if (!line.ended) return field;
  size_t at = 0;
  std::string_view next;
  size_t size;
  for (size_t lines = 0; lines < kMaxLines && field.size() < kMaxField && PeekLine(in, at, next, size); ++lines) {
    if (next.empty() || (next[0] != ' ' && next[0] != '\t')) break;
    field.append(next);
    at += size;
    end = in.offset() + at;
  }
  return field;
}

// A plain name= value from field (line's first lineLength bytes, then its continuation lines)
// with its "=" at eq, decoded: a quoted string with its backslash pairs, encoded words. folded:
// the value runs past line. False when it gives nothing new: the line's value as it stands holds.
bool DecodedPlainName(std::string_view field, size_t lineLength, size_t eq, std::string &name, bool &folded) {
  const size_t first = eq + 1;
  std::string value;
  size_t end = first;
  bool escaped = false;
  if (first < field.size() && field[first] == '"') {
    size_t size;
    if (!QuotedString(field.substr(first), value, size)) return false;
    end = first + size;
    escaped = value.size() + 2 != size;
  } else if (field.compare(first, 2, "=?") == 0) {
    end = std::min(field.find(';', first), field.size());
    value.assign(field.substr(first, end - first));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  } else {
    return false;
  }
  folded = end > lineLength;
  if (value.find("=?") != std::string::npos) {
    std::string decoded;
    if (!DecodeEncodedWords(value, decoded)) return false;
    value = CutDecodedName(std::move(decoded), kMaxOutputName);
  } else if (!folded && !escaped) {
    return false;
  }
  name = HeaderFileName(std::string_view(value).substr(0, kMaxOutputName));
  return true;
}

// The name step: a name= or name* parameter on line sets the name. The starred form wins over the
// plain one in the same field, which may go on in the lines after line.
void TakeName(LineReader &in, const char *lower, const TextLine &line, SectionState &state) {
  state.named = false;
  const uint64_t here = in.offset();
  if (here > state.foldFrom && here <= state.foldEnd) return;
  const void *plain = memmem(lower, line.length, "name=", 5);
  const bool starred = memmem(lower, line.length, "name*", 5) != nullptr;
  if (!plain && !starred) return;
  const std::string_view text(line.text, line.length);
  std::string field;
  uint64_t end = here;
  bool gathered = false;
  auto gather = [&] {
    if (!gathered) field = UnfoldedField(in, line, end);
    gathered = true;
  };
  std::string name;
  bool folded = true;
  // A field whose lines were searched for a starred name already is not searched again.
  bool found = false;
  if (starred || here <= state.searchFrom || here > state.searchEnd) {
    gather();
    found = StarredParameterName(field, name);
    if (!found) state.searchFrom = here, state.searchEnd = end;
  }
  if (found) {
    name = HeaderFileName(CutDecodedName(std::move(name), kMaxOutputName));
  } else if (!plain) {
    return;
  } else {
    const size_t eq = static_cast<size_t>(static_cast<const char *>(plain) - lower) + 4;
    // Only a quoted string or encoded words may go on in the next lines.
    std::string content;
    size_t size;
    const std::string_view value = text.substr(eq + 1);
    if (value.substr(0, 2) == "=?" || (!value.empty() && value[0] == '"' && !QuotedString(value, content, size)))
      gather();
    if (!DecodedPlainName(gathered ? std::string_view(field) : text, line.length, eq, name, folded)) {
      SetName(state, HeaderName(text, eq));
      state.named = !state.name.empty();
      return;
    }
  }
  state.name = std::move(name);
  state.named = !state.name.empty();
  if (folded && end > here) {
    state.foldFrom = here;
    state.foldEnd = end;
  }
}

// Whether line is as long as its length character says: the character, then four for every three
// bytes begun, the last group perhaps with "=" padding.
bool LengthAgrees(const TextLine &line, const DecodeTable &table) {
  if (line.length == 0) return false;
  unsigned n = table.at(line.bytes()[0]);
  if (n == DecodeTable::kOutside || line.length != 1 + 4 * ((n + 2) / 3)) return false;
  return InsideAlphabet(line.bytes() + 1, line.length - 1, table);
}

// The name of a "begin" line (text begins "begin" in any case), or empty when it names nothing:
// "begin", blanks, a mode beginning with a digit, blanks, the name.
std::string BeginLineName(std::string_view text) {
  size_t i = 5;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return {};
  while (i < text.size() && text[i] != ' ') ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return {};
  return HeaderFileName(text.substr(i, kMaxOutputName));
}

int BeginLine(LineReader &in, TextLine &line, SectionState &state) {
  std::string name = BeginLineName(std::string_view(line.text, line.length));
  // A name that is nothing but a folder cannot be written.
  if (name.empty()) return kNoSection;
  state.name = std::move(name);
  if (state.table != &CustomDecodeTable()) state.table = &UuencodeTable();
  if (!in.readLine(line)) return kUuSection;
  state.afterBegin = true;
  if (state.table != &UuencodeTable()) return kUuSection;
  // A line whose length agrees with only one of the two alphabets' length characters settles it
  // (short xxencode lines begin below "N"; an empty uuencode section has just "`").
  const bool uu = LengthAgrees(line, UuencodeTable()), xx = LengthAgrees(line, XxencodeTable());
  if (uu != xx) {
    if (xx) state.table = &XxencodeTable();
  } else if (line.length > 0 && line.bytes()[0] >= 78 && line.bytes()[0] <= 127) {
    state.table = &XxencodeTable();
  }
  return kUuSection;
}

void FillTableRow(DecodeTable &table, const TextLine &row, int base) {
  for (int i = 0; i < 32; ++i) {
    unsigned char c = row.bytes()[i];
    if (c < 128) table.value[c] = static_cast<uint8_t>(base + i);
  }
}

int TableLine(LineReader &in, TextLine &line, SectionState &state) {
  DecodeTable &table = CustomDecodeTable();
  std::memset(table.value, DecodeTable::kOutside, sizeof table.value);
  state.table = &table;
  bool lastWasRow = false;
  if (in.readLine(line) && line.length == 32) {
    FillTableRow(table, line, 0);
    lastWasRow = true;
    if (in.readLine(line)) {
      lastWasRow = line.length == 32;
      if (lastWasRow) FillTableRow(table, line, 32);
    }
  }
  // The rows belong to the header: the caller must not take them for data.
  if (lastWasRow) {
    line.length = 0;
    line.text[0] = 0;
  }
  return kUuSection;
}

} // namespace

namespace {

unsigned char Folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool FoldedEquals(const unsigned char *p, const char *word, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Folded(p[i]) != static_cast<unsigned char>(word[i])) return false;
  return true;
}

// Whether the word ending at p[i + 1] or p[i + 2] ("name=" or "name*" at its "=" or "*", "base64"
// at its "6") is there in any case.
bool WordAt(const unsigned char *p, size_t n, size_t i) {
  if (p[i] == '=' || p[i] == '*') return i >= 4 && FoldedEquals(p + i - 4, "name", 4);
  return i >= 4 && i + 1 < n && p[i + 1] == '4' && FoldedEquals(p + i - 4, "base", 4);
}

bool ContainsNameOrBase64(const unsigned char *p, size_t n) {
  size_t i = 4; // neither word ends before
#if defined(__SSE2__)
  // Sixteen places at a time: "=" after an "e", or "6" before a "4".
  if (n >= 21) {
    const __m128i equals = _mm_set1_epi8('='), star = _mm_set1_epi8('*'), e = _mm_set1_epi8('e'),
                  six = _mm_set1_epi8('6'), four = _mm_set1_epi8('4'), fold = _mm_set1_epi8(0x20);
    for (;; i += 16) {
      if (i + 17 > n) i = n - 17; // the last window overlaps the one before
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
      __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i - 1));
      __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
      __m128i name = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(v, equals), _mm_cmpeq_epi8(v, star)),
                                   _mm_cmpeq_epi8(_mm_or_si128(before, fold), e));
      __m128i base = _mm_and_si128(_mm_cmpeq_epi8(v, six), _mm_cmpeq_epi8(after, four));
      for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(name, base))); mask != 0;
           mask &= mask - 1)
        if (WordAt(p, n, i + static_cast<size_t>(__builtin_ctz(mask)))) return true;
      if (i == n - 17) break;
    }
    i = n - 1; // the last place, where only "name=" or "name*" can end
  }
#endif
  for (; i < n; ++i)
    if ((p[i] == '=' || p[i] == '*' || p[i] == '6') && WordAt(p, n, i)) return true;
  return false;
}

} // namespace

bool DeclaredBoundary(const TextLine &line, std::string &boundary) {
  const unsigned char *p = line.bytes();
  const size_t n = line.length;
  for (const void *at = std::memchr(p, '=', n); at;) {
    size_t eq = static_cast<const unsigned char *>(at) - p;
    if (eq >= 8 && FoldedEquals(p + eq - 8, "boundary", 8)) {
      std::string_view value(line.text + eq + 1, n - eq - 1);
      if (!value.empty() && value[0] == '"') {
        size_t close = value.find('"', 1);
        value = value.substr(1, close == std::string_view::npos ? value.size() - 1 : close - 1);
      } else {
        size_t end = value.find_first_of("; \t");
        value = value.substr(0, end);
      }
      if (value.empty()) return false;
      boundary.assign(value);
      return true;
    }
    at = eq + 1 < n ? std::memchr(p + eq + 1, '=', n - eq - 1) : nullptr;
  }
  return false;
}

bool MayBeSectionHeader(const unsigned char *p, size_t n) {
  if (n >= 5 && (FoldedEquals(p, "begin", 5) || FoldedEquals(p, "table", 5))) return true;
  if (n >= 10 && p[0] == '(' && std::memcmp(p, "(This file", 10) == 0) return true;
  return ContainsNameOrBase64(p, n);
}

bool PeekLine(LineReader &in, size_t at, std::string_view &line, size_t &size) {
  // More bytes in the buffer, as far as n past the read position; false at the end of the file.
  auto have = [&in](size_t n) {
    while (in.pendingSize() < n) {
      const size_t before = in.pendingSize();
      in.fill();
      if (in.pendingSize() <= before) return false;
    }
    return true;
  };
  if (!have(at + 1)) return false;
  size_t n = 0;
  bool lf = false;
  for (;;) {
    const unsigned char *p = in.pending() + at;
    const size_t avail = std::min(in.pendingSize() - at, TextLine::kMaxPiece);
    if (const void *found = std::memchr(p + n, '\n', avail - n)) {
      n = static_cast<size_t>(static_cast<const unsigned char *>(found) - p);
      lf = true;
      break;
    }
    n = avail;
    if (n >= TextLine::kMaxPiece) return false;
    if (!have(at + n + 1)) break;
  }
  const char *p = reinterpret_cast<const char *>(in.pending()) + at;
  size = n + (lf ? 1 : 0);
  if (n > 0 && p[n - 1] == '\r') --n;
  line = std::string_view(p, n);
  return true;
}

bool BeginsEncodedSection(const unsigned char *p, size_t n) {
  if (n >= 10 && std::memcmp(p, "(This file", 10) == 0) return true;
  return n >= 5 && FoldedEquals(p, "begin", 5) &&
         !BeginLineName(std::string_view(reinterpret_cast<const char *>(p), n)).empty();
}

bool MayBeSectionHeader(const TextLine &line) { return MayBeSectionHeader(line.bytes(), line.length); }

int RecognizeSectionHeader(LineReader &in, const char *lower, TextLine &line, SectionState &state) {
  std::string_view low(lower, line.length);
  std::string_view text(line.text, line.length);
  state.afterBegin = false;

  TakeName(in, lower, line, state);

  if (low.substr(0, 5) == "begin") return BeginLine(in, line, state);
  if (low.substr(0, 5) == "table") return TableLine(in, line, state);
  if (memmem(lower, line.length, "base64", 6)) {
    state.table = &Base64Table();
    return kBase64Section;
  }
  if (line.startsWith("(This file")) {
    std::string name;
    if (ReadBinHexSectionHeader(in, name) != kBinHexSection) return kNoSection;
    SetName(state, name);
    state.table = &Base64Table();
    return kBinHexSection;
  }
  return kNoSection;
}

} // namespace brevex
