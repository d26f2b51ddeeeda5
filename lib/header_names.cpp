/*
 * Turns the encoded spellings of a name in a MIME header into UTF-8. StarredParameterName and
 * DecodeEncodedWords both gather raw bytes first, from parameter pieces or adjacent encoded words,
 * and convert them with CharsetToUtf8 once joined, because a multi-byte character may be split
 * between two pieces or words. They keep no state between calls and work on views of the caller's
 * text, which must stay alive during the call. CutDecodedName is a separate step for text that is
 * already decoded.
 */
#include "header_names.h"

#include <cstdint>
#include <map>

namespace brevex {
namespace {

// Folds A-Z alone and maps one byte to one byte, whatever the locale, so a folded copy keeps the
// length and positions of its source. StarredParameterName needs this: it searches the folded copy
// and cuts the value out of the unfolded field at the same index.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string FoldedCopy(std::string_view s) {
  std::string out(s);
  for (char &c : out) c = Folded(c);
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Folded(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Writes one to three bytes, enough because the code points passed in come from single bytes or a
// 16-bit table. U+20AC takes the last branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, that is E2 82
// AC.
void AppendUtf8(std::string &out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // n counts the bytes after the lead byte, so a sequence cut off by the end of s fails here
    // before s[i + k] is read.
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // ED A0 80 builds up as 0xD, 0x360, 0xD800, a surrogate that the range test then refuses.
      cp = cp << 6 | (t & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// windows-1252 at 0x80-0x9F; 0 where it has no character.
const uint16_t kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ISO-8859-15 where it differs from ISO-8859-1.
uint32_t Latin9(unsigned char c) {
  switch (c) {
  case 0xA4: return 0x20AC;
  case 0xA6: return 0x0160;
  case 0xA8: return 0x0161;
  case 0xB4: return 0x017D;
  case 0xB8: return 0x017E;
  case 0xBC: return 0x0152;
  case 0xBD: return 0x0153;
  case 0xBE: return 0x0178;
  default: return c;
  }
}

enum class Charset { Utf8, Latin1, Latin9, Windows1252, Other };

Charset CharsetOf(std::string_view name) {
  // A language after "*" (RFC 2231 in encoded words) is no part of the charset.
  name = name.substr(0, name.find('*'));
  const std::string n = FoldedCopy(name);
  if (n == "utf-8" || n == "utf8") return Charset::Utf8;
  if (n == "iso-8859-1" || n == "iso8859-1" || n == "iso_8859-1" || n == "latin1" || n == "latin-1" || n == "l1")
    return Charset::Latin1;
  if (n == "iso-8859-15" || n == "iso8859-15" || n == "iso_8859-15" || n == "latin9" || n == "latin-9")
    return Charset::Latin9;
  if (n == "windows-1252" || n == "cp1252" || n == "x-cp1252") return Charset::Windows1252;
  return Charset::Other;
}

// %XX escapes decoded; a "%" without two hex digits stays.
std::string Unescaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    int hi, lo;
    if (s[i] == '%' && i + 2 < s.size() && (hi = HexValue(s[i + 1])) >= 0 && (lo = HexValue(s[i + 2])) >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One parameter value: a quoted string or a token, from text[0]; size is what it takes.
std::string ParameterValue(std::string_view text, size_t &size) {
  std::string value;
  // A quoted string that does not close falls through to the token rule, so its opening quote
  // becomes part of the value, which then ends at a blank, a ";" or the end of text.
  if (!text.empty() && text[0] == '"' && QuotedString(text, value, size)) return value;
  size = 0;
  while (size < text.size() && text[size] != ';' && !IsBlank(text[size])) ++size;
  return std::string(text.substr(0, size));
}

struct Piece {
  std::string value;
  bool extended = false; // written with "*": charset'language' (first piece) and %XX escapes
};

struct StarredParameter {
  bool whole = false; // name*=
  Piece wholeValue;
  std::map<unsigned, Piece> pieces; // name*0=, name*1*=, ...
};

// One encoded word, =?charset?B?text?= or =?charset?Q?text?=, at text[at].
struct EncodedWord {
  std::string_view charset;
  std::string bytes;
  size_t end = 0; // just past its "?="
};

// On false, word may be half filled and must not be used. at may equal text.size(), where the
// first comparison simply fails.
bool ParseEncodedWord(std::string_view text, size_t at, EncodedWord &word) {
  if (text.compare(at, 2, "=?") != 0) return false;
  const size_t q = text.find('?', at + 2);
  if (q == std::string_view::npos || q == at + 2 || q + 2 >= text.size() || text[q + 2] != '?') return false;
  const char enc = Folded(text[q + 1]);
  // The search begins after the "?" that ends the encoding letter, so that in ?q?=41?= the "?=" in
  // front of 41 is not taken for the end.
  const size_t end = text.find("?=", q + 3);
  if ((enc != 'b' && enc != 'q') || end == std::string_view::npos) return false;
  word.charset = text.substr(at + 2, q - at - 2);
  word.end = end + 2;
  const std::string_view data = text.substr(q + 3, end - q - 3);
  std::string &bytes = word.bytes;
  bytes.clear();
  if (enc == 'q') {
    for (size_t k = 0; k < data.size(); ++k) {
      int hi, lo;
      if (data[k] == '_') {
        bytes += ' ';
      } else if (data[k] == '=' && k + 2 < data.size() && (hi = HexValue(data[k + 1])) >= 0 &&
                 (lo = HexValue(data[k + 2])) >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        k += 2;
      } else {
        bytes += data[k];
      }
    }
    return true;
  }
  // Base64: YQ== gives Y = 24 and Q = 16, so acc is 1552 with 12 bits; shifting out the 4 spare
  // bits leaves 97, the letter a. Bits left at the end, fewer than 8, are dropped.
  unsigned acc = 0;
  int bits = 0;
  for (char ch : data) {
    int v;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
    else if (ch == '+') v = 62;
    else if (ch == '/') v = 63;
    else if (ch == '=') break;
    else return false;
    acc = (acc << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(acc >> bits & 0xFF);
    }
  }
  return true;
}

} // namespace

// bytes must not point into out, which is cleared first. When a windows-1252 byte has no
// character, out keeps the part already converted, so use out only on true.
bool CharsetToUtf8(std::string_view charset, std::string_view bytes, std::string &out) {
  out.clear();
  const Charset cs = CharsetOf(charset);
  if (cs == Charset::Utf8 || cs == Charset::Other) {
    if (!ValidUtf8(bytes)) return false;
    out.assign(bytes);
    return true;
  }
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    uint32_t cp = c;
    if (cs == Charset::Latin9) {
      cp = Latin9(c);
    } else if (cs == Charset::Windows1252 && c >= 0x80 && c < 0xA0) {
      cp = kWindows1252[c - 0x80];
      if (cp == 0) return false;
    }
    AppendUtf8(out, cp);
  }
  return true;
}

bool QuotedString(std::string_view text, std::string &content, size_t &size) {
  content.clear();
  // text[0] is taken to be the opening quote and is not tested. "a\"b" gives the content a"b with
  // size 6; on failure content holds a partial string and size is untouched.
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      size = i + 1;
      return true;
    }
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
    content += text[i];
  }
  return false;
}

bool StarredParameterName(std::string_view field, std::string &name) {
  const std::string low = FoldedCopy(field);
  // Both names are collected during the scan, index 0 for name and 1 for filename, and first picks
  // the one whose well-formed parameter comes earliest.
  StarredParameter params[2]; // name*, filename*
  int first = -1;
  for (size_t at = low.find("name*"); at != std::string::npos; at = low.find("name*", at + 1)) {
    // The parameter's own name: "name" or "filename", after a blank, a ";" or the field's start.
    const bool file = at >= 4 && low.compare(at - 4, 4, "file") == 0;
    const size_t start = file ? at - 4 : at;
    if (start > 0 && !IsBlank(low[start - 1]) && low[start - 1] != ';') continue;
    size_t i = at + 5;
    bool numbered = false, extended = true;
    unsigned number = 0;
    if (i < low.size() && low[i] >= '0' && low[i] <= '9') {
      numbered = true;
      // The bound stops number from overflowing: 1234567 is read as far as 123456, and the 7 left
      // over fails the test for "=" below, which skips the parameter.
      while (i < low.size() && low[i] >= '0' && low[i] <= '9' && number < 100000)
        number = number * 10 + (low[i++] - '0');
      extended = i < low.size() && low[i] == '*';
      if (extended) ++i;
    }
    while (i < low.size() && IsBlank(low[i])) ++i;
    if (i >= low.size() || low[i] != '=') continue;
    ++i;
    while (i < low.size() && IsBlank(low[i])) ++i;
    size_t size;
    Piece piece{ParameterValue(field.substr(i), size), extended};
    StarredParameter &p = params[file ? 1 : 0];
    if (first < 0) first = file ? 1 : 0;
    if (!numbered) {
      // The first of several whole values wins; emplace does the same for a repeated piece number.
      if (!p.whole) p.whole = true, p.wholeValue = std::move(piece);
    } else {
      p.pieces.emplace(number, std::move(piece));
    }
  }
  if (first < 0) return false;
  const StarredParameter &p = params[first];
  std::string charset, bytes;
  // For filename*0*=utf-8''a%20; filename*1=b the first call sets charset to utf-8 and adds an a
  // and a space, the second adds b as written, and the name is "a b".
  auto add = [&](const Piece &piece, bool leading) {
    std::string_view v = piece.value;
    if (!piece.extended) {
      bytes.append(v);
      return;
    }
    if (leading) {
      // charset'language'value; a value without the two quotes has no charset.
      const size_t q1 = v.find('\''), q2 = q1 == std::string_view::npos ? q1 : v.find('\'', q1 + 1);
      if (q2 != std::string_view::npos) {
        charset.assign(v.substr(0, q1));
        v.remove_prefix(q2 + 1);
      }
    }
    bytes += Unescaped(v);
  };
  // A whole value wins over numbered pieces, even over pieces that came before it.
  if (p.whole) {
    add(p.wholeValue, true);
  } else {
    // The pieces in number order from 0; a gap ends the value.
    unsigned n = 0;
    for (auto it = p.pieces.find(0); it != p.pieces.end() && it->first == n; ++it, ++n) add(it->second, n == 0);
    if (n == 0) return false;
  }
  return CharsetToUtf8(charset, bytes, name);
}

bool DecodeEncodedWords(std::string_view text, std::string &out) {
  out.clear();
  std::string runCharset, runBytes; // adjacent words of one charset, joined before converting
  bool inRun = false;
  auto endRun = [&] {
    if (!inRun) return true;
    inRun = false;
    std::string utf8;
    if (!CharsetToUtf8(runCharset, runBytes, utf8)) return false;
    out += utf8;
    return true;
  };
  size_t i = 0;
  while (i < text.size()) {
    EncodedWord word;
    if (!ParseEncodedWord(text, i, word)) {
      // Blanks between two words go; all other text stays.
      size_t j = i;
      while (j < text.size() && IsBlank(text[j])) ++j;
      EncodedWord next;
      if (inRun && j > i && ParseEncodedWord(text, j, next)) {
        i = j;
        continue;
      }
      if (!endRun()) return false;
      // One byte is copied and the parse is tried again at the next, so a malformed "=?" stays in
      // out as plain text.
      out += text[i++];
      continue;
    }
    // =?utf-8?q?=C3?= =?utf-8?q?=A9?= joins to C3 A9 and converts to one character, where either
    // byte alone would be refused. When the charset changes, endRun clears inRun, so the next test
    // starts a new run.
    if (inRun && FoldedCopy(word.charset) != FoldedCopy(runCharset) && !endRun()) return false;
    if (!inRun) {
      inRun = true;
      runCharset.assign(word.charset);
      runBytes.clear();
    }
    runBytes += word.bytes;
    i = word.end;
  }
  return endRun();
}

std::string CutDecodedName(std::string name, size_t limit) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) {
      name.resize(i);
      break;
    }
  }
  if (name.size() > limit) {
    // name[cut] is the first byte to go; if it is a continuation byte, the cut moves back to its
    // lead byte. With limit 2, the bytes 61 C3 A9 are cut at 1, leaving 61.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

} // namespace brevex
