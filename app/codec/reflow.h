// The re-flow of a Base64 body into lines of 76 characters, and the line-length sample that
// decides whether a body needs it.
#pragma once

#include "platform/text_stream.h"

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace codec {

inline constexpr std::size_t ReflowWidth = 76;

// Items in, lines of 76 characters out: each item loses two trailing blanks, the items are joined
// and every whole 76 characters are written as a line; finish() writes the rest as the last line
// (an empty line when nothing is left). A long item may come in pieces: only its last piece, which
// ends it, loses the blanks.
class Reflow {
public:
  explicit Reflow(platform::LineWriter &out) : out_(out) { carry_.reserve(ReflowWidth); }
  void add(std::string_view item, bool ends = true);
  void add(const platform::TextPiece &piece) { add(piece.text, piece.last); }
  void finish();

private:
  platform::LineWriter &out_;
  std::string carry_;
};

// Every item of source through the re-flow into target.
bool reflowFile(const QString &source, const QString &target);

// The items of source as lines up to the first item longer than 14 characters that begins with
// "Content-Dispos" (case counts) and the one after it; the rest through the re-flow.
bool reflowAfterDisposition(const QString &source, const QString &target);

// The body's line length: the length of the third item after a Content-Transfer item whose
// second following item is longer than 59 characters, else of the file's last item.
std::size_t sampleLineLength(const QString &path);

// Samples that take the re-flow (76 is not among them).
bool isReflowLength(std::size_t length);

} // namespace codec
