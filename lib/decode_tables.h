// Decode tables of the text encodings and the routines that use them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brevex {

// 128 entries, one per character code: the 6-bit value, or kOutside.
struct DecodeTable {
  static constexpr uint8_t kOutside = 255;
  uint8_t value[128];

  uint8_t at(unsigned char c) const { return c < 128 ? value[c] : kOutside; }
};

const DecodeTable &Base64Table();
const DecodeTable &UuencodeTable();
const DecodeTable &XxencodeTable();
// The alphabet of the last "table" section read; library-wide, every entry outside at load.
DecodeTable &CustomDecodeTable();

// Folds A-Z to a-z; every other byte stays.
void LowerCaseText(char *text, size_t length);

// Every character inside the table's alphabet, but for up to two "=" of padding at the end
// where "=" is outside it.
bool InsideAlphabet(const unsigned char *line, size_t length, const DecodeTable &table);

// More than 20 characters, InsideAlphabet.
bool IsDataLine(const unsigned char *line, size_t length, const DecodeTable &table);

// Decodes the group of four characters at p, of which avail are present (a position past them
// counts as outside the alphabet). Gives the number of bytes it decoded, 0-3; the bytes of out
// past them are 0.
int DecodeQuad(const unsigned char *p, size_t avail, unsigned char out[3], const DecodeTable &table);

} // namespace brevex
