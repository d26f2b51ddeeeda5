#include "decode.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "brevex32.h"
#include "decode_tables.h"
#include "dialogs.h"
#include "file_names.h"
#include "group_decode.h"
#include "line_reader.h"
#include "output_file.h"
#include "recognizer.h"

namespace brevex {
namespace {

// Lines scanned without any header before the call gives up.
constexpr int kGiveUpAfter = 500;

bool gInPlace = true;

LineView viewOf(const TextLine &line) { return {line.bytes(), line.length, line.length, line.ended}; }

class Decoder {
public:
  Decoder(const char *path, const char *names, int mode) : path_(path ? path : ""), mode_(mode) {
    splitNames(names ? names : "");
  }

  int run();

private:
  enum class Output { None, File, Nothing };
  enum class Start { Go, NextTurn, EndCall };

  // plain: the output takes a MIME part's body as it stands.
  Start startOutput(bool plain = false);
  void finishOutput();
  // Decodes the BinHex section whose header was just read into the current output.
  void decodeBinHex();
  void splitNames(const std::string &names);
  // Mode 1: an unused name of the caller's list that counting headerPath up makes, preferring
  // those not yet reached in turn; the list's size when there is none.
  size_t ownName(const std::string &headerPath) const;
  // Mode 1: the caller's name for the section headerPath names: its own, else the next unused
  // in turn, else the last once more. False when the list is used up and ends in ";".
  bool takeName(const std::string &headerPath, std::string &name);
  void useName(size_t i);
  // Mode 1: an output that has nothing written yet follows a later header line to its own name.
  void retarget();
  // The open output holds nothing, and the header line just read begins another section: a
  // "begin" line, or a named header of the next MIME part after the open output's own part gave
  // its encoding (an empty attachment).
  bool beginsAnotherSection(int kind, const std::string &nameBefore) const;
  // Header mode: notes MIME boundaries declared and passed; true for a boundary line.
  bool noteBoundaries();
  // Notes what a line of a MIME part's header says of its body.
  void notePartHeader();
  // The part header just ended names a part sent as it stands (7bit, 8bit, binary or no
  // encoding): its body, up to the line end before the next boundary line, is the file.
  bool isPlainPart();
  Start startPlainPart();
  void copyPlainBody();
  // closing: the line closes its multipart ("--" after the boundary).
  bool isBoundaryLine(const unsigned char *text, size_t length, bool *closing = nullptr) const;
  // Base64: writes the characters carried from the end of the last line as the data's last group.
  void flushCarry();
  // uuencode: the length to decode the line at, or 0 when it cannot be a data line of its length
  // character; a line short of it (trailing blanks lost) is copied into padded, filled up with the
  // alphabet's zero, and its full length given.
  size_t fittingLength(const unsigned char *text, size_t length, unsigned count, unsigned char *padded) const;
  // Creates the output file when it is first needed; false when there is none to write.
  bool ensureCreated();
  // Closes the output; false when there is none or its writing failed (which the user is told).
  bool closeOutput();
  // The line after a "begin" line of a file too small for a full data line.
  bool isShortFirstLine() const;
  bool isShortBase64Body(bool afterEmptyLine) const;
  // fresh: the line has not been through the recognizer yet.
  void decodeDataLine(const LineView &line, bool fresh);
  // Decodes the data lines ahead where they stand in the read buffer, until the section ends (the
  // line that ended it is then in line_, to be read again) or the file does (false).
  bool decodeInPlace();
  // Decodes the data lines ahead that decodeDataLine would write whole, where they stand in the
  // read buffer, a line a step: uuencode lines of the full length their length character gives
  // (a multiple of 3), Base64 lines of whole groups with nothing carried.
  void decodeRun();
  void endSection(bool fresh);
  int endOfCall();

  const std::string path_;
  std::vector<std::string> names_; // the caller's list (mode 1)
  std::vector<bool> used_;
  size_t nextName_ = 0;       // the next name in turn
  bool listEndsOpen_ = false; // a list ending in ";" gives the headers' names once used up
  const int mode_;

