/*
 * Puts text into files of a temporary home, reads it back through TextReader as lines, items or
 * pieces, and compares the result with vectors built beside the text. Small helpers drain a reader
 * into strings, and another joins pieces again while checking the limits on their sizes. The
 * inputs are sized around the 1 MiB block and the 4 MiB a reader holds, as lines that straddle
 * those edges are the hard cases. Skipping reads are checked against plain line reading or a
 * written-out list, and LineWriter by the bytes it leaves in its file.
 */
#include "platform/text_stream.h"

#include "testsupport/mail_fixtures.h"
#include "testsupport/scripted.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

std::vector<std::string> items(const QString &path) {
  platform::TextReader in(path);
  // Each item is copied into a string, because its view ends with the next read.
  std::vector<std::string> out;
  while (auto i = in.readItem()) out.emplace_back(*i);
  return out;
}

std::vector<std::string> lines(const QString &path) {
  platform::TextReader in(path);
  std::vector<std::string> out;
  while (auto l = in.readLine()) out.emplace_back(*l);
  return out;
}

using V = std::vector<std::string>;

} // namespace

TEST(TextReader, ItemsAndLines) {
  TempHome home;
  // Items and lines differ over the same text. In the third case the comma inside the quotes
  // belongs to the item, the blank and comma after the closing quote are passed over, and the
  // blank before z is skipped, while the line keeps them all. In the fifth the comma before the
  // line end opens one more, empty item.
  struct Case {
    QByteArray text;
    V items;
    V lines;
  } cases[] = {
      {"a,b\r\nc\r\n", {"a", "b", "c"}, {"a,b", "c"}},
      {"\r\n\nx", {"", "", "x"}, {"", "", "x"}},
      {"  \"x,y\" , z\n", {"x,y", "z"}, {"  \"x,y\" , z"}},
      {"\"open, never closed\nnext", {"open, never closed", "next"}, {"\"open, never closed", "next"}},
      {"a,\nb", {"a", "", "b"}, {"a,", "b"}},
      {"keep\rcr\r\n", {"keep\rcr"}, {"keep\rcr"}},
      {"\tlead,trail  \n", {"lead", "trail  "}, {"\tlead,trail  "}},
      {"", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QString path = home.write("t.txt", c.text);
    EXPECT_EQ(items(path), c.items);
    EXPECT_EQ(lines(path), c.lines);
  }
}

TEST(TextReader, LinesAcrossBlocksAndLongerThanABlock) {
  TempHome home;
  V expected;
  QByteArray text;
  // The lengths run from 0 to 96, so with CR LF the lines average 50 bytes and make about 2 MB:
  // some line must lie across a block end.
  for (int i = 0; i < 40000; ++i) {
    std::string l(i % 97, char('a' + i % 26));
    expected.push_back(l);
    text += QByteArray::fromStdString(l) + "\r\n";
  }
  // 3 MiB is more than a block but less than the reader holds, so this line must still come whole.
  std::string huge(3 << 20, 'h');
  expected.push_back(huge);
  text += QByteArray::fromStdString(huge) + "\n";
  expected.push_back("end");
  text += "end";
  QString path = home.write("big.txt", text);
  EXPECT_EQ(lines(path), expected);
  // The text has no comma, quote or blank, so each line, empty ones included, is exactly one item.
  EXPECT_EQ(items(path).size(), expected.size());
}

TEST(LineWriter, WritesCrLfLinesAndReportsFailure) {
  TempHome home;
  {
    platform::LineWriter out(home.path() + "/out.txt");
    out.writeLine("a");
    out.writeLine("");
    // The file is read back only after close(), which flushes what is still pending.
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(home.read("out.txt"), QByteArray("a\r\n\r\n"));
  // The folder does not exist, so the file cannot be created; close() has to report that although
  // writeLine() returns nothing.
  platform::LineWriter bad(home.path() + "/missing/out.txt");
  bad.writeLine("a");
  EXPECT_FALSE(bad.close());
}

TEST(TextReader, SkippingToLinesWithACharacterMatchesReadingEveryLine) {
  TempHome home;
  // Lines of every length around the mark's place, some with the dash there, across block ends,
  // with CR LF and LF endings, one line longer than a block and no line end at the very end.
  QByteArray text;
  unsigned x = 7;
  for (int i = 0; i < 120000; ++i) {
    // Unsigned arithmetic wraps, so the sequence, and with it the text, is the same on every run.
    x = x * 1103515245u + 12345u;
    QByteArray line((x >> 8) % 24, 'a');
    if ((x >> 20) % 5 == 0 && line.size() > 7) line[7] = '-';
    // A dash at the start is a decoy: a line that has one there but none at index 7 must be passed
    // over.
    if ((x >> 24) % 7 == 0 && !line.isEmpty()) line[0] = '-';
    text += line + ((x >> 28) % 2 ? "\r\n" : "\n");
    if (i == 60000) text += "content-" + QByteArray(3 << 20, 'b') + "\n" + QByteArray(3 << 20, 'c') + "\n";
  }
  // The dash of this word is at index 7 too, so the last line has to be found without a line end.
  text += "Content-Transfer";
  QString path = home.write("t.txt", text);

  V expected;
  for (const std::string &l : lines(path))
    if (l.size() > 7 && l[7] == '-') expected.push_back(l);
  V got;
  platform::TextReader in(path);
  while (auto l = in.readLineWith('-', 7)) got.emplace_back(*l);
  EXPECT_EQ(got.size(), expected.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print lines of several MiB.
  EXPECT_TRUE(got == expected);
}

namespace {

constexpr size_t MiB = 1 << 20;

std::string run(size_t n, int salt) { return letterRun(qsizetype(n), salt).toStdString(); }

// Every line or item rebuilt from its pieces; fails on a piece too long to hold or a last piece
// too short for the rules about line ends.
V fromPieces(const QString &path, bool items) {
  platform::TextReader in(path);
  V out;
  std::string cur;
  // True while the last piece read left its line or item unfinished. The Tail minimum applies only
  // then: a short line that comes in one piece may have any length.
  bool split = false;
  while (auto p = items ? in.readItemPiece() : in.readLinePiece()) {
    EXPECT_LE(p->text.size(), 4 * MiB);
    if (p->last && split) {
      EXPECT_GE(p->text.size(), platform::TextReader::Tail);
    }
    cur.append(p->text);
    split = !p->last;
    if (p->last) {
      EXPECT_EQ(in.length(), cur.size());
      out.push_back(std::move(cur));
      // A moved-from string has no specified content, so it is emptied before the next line is
      // gathered.
      cur.clear();
    }
  }
  // The file must not end in the middle of a line or item.
  EXPECT_FALSE(split);
  return out;
}

} // namespace

TEST(TextReader, LinesAndItemsLongerThanItHoldsGoByInPiecesOrAsTheirEnds) {
  TempHome home;
  // a needs more than two full holds, b a little more than one, and c leaves room for exactly CR
  // LF in the 4 MiB.
  const std::string a = run(9 * MiB + 5, 1), b = run(5 * MiB, 2), c = run(4 * MiB - 2, 3);
  struct Case {
    const char *what;
    std::string text;
    V lines, items;
  } cases[] = {
      {"one line, no line end", a, {a}, {a}},
      {"items in a long line",
       "x," + a + ",\"" + b + "\" , z\r\n" + b + "  \r\nend",
       {"x," + a + ",\"" + b + "\" , z", b + "  ", "end"},
       {"x", a, b, "z", b + "  ", "end"}},
      {"blanks and an open quote",
       std::string(6 * MiB, ' ') + "\"" + b + "\r\n\r\n",
       {std::string(6 * MiB, ' ') + "\"" + b, ""},
       {b, ""}},
      // 4 MiB held from each line's start: its CR LF just inside, its CR or both just outside
      {"line ends where the held part ends",
       c + "\r\n" + c + "a\r\n" + c + "ab\r\n" + c + "\r\r\n" + c + "\n",
       {c, c + "a", c + "ab", c + "\r", c},
       {c, c + "a", c + "ab", c + "\r", c}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    const QString path = home.write("long.txt", QByteArray::fromStdString(k.text));
    EXPECT_TRUE(fromPieces(path, false) == k.lines);
    EXPECT_TRUE(fromPieces(path, true) == k.items);
    // Read whole: short ones as they are, long ones as their first bytes and their end.
    for (bool asItems : {false, true}) {
      const V &expected = asItems ? k.items : k.lines;
      platform::TextReader in(path);
      size_t i = 0;
      while (auto v = asItems ? in.readItem() : in.readLine()) {
        // Stops the test before expected is indexed past its end.
        ASSERT_LT(i, expected.size());
        const std::string &e = expected[i++];
        EXPECT_EQ(in.length(), e.size());
        // Within 20 bytes of the limit the test leaves open whether a line comes whole or
        // shortened; the checks below hold for both.
        if (e.size() <= 4 * MiB - 20) {
          EXPECT_TRUE(*v == e);
          continue;
        }
        EXPECT_LE(v->size(), 4 * MiB);
        EXPECT_TRUE(v->substr(0, 1000) == std::string_view(e).substr(0, 1000));
        EXPECT_TRUE(v->substr(v->size() - 16) == std::string_view(e).substr(e.size() - 16));
      }
      EXPECT_EQ(i, expected.size());
    }
  }
}

TEST(TextReader, SkippingToALineWithACharacterPassesOverLongLines) {
  TempHome home;
  const std::string a = run(9 * MiB, 4);
  const QString path =
      home.write("t.txt", QByteArray::fromStdString(a + "\n" + "content-x\n" + a + "\n" + "abcdefg-" + a));
  platform::TextReader in(path);
  V got;
  while (auto l = in.readLineWith('-', 7)) got.emplace_back(l->substr(0, 9));
  EXPECT_EQ(got, (V{"content-x", "abcdefg-" + a.substr(0, 1)}));
  // The read that found the end of the file leaves length() at the last line handed out: 9 MiB and
  // the 8 characters before it.
  EXPECT_EQ(in.length(), a.size() + 8);
}
