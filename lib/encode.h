// EncodeFile: a file as uuencode, Base64, BinHex 4.0 or xxencode text behind a MIME-style header.
#pragma once

#include <string>

namespace brevex {

// The name written into every banner; "Licensed Application" until set.
void SetEncodingApplicationName(const char *name);
const std::string &EncodingApplicationName();

// Encodes source into target (appended when append is set) as type 1-4; 1 when done, 0 for a bad
// type, a source or target that cannot be opened, a target that is the source itself, or a write
// that failed.
int EncodeFileAs(const char *source, const char *target, int type, bool append);

// How uuencode, xxencode and Base64 lines are packed: by vector instructions where the CPU has
// them (Best, the default), or by the pair tables alone (Plain, kept to check Best against).
enum class EncodePath { Best, Plain };
void UseEncodePath(EncodePath path);

} // namespace brevex