  LineReader in_;
  TextLine line_;
  char lower_[sizeof line_.text] = {};
  OutputFile file_;
  Output out_ = Output::None;
  std::string outPath_;       // the output file, created when first needed
  std::string outHeaderPath_; // the output's path as its header named it
  bool created_ = false;
  SectionState state_; // its name is the output name
  std::string pending_;
  int kind_ = kNoSection;
  bool headerMode_ = true;
  bool reuseLine_ = false;
  bool startOnReuse_ = false;
  bool reexamine_ = false; // the line that ended a section goes through the recognizer
  int offered_ = 0;
  int accepted_ = 0;
  int scanned_ = 0;
  int linesWritten_ = 0;
  bool binHexDone_ = false;
  // Characters of an unfinished Base64 group, carried from one piece of a long line to the next,
  // or from a line's end to the next line of the section.
  unsigned char carry_[4] = {};
  size_t carryLength_ = 0;
  bool carryFromLineEnd_ = false;
  std::vector<std::string> boundaries_; // MIME boundaries declared so far
  bool kindSinceBoundary_ = false;      // a header line gave a kind since the last boundary line
  bool ownKind_ = false;                // the open output's own part gave its encoding
  bool boundaryAfterStart_ = false;     // a boundary line passed since the open output started
  // MIME parts: the header of the part after a boundary line, up to its empty line.
  int part_ = 0; // boundary lines passed
  bool inPartHeader_ = false;
  bool partNamed_ = false;     // a header line of the part gave a name
  bool partLabelled_ = false;  // it has a Content-Transfer-Encoding line
  bool partEncoded_ = false;   // its Content-Transfer-Encoding is other than 7bit, 8bit or binary
  bool partContainer_ = false; // a multipart or message part
  int outputPart_ = -1;        // the part in which the open output started
  bool plainOutput_ = false;   // the open output holds a part's body as it stands: nothing continues it
  bool sawBlank_ = false;      // the output's uuencode lines write zero as a blank
  // Lines still looked at for a blank: an encoder that writes zero as a blank shows one within
  // the first lines of random-looking data.
  int blankScanLeft_ = 0;
};

void Decoder::splitNames(const std::string &names) {
  if (names.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t semi = names.find(';', start);
    if (semi == std::string::npos) break;
    names_.push_back(names.substr(start, semi - start));
    start = semi + 1;
  }
  if (start < names.size()) names_.push_back(names.substr(start));
  else listEndsOpen_ = true;
  used_.assign(names_.size(), false);
}

int Decoder::run() {
  if (!in_.open(path_)) return endOfCall();
  for (;;) {
    if (kind_ == kNoSection && scanned_ >= kGiveUpAfter) break;
    if (!headerMode_ && !reuseLine_ && gInPlace) {
      if (!decodeInPlace()) break;
      continue;
    }
    const bool afterEmptyLine = !reuseLine_ && line_.length == 0 && in_.linesRead() > 0;
    if (reuseLine_) reuseLine_ = false;
    else if (!in_.readLine(line_)) break;

    if (!headerMode_) {
      decodeDataLine(viewOf(line_), true);
      continue;
    }
    int k = kNoSection;
    state_.afterBegin = false;
    const std::string nameBefore = state_.name;
    const bool boundary = noteBoundaries();
    if (inPartHeader_ && !boundary && line_.length == 0) {
      inPartHeader_ = false;
      if (isPlainPart()) {
        if (startPlainPart() == Start::EndCall) return endOfCall();
        continue;
      }
    }
    if (MayBeSectionHeader(line_)) {
      std::memcpy(lower_, line_.text, line_.length + 1);
      LowerCaseText(lower_, line_.length);
      const unsigned long before = in_.linesRead();
      k = RecognizeSectionHeader(in_, lower_, line_, state_);
      if (k != kNoSection) {
        kind_ = k;
        kindSinceBoundary_ = true;
        if (out_ != Output::None && !boundaryAfterStart_) ownKind_ = true;
      }
      // A line the recognizer read on is new and may be data.
      if (in_.linesRead() != before) reexamine_ = false;
      if (inPartHeader_ && state_.named) partNamed_ = true;
    }
    if (inPartHeader_ && !boundary) notePartHeader();

    if (!state_.name.empty() && state_.table && kind_ != kNoSection &&
        (out_ == Output::None || linesWritten_ >= 1 || beginsAnotherSection(k, nameBefore))) {
      Start s = startOutput();
      if (s == Start::EndCall) return endOfCall();
      if (s == Start::NextTurn) continue;
    } else {
      if (mode_ == kSilentWithNames && !state_.name.empty() && state_.name != nameBefore) retarget();
      if (k == kBinHexSection && out_ != Output::None && linesWritten_ == 0) {
        // An earlier header line of this attachment opened its output already.
        decodeBinHex();
        continue;
      }
    }
    if (reexamine_) {
      reexamine_ = false;
    } else if (state_.table && (IsDataLine(line_.bytes(), line_.length, *state_.table) ||
                                (state_.afterBegin && isShortFirstLine()) || isShortBase64Body(afterEmptyLine))) {
      if (!state_.name.empty() || (accepted_ != 0 && !plainOutput_)) {
        headerMode_ = false;
      } else if (plainOutput_) {
        // Data without a name after a part taken as it stands is no part of that file.
      } else if (!startOnReuse_) {
        state_.name = "NONAME.DAT";
        reuseLine_ = startOnReuse_ = true;
        continue;
      } else {
        // The line came back and still starts nothing (its own "name=" emptied the name): it
        // is passed over instead of coming back for ever.
        startOnReuse_ = false;
      }
    }
    ++scanned_;
    // Data begins with this line.
    if (kind_ != kNoSection && !headerMode_) decodeDataLine(viewOf(line_), false);
  }
  return endOfCall();
}

bool Decoder::isShortFirstLine() const {
  const DecodeTable &table = *state_.table;
  if (line_.length < 2 || table.at(line_.bytes()[0]) == 0) return false;
  return InsideAlphabet(line_.bytes(), line_.length, table);
}

bool Decoder::isShortBase64Body(bool afterEmptyLine) const {
  // The body of a file of up to 15 bytes: one line of whole groups after the part's empty line.
  return afterEmptyLine && kind_ == kBase64Section && out_ != Output::None && linesWritten_ == 0 && line_.length >= 4 &&
         line_.length % 4 == 0 && InsideAlphabet(line_.bytes(), line_.length, *state_.table);
}

bool Decoder::closeOutput() {
  if (!ensureCreated()) return false;
  if (file_.close()) return true;
  // A file whose writing failed (a full disk) is gone and not reported as decoded; in every mode
  // the user hears of it.
  ShowBox("File " + outPath_ + " could not be decoded: writing it failed", BrevexOk);
  return false;
}

void Decoder::finishOutput() {
  if (closeOutput() && mode_ == kAskEverything && !pending_.empty()) ShowBox(pending_, BrevexOk);
  out_ = Output::None;
  pending_.clear();
  linesWritten_ = 0;
}

Decoder::Start Decoder::startOutput(bool plain) {
  flushCarry();
  finishOutput();
  plainOutput_ = false;
  outputPart_ = part_;
  std::string &name = state_.name;
  name = FolderPrefix(path_) + name;
  SanitizeFileName(name);
  outHeaderPath_ = name;
  sawBlank_ = false;
  blankScanLeft_ = 64;
  ownKind_ = kindSinceBoundary_;
  boundaryAfterStart_ = false;

  ++offered_;
  int answer = BrevexIdYes;
  if (mode_ == kAskEverything) answer = ShowBox("Decode file " + name + "?", BrevexYesNoCancel);

  bool callerNamed = false;
  if (mode_ == kSilentWithNames && !names_.empty()) {
    std::string chosen;
    if (takeName(name, chosen)) {
      name = chosen;
      callerNamed = true;
    }
  }
  // A section the caller's scan did not name (it gave up before it) never replaces a file in
  // silent mode: it takes the next free name, as GetUniqueFileName gives.
  if (mode_ == kSilentWithNames && !callerNamed) name = UniqueFilePath(name);

  bool writeNothing = false;
  if (answer == BrevexIdYes) {
    if (FileExists(name)) {
      int overwrite = BrevexIdYes;
      if (mode_ == kAskEverything || mode_ == kAskOverwrite)
        overwrite = ShowBox("File " + name + " exists.  \nOverwite?", BrevexYesNo);
      // Yes: the output replaces the file once it is complete, as a normal (writable) file.
      if (overwrite != BrevexIdYes) writeNothing = true;
    }
  } else if (answer == BrevexIdNo) {
    if (!ChooseSaveFileName(name)) return Start::EndCall;
  } else {
    return Start::EndCall;
  }

  // The text being decoded is never overwritten by one of its own sections.
  if (!writeNothing && (name.empty() || in_.isSameFile(name))) writeNothing = true;
  ++accepted_;
  pending_.clear();
  out_ = writeNothing ? Output::Nothing : Output::File;
  outPath_ = name;
  created_ = false;

  if (startOnReuse_) {
    startOnReuse_ = false;
    headerMode_ = false;
  }
  if (kind_ == kBinHexSection && !plain) {
    decodeBinHex();
    return Start::NextTurn;
  }
  return Start::Go;
}

bool Decoder::isPlainPart() {
  if (!partNamed_ || partEncoded_ || partContainer_) return false;
  // A part that gives no encoding but whose body begins as Base64 does is left to the data test.
  std::string_view first;
  size_t size;
  return partLabelled_ || !PeekLine(in_, 0, first, size) ||
         !IsDataLine(reinterpret_cast<const unsigned char *>(first.data()), first.size(), Base64Table());
}

namespace {

// The value of a header field when line is that field ("content-type:" in any case), else empty:
// its first word, folded to lower case.
std::string FieldValue(const TextLine &line, std::string_view field) {
  if (line.length < field.size()) return {};
  for (size_t i = 0; i < field.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line.text[i])) != field[i]) return {};
  std::string value;
  size_t i = field.size();
  while (i < line.length && (line.text[i] == ' ' || line.text[i] == '\t')) ++i;
  for (; i < line.length && !std::strchr(" \t;(", line.text[i]); ++i)
    value += static_cast<char>(std::tolower(static_cast<unsigned char>(line.text[i])));
  return value;
}

} // namespace

