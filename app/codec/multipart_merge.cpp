/*
 * Joins parts of a post into "merged.txt" in their folder, as lines of text or, for yEnc, as bytes
 * with the inner headers and trailers cut out. For yEnc, readYencPartLabel reads a part's numbers,
 * planYencMerge orders the files by them, and yencPlanQuestion words what is wrong with the set.
 * The merges do not sort: names are joined in the order given. Both write through a scratch file,
 * list the parts they could not open, and refuse a list that holds merged.txt itself.
 */
#include "codec/multipart_merge.h"

#include "codec/yenc.h"
#include "platform/files.h"
#include "platform/text_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

namespace codec {

using platform::LineWriter;
using platform::TextPiece;
using platform::TextReader;

namespace {

constexpr qint64 Block = 1 << 20;

QString inFolder(const QString &folder, const QString &name) { return QDir(folder).filePath(name); }

void report(const std::function<void(double)> &f, double value) {
  if (f) f(value);
}

// Copies the part from byte at up to its length when the merge began (so a part that grows still
// ends), or up to a "=" followed by "yend" when stopAtEnd. False when a read or a write failed.
bool copyPart(int in, std::uint64_t at, std::uint64_t length, QFile &out, bool stopAtEnd,
              const MergeProgress &progress) {
  // Up to 4 held bytes stand in front of a read of up to Block, so the buffer must be larger than
  // Block.
  std::unique_ptr<char[]> buf(new char[Block + 8]);
  qint64 held = 0; // bytes kept from the last block, where "=yend" may begin
  for (;;) {
    // The inner min keeps the unsigned subtraction from wrapping round when at is past length.
    const size_t want = size_t(std::min<std::uint64_t>(Block, length - std::min(at, length)));
    const ssize_t got = want == 0 ? 0 : ::pread(in, buf.get() + held, want, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    at += std::uint64_t(got);
    const qint64 have = held + got;
    const bool atEnd = got == 0;
    report(progress.file, double(at) / double(std::max<std::uint64_t>(length, 1)));
    if (stopAtEnd) {
      const std::string_view text(buf.get(), size_t(have));
      const size_t found = text.find("=yend");
      if (found != std::string_view::npos) return out.write(buf.get(), qint64(found)) == qint64(found);
    }
    // Holds back 4 bytes, one less than "=yend", in case the mark is split between reads. If a
    // block ends in "ab=ye", "b=ye" is kept; the next read brings "nd", the mark is found at 1 and
    // only "b" is written. At the end nothing is held back, so the last bytes go out.
    const qint64 keep = atEnd || !stopAtEnd ? 0 : std::min<qint64>(have, 4);
    if (out.write(buf.get(), have - keep) != have - keep) return false;
    if (atEnd) return true;
    // memmove, because the ranges can overlap: with 5 bytes in hand and 4 kept, bytes 1 to 4 move
    // to 0 to 3.
    std::memmove(buf.get(), buf.get() + have - keep, size_t(keep));
    held = keep;
  }
}

// The parts' lengths when the merge begins: no part is read further than that.
std::vector<std::uint64_t> lengthsAtStart(const QString &folder, const QStringList &names) {
  std::vector<std::uint64_t> lengths;
  for (const QString &name : names)
    lengths.push_back(std::uint64_t(std::max<qint64>(QFileInfo(inFolder(folder, name)).size(), 0)));
  return lengths;
}

// Parts are read only when they are regular files: a device or a FIFO counts as unreadable.
bool copyParts(const QString &folder, const QStringList &names, QFile &out, const MergeProgress &progress,
               QStringList &unreadable) {
  const std::vector<std::uint64_t> atStart = lengthsAtStart(folder, names);
  bool ok = true;
  for (qsizetype i = 0; i < names.size() && ok; ++i) {
    std::uint64_t length = 0;
    const int in = platform::openRegularForReading(inFolder(folder, names[i]), &length);
    length = std::min(length, atStart[size_t(i)]);
    if (in < 0) {
      unreadable << names[i];
      continue;
    }
    // The first part is copied from byte 0 and keeps its header; the last is not stopped at
    // "=yend" and keeps its trailer. The parts between give only their data, so the result reads
    // as one file.
    const bool last = i == names.size() - 1;
    std::uint64_t from = 0;
    if (i > 0) {
      const yenc::Header h = yenc::measureHeaderOf(in, length);
      from = h.dataOffset;
      if (!h.found) from = length; // no header: nothing of it is data
    }
    if (from < length) ok = copyPart(in, from, length, out, !last, progress);
    ::close(in);
    report(progress.overall, double(i + 1) / double(names.size()));
  }
  return ok;
}
} // namespace

QString mergedFileName() { return QStringLiteral("merged.txt"); }

bool isMergedFileName(const QString &name) { return name.compare(mergedFileName(), Qt::CaseInsensitive) == 0; }

MergeOutcome mergeTextParts(const QString &folder, const QStringList &names, const MergeProgress &progress) {
  MergeOutcome outcome;
  if (std::any_of(names.begin(), names.end(), isMergedFileName)) return outcome;
  outcome.written = platform::replaceThroughScratch(inFolder(folder, mergedFileName()), [&](const QString &scratch) {
    LineWriter out(scratch);
    const std::vector<std::uint64_t> atStart = lengthsAtStart(folder, names);
    for (qsizetype i = 0; i < names.size(); ++i) {
      TextReader in(inFolder(folder, names[i]), TextReader::RegularOnly{UINT64_MAX, atStart[size_t(i)]});
      if (!in.isOpen()) outcome.unreadable << names[i];
      while (out.ok())
        if (auto piece = in.readLinePiece()) out.write(*piece);
        else break;
      report(progress.overall, double(i + 1) / double(names.size()));
    }
    // Some unreadable parts are tolerated, but not all of them: three of three fails. An empty
    // list fails too, as 0 < 0 is false.
    return out.close() && outcome.unreadable.size() < names.size();
  });
  outcome.size = outcome.written ? QFileInfo(inFolder(folder, mergedFileName())).size() : 0;
  return outcome;
}

MergeOutcome mergeYencParts(const QString &folder, const QStringList &names, const MergeProgress &progress) {
  MergeOutcome outcome;
  if (std::any_of(names.begin(), names.end(), isMergedFileName)) return outcome;
  outcome.written = platform::replaceThroughScratch(inFolder(folder, mergedFileName()), [&](const QString &scratch) {
    QFile out(scratch);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return false;
    const bool ok = copyParts(folder, names, out, progress, outcome.unreadable);
    out.close();
    // The error is read after close(), so a failure while closing counts as well.
    return ok && out.error() == QFileDevice::NoError && outcome.unreadable.size() < names.size();
  });
  outcome.size = outcome.written ? QFileInfo(inFolder(folder, mergedFileName())).size() : 0;
  return outcome;
}

// The key starts with a space so that it fits whole field names only. A match after " name=" is
// part of the file's name: in "=ybegin line=128 name=x part=3.bin" there is no part number.
// Reading stops after 18 digits, which a long long can hold.
std::optional<long long> yencField(std::string_view line, std::string_view name) {
  std::string key(1, ' ');
  key.append(name).push_back('=');
  const size_t nameField = line.find(" name=");
  const size_t at = line.find(key);
  if (at == std::string_view::npos || (nameField != std::string_view::npos && at > nameField)) return std::nullopt;
  size_t p = at + key.size();
  long long value = 0;
  size_t digits = 0;
  for (; p < line.size() && line[p] >= '0' && line[p] <= '9' && digits < 18; ++p, ++digits)
    value = value * 10 + (line[p] - '0');
  if (digits == 0) return std::nullopt;
  return value;
}

YencPartLabel readYencPartLabel(const QString &path) {
  YencPartLabel label;
  TextReader in(path, TextReader::RegularOnly{});
  std::string previous;
  while (auto line = in.readLine()) {
    // "=ypart beg" is exactly 10 characters, compared in lower case. The first such line settles
    // the label, and the file counts as multipart only if the line just before it begins
    // "=ybegin".
    std::string head(line->substr(0, 10));
    for (char &c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (line->size() > 10 && head == "=ypart beg") {
      label.multipart = previous.rfind("=ybegin", 0) == 0;
      if (label.multipart) {
        label.part = yencField(previous, "part");
        label.total = yencField(previous, "total");
      }
      return label;
    }
    previous.assign(line->substr(0, 4096));
  }
  return label;
}

// labels must have an entry for every name, at the same index.
YencMergePlan planYencMerge(const QStringList &names, const std::vector<YencPartLabel> &labels) {
  YencMergePlan plan;
  long long total = 0, highest = 0;
  for (const YencPartLabel &l : labels) {
    total = std::max(total, l.total.value_or(0));
    highest = std::max(highest, l.part.value_or(0));
  }
  const bool totalGiven = total > 0;
  // With no total given, files numbered 1, 2 and 5 make it max(5, 3) = 5, so 3 and 4 are missing.
  // Had a label said total=3, part 5 would be out of range and only 3 missing.
  if (!totalGiven) total = std::max<long long>(highest, names.size());
  std::map<long long, QString> byNumber;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const long long n = labels[size_t(i)].part.value_or(0);
    const QString shown = names[i] + " (part " + QString::number(n) + ")";
    if (n < 1 || (totalGiven && n > total)) plan.outOfRange << shown;
    else if (byNumber.count(n)) plan.repeated << shown;
    else byNumber[n] = names[i];
  }
  // Capped at 1000 entries, so a huge total in a label cannot make the list, or the question built
  // from it, grow without end.
  for (long long k = 1; k <= total && plan.missing.size() < 1000; ++k)
    if (!byNumber.count(k)) plan.missing << k;
  // The map runs in rising part number, which puts the names in merge order whatever order they
  // were chosen in.
  for (const auto &[n, name] : byNumber) plan.order << name;
  return plan;
}

QString yencPlanQuestion(const YencMergePlan &plan) {
  // An empty text means there is nothing to ask.
  if (plan.whole()) return QString();
  QString text;
  if (!plan.missing.isEmpty()) {
    QStringList numbers;
    for (long long n : plan.missing) numbers << QString::number(n);
    text += (plan.missing.size() == 1 ? "Part " : "Parts ") + numbers.join(", ") +
            (plan.missing.size() == 1 ? " is" : " are") + " missing from the chosen files. ";
  }
  if (!plan.repeated.isEmpty())
    text += "These files repeat a part number and are left out: " + plan.repeated.join(", ") + ". ";
  if (!plan.outOfRange.isEmpty())
    text += "These files carry a part number outside the post's parts and are left out: " + plan.outOfRange.join(", ") +
            ". ";
  return text + "The merged file would not be whole. Merge the parts there are anyway?";
}

} // namespace codec
