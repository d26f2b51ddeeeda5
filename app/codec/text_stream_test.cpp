/*
 * Checks TextReader and LineWriter on files written through TempHome. Small texts are compared
 * with results spelled out by hand. Large generated ones force the reader to refill and grow its
 * buffer, and there the expected lines are collected while the text is built or taken from plain
 * readLine.
 */
#include "codec/text_stream.h"

#include "testsupport/scripted.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Each view is copied into a string at once, since it is only valid until the next read.
std::vector<std::string> items(const QString &path) {
  codec::TextReader in(path);
  std::vector<std::string> out;
  while (auto i = in.readItem()) out.emplace_back(*i);
  return out;
}

std::vector<std::string> lines(const QString &path) {
  codec::TextReader in(path);
  std::vector<std::string> out;
  while (auto l = in.readLine()) out.emplace_back(*l);
  return out;
}

using V = std::vector<std::string>;

} // namespace

TEST(TextReader, ItemsAndLines) {
  TempHome home;
  // The comma in "a," is consumed with its item, so the empty remainder of that line is an item
  // too. An unclosed quote runs to the line end and takes its commas along, and a CR counts as
  // part of the line end only directly before LF.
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
  for (int i = 0; i < 40000; ++i) {
    std::string l(i % 97, char('a' + i % 26));
    expected.push_back(l);
    text += QByteArray::fromStdString(l) + "\r\n";
  }
  // To hold this line the buffer has to double twice, from 1 to 2 to 4 MiB.
  std::string huge(3 << 20, 'h');
  expected.push_back(huge);
  text += QByteArray::fromStdString(huge) + "\n";
  expected.push_back("end");
  text += "end";
  QString path = home.write("big.txt", text);
  EXPECT_EQ(lines(path), expected);
  // The text has no commas or quotes, so every line is exactly one item.
  EXPECT_EQ(items(path).size(), expected.size());
}

TEST(LineWriter, WritesCrLfLinesAndReportsFailure) {
  TempHome home;
  {
    codec::LineWriter out(home.path() + "/out.txt");
    out.writeLine("a");
    out.writeLine("");
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(home.read("out.txt"), QByteArray("a\r\n\r\n"));
  // The folder does not exist, so opening fails; writeLine then does nothing and close reports
  // false.
  codec::LineWriter bad(home.path() + "/missing/out.txt");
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
    x = x * 1103515245u + 12345u;
    QByteArray line((x >> 8) % 24, 'a');
    // The size check keeps index 7 inside the line. The dash set at index 0 below is a decoy that
    // must not match by itself.
    if ((x >> 20) % 5 == 0 && line.size() > 7) line[7] = '-';
    if ((x >> 24) % 7 == 0 && !line.isEmpty()) line[0] = '-';
    text += line + ((x >> 28) % 2 ? "\r\n" : "\n");
    // In "content-" the dash is at index 7, so the first long line must be found and the second,
    // without a dash, passed over.
    if (i == 60000) text += "content-" + QByteArray(3 << 20, 'b') + "\n" + QByteArray(3 << 20, 'c') + "\n";
  }
  text += "Content-Transfer";
  QString path = home.write("t.txt", text);

  V expected;
  for (const std::string &l : lines(path))
    if (l.size() > 7 && l[7] == '-') expected.push_back(l);
  V got;
  codec::TextReader in(path);
  while (auto l = in.readLineWith('-', 7)) got.emplace_back(*l);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}