void Decoder::notePartHeader() {
  const std::string encoding = FieldValue(line_, "content-transfer-encoding:");
  if (!encoding.empty()) {
    partLabelled_ = true;
    partEncoded_ = encoding != "7bit" && encoding != "8bit" && encoding != "binary";
  }
  const std::string type = FieldValue(line_, "content-type:");
  if (!type.empty()) partContainer_ = type.rfind("multipart/", 0) == 0 || type.rfind("message/", 0) == 0;
}

Decoder::Start Decoder::startPlainPart() {
  // The part's name may have started its output already, with nothing in it yet.
  if (out_ == Output::None || outputPart_ != part_ || linesWritten_ != 0 || created_) {
    if (state_.name.empty()) return Start::NextTurn;
    const Start s = startOutput(true);
    if (s == Start::EndCall) return s;
  }
  copyPlainBody();
  return Start::NextTurn;
}

void Decoder::copyPlainBody() {
  flushCarry();
  plainOutput_ = true;
  std::string lineEnd; // the end of the last line, written once another line follows
  bool lineStart = true;
  LineView view;
  auto write = [this](const unsigned char *p, size_t n) {
    if (n > 0 && ensureCreated()) file_.write(p, n);
  };
  bool ended = false;
  while (!ended && in_.viewLine(view)) {
    if (lineStart && isBoundaryLine(view.text, view.length)) {
      ended = true;
    } else if (lineStart && BeginsEncodedSection(view.text, view.length)) {
      // A uuencoded or BinHex file sent in the part: it is decoded as a section of its own.
      if (out_ == Output::File && created_) file_.discard();
      out_ = Output::None;
      created_ = false;
      plainOutput_ = false;
      line_.assign(view);
      reuseLine_ = true;
      return;
    } else {
      write(reinterpret_cast<const unsigned char *>(lineEnd.data()), lineEnd.size());
      write(view.text, view.length);
      lineEnd.assign(reinterpret_cast<const char *>(view.text) + view.length, view.size - view.length);
      lineStart = view.size > 0 && view.text[view.size - 1] == '\n';
    }
  }
  if (ended) {
    // The line end before the boundary belongs to the boundary; the boundary line is read again.
    line_.assign(view);
    reuseLine_ = true;
  } else {
    write(reinterpret_cast<const unsigned char *>(lineEnd.data()), lineEnd.size());
  }
  scanned_ = 0;
  linesWritten_ = 1;
  if (pending_.empty()) pending_ = "File " + state_.name + " was decoded";
  state_.name.clear();
}

