/*
 * Puts mail headers in front of an encoded body and supplies the texts and the extension rule used
 * around that step. wrapBesideAs drives writeMimeWrap into a scratch file, renames the result and
 * then points the shared run state at the copy. The other functions work on their arguments alone,
 * apart from extensionHint, which reads the first item of a file.
 */
#include "codec/mime_wrap.h"

#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/text_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // Once set, copying stays set, so a short closing line survives: of lines with 20, 60 and 12
    // characters, the last two are copied.
    copying = copying || (starts && piece->text.size() > 50);
    if (copying) out.write(*piece);
    starts = piece->last;
  }
  // close() comes first so that the target is closed even when the source did not open.
  return out.close() && in.isOpen();
}

QString extensionHint(const QString &path) {
  platform::TextReader in(path);
  std::optional<std::string_view> first = in.readItem();
  if (!first) return QString();
  if (first->substr(0, 3) == "/9j") return QStringLiteral("It appears to be a Jpg file");
  if (first->substr(0, 3) == "R0l") return QStringLiteral("It appears to be a Gif file");
  return QString();
}

QString chosenExtension(const QString &selectedCaption, const QString &typed) {
  if (typed.isEmpty()) return selectedCaption;
  return typed.startsWith(QLatin1Char('.')) ? typed : "." + typed;
}

QString wrapQuestion(const QString &name) {
  return "    This file appears to be an encoded file but is named as the file it is supposed to be. What this "
         "program will do is create a new file of it called 1" +
         name +
         " and try to decode that file instead. This way the original file will not be changed. Would you like to "
         "proceed?";
}

bool wrapBesideAs(const QString &encoded, const QString &headerName) {
  const QFileInfo info(encoded);
  const QDir folder = info.dir();
  const QString scratch = platform::createScratchFile(folder.absolutePath(), QStringLiteral("temp.tmp"));
  const QString copy = folder.filePath("1" + info.fileName());
  // The rename is tried only after a complete write, and a failure of either step ends in the same
  // removal.
  if (!writeMimeWrap(encoded, scratch, headerName) || !platform::renameNoReplace(scratch, copy)) {
    QFile::remove(scratch);
    return false;
  }
  platform::RunState &rt = platform::rt();
  // Set only after the rename, so a failure leaves the run state on the earlier file. For
  // "Pic.b64" the path ends in "1Pic.b64" and WrappedFileName is "1pic.b64".
  rt.EncodedFilePath = copy;
  rt.WrappedFileName = "1" + info.fileName().toLower();
  return true;
}

} // namespace codec
