/*
 * Checks LineReader against small and large files written to a temporary folder: how lines are cut
 * and their ends removed, reading across refills, the reuse flag, and byte and line reads mixed.
 * ReadAll runs a file through either readLine or viewLine, so that the copying and the viewing
 * path must give the same expected pieces.
 */
#include "line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_helpers.h"

using brevex::LineReader;
using brevex::TextLine;
using brevex_test::TempFolder;
using brevex_test::WriteFile;

namespace {

struct Piece {
  std::string text;
  bool ended;
};

// The pieces as readLine copies them, or as viewLine shows them in the buffer.
std::vector<Piece> ReadAll(const std::string &path, bool view = false) {
  LineReader in;
  std::vector<Piece> pieces;
  if (!in.open(path)) return pieces;
  TextLine line;
  brevex::LineView shown;
  // Each view is copied into a string before the next read, which may move the buffer's bytes
  // under it.
  while (view ? in.viewLine(shown) : in.readLine(line)) {
    if (view) pieces.push_back({std::string(reinterpret_cast<const char *>(shown.text), shown.length), shown.ended});
    else pieces.push_back({std::string(line.text, line.length), line.ended});
  }
  return pieces;
}

} // namespace

TEST(LineReader, LineEndsAndPieces) {
  // An LF as byte 512 lies outside the first piece, so 511 letters and an LF give an unended piece
  // and then an empty, ended one.
  const std::string a511(511, 'a'), b600(600, 'b');
  struct Case {
    const char *what;
    std::string file;
    std::vector<Piece> want;
  } cases[] = {
      {"LF and CR LF", "one\ntwo\r\nthree", {{"one", true}, {"two", true}, {"three", true}}},
      {"one CR only after the LF", "x\r\r\n", {{"x\r", true}}},
      {"CR inside stays", "a\rb\n", {{"a\rb", true}}},
      {"CR at the end without LF", "abc\r", {{"abc", true}}},
      {"empty lines", "\n\r\n", {{"", true}, {"", true}}},
      {"a long line in 511-byte pieces", b600 + "\n", {{std::string(511, 'b'), false}, {std::string(89, 'b'), true}}},
      {"511 characters, then the LF alone", a511 + "\nz", {{a511, false}, {"", true}, {"z", true}}},
      {"NUL bytes stay in the line", std::string("a\0b\n", 4), {{std::string("a\0b", 3), true}}},
      {"empty file", "", {}},
  };
  TempFolder dir;
  for (const Case &c : cases) {
    WriteFile(dir / "f", c.file);
    for (bool view : {false, true}) {
      auto got = ReadAll(dir / "f", view);
      // Stops the test before the loop below can index past the end of want.
      ASSERT_EQ(got.size(), c.want.size()) << c.what;
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, c.want[i].text) << c.what << " piece " << i << (view ? " viewed" : "");
        EXPECT_EQ(got[i].ended, c.want[i].ended) << c.what << " piece " << i << (view ? " viewed" : "");
      }
    }
  }
}

TEST(LineReader, ManyLinesAcrossBufferRefills) {
  TempFolder dir;
  std::string text;
  // The text comes to about 455 KB, over three buffers of 128 KB, so the reader must carry unread
  // bytes over from one refill to the next.
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  WriteFile(dir / "big", text);
  for (bool view : {false, true}) {
    auto got = ReadAll(dir / "big", view);
    ASSERT_EQ(got.size(), 40000u);
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(got[i].text, "line " + std::to_string(i)) << view;
  }
}

TEST(LineReader, ReuseHandsTheLineBackOnce) {
  TempFolder dir;
  WriteFile(dir / "f", "1\n2\n");
  LineReader in;
  ASSERT_TRUE(in.open(dir / "f"));
  TextLine line;
  // A set flag asks for a new line; clearing it makes the next call keep what line already holds.
  bool reuse = true;
  ASSERT_TRUE(in.readLine(line, &reuse));
  EXPECT_STREQ(line.text, "1");
  reuse = false;
  ASSERT_TRUE(in.readLine(line, &reuse));
  EXPECT_STREQ(line.text, "1");
  EXPECT_TRUE(reuse);
  ASSERT_TRUE(in.readLine(line, &reuse));
  EXPECT_STREQ(line.text, "2");
  EXPECT_FALSE(in.readLine(line, &reuse));
  EXPECT_STREQ(line.text, "2") << "the end of the file leaves the buffer as it was";
}

TEST(LineReader, BytesAndLinesShareThePosition) {
  TempFolder dir;
  WriteFile(dir / "f", "ab\ncd\n");
  LineReader in;
  ASSERT_TRUE(in.open(dir / "f"));
  EXPECT_EQ(in.getByte(), 'a');
  EXPECT_EQ(in.getByte(), 'b');
  // Moves the shared position back to b, so the line read next starts there.
  in.ungetByte();
  TextLine line;
  ASSERT_TRUE(in.readLine(line));
  EXPECT_STREQ(line.text, "b");
  EXPECT_EQ(in.getByte(), 'c');
  ASSERT_TRUE(in.readLine(line));
  EXPECT_STREQ(line.text, "d");
  EXPECT_EQ(in.getByte(), -1);
}

TEST(LineReader, FoldersAndMissingFilesDoNotOpen) {
  TempFolder dir;
  LineReader in;
  // The system call can open a folder read-only; the check of the file type is what refuses it.
  EXPECT_FALSE(in.open(dir.path()));
  EXPECT_FALSE(in.open(dir / "missing"));
  TextLine line;
  EXPECT_FALSE(in.readLine(line));
  EXPECT_EQ(in.getByte(), -1);
}
