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

}  // namespace brevex