size_t Decoder::ownName(const std::string &headerPath) const {
  // A header may name a part that holds no encoded data (a plain text part): the scan listed its
  // name, but no section of its own uses it. Such entries are passed over in turn, and stay free
  // for a section that comes later and counts up to them.
  for (size_t i = nextName_; i < names_.size(); ++i)
    if (!used_[i] && CountsUpTo(headerPath, names_[i])) return i;
  for (size_t i = 0; i < nextName_ && i < names_.size(); ++i)
    if (!used_[i] && CountsUpTo(headerPath, names_[i])) return i;
  return names_.size();
}

void Decoder::useName(size_t i) {
  used_[i] = true;
  if (i >= nextName_) nextName_ = i + 1;
}

bool Decoder::takeName(const std::string &headerPath, std::string &name) {
  size_t i = ownName(headerPath);
  if (i == names_.size()) {
    i = nextName_;
    while (i < names_.size() && used_[i]) ++i;
  }
  if (i == names_.size()) {
    // The last name serves every further section.
    if (listEndsOpen_) return false;
    name = names_.back();
    return true;
  }
  useName(i);
  name = names_[i];
  return true;
}

void Decoder::retarget() {
  // Only an output that holds nothing yet takes the name of a later header line.
  if (out_ != Output::File || created_ || linesWritten_ != 0) return;
  std::string headerPath = FolderPrefix(path_) + state_.name;
  SanitizeFileName(headerPath);
  if (CountsUpTo(headerPath, outPath_)) return;
  size_t i = ownName(headerPath);
  if (i == names_.size() || in_.isSameFile(names_[i])) return;
  useName(i);
  outPath_ = names_[i];
  outHeaderPath_ = headerPath;
}

