// The list of names found in a text, and the exports that fill and read it.
#pragma once

#include <cstddef>

#include "name_list.h"

namespace brevex {

// The library-wide list filled by the last ScanForNames.
NameList &FoundNameList();

// Empties FoundNameList and fills it with the output names that the text's headers give, each
// joined to the text's folder. Gives the count.
int ScanForNames(const char *path);
// Whether ScanForNames passes over data lines where they stand once a name is found (the default),
// or reads every line (the plain way, kept to check the other against).
void UseNameScanSkip(bool skip);
// The skip's pass over a buffer: how far from p, a line's start, the lines of p[0..n) are sure to be
// no header line: the start of the first line that may be one (it begins with "b", "t" or "(" in
// any case, or holds "=" or "*" after an "e" or "4" after a "6"), is longer than a piece, or is not whole
// in the bytes.
size_t PassableLines(const unsigned char *p, size_t n);
// Its blocks: SSE2, AVX-512 or the best the CPU has; false when the CPU lacks them.
enum class ScanBlocks { Best, Sse2, Avx512 };
bool UseNameScanBlocks(ScanBlocks blocks);
// Copies the index-th found name into a caller's buffer; 0 when there is none or it does not fit.
int CopyFoundName(char *buffer, int index);
// Rewrites the path in a caller's buffer into a name that no file has yet.
void MakeUniqueFileName(char *buffer);

} // namespace brevex
