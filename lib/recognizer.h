// Finds the lines that announce an encoded section, and sets the section's name and table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode_tables.h"
#include "line_reader.h"
#include "output_file.h"

namespace brevex {

// Section kinds as the recognizer reports them.
enum SectionKind { kNoSection = 0, kUuSection = 1, kBase64Section = 2, kBinHexSection = 3 };

// State of one call, empty at its start.
struct SectionState {
  std::string name;                   // output name, a plain file name from a header
  const DecodeTable *table = nullptr; // none, or one of the four tables
  bool afterBegin = false;            // the line now held is the one after a "begin" line
  bool named = false;                 // the last line gave a name by a name= or name* parameter
  // The continuation lines read already with the field of an earlier line that gave the name
  // (the file offsets after that line and after the last of them): they give no name of their own.
  uint64_t foldFrom = 0, foldEnd = 0;
  // The lines of a field already searched for a starred name (offsets as above).
  uint64_t searchFrom = 0, searchEnd = 0;
};

// Longest output name kept.
constexpr size_t kMaxOutputName = 1023;

// Examines one line (lower is its lower-case copy). May set the name and the table, and may read
// further lines into line: the caller goes on with the line it then holds. Gives the kind.
int RecognizeSectionHeader(LineReader &in, const char *lower, TextLine &line, SectionState &state);

// False when RecognizeSectionHeader would neither change the state nor report a kind for line
// (no "name=", "name*", "begin", "table", "base64" or "(This file" where it looks), so that callers can
// skip the lower-case copy of data lines.
bool MayBeSectionHeader(const TextLine &line);
// The same test on the text of a line (its LF and CR removed) where it stands.
bool MayBeSectionHeader(const unsigned char *text, size_t length);

// The whole line that starts at byte at past the read position, without its line end, and the
// bytes it takes (size), read ahead in the buffer without moving on; false at the end of the file
// or for a line longer than a piece. Valid until the next read.
bool PeekLine(LineReader &in, size_t at, std::string_view &line, size_t &size);

// Whether the line of p[0..n) begins a uuencode or BinHex section: a "begin" line that names a file,
// or "(This file".
bool BeginsEncodedSection(const unsigned char *p, size_t n);

// The MIME boundary that line declares ("boundary=", in any case, the value perhaps quoted), or
// false when it declares none.
bool DeclaredBoundary(const TextLine &line, std::string &boundary);

// BinHex sections, provided by the BinHex reader.
// After a line that begins "(This file": searches on for the section and reads its header. Gives
// kBinHexSection with the header's file name as it stands, or kNoSection.
int ReadBinHexSectionHeader(LineReader &in, std::string &name);
// Decodes the data fork of the section whose header was just read into out (null: the section
// is read through and nothing is written).
void DecodeBinHexSection(LineReader &in, OutputFile *out);

} // namespace brevex
