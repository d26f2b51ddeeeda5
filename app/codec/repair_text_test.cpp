// The text repairs and checks of decoded files: the known-bad list, risky files, picture
// sniffing, the re-flow, the MIME wrap and the binary-prefix copy.
#include "codec/binary_prefix.h"
#include "codec/known_bad_list.h"
#include "codec/mime_wrap.h"
#include "codec/picture_sniff.h"
#include "codec/reflow.h"
#include "codec/risky_files.h"
#include "testsupport/mail_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace codec;

namespace {

class TextFiles : public ::testing::Test {
protected:
  // An existing file of that name is truncated, so a test can reuse "in.txt" for case after case.
  // The file is closed on return, and the path is returned so that the call can stand as an
  // argument of the function under test.
  QString put(const QString &name, const std::string &bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed along because the text may hold any byte, and a plain C string would
    // end at the first NUL.
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }
  std::string get(const QString &name) {
    QFile f(dir.filePath(name));
    // The marker tells a file that was not written from one that is empty, which gives "".
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
  }
  QTemporaryDir tmp;
  // Built from tmp, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  QDir dir{tmp.path()};
};

using Items = std::vector<std::string>;

TEST(KnownBad, SizeItemValues) {
  const struct {
    const char *in;
    std::int64_t out;
  } cases[] = {{"1024", 1024}, {"  77abc", 77}, {"", 0}, {"abc", 0}, {"1.5e3", 1500}, {"12.6", 13}, {"-", 0}};
  // Leading blanks are skipped and text behind the number is ignored. A fraction is rounded, 12.6
  // to 13, an exponent counts, and input without a number gives 0.
  for (const auto &c : cases) EXPECT_EQ(sizeItemValue(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST_F(TextFiles, KnownBadListHitsByNameAndSize) {
  const QString list = put("viri.dat", "=1024,Readme.exe\r\n  \"readme.exe\"\r\n=\r\nbad.scr, =  2048\r\n");
  const auto items = readKnownBadList(list);
  // Commas and line ends both split the list: "=1024", "Readme.exe", the quoted "readme.exe", the
  // bare "=", "bad.scr" and "=  2048" make six.
  ASSERT_EQ(items.size(), 6u);
  using H = KnownBadHit;
  // the stored "Readme.exe" never matches a folded name; "readme.exe" does
  EXPECT_EQ(knownBadHits(items, "readme.exe", 1024), (std::vector<H>{H::Size, H::Name}));
  // The bare "=" has no digits and so the value 0, which an empty file of any name hits.
  EXPECT_EQ(knownBadHits(items, "other.txt", 0), (std::vector<H>{H::Size}));
  // Hits come in list order: here the name stands before the size, while for "readme.exe" the size
  // stood first.
  EXPECT_EQ(knownBadHits(items, "bad.scr", 2048), (std::vector<H>{H::Name, H::Size}));
  EXPECT_TRUE(knownBadHits(items, "x", -1).empty()); // a missing file hits no size
  EXPECT_TRUE(readKnownBadList(dir.filePath("none.dat")).empty());
}

TEST_F(TextFiles, KnownBadListFileIsCreatedWhenMissing) {
  const QString path = knownBadListPath(dir.path());
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(QFileInfo(path).size(), 0);
  // The second call finds a file with content and must leave it as it is: creation is for a
  // missing list only.
  put("viri.dat", "keep");
  knownBadListPath(dir.path());
  EXPECT_EQ(get("viri.dat"), "keep");
}

TEST_F(TextFiles, RiskyFiles) {
  const struct {
    const char *name;
    RiskyKind kind;
  } cases[] = {{"PHOTO.EXE", RiskyKind::Exe},   {"a.pif", RiskyKind::Pif},       {"s.Scr", RiskyKind::Scr},
               {"photo.exe ", RiskyKind::None}, {"run.sh", RiskyKind::Runnable}, {"app.desktop", RiskyKind::Runnable},
               {"notes.txt", RiskyKind::None}};
  // Case is ignored, but the name must end in the extension: with a blank after it, "photo.exe "
  // is no hit.
  for (const auto &c : cases) EXPECT_EQ(riskyKind(put(c.name, "x")), c.kind) << c.name;

  const QString tool = put("tool", "#!/bin/true\n");
  // A "#!" line alone does not make a file runnable; the execute permission set next does, without
  // any extension.
  EXPECT_EQ(riskyKind(tool), RiskyKind::None);
  QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(riskyKind(tool), RiskyKind::Runnable);
  EXPECT_EQ(riskyKind(dir.path()), RiskyKind::None); // a folder is no program
}

TEST_F(TextFiles, PictureExtensionFromFirstBytes) {
  const struct {
    const char *name;
    std::string bytes;
    const char *ext;
  } cases[] = {
      {"picture", "GIF89a", ".gif"},     {"p.GIF", "GIF89a", ""},    {"lower", "gif89a", ""},
      {"photo", "\xff\xd8\xff", ".jpg"}, {"x.JPEG", "\xff\xd8", ""}, {"y.Jpg", "\xff", ""},
      {"gif.jpg", "GIF8", ".gif"},       {"empty", "", ""},
  };
  // The signature is matched by case and the path without it: "gif89a" is no GIF, while "p.GIF"
  // already has its extension. A JPEG needs only the first byte, 255. The content decides over a
  // wrong name, so "gif.jpg" still lacks ".gif".
  for (const auto &c : cases)
    EXPECT_EQ(missingPictureExtension(put(c.name, c.bytes)), QString::fromLatin1(c.ext)) << c.name;
  EXPECT_EQ(missingPictureExtension(dir.filePath("missing")), QString());
}

// An empty item gives a bare CR LF, which is how the expected lists write the empty last line of a
// re-flow.
std::string crlf(const Items &ls) {
  std::string s;
  for (const auto &l : ls) s += l + "\r\n";
  return s;
}

TEST_F(TextFiles, ReflowMakesLinesOf76) {
  const std::string a78(78, 'A'), b78(78, 'B');
  const struct {
    std::string in;
    Items out;
  } cases[] = {
      // 78-character lines: the extra characters are carried into the next line
      {a78 + "\r\n" + b78 + "\r\n" + "CC\r\n", {std::string(76, 'A'), "AA" + std::string(74, 'B'), "BBBBCC"}},
      // two trailing blanks go, one stays
      {std::string(74, 'x') + "  \r\n" + "yy\r\n", {std::string(74, 'x') + "yy", ""}},
      {"ab \r\ncd\r\n", {"ab cd"}},
      // an item of 200 characters: every whole line of it is written
      {std::string(200, 'z') + "\n", {std::string(76, 'z'), std::string(76, 'z'), std::string(48, 'z')}},
      // commas split items, empty lines add nothing
      {"ab,cd\r\n\r\nef", {"abcdef"}},
      {"", {""}},
  };
  // In the second case 74 characters and "yy" fill exactly one line of 76, nothing is carried
  // over, and finish() still writes an empty line. Empty input gives that one line as well.
  for (const auto &c : cases) {
    ASSERT_TRUE(reflowFile(put("in.txt", c.in), dir.filePath("out.txt")));
    EXPECT_EQ(get("out.txt"), crlf(c.out)) << c.in;
  }
}

TEST_F(TextFiles, ReflowOfALargeBodyKeepsEveryCharacter) {
  std::mt19937 rng(7);
  std::string in, joined;
  const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  while (in.size() < (3u << 20)) {
    // Lengths from 0 to 1199 mix empty items, short ones that only add to the carried text, and
    // ones that fill several lines at once. The alphabet has neither blank nor comma, so the
    // blanks added below are the only characters that may be lost.
    std::size_t len = rng() % 1200;
    std::string line;
    for (std::size_t i = 0; i < len; ++i) line += alphabet[rng() % 64];
    joined += line;
    in += line + (rng() % 2 ? "  \r\n" : "\n");
  }
  ASSERT_TRUE(reflowFile(put("big.txt", in), dir.filePath("out.txt")));
  const std::string out = get("out.txt");
  std::string rejoined;
  std::size_t pos = 0, count = 0;
  while (pos < out.size()) {
    std::size_t end = out.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    rejoined += out.substr(pos, end - pos);
    ++count;
    // Only the last line may be shorter than 76, or empty; any line with text behind it must be
    // full.
    if (end + 2 < out.size()) {
      ASSERT_EQ(end - pos, ReflowWidth) << "line " << count;
    }
    pos = end + 2;
  }
  EXPECT_EQ(rejoined, joined);
}

TEST_F(TextFiles, ReflowAfterDispositionKeepsTheHeader) {
  const std::string body(78, 'Q');
  const std::string in = "Content-Type: image/jpeg; name=\"a.jpg\"\r\n"
                         "content-disposition: inline\r\n"
                         "Content-Disposition: attachment; filename=\"a.jpg\"\r\n"
                         "\r\n" +
                         body + "  \r\n" + body + "\r\n";
  // The lower-case "content-disposition" line must not end the header, and the empty item after
  // the real one is still copied. The body is then 78 + 78 = 156 characters: two lines of 76 and
  // one of 4.
  ASSERT_TRUE(reflowAfterDisposition(put("in.txt", in), dir.filePath("out.txt")));
  EXPECT_EQ(get("out.txt"), crlf({"Content-Type: image/jpeg; name=\"a.jpg\"", "content-disposition: inline",
                                  "Content-Disposition: attachment; filename=\"a.jpg\"", "", std::string(76, 'Q'),
                                  std::string(78, 'Q').substr(0, 76), std::string(4, 'Q')}));
  // without a Content-Disposition item every item stays a line
  ASSERT_TRUE(reflowAfterDisposition(put("in.txt", "a,b\r\nc\r\n"), dir.filePath("out.txt")));
  // The search for the header uses up the whole input here, so the re-flow gets nothing and adds
  // only its empty last line.
  EXPECT_EQ(get("out.txt"), crlf({"a", "b", "c", ""}));
}

TEST_F(TextFiles, LineLengthSample) {
  const std::string header = "Content-Type: application/octet-stream; name=\"x\"\r\n"
                             "Content-Transfer-Encoding: base64\r\n";
  auto body = [](std::size_t len, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(len, 'A') + "\r\n";
    return s;
  };
  const struct {
    std::string in;
    std::size_t sample;
  } cases[] = {
      {header + "\r\n" + body(76, 6), 76},
      {header + "\r\n" + body(76, 2) + body(78, 4), 78},
      {header + "\r\n" + body(60, 3) + body(61, 1) + "end\r\n", 61},
      // a short second item keeps the search going to the file's last item
      {header + "\r\nshort\r\n" + body(70, 2) + "tail\r\n", 4},
      {"no header at all\r\nx\r\n", 1},
      {header + "\r\n" + body(76, 1), 76}, // the file ends before three more items
  };
  // In the second case the empty item and the first 76 end the search, and the three items after
  // them are 76, 78 and 78 long, so the sample is 78 although the body starts with lines of 76.
  for (const auto &c : cases) EXPECT_EQ(sampleLineLength(put("s.txt", c.in)), c.sample) << c.in;
  for (std::size_t l : {78, 77, 75, 74, 73, 72, 62, 60}) EXPECT_TRUE(isReflowLength(l)) << l;
  for (std::size_t l : {76, 79, 61, 0}) EXPECT_FALSE(isReflowLength(l)) << l;
}

TEST_F(TextFiles, MimeWrapStartsAtTheFirstLongLine) {
  const std::string line4(76, 'B');
  ASSERT_TRUE(writeMimeWrap(put("x.jpg", "short\nlines\n\n" + line4 + "\nab\n"), dir.filePath("1x.jpg"), "x.jpg"));
  // The lines in front of the first long one are dropped, the empty one included, but the short
  // "ab" after it stays: the length only decides where the body starts. LF line ends come out as
  // CR LF.
  EXPECT_EQ(get("1x.jpg"),
            crlf({"Content-Type: application/octet-stream; name=\"x.jpg\"", "Content-Transfer-Encoding: Base64",
                  "Content-Disposition: attachment; filename=\"x.jpg\"", "", line4, "ab"}));
  EXPECT_FALSE(writeMimeWrap(dir.filePath("missing"), dir.filePath("w"), "w"));
}

TEST_F(TextFiles, LineCopyFindsTheBinaryStart) {
  std::string in = "one  \r\ntwo \r\nthree\r\n\xc8junk\r\n\r\nrest\r\n";
  auto r = copyLinesWithoutTrailingBlanks(put("in.txt", in), dir.filePath("out.txt"));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.binary);
  // 5 + 4 + 5 + 5 characters and four line ends of 2 make 26, the offset just behind the binary
  // line. The count follows the source, so the two blanks cut from "one" are in it.
  EXPECT_EQ(r.count, 5 + 4 + 5 + 5 + 4 * 2); // the lines with the binary one, and their ends
  EXPECT_EQ(r.lineEnd, 2);
  EXPECT_EQ(get("out.txt"), "one\r\ntwo \r\nthree\r\n");
  // 26 + 2 = 28 also skips the empty line, so the tail starts at "rest".
  ASSERT_TRUE(copyTail(dir.filePath("in.txt"), dir.filePath("tail.txt"), r.count + r.lineEnd));
  EXPECT_EQ(get("tail.txt"), "rest\r\n");

  // LF line ends: one line end is skipped after the binary line
  r = copyLinesWithoutTrailingBlanks(put("in.txt", "ab\n\xc8x\n\nrest"), dir.filePath("out.txt"));
  EXPECT_TRUE(r.binary);
  // "ab" and the binary line take three bytes each with their LF; with lineEnd 1 a tail would
  // start at offset 7, on "rest".
  EXPECT_EQ(r.count, 6);
  EXPECT_EQ(r.lineEnd, 1);

  r = copyLinesWithoutTrailingBlanks(put("in.txt", "a  \nb\n\x80x\n"), dir.filePath("out.txt"));
  // Without a binary line the copy runs to the end of the file, so the line with byte 128 is in
  // the output too.
  EXPECT_FALSE(r.binary); // byte 128 is not above 128
  EXPECT_EQ(get("out.txt"), "a\r\nb\r\n\x80x\r\n");
}

TEST(ExtensionChooser, TypedTextWinsWithOneDot) {
  const struct {
    const char *selected, *typed, *extension;
  } cases[] = {{".gif", "png", ".png"}, {".jpg", "", ".jpg"}, {"", ".txt", ".txt"}, {"", "", ""}, {"", " ", ". "}};
  // Typed text wins over the selected extension, and a dot is put in front only when there is
  // none. A single blank counts as typed text and gives ". ".
  for (const auto &c : cases)
    EXPECT_EQ(codec::chosenExtension(c.selected, c.typed), QString(c.extension)) << c.selected << "|" << c.typed;
}

TEST_F(TextFiles, ExtensionHintFromTheFirstItem) {
  EXPECT_EQ(codec::extensionHint(put("a", "/9j/4AAQ\r\n")), "It appears to be a Jpg file");
  EXPECT_EQ(codec::extensionHint(put("b", "  R0lGODlh,xx\r\n")), "It appears to be a Gif file");
  // Case counts, and only the first item is looked at: the "/9j" on the second line gives no hint.
  EXPECT_EQ(codec::extensionHint(put("c", "r0lGOD\r\n/9j\r\n")), "");
  EXPECT_EQ(codec::extensionHint(dir.filePath("missing")), "");
}

} // namespace

namespace {
std::string longRun(std::size_t n, int salt = 0) {
  return testing_support::letterRun(static_cast<qsizetype>(n), salt).toStdString();
}
// s as re-flowed lines: every 76 characters, then the rest.
Items in76(const std::string &s) {
  Items lines;
  std::size_t i = 0;
  for (; i + ReflowWidth <= s.size(); i += ReflowWidth) lines.push_back(s.substr(i, ReflowWidth));
  // Pushed even when it is empty, because finish() also writes an empty last line when the length
  // is a multiple of 76.
  lines.push_back(s.substr(i));
  return lines;
}
constexpr std::size_t MiB = 1 << 20;
} // namespace

TEST_F(TextFiles, RepairsCopyLinesLongerThanTheReaderHoldsByteForByte) {
  const std::string big = longRun(9 * MiB + 5), other = longRun(5 * MiB, 3);
  // The two blanks stand 5 MiB into the item. Code that cut blanks from each piece, and not just
  // from the one that ends the item, could lose them here.
  const std::string inner = big.substr(0, 5 * MiB) + "  " + big.substr(5 * MiB); // blanks inside an item stay

  ASSERT_TRUE(reflowFile(put("in.txt", inner + "  \r\n" + other), dir.filePath("out.txt")));
  EXPECT_TRUE(get("out.txt") == crlf(in76(inner + other)));

  ASSERT_TRUE(reflowAfterDisposition(
      put("in.txt", "Content-Disposition: " + big + "\r\n" + other + "\r\n" + big + "  "), dir.filePath("out.txt")));
  // The long header item must come out as one line although it may arrive in pieces, and so must
  // the item after it. Only the third item is re-flowed, and its two blanks go although no line
  // end follows them.
  Items expected{"Content-Disposition: " + big, other};
  for (const std::string &l : in76(big)) expected.push_back(l);
  EXPECT_TRUE(get("out.txt") == crlf(expected));

  // The long line is the second item after the header and the last in the file, so the sample must
  // be its full length and not that of a piece.
  EXPECT_EQ(sampleLineLength(put("s.txt", "Content-Transfer-Encoding: base64\r\n\r\n" + big + "\r\n")), big.size());

  ASSERT_TRUE(writeMimeWrap(put("x.jpg", "short\n" + big + "\nab\n"), dir.filePath("1x.jpg"), "x.jpg"));
  EXPECT_TRUE(get("1x.jpg") ==
              crlf({"Content-Type: application/octet-stream; name=\"x.jpg\"", "Content-Transfer-Encoding: Base64",
                    "Content-Disposition: attachment; filename=\"x.jpg\"", "", big, "ab"}));

  // The high byte comes first in a 5 MiB line, so the line must be known as binary from its start
  // and still be counted to its end.
  const std::string binary = "\xc8" + other;
  auto r = copyLinesWithoutTrailingBlanks(put("in.txt", "one  \r\n" + big + "  \r\n" + binary + "\r\n\r\nrest"),
                                          dir.filePath("out.txt"));
  EXPECT_TRUE(r.binary);
  // "one  " with its line end is 7 bytes, the two blanks and the line end behind big are 4, and
  // the line end of the binary line is 2.
  EXPECT_EQ(r.count, static_cast<std::int64_t>(7 + big.size() + 4 + binary.size() + 2));
  EXPECT_EQ(r.lineEnd, 2);
  EXPECT_TRUE(get("out.txt") == "one\r\n" + big + "\r\n");
  ASSERT_TRUE(copyTail(dir.filePath("in.txt"), dir.filePath("tail.txt"), r.count + r.lineEnd));
  EXPECT_EQ(get("tail.txt"), "rest");
}
