/*
 * Joins text items and cuts them into lines of one fixed width, and samples a body's line length
 * to tell whether that is needed. Both file functions run inside transform, which owns the reader
 * and the writer, and end in reflowRest. The one that keeps a header first copies items unchanged
 * through the same reader, so the re-flow begins where the copy stopped. Between items only carry_
 * is kept, less than one line, so finish() must follow the last add().
 */
#include "codec/reflow.h"

#include <QFile>

namespace codec {

void Reflow::add(std::string_view item, bool ends) {
  if (ends && item.size() >= 2 && item.substr(item.size() - 2) == "  ") item.remove_suffix(2);
  // With 78 "A" and then 78 "B", the first item leaves "AA" here; the second fills the line with
  // 74 "B" and leaves "BBBB".
  if (!carry_.empty()) {
    std::size_t take = std::min(item.size(), ReflowWidth - carry_.size());
    carry_.append(item.substr(0, take));
    item.remove_prefix(take);
    if (carry_.size() < ReflowWidth) return;
    out_.writeLine(carry_);
    carry_.clear();
  }
  while (item.size() >= ReflowWidth) {
    out_.writeLine(item.substr(0, ReflowWidth));
    item.remove_prefix(ReflowWidth);
  }
  carry_.assign(item);
}

void Reflow::finish() {
  out_.writeLine(carry_);
  carry_.clear();
}

namespace {

// Runs body(in, out) from source into target; false when either side failed.
template <typename Body> bool transform(const QString &source, const QString &target, Body body) {
  platform::TextReader in(source);
  platform::LineWriter out(target);
  if (!in.isOpen()) {
    out.close();
    return false;
  }
  body(in, out);
  return out.close();
}

bool isTransferItem(std::string_view item) {
  static constexpr std::string_view key = "content-transf";
  if (item.size() <= key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char c = item[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != key[i]) return false;
  }
  return true;
}

// The rest of the items of in through the re-flow.
void reflowRest(platform::TextReader &in, platform::LineWriter &out) {
  Reflow reflow(out);
  while (auto piece = in.readItemPiece()) reflow.add(*piece);
  reflow.finish();
}

} // namespace

bool reflowFile(const QString &source, const QString &target) { return transform(source, target, reflowRest); }

bool reflowAfterDisposition(const QString &source, const QString &target) {
  return transform(source, target, [](platform::TextReader &in, platform::LineWriter &out) {
    bool starts = true, found = false; // at an item's start; the Content-Dispos item seen
    while (auto piece = in.readItemPiece()) {
      out.write(*piece);
      // Only an item's first piece is tested, so the same words further inside a long item do not
      // count.
      if (starts && piece->text.size() > 14 && piece->text.substr(0, 14) == "Content-Dispos") found = true;
      starts = piece->last;
      if (starts && found) break;
    }
    if (found) // and the one item after it
      while (auto piece = in.readItemPiece()) {
        out.write(*piece);
        if (piece->last) break;
      }
    reflowRest(in, out);
  });
}

std::size_t sampleLineLength(const QString &path) {
  platform::TextReader in(path);
  std::size_t last = 0;
  auto next = [&]() {
    auto item = in.readItem();
    if (item) last = in.length();
    return item.has_value();
  };
  while (auto item = in.readItem()) {
    last = in.length();
    if (!isTransferItem(*item)) continue;
    if (!next()) break;
    auto second = in.readItem();
    if (!second) break;
    last = in.length();
    if (last > 59) break;
  }
  // After the header, an empty item and lines of 60, 60, 60 and 61, the first 60 ends the search
  // and the next three items leave 61. At the end of the file last keeps its value.
  for (int i = 0; i < 3; ++i) next();
  return last;
}

bool isReflowLength(std::size_t length) {
  switch (length) {
  case 78:
  case 77:
  case 75:
  case 74:
  case 73:
  case 72:
  case 62:
  case 60: return true;
  default: return false;
  }
}

} // namespace codec
