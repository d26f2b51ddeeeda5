/*
 * Looks at a mail or picture file to decide how it is decoded, and edits it so that the library
 * can read it. The functions share no state but the file itself: each look opens it anew and so
 * sees the edits made before it. An edit streams through rewrite into a scratch file and ends in
 * replaceWithScratch. firstLook comes before cleanUpBody, which takes its twoBlanks, while
 * makeRepairCopy leaves the file alone and writes a separate copy.
 */
#include "codec/decode_path.h"

#include "codec/binary_prefix.h"
#include "codec/reflow.h"
#include "platform/brevex_library.h"
#include "platform/files.h"
#include "platform/text_stream.h"

#include <QFile>
#include <QFileInfo>

namespace codec {

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this file.
const char *const LongNameQuestion =
    "   This file has an suspiciously long file name and could contain virus-like code. It is recommended "
    "that you load this mime-encoded file into a word processor and edit the file name of the attachment(s) "
    "within the text of this MIME file ((where it says filename = )) before decoding this file. Would you "
    "like to quit decoding this? (Choosing Yes is strongly recommended).";

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The first prefix.size() characters, lower-cased, are prefix (given in lower case).
bool startsFolded(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != prefix[i]) return false;
  return true;
}

bool endsWith(std::string_view s, std::string_view tail) {
  // The size test has to come first: for a shorter s the subtraction would wrap and substr would
  // throw.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Streams path through body(in, out) into scratch, then puts scratch in path's place.
template <typename Body> bool rewrite(const QString &path, const QString &scratch, Body body) {
  {
    // The inner block destroys reader and writer before replaceWithScratch touches either path.
    platform::TextReader in(path);
    platform::LineWriter out(scratch);
    if (!in.isOpen() || !out.ok()) {
      out.close();
      QFile::remove(scratch);
      return false;
    }
    body(in, out);
    // body reports nothing, so this result alone decides whether the scratch file may replace the
    // original.
    if (!out.close()) {
      QFile::remove(scratch);
      return false;
    }
  }
  return replaceWithScratch(scratch, path);
}

// The lines of path through edit, which sees the last piece of each line (its end).
template <typename Edit> bool rewriteLines(const QString &path, const QString &scratch, Edit edit) {
  // A long line comes in several pieces. Those before the last pass unchanged, since an edit there
  // would cut text out of the middle of the line.
  return rewrite(path, scratch, [&edit](platform::TextReader &in, platform::LineWriter &out) {
    while (auto piece = in.readLinePiece()) out.write({piece->last ? edit(piece->text) : piece->text, piece->last});
  });
}

} // namespace

bool startsLikeJpeg(const QString &path) {
  platform::TextReader in(path);
  auto b = in.peekByte();
  return b && *b == 255;
}

bool keepsJpegName(const QString &path) {
  QString tail = path.right(4).toLower();
  return tail == QLatin1String("jpeg") || tail == QLatin1String(".jpg");
}

bool hasYencStart(const QString &path) {
  platform::TextReader in(path);
  for (int i = 0; i < 50; ++i) {
    auto item = in.readItem();
    if (!item) return false; // nothing more can follow
    if (item->size() > 6 && item->substr(0, 6) == "=ybegi") return true;
  }
  return false;
}

std::vector<std::string> readFirstLines(const QString &path, int n, std::vector<std::uint64_t> *lengths) {
  std::vector<std::string> lines(static_cast<size_t>(n));
  // Lines the file lacks keep length 0, so a file of three 76-character lines gives 76, 76, 76, 0
  // and is not taken for a headerless body.
  if (lengths) lengths->assign(lines.size(), 0);
  platform::TextReader in(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    auto line = in.readLine();
    if (!line) break;
    lines[i].assign(*line);
    if (lengths) (*lengths)[i] = in.length();
  }
  return lines;
}

// Measures the text that was kept, which for a very long line is less than its full length;
// firstLook passes the full lengths instead.
std::optional<int> headerlessBase64Length(const std::vector<std::string> &l) {
  std::vector<std::uint64_t> lengths;
  for (const std::string &line : l) lengths.push_back(line.size());
  return headerlessBase64Length(lengths);
}

