/*
 * Feeds short texts to the section recognizer through a real file and checks the kind, name and
 * table it reports and the line it leaves behind. Recognize opens a new reader per call, but the
 * table from CustomDecodeTable is shared between calls, so checks on its contents must come before
 * the next "table" text refills it.
 */
#include "recognizer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_helpers.h"

using namespace brevex;
using brevex_test::TempFolder;
using brevex_test::WriteFile;

namespace {

struct Result {
  int kind;
  std::string name;
  const DecodeTable *table;
  std::string lineLeft;
};

// Runs the recognizer on the first line of text, with the lines after it in the file.
Result Recognize(const std::string &text, SectionState state = {}) {
  TempFolder dir;
  WriteFile(dir / "in", text);
  LineReader in;
  EXPECT_TRUE(in.open(dir / "in"));
  TextLine line;
  EXPECT_TRUE(in.readLine(line));
  char lower[sizeof line.text];
  std::memcpy(lower, line.text, line.length + 1);
  LowerCaseText(lower, line.length);
  int kind = RecognizeSectionHeader(in, lower, line, state);
  // The line is copied after the call, because the recognizer may have read further lines into it
  // or blanked it.
  return {kind, state.name, state.table, std::string(line.text, line.length)};
}

}  // namespace

// Kind 0 can still come with a name, since a "name=" line sets the name without opening a section.
TEST(Recognizer, HeaderLines) {
  const DecodeTable *none = nullptr, *b64 = &Base64Table(), *uu = &UuencodeTable(),
                    *xx = &XxencodeTable();
  // The two x.bin texts differ in their length character. The 60 characters after it stand for 45
  // bytes, which is "h" in xxencode but "M" in uuencode, so each line agrees with just one
  // alphabet.
  struct Case {
    std::string text;
    int kind;
    std::string name;
    const DecodeTable *table;
  } cases[] = {
      {"Content-Type: image/jpeg; name=\"pic.jpg\"", 0, "pic.jpg", none},
      {"Content-Disposition: attachment; filename=C:\\temp\\pic.jpg", 0, "pic.jpg", none},
      {"Content-Disposition: attachment; filename=\"C:\\My Files\\a b.doc\"", 0, "a b.doc", none},
      {"Content-Type: text/plain; name=notes.txt; charset=\"us-ascii\"", 0, "notes.txt", none},
      {"Content-Type: application/zip; NAME=Pack.zip (packed)", 0, "Pack.zip", none},
      {"\tname=", 0, "", none},
      {"name=\"..\\..\\x\"", 0, "x", none},
      {"filename=/etc/x", 0, "x", none},
      {"name=\"..\"", 0, "", none},
      {"begin 644 my file.txt\nM" + std::string(60, 'A'), 1, "my file.txt", uu},
      {"begin 644 ../../x\nM" + std::string(60, 'A'), 1, "x", uu},
      {"begin 644 trailing  \n", 1, "trailing  ", uu},
      {"begin 644 \n", 0, "", none},
      {"begin 644", 0, "", none},
      {"begin 644 ..\n", 0, "", none},
      {"beginning of the text", 0, "", none},
      {"BEGIN 600 Up.bin\n", 1, "Up.bin", uu},
      {"begin 644 x.bin\nh" + std::string(60, '+'), 1, "x.bin", xx},
      {"begin 644 x.bin\nM" + std::string(60, '+'), 1, "x.bin", uu},
      {"begin 644 last", 1, "last", uu},
      {"Content-Transfer-Encoding: BASE64", 2, "", b64},
      {"Content-Transfer-Encoding: base64; name=a.b", 2, "a.b", b64},
      {"(this file must be converted with BinHex 4.0)", 0, "", none},
  };
  for (const Case &c : cases) {
    Result r = Recognize(c.text);
    EXPECT_EQ(r.kind, c.kind) << c.text;
    EXPECT_EQ(r.name, c.name) << c.text;
    EXPECT_EQ(r.table, c.table) << c.text;
  }
}

TEST(Recognizer, BeginLeavesTheNextLineForTheCaller) {
  // "M" announces 45 bytes, so 61 characters, but this line has 5. Neither alphabet agrees, and
  // "M" is 77, just below the range from 78 that would select xxencode.
  Result r = Recognize("begin 644 a\nM0V%T\nend\n");
  EXPECT_EQ(r.lineLeft, "M0V%T");
}

TEST(Recognizer, NameLineKeepsEarlierStateOtherwise) {
  SectionState state;
  state.name = "kept.bin";
  state.table = &Base64Table();
  Result r = Recognize("Just some text", state);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.name, "kept.bin");
  EXPECT_EQ(r.table, &Base64Table());
}

TEST(Recognizer, TableSectionBringsItsAlphabet) {
  const std::string row1 = "`!\"#$%&'()*+,-./0123456789:;<=>?";
  const std::string row2 = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
  // The recognizer reads both rows itself and blanks the line it holds; it does not get as far as
  // the "begin" line.
  Result r = Recognize("table\n" + row1 + "\n" + row2 + "\nbegin 644 a\n");
  EXPECT_EQ(r.kind, 1);
  ASSERT_EQ(r.table, &CustomDecodeTable());
  EXPECT_EQ(r.lineLeft, "") << "the rows are header, not data";
  const DecodeTable &t = CustomDecodeTable();
  EXPECT_EQ(t.at('`'), 0);
  EXPECT_EQ(t.at('?'), 31);
  EXPECT_EQ(t.at('@'), 32);
  EXPECT_EQ(t.at('_'), 63);
  EXPECT_EQ(t.at(' '), DecodeTable::kOutside);

  // A later "begin" keeps the own alphabet, whatever its next line starts with.
  SectionState state;
  state.table = &CustomDecodeTable();
  // With the uuencode table, "h" (104) would fall in the 78 to 127 range that selects xxencode;
  // the custom table returns before that choice.
  EXPECT_EQ(Recognize("begin 644 b\nh....\n", state).table, &CustomDecodeTable());

  // A repeated character keeps its later value; short rows leave the rest outside.
  r = Recognize("table\n" + std::string(31, 'a') + "b\nshort\n");
  // The 31 "a" take places 0 to 30, each overwriting the one before, and "b" takes 31.
  EXPECT_EQ(CustomDecodeTable().at('a'), 30);
  EXPECT_EQ(CustomDecodeTable().at('b'), 31);
  EXPECT_EQ(CustomDecodeTable().at('@'), DecodeTable::kOutside);
  EXPECT_EQ(r.lineLeft, "short");

  // The second row is not read and the table was cleared first, so "@" stays outside although that
  // row holds it.
  r = Recognize("table\nshort\n" + row2 + "\n");
  EXPECT_EQ(r.lineLeft, "short") << "a short first row ends the table";
  EXPECT_EQ(CustomDecodeTable().at('@'), DecodeTable::kOutside);

  // With no row to read, the section is still reported and the values left by earlier texts are
  // wiped.
  r = Recognize("table");
  EXPECT_EQ(r.kind, 1);
  for (int c = 0; c < 128; ++c) EXPECT_EQ(CustomDecodeTable().at(c), DecodeTable::kOutside);
}
