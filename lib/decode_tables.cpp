/*
 * Builds the 128-entry tables that turn a character into its 6-bit value, and runs the line tests
 * and the group decoding over them. The Base64, uuencode and xxencode tables are each made once,
 * on first use, and handed out const, while the custom one is shared and writable. The routines
 * take the table as an argument, so the same code serves each alphabet.
 */
#include "decode_tables.h"

#include <cstring>

namespace brevex {
namespace {

DecodeTable FromAlphabet(const char *alphabet) {
  DecodeTable t;
  std::memset(t.value, DecodeTable::kOutside, sizeof t.value);
  // The position in the string is the value, so alphabet needs 64 characters below 128.
  for (int i = 0; i < 64; ++i) t.value[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
  return t;
}

DecodeTable MakeUuencode() {
  DecodeTable t;
  std::memset(t.value, DecodeTable::kOutside, sizeof t.value);
  // '0' is 48 and gives 16; '_' is 95 and gives 63.
  for (int c = 32; c < 96; ++c) t.value[c] = static_cast<uint8_t>(c - 32);
  t.value['`'] = 0;
  return t;
}

} // namespace

const DecodeTable &Base64Table() {
  static const DecodeTable t = FromAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  return t;
}

const DecodeTable &UuencodeTable() {
  static const DecodeTable t = MakeUuencode();
  return t;
}

const DecodeTable &XxencodeTable() {
  static const DecodeTable t = FromAlphabet("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return t;
}

DecodeTable &CustomDecodeTable() {
  static DecodeTable t = [] {
    DecodeTable x;
    std::memset(x.value, DecodeTable::kOutside, sizeof x.value);
    return x;
  }();
  return t;
}

void LowerCaseText(char *text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Below 'A' the difference wraps to a large value, so one comparison covers both ends. True
    // shifted by 5 is 32: 'T' 0x54 becomes 0x74.
    text[i] = static_cast<char>(c | (static_cast<unsigned char>(c - 'A') < 26u) << 5);
  }
}

bool InsideAlphabet(const unsigned char *line, size_t length, const DecodeTable &table) {
  // Up to two "=" of padding at the end, as Base64 and the encoder's short last lines have them.
  if (table.at('=') == DecodeTable::kOutside)
    for (int i = 0; i < 2 && length > 0 && line[length - 1] == '='; ++i) --length;
  for (size_t i = 0; i < length; ++i)
    if (table.at(line[i]) == DecodeTable::kOutside) return false;
  return true;
}

bool IsDataLine(const unsigned char *line, size_t length, const DecodeTable &table) {
  return length > 20 && InsideAlphabet(line, length, table);
}

int DecodeQuad(const unsigned char *p, size_t avail, unsigned char out[3], const DecodeTable &table) {
  // A uuencode line's length character counts the bytes of a short group too: they are zero, never
  // what the buffer held before.
  out[0] = out[1] = out[2] = 0;
  unsigned e[4];
  for (int i = 0; i < 4; ++i) {
    if (static_cast<size_t>(i) >= avail) {
      e[i] = DecodeTable::kOutside;
      continue;
    }
    // Such a byte would index past the table.
    if (p[i] >= 128) return 0;
    e[i] = table.value[p[i]];
  }
  if (e[0] == DecodeTable::kOutside || e[1] == DecodeTable::kOutside) return 0;
  // "QUJD" has the values 16, 20, 9, 3: 16 << 2 | 20 >> 4 is 65, 'A'.
  out[0] = static_cast<unsigned char>(e[0] << 2 | e[1] >> 4);
  if (e[2] == DecodeTable::kOutside) return 1;
  out[1] = static_cast<unsigned char>(e[1] << 4 | e[2] >> 2);
  if (e[3] == DecodeTable::kOutside) return 2;
  out[2] = static_cast<unsigned char>(e[2] << 6 | e[3]);
  return 3;
}

} // namespace brevex
