#include "found_names.h"

#include <cstring>

#include "decode_tables.h"
#include "file_names.h"
#include "line_reader.h"
#include "recognizer.h"

namespace brevex {

namespace {

bool gSkip = true;

// Passes over the lines ahead that cannot be a header line, where they stand in the read buffer:
// whole lines that readLine would give as one piece. Stops before any other line.
void SkipPlainLines(LineReader &in) {
  for (;;) {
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
  std::string path = ReadCallerBuffer(buffer);
  size_t cut = path.rfind('/');
  const size_t namePos = cut == std::string::npos ? 0 : cut + 1;
  SanitizeFileName(path);
  // Counting up only adds digits, so the name stays sanitized; the buffer bounds the search.
  while (FileExists(path) && path.size() < kCallerBufferSize) IncrementNameNumber(path, namePos);
  // A unique name too long for the buffer is not handed out: an empty name never overwrites.
  if (!WriteCallerBuffer(buffer, path)) buffer[0] = 0;
}

}  // namespace brevex
