/*
 * Streams a text line by line, taking two closing blanks off each, and stops at a line that opens
 * with a high byte. The offset reported there can serve as the number of bytes for the block-wise
 * copy to skip. Both report failure through their result and leave a partly written target to the
 * caller.
 */
#include "codec/binary_prefix.h"

#include "platform/text_stream.h"

#include <QFile>

namespace codec {

LineCopyResult copyLinesWithoutTrailingBlanks(const QString &source, const QString &target) {
  LineCopyResult r;
  platform::TextReader in(source);
  platform::LineWriter out(target);
  std::uint64_t before = 0;
  bool starts = true; // the piece begins a line
  while (auto piece = in.readLinePiece()) {
    if (starts && !piece->text.empty() && static_cast<unsigned char>(piece->text[0]) > 128) {
      while (piece && !piece->last) piece = in.readLinePiece(); // to the line's end
      const std::uint64_t after = in.offset();
      r.binary = true;
      r.count = static_cast<std::int64_t>(after);
      // The bytes consumed since the previous line's end, less the text, are the line end: 13 - 6
      // - 5 = 2. A last line without an end gives 0 and falls back to 2.
      int end = static_cast<int>(after - before - in.length());
      r.lineEnd = end > 0 ? end : 2;
      break;
    }
    std::string_view l = piece->text;
    if (piece->last && l.size() >= 2 && l.substr(l.size() - 2) == "  ") l.remove_suffix(2);
    out.write({l, piece->last});
    starts = piece->last;
    if (starts) before = in.offset();
  }
  r.ok = out.close() && in.isOpen();
  return r;
}

bool copyTail(const QString &source, const QString &target, std::int64_t skip) {
  QFile in(source), out(target);
  if (!in.open(QIODevice::ReadOnly)) return false;
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  if (skip > 0 && !in.seek(skip)) return false;
  QByteArray block;
  for (;;) {
    block = in.read(1 << 20);
    if (block.isEmpty()) break;
    if (out.write(block) != block.size()) return false;
  }
  // An empty block means either the end or a read error, so the error state decides.
  return in.error() == QFileDevice::NoError && out.flush();
}

} // namespace codec
