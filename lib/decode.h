// Decoding every encoded section of a text file into files beside it.
#pragma once

namespace brevex {

// Decode modes.
enum DecodeMode { kAskEverything = 0, kSilentWithNames = 1, kAskOverwrite = 2 };

// Decodes the sections of the text file at path. names: ";"-separated output paths used in mode
// 1. Gives the kind of the last section header (4 for xxencode), or 0 when no output is open at
// the end.
int DecodeTextFile(const char *path, const char *names, int mode);

// Data lines are decoded where they stand in the read buffer (true, the default), or each copied
// into a line first (the plain way, kept for comparison).
void UseDecodeInPlace(bool inPlace);

} // namespace brevex