bool Decoder::beginsAnotherSection(int kind, const std::string &nameBefore) const {
  if (out_ == Output::None || linesWritten_ != 0 || state_.name == nameBefore) return false;
  const bool beginLine = kind == kUuSection && std::memcmp(lower_, "begin", 5) == 0;
  if (!beginLine && !(ownKind_ && boundaryAfterStart_)) return false;
  // The same name again belongs to the same attachment.
  std::string headerPath = FolderPrefix(path_) + state_.name;
  SanitizeFileName(headerPath);
  return headerPath != outHeaderPath_;
}

bool Decoder::noteBoundaries() {
  bool closing = false;
  if (isBoundaryLine(line_.bytes(), line_.length, &closing)) {
    kindSinceBoundary_ = false;
    if (out_ != Output::None) boundaryAfterStart_ = true;
    ++part_;
    inPartHeader_ = !closing;
    partNamed_ = partLabelled_ = partEncoded_ = partContainer_ = false;
    return true;
  }
  std::string boundary;
  // A bound on the list keeps the test of a "--" line short whatever the text declares.
  if (boundaries_.size() < 64 && DeclaredBoundary(line_, boundary) &&
      std::find(boundaries_.begin(), boundaries_.end(), boundary) == boundaries_.end())
    boundaries_.push_back(std::move(boundary));
  return false;
}

