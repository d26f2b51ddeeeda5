#include "decode.h"

#include <cstring>
#include <string>

#include "brevex32.h"
#include "decode_tables.h"
#include "dialogs.h"
#include "file_names.h"
#include "line_reader.h"
#include "output_file.h"
#include "recognizer.h"

namespace brevex {
namespace {

// Lines scanned without any header before the call gives up.
constexpr int kGiveUpAfter = 500;

class Decoder {
 public:
  Decoder(const char *path, const char *names, int mode)
      : path_(path ? path : ""), names_(names ? names : ""), mode_(mode) {}

  int run();

 private:
  enum class Output { None, File, Nothing };
  enum class Start { Go, NextTurn, EndCall };

  Start startOutput();
  void finishOutput();
  // Decodes the BinHex section whose header was just read into the current output.
  void decodeBinHex();
  // Mode 1: drops the caller's names before the one made of headerPath, when there is one.
  bool skipToOwnName(const std::string &headerPath);
  // Mode 1: the caller's next name.
  std::string takeNextName();
  // Mode 1: an output that has nothing written yet follows a later header line to its own name.
  void retarget();
  // Creates the output file when it is first needed; false when there is none to write.
  bool ensureCreated();
  // The line after a "begin" line of a file too small for a full data line.
  bool isShortFirstLine() const;
  bool isShortBase64Body(bool afterEmptyLine) const;
  // fresh: the line has not been through the recognizer yet.
  void decodeDataLine(bool fresh);
  void endSection(bool fresh);
  int endOfCall();

  const std::string path_;
  const std::string names_;
  size_t namesAt_ = 0;  // the caller's names not yet used start here
  const int mode_;

