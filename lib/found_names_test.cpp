/*
 * Exercises the scan that lists the file names announced in a mail text. GetNumFilesToDecode makes
 * a scan and gives the count, and GetEncodedFile then copies names out by index; Found joins the
 * two into one vector that the tests compare with the wanted names. A new scan replaces the
 * earlier list, so names must be read before the next one. The last two tests also change
 * process-wide scan settings and put the defaults back at their end.
 */
#include "found_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "brevex32.h"
#include "line_reader.h"
#include "recognizer.h"
#include "test_helpers.h"

using brevex_test::TempFolder;
using brevex_test::WriteFile;

namespace {

// GetEncodedFile is given no buffer size, so each name used here, with its folder and closing
// zero, must stay within the 256 bytes.
std::vector<std::string> Found(const std::string &path) {
  int n = GetNumFilesToDecode(path.c_str());
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    char buffer[256];
    EXPECT_EQ(GetEncodedFile(buffer, i), 1);
    names.push_back(buffer);
  }
  return names;
}

std::string Lines(int count, const std::string &text = "plain text") {
  std::string s;
  for (int i = 0; i < count; ++i) s += text + "\r\n";
  return s;
}

// A uuencoded empty file.
std::string Uu(const std::string &name) { return "begin 644 " + name + "\r\n`\r\nend\r\n"; }

const std::string kB64Line = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5";

} // namespace

TEST(GetNumFilesToDecode, NamesFromHeaders) {
  TempFolder dir;
  const std::string d = dir.path() + "/";
  struct Case {
    const char *what;
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"Content-Type and Content-Disposition name one file",
       "Content-Type: image/jpeg; name=\"photo.jpg\"\r\nContent-Transfer-Encoding: base64\r\n"
       "Content-Disposition: attachment; filename=\"PHOTO.JPG\"\r\n\r\n" +
           kB64Line + "\r\n",
       {d + "photo.jpg"}},
      {"only a repeat of the last name is dropped", Uu("a") + Uu("b") + Uu("a"), {d + "a", d + "b", d + "a"}},
      {"a header name is listed without data after it", "name=lonely.txt\r\n", {d + "lonely.txt"}},
      {"a header on line 550 is past the scan", Lines(549) + "begin 644 late.bin\r\n", {}},
      {"once a name is found the scan goes to the end",
       Lines(9) + "begin 644 one\r\n" + Lines(890) + "begin 644 two\r\n",
       {d + "one", d + "two"}},
      {"a Base64 body without a name",
       "Content-Transfer-Encoding: base64\r\n\r\n" + kB64Line + "\r\n",
       {d + "NONAME.DAT"}},
      {"a nameless body after a named one adds nothing",
       "begin 644 first.bin\r\n`\r\nend\r\nContent-Transfer-Encoding: base64\r\n\r\n" + kB64Line + "\r\n",
       {d + "first.bin"}},
      {"names never leave the folder",
       Uu("../../x") + "name=\"..\\..\\y\"\r\nfilename=/etc/z\r\n",
       {d + "x", d + "y", d + "z"}},
      {"table rows are not a nameless body",
       "table\r\n`!\"#$%&'()*+,-./0123456789:;<=>?\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\r\n"
       "begin 644 t.bin\r\n",
       {d + "t.bin"}},
      {"no headers at all", Lines(20), {}},
      {"empty file", "", {}},
      {"binary bytes",
       std::string("\0\xFF\x80name=\0\n\r\x01\x02"
                   "begin 6",
                   20),
       {}},
  };
  for (const Case &c : cases) {
    WriteFile(dir / "mail.txt", c.text);
    EXPECT_EQ(Found(dir / "mail.txt"), c.names) << c.what;
  }
}