bool Decoder::isBoundaryLine(const unsigned char *text, size_t length, bool *closing) const {
  if (length < 3 || text[0] != '-' || text[1] != '-') return false;
  const std::string_view rest(reinterpret_cast<const char *>(text) + 2, length - 2);
  for (const std::string &b : boundaries_) {
    if (rest.size() < b.size() || rest.compare(0, b.size(), b) != 0) continue;
    std::string_view tail = rest.substr(b.size());
    const bool close = tail.substr(0, 2) == "--";
    if (close) tail.remove_prefix(2);
    if (tail.find_first_not_of(" \t") != std::string_view::npos) continue;
    if (closing) *closing = close;
    return true;
  }
  return false;
}

bool Decoder::ensureCreated() {
  if (out_ != Output::File) return false;
  if (created_) return true;
  created_ = file_.create(outPath_);
  // An output that cannot be created is skipped like one the user chose not to overwrite.
  if (!created_) out_ = Output::Nothing;
  return created_;
}

void Decoder::decodeBinHex() {
  DecodeBinHexSection(in_, ensureCreated() ? &file_ : nullptr);
  scanned_ = 0;
  linesWritten_ = 1;
  if (pending_.empty()) pending_ = "File " + state_.name + " was decoded";
  state_.name.clear();
  state_.table = nullptr;
  kind_ = kNoSection;
  binHexDone_ = true;
}

void Decoder::endSection(bool fresh) {
  scanned_ = 0;
  headerMode_ = true;
  if (pending_.empty()) pending_ = "File " + state_.name + " was decoded";
  state_.name.clear();
  carryLength_ = 0;
  // The line that ended the section may be the next header ("end" then "begin").
  if (fresh) reuseLine_ = reexamine_ = true;
}

bool Decoder::decodeInPlace() {
  LineView view;
  while (!headerMode_) {
    decodeRun();
    if (!in_.viewLine(view)) return false;
    decodeDataLine(view, true);
  }
  line_.assign(view);
  return true;
}

void Decoder::decodeRun() {
  if (out_ != Output::File || !created_ || !state_.table) return;
  const DecodeTable &table = *state_.table;
  const unsigned char *const start = in_.pending();
  const unsigned char *p = start;
  const unsigned char *const end = p + in_.pendingSize();
  unsigned long lines = 0;
  // The lines from p of size bytes that end as the one at p does (LF, or CR LF when crlf), and
  // whose first byte is first (any when -1), at most as many as the output's buffer holds.
  auto alike = [&](size_t size, bool crlf, int first, size_t bytes) {
    size_t n = 1;
    const size_t most = std::min(static_cast<size_t>(end - p) / size, OutputFile::kBufferSize / bytes);
    while (n < most) {
      const unsigned char *q = p + n * size;
      if (q[size - 1] != '\n' || (q[size - 2] == '\r') != crlf || (first >= 0 && q[0] != first)) break;
      ++n;
    }
    return n;
  };
  // Decodes n lines of size bytes from p, each groups groups from its byte at skip; false when one
  // of them does not decode whole (it and the lines after it are left).
  auto decode = [&](size_t n, size_t size, size_t skip, size_t groups) {
    const size_t done = DecodeGroupLines(p + skip, size, n, groups, file_.reserve(n * 3 * groups), table);
    file_.commit(done * 3 * groups);
    linesWritten_ += static_cast<int>(done);
    lines += done;
    p += done * size;
    return done == n;
  };
  if (kind_ == kUuSection && blankScanLeft_ == 0) {
    for (;;) {
      const size_t avail = static_cast<size_t>(end - p);
      if (avail < 2) break;
      const unsigned count = table.at(p[0]);
      if (count == 0 || count == DecodeTable::kOutside || count % 3 != 0) break;
      const size_t full = 1 + count / 3 * 4;
      size_t size = full + 1;
      if (avail < full + 1) break;
      if (p[full] != '\n') {
        if (avail < full + 2 || p[full] != '\r' || p[full + 1] != '\n') break;
        size = full + 2;
      }
      // An "end" line, and a "--" line that may be a boundary, take the general way.
      if ((p[0] == 'e' && p[1] == 'n' && p[2] == 'd') || (p[0] == '-' && p[1] == '-')) break;
      // The lines after it of its length character and length (never "end" or "--" then).
      const size_t n = p[0] == 'e' || p[0] == '-' ? 1 : alike(size, size == full + 2, p[0], count);
      if (!decode(n, size, 1, count / 3)) break;
    }
  } else if (kind_ == kBase64Section && carryLength_ == 0) {
    for (;;) {
      const size_t avail = static_cast<size_t>(end - p);
      const void *lf = std::memchr(p, '\n', avail < TextLine::kMaxPiece ? avail : TextLine::kMaxPiece);
      if (!lf) break;
      const size_t size = static_cast<size_t>(static_cast<const unsigned char *>(lf) - p) + 1;
      size_t length = size - 1;
      if (length > 0 && p[length - 1] == '\r') --length;
      if (length < 4 || length % 4 != 0) break;
      // The lines after it of its size and ending: their groups decode only when no line end
      // comes earlier.
      const size_t groups = length / 4;
      if (!decode(alike(size, length + 2 == size, -1, 3 * groups), size, 0, groups)) break;
    }
  }
  in_.consumeLines(static_cast<size_t>(p - start), lines);
}