  LineReader in_;
  TextLine line_;
  char lower_[sizeof line_.text] = {};
  OutputFile file_;
  Output out_ = Output::None;
  std::string outPath_;  // the output file, created when first needed
  bool created_ = false;
  SectionState state_;  // its name is the output name
  std::string pending_;
  int kind_ = kNoSection;
  bool headerMode_ = true;
  bool reuseLine_ = false;
  bool startOnReuse_ = false;
  bool reexamine_ = false;  // the line that ended a section goes through the recognizer
  int offered_ = 0;
  int accepted_ = 0;
  int scanned_ = 0;
  int linesWritten_ = 0;
  bool binHexDone_ = false;
  // Characters of an unfinished Base64 group, carried from one piece of a long line to the next.
  unsigned char carry_[4] = {};
  size_t carryLength_ = 0;
};

int Decoder::run() {
  if (!in_.open(path_)) return endOfCall();
  for (;;) {
    if (kind_ == kNoSection && scanned_ >= kGiveUpAfter) break;
    const bool afterEmptyLine = !reuseLine_ && line_.length == 0 && in_.linesRead() > 0;
    if (reuseLine_) reuseLine_ = false;
    else if (!in_.readLine(line_)) break;

    if (!headerMode_) {
      decodeDataLine(true);
      continue;
    }
    int k = kNoSection;
    state_.afterBegin = false;
    const std::string nameBefore = state_.name;
    if (MayBeSectionHeader(line_)) {
      std::memcpy(lower_, line_.text, line_.length + 1);
      LowerCaseText(lower_, line_.length);
      const unsigned long before = in_.linesRead();
      k = RecognizeSectionHeader(in_, lower_, line_, state_);
      if (k != kNoSection) kind_ = k;
      // A line the recognizer read on is new and may be data.
      if (in_.linesRead() != before) reexamine_ = false;
    }

    if (!state_.name.empty() && state_.table && kind_ != kNoSection &&
        (out_ == Output::None || linesWritten_ >= 1)) {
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
                                (state_.afterBegin && isShortFirstLine()) ||
                                isShortBase64Body(afterEmptyLine))) {
      if (accepted_ != 0 || !state_.name.empty()) {
        headerMode_ = false;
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
    if (kind_ != kNoSection && !headerMode_) decodeDataLine(false);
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
  return afterEmptyLine && kind_ == kBase64Section && out_ != Output::None && linesWritten_ == 0 &&
         line_.length >= 4 && line_.length % 4 == 0 && InsideAlphabet(line_.bytes(), line_.length, *state_.table);
}

void Decoder::finishOutput() {
  // A file whose writing failed (a full disk) is not reported as decoded.
  if (ensureCreated() && file_.close() && mode_ == kAskEverything && !pending_.empty())
    ShowBox(pending_, BrevexOk);
  out_ = Output::None;
  pending_.clear();
  linesWritten_ = 0;
}

Decoder::Start Decoder::startOutput() {
  finishOutput();
  std::string &name = state_.name;
  name = FolderPrefix(path_) + name;
  SanitizeFileName(name);

  ++offered_;
  int answer = BrevexIdYes;
  if (mode_ == kAskEverything) answer = ShowBox("Decode file " + name + "?", BrevexYesNoCancel);

  if (mode_ == kSilentWithNames && namesAt_ < names_.size()) {
    skipToOwnName(name);
    name = takeNextName();
  }

  bool writeNothing = false;
  if (answer == BrevexIdYes) {
    if (FileExists(name)) {
      int overwrite = BrevexIdYes;
      if (mode_ == kAskEverything || mode_ == kAskOverwrite)
        overwrite = ShowBox("File " + name + " exists.  \nOverwite?", BrevexYesNo);
      if (overwrite == BrevexIdYes) MakeFileNormal(name);
      else writeNothing = true;
    }
  } else if (answer == BrevexIdNo) {
    if (!ChooseSaveFileName(name)) return Start::EndCall;
  } else {
    return Start::EndCall;
  }

  // The text being decoded is never overwritten by one of its own sections.
  if (!writeNothing && in_.isSameFile(name)) writeNothing = true;
  ++accepted_;
  pending_.clear();
  out_ = writeNothing ? Output::Nothing : Output::File;
  outPath_ = name;
  created_ = false;

  if (startOnReuse_) {
    startOnReuse_ = false;
    headerMode_ = false;
  }
  if (kind_ == kBinHexSection) {
    decodeBinHex();
    return Start::NextTurn;
  }
  return Start::Go;
}

std::string Decoder::takeNextName() {
  size_t semi = names_.find(';', namesAt_);
  // The last name serves every further section.
  if (semi == std::string::npos) return names_.substr(namesAt_);
  std::string name = names_.substr(namesAt_, semi - namesAt_);
  namesAt_ = semi + 1;
  return name;
}

bool Decoder::skipToOwnName(const std::string &headerPath) {
  // A header may name a part that holds no encoded data (a plain text part): the scan listed its
  // name, but no section of its own uses it. Such entries are passed over when a later entry is
  // the one the scan made of this header.
  size_t start = namesAt_;
  while (start < names_.size()) {
    size_t semi = names_.find(';', start);
    size_t end = semi == std::string::npos ? names_.size() : semi;
    if (CountsUpTo(headerPath, names_.substr(start, end - start))) {
      namesAt_ = start;
      return true;
    }
    if (semi == std::string::npos) return false;
    start = semi + 1;
  }
  return false;
}

void Decoder::retarget() {
  // Only an output that holds nothing yet takes the name of a later header line.
  if (out_ != Output::File || created_ || linesWritten_ != 0) return;
  std::string headerPath = FolderPrefix(path_) + state_.name;
  SanitizeFileName(headerPath);
  if (CountsUpTo(headerPath, outPath_) || !skipToOwnName(headerPath)) return;
  std::string name = takeNextName();
  if (in_.isSameFile(name)) return;
  if (FileExists(name)) MakeFileNormal(name);
  outPath_ = name;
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

void Decoder::decodeDataLine(bool fresh) {
  if (!state_.table) return;
  const DecodeTable &table = *state_.table;
  const unsigned char *text = line_.bytes();
  size_t length = line_.length;
  unsigned char joined[4 + sizeof line_.text];
  int count = 0;
  bool lastGroupHere = true;

  if (kind_ == kUuSection) {
    if (length >= 3 && text[0] == 'e' && text[1] == 'n' && text[2] == 'd') return;
    count = length > 0 ? table.at(text[0]) : DecodeTable::kOutside;
    ++text;
    length = length > 0 ? length - 1 : 0;
  } else if (kind_ == kBase64Section) {
    // A line longer than a piece is decoded as the whole line it is.
    if (carryLength_ > 0) {
      std::memcpy(joined, carry_, carryLength_);
      std::memcpy(joined + carryLength_, text, length);
      text = joined;
      length += carryLength_;
      carryLength_ = 0;
    }
    if (!line_.ended) {
      size_t keep = length % 4 ? length % 4 : length < 4 ? length : 4;
      std::memcpy(carry_, text + length - keep, keep);
      carryLength_ = keep;
      length -= keep;
      lastGroupHere = false;
    }
    count = static_cast<int>(length / 4 * 3);
  } else {
    return;
  }

  unsigned char bytes[3 * 128 + 3];
  int g = 0;
  // Whole groups inside the alphabet, the usual case, decode without the checks of DecodeQuad.
  for (; 3 * (g + 1) <= count && 4 * static_cast<size_t>(g) + 4 <= length; ++g) {
    const unsigned char *q = text + 4 * g;
    if ((q[0] | q[1] | q[2] | q[3]) >= 128) break;
    unsigned e0 = table.value[q[0]], e1 = table.value[q[1]], e2 = table.value[q[2]], e3 = table.value[q[3]];
    if ((e0 | e1 | e2 | e3) >= 64) break;
    bytes[3 * g] = static_cast<unsigned char>(e0 << 2 | e1 >> 4);
    bytes[3 * g + 1] = static_cast<unsigned char>(e1 << 4 | e2 >> 2);
    bytes[3 * g + 2] = static_cast<unsigned char>(e2 << 6 | e3);
  }
  for (; 3 * g < count; ++g) {
    size_t at = 4 * static_cast<size_t>(g);
    int r = DecodeQuad(text + (at < length ? at : length), at < length ? length - at : 0,
                       bytes + 3 * g, table);
    if (kind_ == kBase64Section && r < 3) {
      if (!lastGroupHere || 3 * (g + 1) < count) r = 0;
      else count += r - 3;
    }
    if (r == 0) {
      endSection(fresh);
      return;
    }
  }
  if (count <= 0 || out_ == Output::None) return;
  ++linesWritten_;
  if (ensureCreated()) file_.write(bytes, static_cast<size_t>(count));
}

int Decoder::endOfCall() {
  if (ensureCreated() && file_.close()) {
    in_.close();
    if (pending_.empty()) pending_ = "File " + state_.name + " was decoded";
    if (mode_ == kAskEverything) ShowBox(pending_, BrevexOk);
    if (binHexDone_ && kind_ == kNoSection) return kBinHexSection;
    if (kind_ == kUuSection && state_.table == &XxencodeTable()) return BrevexXxencode;
    return kind_;
  }
  in_.close();
  if (offered_ == 0 && mode_ == kAskEverything) ShowBox("File " + path_ + " is not encoded", BrevexOk);
  return 0;
}

}  // namespace

int DecodeTextFile(const char *path, const char *names, int mode) {
  try {
    return Decoder(path, names, mode).run();
  } catch (...) {
    return 0;
  }
}

}  // namespace brevex
