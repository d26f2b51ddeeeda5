// Groups of three bytes as four characters of a 64-character alphabet (uuencode, xxencode, Base64
// and BinHex text): a pair table for the plain path, whole lines a vector step where the CPU has
// AVX-512 VBMI.
#pragma once

#include <cstddef>

namespace brevex {

// The 64 characters, and two characters for every 12-bit value so that a group takes two look-ups.
struct SextetAlphabet {
  char single[64];
  char pair[4096][2];
};

constexpr SextetAlphabet MakeSextetAlphabet(const char *chars) {
  SextetAlphabet a{};
  for (int i = 0; i < 64; ++i) a.single[i] = chars[i];
  for (int v = 0; v < 4096; ++v) {
    a.pair[v][0] = chars[v >> 6];
    a.pair[v][1] = chars[v & 63];
  }
  return a;
}

// groups groups of three bytes of in as four characters each into out.
void PackGroups(const unsigned char *in, size_t groups, const SextetAlphabet &alphabet, char *out);

// How the lines of a text are laid out: bytes a line (a multiple of 3, at most 93), the
// alphabet's character for that count first or not, CR LF last or not.
struct LineShape {
  size_t bytes;
  bool lengthChar;
  bool crlf;
};

constexpr size_t LineLength(LineShape shape) {
  return (shape.lengthChar ? 1 : 0) + shape.bytes / 3 * 4 + (shape.crlf ? 2 : 0);
}

// Whether the CPU has what PackLinesWide takes.
bool CanPackLinesWide();

// lines lines of shape.bytes bytes each, one after another in in, as text lines of that shape one
// after another in out. The stores are whole 64-byte vectors: out needs room for 64 bytes past the
// last line unless LineLength(shape) is a multiple of 64. Only where CanPackLinesWide().
void PackLinesWide(const unsigned char *in, size_t lines, LineShape shape, const char *alphabet, char *out);

} // namespace brevex
