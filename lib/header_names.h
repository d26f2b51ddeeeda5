// The encoded forms of a name in a MIME header: parameter values with a charset and %XX escapes,
// in numbered pieces or whole (name*=, filename*0*=), encoded words (=?utf-8?b?...?=) and quoted
// strings with backslash pairs. Every decoded name comes out as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace brevex {

// bytes in the charset named, as UTF-8: UTF-8, ISO-8859-1, ISO-8859-15 and windows-1252 are
// converted; any other charset keeps bytes that are valid UTF-8. False when neither holds.
bool CharsetToUtf8(std::string_view charset, std::string_view bytes, std::string &out);

// The name that the starred parameters name* or filename* of field give (the first of the two
// that stands): the whole value or its numbered pieces joined, unescaped and converted. False
// when field has none, or its charset cannot be converted.
bool StarredParameterName(std::string_view field, std::string &name);

// text with its encoded words decoded, adjacent words joined without the blanks between them.
// False when a word's charset cannot be converted.
bool DecodeEncodedWords(std::string_view text, std::string &out);

// The quoted string that begins at text[0] (a double quote): its content, with \" and \\ taken
// as the character after the backslash (any other backslash stays, as in a Windows path written
// unescaped), and the size it takes up to its closing quote. False when it does not close.
bool QuotedString(std::string_view text, std::string &content, size_t &size);

// A decoded name cut to what a file name may hold: at its first control character, and to at
// most limit bytes without splitting a UTF-8 character.
std::string CutDecodedName(std::string name, size_t limit);

} // namespace brevex