TEST(GetNumFilesToDecode, PathWithoutFolderGivesNamesWithoutFolder) {
  TempFolder dir;
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  WriteFile("mail.txt", "begin 644 a.txt\r\n");
  // A failed EXPECT goes on to the next line, so the process leaves the temporary folder even when
  // the name is wrong.
  EXPECT_EQ(Found("mail.txt"), std::vector<std::string>{"a.txt"});
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(GetNumFilesToDecode, UnreadableInputsGiveNothing) {
  TempFolder dir;
  WriteFile(dir / "mail.txt", "begin 644 a.txt\r\n");
  // Leaves one name in the list, so the missing path below also shows that a failed scan empties
  // it.
  ASSERT_EQ(GetNumFilesToDecode((dir / "mail.txt").c_str()), 1);
  for (const std::string &path : {dir / "missing.txt", dir.path(), std::string()}) {
    EXPECT_EQ(GetNumFilesToDecode(path.c_str()), 0) << path;
    char buffer[256] = "unchanged";
    EXPECT_EQ(GetEncodedFile(buffer, 0), 0);
    EXPECT_STREQ(buffer, "unchanged");
  }
  EXPECT_EQ(GetNumFilesToDecode(nullptr), 0);
}

TEST(GetEncodedFile, CopiesExactlyTheNameOrNothing) {
  TempFolder dir;
  const std::string longName(300, 'L');
  WriteFile(dir / "mail.txt", Uu("photo.jpg") + Uu(longName));
  ASSERT_EQ(GetNumFilesToDecode((dir / "mail.txt").c_str()), 2);

  char buffer[300];
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(GetEncodedFile(buffer, 0), 1);
  const std::string want = dir / "photo.jpg";
  // Compares the name, its closing zero and one byte more: the z shows that the copy ends there.
  EXPECT_EQ(std::string(buffer, want.size() + 2), want + '\0' + 'z');

  // Index 1 is the name of 300 letters, too long for 300 bytes once the folder and closing zero
  // are added; 2 is one past the last name and -1 is below the first.
  for (int index : {1, 2, -1}) {
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetEncodedFile(buffer, index), 0) << index;
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'z')) << index;
  }
}

TEST(GetEncodedFile, AnyOrderOfIndexesGivesTheRightNames) {
  // Names read in turn, again from the start, and out of order; a new scan starts afresh.
  TempFolder dir;
  std::string mail;
  for (int i = 0; i < 3000; ++i) mail += "name=n" + std::to_string(i) + ".txt\r\n";
  WriteFile(dir / "mail.txt", mail);
  ASSERT_EQ(GetNumFilesToDecode((dir / "mail.txt").c_str()), 3000);
  char buffer[256];
  // Goes forward, jumps to the end, steps back and returns to the start, so a reader that
  // remembers its last place must notice each move.
  for (int index : {0, 1, 2, 2999, 5, 4, 1500, 1501, 0}) {
    ASSERT_EQ(GetEncodedFile(buffer, index), 1);
    EXPECT_EQ(std::string(buffer), dir / ("n" + std::to_string(index) + ".txt")) << index;
  }
  WriteFile(dir / "other.txt", Uu("a.bin") + Uu("b.bin"));
  ASSERT_EQ(GetNumFilesToDecode((dir / "other.txt").c_str()), 2);
  ASSERT_EQ(GetEncodedFile(buffer, 1), 1);
  EXPECT_EQ(std::string(buffer), dir / "b.bin");
}

// After the first name the scan passes over data lines where they stand; the headers after them,
// at any place in the read buffer, after long lines and lines of any ending, are still found.
TEST(GetNumFilesToDecode, HeadersAfterLongRunsOfDataAnywhereInTheBuffer) {
  TempFolder dir;
  const std::string data = "M" + std::string(60, 'A') + "\r\n";
  const std::string longLine = std::string(1500, 'x') + "begin 644 inside.txt\n";
  for (size_t shift : {0, 1, 7, 60, 61, 62, 63}) {
    // The shift moves the second header about the 128 KiB mark. With 60 the opening takes 90
    // bytes, 2079 data lines bring the text to 131067, and the CRLF puts the header at 131069,
    // three bytes before the mark, so it straddles it; with 0 it starts exactly on it, at 131072.
    std::string text = Uu("first.txt") + std::string(shift, 'y') + "\n";
    while (text.size() < 128 * 1024 - 30) text += data;
    text += std::string(text.size() % 3, 'z') + "\r\n";
    text += "begin 644 second.txt\r\n"; // about the buffer's end
    // The begin in the long line follows 1500 other characters instead of starting the line, so
    // inside.txt is not among the wanted names.
    text += Lines(3000, data.substr(0, 61)) + longLine + "\r" + Lines(2, "plain") + "\n";
    text += "Content-Type: text/plain; name=\"third.txt\"\n" + Lines(1000, kB64Line);
    text += std::string(600, 'q') + "name=cut.txt\r\n"; // a header's words past the first piece
    text += "(This file must be converted with BinHex 4.0)\r\n";
    WriteFile(dir / "mail.txt", text);
    const std::string f = dir / "";
    // The same text goes through each way the CPU allows, and the wanted list does not change.
    for (int way = 0; way < 3; ++way) {
      brevex::UseNameScanSkip(way != 0);
      // The skip on either kind of block (when the CPU has the wide ones).
      if (way == 2 && !brevex::UseNameScanBlocks(brevex::ScanBlocks::Avx512)) continue;
      if (way == 1) brevex::UseNameScanBlocks(brevex::ScanBlocks::Sse2);
      EXPECT_EQ(Found(dir / "mail.txt"),
                (std::vector<std::string>{f + "first.txt", f + "second.txt", f + "third.txt", f + "cut.txt"}))
          << shift
          << (way == 0   ? " plain"
              : way == 1 ? " skipping, SSE2 blocks"
                         : " skipping, AVX-512 blocks");
    }
  }
  // Both settings outlive the test, so the defaults are restored for whatever runs next.
  brevex::UseNameScanSkip(true);
  brevex::UseNameScanBlocks(brevex::ScanBlocks::Best);
}