std::optional<int> headerlessBase64Length(const std::vector<std::uint64_t> &l) {
  if (l.size() < 4) return std::nullopt;
  std::uint64_t l1 = l[0], l2 = l[1], l3 = l[2], l4 = l[3];
  // The limit applies to the first line: 56, 55, 55, 55 still gives 56, while four lines of 55
  // give nothing. 77, 76, 76, 76 gives 77.
  if (l1 <= 55) return std::nullopt;
  if (l1 == l2 && l2 == l3 && l3 == l4) return int(l1);
  if (l1 == l2 + 1 && l2 == l3 && l3 == l4) return int(l1);
  return std::nullopt;
}

bool endWithTwoBlanks(const std::vector<std::string> &l) {
  if (l.size() < 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!endsWith(l[i], "  ")) return false;
  return true;
}

bool anyEndsWithBr(const std::vector<std::string> &l) {
  for (size_t i = 0; i < l.size() && i < 3; ++i)
    if (endsWith(l[i], "<BR>")) return true;
  return false;
}

bool dropLastTwoCharacters(const QString &path, const QString &scratch) {
  return rewriteLines(path, scratch, [](std::string_view line) {
    // For a line of one character, size() - 2 would wrap and substr would keep the whole line.
    return line.size() < 2 ? std::string_view() : line.substr(0, line.size() - 2);
  });
}

bool stripBrEndings(const QString &path, const QString &scratch) {
  return rewriteLines(path, scratch, [](std::string_view line) {
    return endsWith(line, "<BR>") ? line.substr(0, line.size() - 4) : line;
  });
}

bool removeDispositionItems(const QString &path, const QString &scratch) {
  return rewrite(path, scratch, [](platform::TextReader &in, platform::LineWriter &out) {
    // keep is decided on an item's first piece and holds until its last, so a long item stays or
    // goes whole, together with its line end.
    bool keep = true, starts = true;
    while (auto piece = in.readItemPiece()) {
      if (starts) keep = !startsFolded(piece->text, "content-dispos");
      if (keep) out.write(*piece);
      starts = piece->last;
    }
  });
}

void forEachLongDispositionLine(const QString &path, const std::function<void()> &ask) {
  platform::TextReader in(path);
  // ask runs while path is still open for reading here.
  while (auto line = in.readLineWith('-', 7)) // "content-" has its dash there
    if (in.length() > 70 && startsFolded(*line, "content-dispos")) ask();
}

int countSixtyColumnParts(const QString &path) {
  platform::TextReader in(path);
  int parts = 0;
  while (auto line = in.readLineWith('-', 7)) {
    if (!startsFolded(*line, "content-transf")) continue;
    std::optional<std::string_view> item;
    int read = 0;
    while (read < 4 && (item = in.readItem())) ++read;
    // Fewer than four items means the file ended early, and length() would not be that of a fourth
    // item. The items read are used up: the search goes on after them.
    if (read == 4 && in.length() == 60) ++parts;
  }
  return parts;
}

bool isUnnumberedSnapshot(const QString &row) {
  return row.size() > 10 && row.left(10).toLower() == QLatin1String("snapshot-f") &&
         row.right(3).toLower() != QLatin1String("jpg");
}

QString ifex(const QString &base, const QString &folder) {
  // An empty file counts as free: with a1.jpg filled and a2.jpg empty, base "a" gives "a2".
  // Nothing is created, so a second call gives the same name until that file has content.
  for (qint64 n = 1;; ++n) {
    QString candidate = base + QString::number(n);
    QFileInfo info(folder + QLatin1Char('/') + candidate + QStringLiteral(".jpg"));
    if (!info.exists() || info.size() == 0) return candidate;
  }
}

bool replaceWithScratch(const QString &scratch, const QString &target) {
  // Must precede the replacement, after which the target's old permissions can no longer be read.
  if (QFileInfo::exists(target)) QFile::setPermissions(scratch, QFile::permissions(target));
  if (platform::replaceFile(scratch, target)) return true;
  QFile::remove(scratch);
  return false;
}