void Decoder::decodeDataLine(const LineView &line, bool fresh) {
  if (!state_.table) return;
  const DecodeTable &table = *state_.table;
  const unsigned char *text = line.text;
  size_t length = line.length;
  unsigned char joined[4 + sizeof line_.text];
  int count = 0;
  bool lastGroupHere = true;

  if (kind_ == kUuSection) {
    if (length >= 3 && text[0] == 'e' && text[1] == 'n' && text[2] == 'd') return;
    count = length > 0 ? table.at(text[0]) : DecodeTable::kOutside;
    if (blankScanLeft_ > 0) {
      --blankScanLeft_;
      if (std::memchr(text, ' ', length)) sawBlank_ = true, blankScanLeft_ = 0;
    }
    if (count > 0 && count != DecodeTable::kOutside) {
      const size_t fit = fittingLength(text, length, static_cast<unsigned>(count), joined);
      if (fit == 0) {
        // A MIME boundary, or other text after the data that the length character cannot account for.
        endSection(fresh);
        return;
      }
      if (fit != length) {
        text = joined;
        length = fit;
      }
    }
    ++text;
    length = length > 0 ? length - 1 : 0;
  } else if (kind_ == kBase64Section) {
    // A boundary line too short for a group ("---" of mpack's "-") is no data to carry either.
    if (length < 4 && isBoundaryLine(text, length)) {
      flushCarry();
      endSection(fresh);
      return;
    }
    // The group left unfinished at the end of the last line is finished by this one, when this
    // one goes on with the alphabet; otherwise it is the data's last group.
    if (carryFromLineEnd_ && carryLength_ > 0) {
      size_t need = 4 - carryLength_;
      bool goesOn = length > 0;
      for (size_t i = 0; goesOn && i < need && i < length; ++i)
        goesOn = text[i] == '=' || table.at(text[i]) != DecodeTable::kOutside;
      if (!goesOn) flushCarry();
    }
    // A line longer than a piece is decoded as the whole line it is.
    if (carryLength_ > 0) {
      std::memcpy(joined, carry_, carryLength_);
      std::memcpy(joined + carryLength_, text, length);
      text = joined;
      length += carryLength_;
      carryLength_ = 0;
    }
    if (!line.ended) {
      size_t keep = length % 4 ? length % 4 : length < 4 ? length : 4;
      std::memcpy(carry_, text + length - keep, keep);
      carryLength_ = keep;
      carryFromLineEnd_ = false;
      length -= keep;
      lastGroupHere = false;
    } else if (length % 4 != 0) {
      // Lines re-wrapped to any width: the unfinished group goes on in the next line.
      size_t keep = length % 4;
      std::memcpy(carry_, text + length - keep, keep);
      carryLength_ = keep;
      carryFromLineEnd_ = true;
      length -= keep;
    }
    count = static_cast<int>(length / 4 * 3);
  } else {
    return;
  }

  // The bytes go straight into the output's buffer once the file is there.
  unsigned char local[3 * 128 + 3];
  unsigned char *bytes = out_ == Output::File && created_ ? file_.reserve(sizeof local) : local;
  // Whole groups inside the alphabet, the usual case, decode without the checks of DecodeQuad.
  const size_t whole = count > 0 ? std::min(static_cast<size_t>(count) / 3, length / 4) : 0;
  int g = static_cast<int>(DecodeGroups(text, whole, bytes, table));
  for (; 3 * g < count; ++g) {
    size_t at = 4 * static_cast<size_t>(g);
    int r = DecodeQuad(text + (at < length ? at : length), at < length ? length - at : 0, bytes + 3 * g, table);
    if (kind_ == kBase64Section && r < 3) {
      if (!lastGroupHere || 3 * (g + 1) < count) r = 0;
      else count += r - 3;
      // Padding ends the data: nothing after it is carried.
      carryLength_ = 0;
    }
    if (r == 0) {
      endSection(fresh);
      return;
    }
  }
  if (count <= 0 || out_ == Output::None) return;
  ++linesWritten_;
  if (bytes != local) file_.commit(static_cast<size_t>(count));
  else if (ensureCreated()) file_.write(bytes, static_cast<size_t>(count));
}

