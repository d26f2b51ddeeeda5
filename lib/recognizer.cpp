#include "recognizer.h"

#include <cstring>
#include <string_view>

#include "file_names.h"

namespace brevex {
namespace {

bool IsNameStop(unsigned char c) {
  return c != 0 && std::strchr(";\r\n()<>@,:[]?= \t", c) != nullptr;
}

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
  if (end + 2 < line.size() && line[end + 1] == ':' && (line[end + 2] == '\\' || line[end + 2] == '/'))
    end += 2;
  while (end < line.size() && !IsNameStop(static_cast<unsigned char>(line[end]))) ++end;
  return first < line.size() ? line.substr(first, end - first) : std::string_view();
}

void SetName(SectionState &state, std::string_view raw) {
  state.name = PlainFileName(raw.substr(0, kMaxOutputName));
}

int BeginLine(LineReader &in, TextLine &line, SectionState &state) {
  std::string_view text(line.text, line.length);
  size_t i = 5;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return kNoSection;
  while (i < text.size() && text[i] != ' ') ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return kNoSection;
  std::string name = PlainFileName(text.substr(i, kMaxOutputName));
  // A name that is nothing but a folder cannot be written.
  if (name.empty()) return kNoSection;
  state.name = std::move(name);
  if (state.table != &CustomDecodeTable()) state.table = &UuencodeTable();
  if (in.readLine(line) && line.length > 0 && line.bytes()[0] >= 78 && line.bytes()[0] <= 127 &&
      state.table == &UuencodeTable())
    state.table = &XxencodeTable();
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

}  // namespace

int RecognizeSectionHeader(LineReader &in, const char *lower, TextLine &line, SectionState &state) {
  std::string_view low(lower, line.length);
  std::string_view text(line.text, line.length);

  const void *at = memmem(lower, line.length, "name=", 5);
  if (at) SetName(state, HeaderName(text, static_cast<const char *>(at) - lower + 4));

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

}  // namespace brevex
