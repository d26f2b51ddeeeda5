/*
 * Rewrites a file that will not decode into a "new.mim" in the same folder, either broken into
 * lines at "<BR>" or with a MIME header in front, and builds the texts shown around that work.
 * Both repairs write to a scratch path handed to them by platform::replaceThroughScratch, and
 * their result tells it whether the output is good. The target name is fixed, so
 * isGuideRepairTarget has to be asked first, or source and target could be one file.
 */
#include "codec/trouble_guide_repairs.h"

#include "codec/mime_wrap.h"
#include "platform/files.h"
#include "platform/text_stream.h"

#include <string>

namespace codec {

using platform::LineWriter;
using platform::TextPiece;
using platform::TextReader;

namespace {

// The folder of the encoded file with its trailing separator.
QString folderOf(const QString &encodedPath) {
  const qsizetype slash = encodedPath.lastIndexOf(QLatin1Char('/'));
  // The slash is kept so that a name can be appended directly; a bare file name gives an empty
  // folder and so a relative "new.mim".
  return slash < 0 ? QString() : encodedPath.left(slash + 1);
}

constexpr std::string_view Br = "<BR>";

// Cuts one line, handed in pieces, at every "<BR>".
class BrCutter {
public:
  explicit BrCutter(LineWriter &out) : out_(out) {}
  void feed(const TextPiece &piece) {
    // Held text goes before the new piece, so a split mark is found whole: "ab<B" writes "a" and
    // holds "b<B"; a last piece "R>c" then makes "b<BR>c", which ends the line "ab" and writes
    // "c".
    held_.append(piece.text);
    size_t from = 0, at;
    while ((at = held_.find(Br, from)) != std::string::npos) {
      out_.writeLine(std::string_view(held_).substr(from, at - from));
      from = at + Br.size();
    }
    if (piece.last) {
      out_.writeLine(std::string_view(held_).substr(from));
      held_.clear();
      return;
    }
    // Keep what could begin a "<BR>" that the next piece completes.
    const size_t keep = std::min<size_t>(held_.size() - from, Br.size() - 1);
    out_.write({std::string_view(held_).substr(from, held_.size() - from - keep), false});
    held_.erase(0, held_.size() - keep);
  }

private:
  LineWriter &out_;
  std::string held_;
};

} // namespace

QString guideRepairTarget(const QString &encodedPath) { return folderOf(encodedPath) + "new.mim"; }

bool isGuideRepairTarget(const QString &encodedPath) {
  return guideRepairTarget(encodedPath).compare(encodedPath, Qt::CaseInsensitive) == 0;
}

bool writeBreaksAtBr(const QString &source, const QString &target) {
  return platform::replaceThroughScratch(target, [&](const QString &scratch) {
    TextReader in(source);
    LineWriter out(scratch);
    BrCutter cut(out);
    while (auto piece = in.readLinePiece()) cut.feed(*piece);
    return out.close();
  });
}

bool writeTempHeader(const QString &source, const QString &target) {
  // A failed wrap counts as an error only if the source can be opened.
  return platform::replaceThroughScratch(target, [&](const QString &scratch) {
    // a source that cannot be read still gives the header
    return writeMimeWrap(source, scratch, QStringLiteral("TEMP")) || !TextReader(source).isOpen();
  });
}

bool tutorialSaveDone(const QString &text) {
  const QString sought = QStringLiteral("Content-Type: image");
  if (text.startsWith(sought)) return true;
  for (const QString &lineBreak : {QStringLiteral("\r\n"), QStringLiteral("\n")})
    if (text.startsWith(lineBreak) && text.mid(lineBreak.size()).startsWith(sought)) return true;
  return false;
}

QString repairAnnouncement(const QString &encodedPath, const QString &middle) {
  return "    This program will now attempt to reformat " + encodedPath + middle + folderOf(encodedPath) +
         "new.mim. You can try decoding this file after the program finishes. This may take a few minutes or more "
         "if the file is very large. Usually it only takes less than a minute if the file is less than one "
         "megabyte.";
}

QString repairFinished(const QString &encodedPath) {
  return "    This program has now finished its reformatting of the file. It would be called NEW.MIM and would be in "
         "the same directory as the file you were trying to decode, that directory is " +
         folderOf(encodedPath) + ".  You can now rerun the program and try decoding this file after the program ends.";
}

} // namespace codec