void Decoder::flushCarry() {
  const size_t n = carryLength_;
  const bool fromLineEnd = carryFromLineEnd_;
  carryLength_ = 0;
  carryFromLineEnd_ = false;
  if (!fromLineEnd || n < 2 || !state_.table || kind_ != kBase64Section) return;
  // Data that ends without its padding: its last two or three characters.
  unsigned char bytes[3];
  int r = DecodeQuad(carry_, n, bytes, *state_.table);
  if (r > 0 && ensureCreated()) file_.write(bytes, static_cast<size_t>(r));
}

size_t Decoder::fittingLength(const unsigned char *text, size_t length, unsigned count, unsigned char *padded) const {
  if (isBoundaryLine(text, length)) return 0;
  // The length character, four characters for every three bytes begun, and perhaps one check
  // character that some encoders add.
  const size_t full = 1 + 4 * ((count + 2) / 3);
  if (length >= full) return length <= full + 1 ? length : 0;
  // A short line lost its trailing blanks (zeros) on the way, and so never ends in a blank; it
  // loses whole groups only where the encoder writes zero as a blank.
  if (text[length - 1] == ' ' || (full - length >= 4 && !sawBlank_)) return 0;
  const DecodeTable &table = *state_.table;
  int zero = 32;
  while (zero < 128 && table.value[zero] != 0) ++zero;
  if (zero == 128) return 0;
  std::memcpy(padded, text, length);
  std::memset(padded + length, zero, full - length);
  return full;
}

int Decoder::endOfCall() {
  flushCarry();
  if (closeOutput()) {
    in_.close();
    if (pending_.empty()) pending_ = "File " + state_.name + " was decoded";
    if (mode_ == kAskEverything) ShowBox(pending_, BrevexOk);
    if (binHexDone_ && kind_ == kNoSection) return kBinHexSection;
    // A part taken as it stands, with no encoded section before it, counts as MIME.
    if (plainOutput_ && kind_ == kNoSection) return kBase64Section;
    if (kind_ == kUuSection && state_.table == &XxencodeTable()) return BrevexXxencode;
    return kind_;
  }
  in_.close();
  if (offered_ == 0 && mode_ == kAskEverything) ShowBox("File " + path_ + " is not encoded", BrevexOk);
  return 0;
}

} // namespace

void UseDecodeInPlace(bool inPlace) { gInPlace = inPlace; }

int DecodeTextFile(const char *path, const char *names, int mode) {
  try {
    return Decoder(path, names, mode).run();
  } catch (...) {
    return 0;
  }
}

} // namespace brevex
