#include "codec/reflow.h"

#include <QFile>

namespace codec {

void Reflow::add(std::string_view item) {
  if (item.size() >= 2 && item.substr(item.size() - 2) == "  ") item.remove_suffix(2);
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
  TextReader in(source);
  LineWriter out(target);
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

} // namespace

bool reflowFile(const QString &source, const QString &target) {
  return transform(source, target, [](TextReader &in, LineWriter &out) {
    Reflow reflow(out);
    while (auto item = in.readItem()) reflow.add(*item);
    reflow.finish();
  });
}

bool reflowAfterDisposition(const QString &source, const QString &target) {
  return transform(source, target, [](TextReader &in, LineWriter &out) {
    while (auto item = in.readItem()) {
      out.writeLine(*item);
      if (item->size() > 14 && item->substr(0, 14) == "Content-Dispos") {
        if (auto next = in.readItem()) out.writeLine(*next);
        break;
      }
    }
    Reflow reflow(out);
    while (auto item = in.readItem()) reflow.add(*item);
    reflow.finish();
  });
}

std::size_t sampleLineLength(const QString &path) {
  TextReader in(path);
  std::size_t last = 0;
  auto next = [&]() {
    auto item = in.readItem();
    if (item) last = item->size();
    return item.has_value();
  };
  while (auto item = in.readItem()) {
    last = item->size();
    if (!isTransferItem(*item)) continue;
    if (!next()) break;
    auto second = in.readItem();
    if (!second) break;
    last = second->size();
    if (last > 59) break;
  }
  for (int i = 0; i < 3; ++i) next();
  return last;
}

bool isReflowLength(std::size_t length) {
  switch (length) {
  case 78: case 77: case 75: case 74: case 73: case 72: case 62: case 60:
    return true;
  default:
    return false;
  }
}

} // namespace codec
