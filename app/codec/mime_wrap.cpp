#include "codec/mime_wrap.h"

#include "platform/text_stream.h"

namespace codec {

bool writeMimeWrap(const QString &source, const QString &target, const QString &name) {
  platform::TextReader in(source);
  platform::LineWriter out(target);
  const std::string n = name.toStdString();
  out.writeLine("Content-Type: application/octet-stream; name=\"" + n + "\"");
  out.writeLine("Content-Transfer-Encoding: Base64");
  out.writeLine("Content-Disposition: attachment; filename=\"" + n + "\"");
  out.writeLine("");
  bool copying = false, starts = true; // starts: the piece begins a line
  while (auto piece = in.readLinePiece()) {
    copying = copying || (starts && piece->text.size() > 50);
    if (copying) out.write(*piece);
    starts = piece->last;
  }
  return out.close() && in.isOpen();
}

} // namespace codec