// The skip's pass over a buffer stops before every line that may be a header line, is longer than
// a piece or is not whole, on every block path the CPU has, and passes over plain data.
TEST(GetNumFilesToDecode, PassableLinesAreNeverHeadersOrLongLines) {
  // The first two are plain data and double as the filler below; the others are header starts,
  // marks in the right and the wrong order, and lines of lengths that test the piece limit.
  const std::vector<std::string> pieces = {"M" + std::string(60, 'A'),
                                           "QUJD" + std::string(72, 'x'),
                                           "",
                                           "begin 644 a",
                                           "Table",
                                           "(This",
                                           "xe=y",
                                           "xE=",
                                           "xe*0*=y",
                                           "E*",
                                           "=e",
                                           "ab64",
                                           "6",
                                           "4",
                                           "t",
                                           "B",
                                           std::string(510, 'w'),
                                           std::string(511, 'w'),
                                           std::string(700, 'w'),
                                           "x\r",
                                           "\r",
                                           std::string("\x80\xff", 2)};
  unsigned seed = 7;
  // Unsigned arithmetic wraps, so the numbers are the same on each run and a failing round can be
  // repeated. The shift drops the low bits, which repeat in short cycles.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::vector<brevex::ScanBlocks> paths = {brevex::ScanBlocks::Sse2};
  if (brevex::UseNameScanBlocks(brevex::ScanBlocks::Avx512)) paths.push_back(brevex::ScanBlocks::Avx512);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const size_t size = 600 + next() % 3000;
    // Mostly data, so that runs of passable lines reach far.
    while (text.size() < size) {
      // Picks of 22 and up are past the list and take a data piece: 30 gives the first, 31 the
      // second.
      const unsigned pick = next() % 40;
      text += pick < pieces.size() ? pieces[pick] : pieces[pick % 2];
      // About one time in fifty the line end is left out, so the next piece joins the same line: a
      // 6 and then a 4 become 64.
      if (next() % 50 != 0) text += next() % 2 ? "\r\n" : "\n";
    }
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    std::vector<size_t> got;
    for (brevex::ScanBlocks path : paths) {
      ASSERT_TRUE(brevex::UseNameScanBlocks(path));
      got.push_back(brevex::PassableLines(p, text.size()));
    }
    for (size_t g : got) ASSERT_EQ(g, got[0]) << "round " << round;
    size_t start = 0;
    // Walks the passed lines one by one. When no line feed is found, find gives npos, the largest
    // size_t, which fails the first check just as a line reaching past the result does. The length
    // is checked with the CR still counted, the header test gets the line without it.
    while (start < got[0]) {
      const size_t lf = text.find('\n', start);
      ASSERT_LT(lf, got[0]) << "round " << round << ": a line not whole before " << got[0];
      size_t n = lf - start;
      ASSERT_LT(n, brevex::TextLine::kMaxPiece) << "round " << round << ": a long line at " << start;
      if (n > 0 && text[start + n - 1] == '\r') --n;
      ASSERT_FALSE(brevex::MayBeSectionHeader(p + start, n)) << "round " << round << ": " << text.substr(start, n);
      start = lf + 1;
    }
  }
  // The walk above would accept a result of 0, so progress is asked for here: of 2000 lines of 63
  // bytes, 126000 in all, more than 125400 must be passed.
  const std::string data = Lines(2000, "M" + std::string(60, 'A'));
  for (brevex::ScanBlocks path : paths) {
    ASSERT_TRUE(brevex::UseNameScanBlocks(path));
    EXPECT_GT(brevex::PassableLines(reinterpret_cast<const unsigned char *>(data.data()), data.size()),
              data.size() - 600);
  }
  brevex::UseNameScanBlocks(brevex::ScanBlocks::Best);
}