int runLibraryDecodeSequence(const QString &path, QStringList &names, bool *told) {
  auto &lib = platform::brevex();
  const int boxesBefore = lib.boxesShown();
  int n = lib.GetNumFilesToDecode(path).value_or(0);
  names.clear();
  platform::NameBuffer buffer;
  for (int i = 0; i < n; ++i) {
    lib.GetEncodedFile(buffer, i);
    lib.GetUniqueFileName(buffer);
    names << buffer.text();
  }
  // Runs even when n is 0, then with an empty list. Names are joined as in "a.txt;b.txt".
  const int result = lib.DecodeFile(path, names.join(QLatin1Char(';')), 1).value_or(0);
  if (told) *told = lib.boxesShown() != boxesBefore;
  return result;
}

FirstLook firstLook(const QString &path) {
  FirstLook look;
  look.picture = startsLikeJpeg(path);
  look.yenc = !look.picture && hasYencStart(path);
  if (look.picture || look.yenc) return look;
  std::vector<std::uint64_t> lengths;
  look.twoBlanks = endWithTwoBlanks(readFirstLines(path, 4, &lengths));
  // Lengths are taken before any blanks are dropped: lines of 76 characters and two blanks give
  // 78.
  look.headerlessLength = headerlessBase64Length(lengths);
  return look;
}

QString pictureToOpen(const QString &path) {
  // A name that is taken keeps the file under its own name: never open another file.
  const QString named = path + QStringLiteral(".jpg");
  // The rename is itself the test for a free name; if it fails, path is still valid and is
  // returned.
  return !keepsJpegName(path) && platform::renameNoReplace(path, named) ? named : path;
}

BodyCleanUp cleanUpBody(const QString &path, const QString &folder, bool twoBlanks,
                        const std::function<void()> &askLongName) {
  // Scratch files beside the mail; a user's file of the same name is left alone.
  const auto scratch = [&folder](const char *name) {
    return platform::createScratchFile(folder, QString::fromLatin1(name));
  };
  // The blanks go first, so that a line such as "text<BR>  " ends in "<BR>" when the next step
  // looks. A scratch file is created just for a step that is needed.
  if (twoBlanks && !dropLastTwoCharacters(path, scratch("zyxtemp.xyz"))) return {0, false};
  if (anyEndsWithBr(readFirstLines(path, 3)) && !stripBrEndings(path, scratch("zyxtemp.xyz"))) return {0, false};
  forEachLongDispositionLine(path, askLongName);
  // Counted after the edits, because they change lengths: an item of 62 with two trailing blanks
  // is now 60.
  const int parts = countSixtyColumnParts(path);
  return {parts, parts <= 1 || removeDispositionItems(path, scratch("tempz.txt"))};
}

QString repairNotWrittenMessage(const QString &path) {
  const QFileInfo info(path);
  return "The repaired copy of " + info.fileName() + " could not be written in " + info.absolutePath() +
         ", so it was not decoded. Check the room left on the disk.";
}

RepairCopy makeRepairCopy(const QString &path, const QString &scratch) {
  const RepairCopy notWritten{path, false, 0, 2, false};
  // A failed re-flow gives notWritten and does not fall back to the line copy.
  if (isReflowLength(sampleLineLength(path)))
    return reflowAfterDisposition(path, scratch) ? RepairCopy{scratch} : notWritten;
  const LineCopyResult copy = copyLinesWithoutTrailingBlanks(path, scratch);
  // Tested before ok because the copy stopped part way. The result names the original path, from
  // which count bytes can be skipped.
  if (copy.binary) return {path, true, copy.count, copy.lineEnd};
  return copy.ok ? RepairCopy{scratch} : notWritten;
}

RetryOutcome retryOutcome(int filesBefore, int filesAfter) {
  // From 3 files before, 2 after is Fewer, 3 is NoneNew and 5 is New.
  if (filesAfter < filesBefore) return RetryOutcome::Fewer;
  return filesAfter == filesBefore ? RetryOutcome::NoneNew : RetryOutcome::New;
}

} // namespace codec
