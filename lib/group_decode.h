// Decoding runs of whole four-character groups through a decode table, on the fastest path the CPU
// has (the plain path is kept, and the tests run every path against it).
#pragma once

#include <cstddef>

#include "decode_tables.h"

namespace brevex {

// Decodes the leading groups of text, at most groups of them, while all four characters of a
// group are inside the table's alphabet; gives how many were decoded, their three bytes each in
// out.
size_t DecodeGroups(const unsigned char *text, size_t groups, unsigned char *out, const DecodeTable &table);

// Decodes lines of whole groups, line k's groups at text + k * stride, groups of them a line, while
// all of a line's groups are inside the alphabet; gives how many lines were decoded whole, their
// 3 * groups bytes each one after another in out (the line that stops it may leave bytes past them).
size_t DecodeGroupLines(const unsigned char *text, size_t stride, size_t lines, size_t groups, unsigned char *out,
                        const DecodeTable &table);

enum class GroupPath { Best, Plain, Avx2, Avx512 };
// Chooses the path (Best: the fastest the CPU has); false when the CPU lacks it.
bool UseGroupPath(GroupPath path);

} // namespace brevex
