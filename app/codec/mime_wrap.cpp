#include "codec/mime_wrap.h"

#include "codec/text_stream.h"

namespace codec {

bool writeMimeWrap(const QString &source, const QString &target, const QString &name) {
  TextReader in(source);
  LineWriter out(target);
  const std::string n = name.toStdString();
  out.writeLine("Content-Type: application/octet-stream; name=\"" + n + "\"");
  out.writeLine("Content-Transfer-Encoding: Base64");
  out.writeLine("Content-Disposition: attachment; filename=\"" + n + "\"");
  out.writeLine("");
  bool copying = false;
  while (auto line = in.readLine()) {
    copying = copying || line->size() > 50;
    if (copying) out.writeLine(*line);
  }
  return out.close() && in.isOpen();
}

} // namespace codec
