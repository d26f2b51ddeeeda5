// Repairs of a body that the library could not read: the line copy without trailing blanks, which
// finds a binary start, and the copy of what follows that start.
#pragma once

#include <QString>
#include <cstdint>

namespace codec {

struct LineCopyResult {
  bool ok = false;        // source read and target written
  bool binary = false;    // a line began with a byte above 128; the copy stopped there
  std::int64_t count = 0; // bytes up to the end of that line, its line end included
  int lineEnd = 2;        // the size of that line's end (2 for CR LF, 1 for LF)
};

// Copies the lines of source to target, each losing two trailing blanks, until a line whose first
// byte is above 128.
LineCopyResult copyLinesWithoutTrailingBlanks(const QString &source, const QString &target);

// Writes target afresh with the bytes of source after its first `skip` bytes.
bool copyTail(const QString &source, const QString &target, std::int64_t skip);

} // namespace codec
