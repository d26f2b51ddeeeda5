#include "recognizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

} // namespace

TEST(Recognizer, HeaderLines) {
  const DecodeTable *none = nullptr, *b64 = &Base64Table(), *uu = &UuencodeTable(), *xx = &XxencodeTable();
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

// Names as mail programs write them today: parameter values with a charset and %XX escapes, whole
// or in numbered pieces over folded lines, encoded words, and quoted strings with backslash pairs.
TEST(Recognizer, EncodedNames) {
  struct Case {
    std::string text; // the header field; its first line goes to the recognizer
    std::string name;
  } cases[] = {
      {"Content-Disposition: attachment; filename*=utf-8''quarterly%20report.pdf", "quarterly report.pdf"},
      {" filename*=utf-8''R%C3%A9sum%C3%A9%20%E2%80%93%20Jos%C3%A9.pdf", "Résumé – José.pdf"},
      {" filename*0*=us-ascii''Project_Alpha_Final_Report_Q3_2024_with_appendices_and;\n"
       " filename*1*=_figures_v12_approved.docx\nMIME-Version: 1.0",
       "Project_Alpha_Final_Report_Q3_2024_with_appendices_and_figures_v12_approved.docx"},
      // Pieces in any order, with and without "*", one of them quoted; folded with a TAB.
      {"Content-Type: application/pdf;\tname*1=\"b c\"; name*2*=%2Epdf;\n\tname*0*=ISO-8859-1'fr'%E9t%E9_",
       "été_b c.pdf"},
      {"Content-Type: application/pdf; name*0*=ISO-8859-1'fr'%E9t%E9_;\n\tname*1=\"b c\"; name*2*=%2Epdf",
       "été_b c.pdf"},
      {"Content-Disposition: attachment; filename*=iso-8859-15''%A4uro%BD.txt", "€uroœ.txt"},
      {"Content-Disposition: attachment; filename*=windows-1252''%93quoted%94%96dash.txt", "“quoted”–dash.txt"},
      {"Content-Disposition: attachment; filename*=UTF-8'en'%C3%BC.txt", "ü.txt"},
      // Another charset keeps bytes that are UTF-8, else the plain form holds.
      {"Content-Disposition: attachment; filename*=us-ascii''plain%20name.txt", "plain name.txt"},
      {"Content-Disposition: attachment; filename*=koi8-r''%C1%C2.txt; filename=\"fallback.txt\"", "fallback.txt"},
      {"Content-Disposition: attachment; filename*=utf-8''%FF.txt", ""},
      {"Content-Disposition: attachment; filename*=utf-8''%C0%AF.txt; filename=b.txt", "b.txt"}, // overlong "/"
      {"Content-Disposition: attachment; filename*=utf-8''%ED%A0%80.txt", ""},                   // a surrogate
      {"Content-Disposition: attachment; filename*=windows-1252''%81.txt", ""},                  // no character
      {"Content-Disposition: attachment; filename*=utf-8''%F0%9F%93%8E.txt", "\xF0\x9F\x93\x8E.txt"},
      // The starred form wins over the plain one, before or after it, on the same line or not.
      {"Content-Disposition: attachment; filename=\"Resume.pdf\"; filename*=utf-8''R%C3%A9sum%C3%A9.pdf", "Résumé.pdf"},
      {"Content-Disposition: attachment; filename=\"Resume.pdf\";\n\tfilename*=utf-8''R%C3%A9sum%C3%A9.pdf",
       "Résumé.pdf"},
      // Encoded words, B and Q, quoted or not; adjacent words join without the blanks between.
      {"Content-Disposition: attachment; filename=\"=?utf-8?b?w5xiZXJzaWNodCBQcsO8ZnVuZy54bHN4?=\"",
       "Übersicht Prüfung.xlsx"},
      {"Content-Type: application/vnd.ms-excel; name==?UTF-8?B?w5xiZXJzaWNodCBQcsO8ZnVuZy54bHN4?=",
       "Übersicht Prüfung.xlsx"},
      {"Content-Disposition: attachment; filename=\"=?utf-8?q?Project=5FAlpha=5FFinal?=\n"
       " =?utf-8?q?=5FReport=2Edocx?=\"",
       "Project_Alpha_Final_Report.docx"},
      {"Content-Type: text/plain; name=\"=?iso-8859-1?q?caf=E9?= =?utf-8?q?_cr=C3=A8me.txt?=\"", "café crème.txt"},
      {"Content-Type: text/plain; name=\"=?utf-8?b?w7w=?= and =?utf-8?q?=C3=BC?=.txt\"", "ü and ü.txt"},
      // A multi-byte character split over two words of one charset.
      {"Content-Type: text/plain; name=\"=?utf-8?q?=C3?= =?utf-8?q?=BC.txt?=\"", "ü.txt"},
      // Quoted pairs; a backslash before anything else stays (a Windows path written as it is).
      {"Content-Disposition: attachment; filename=\"say \\\"hi\\\".txt\"", "say \"hi\".txt"},
      {"Content-Disposition: attachment; filename=\"C:\\\\temp\\\\pic.jpg\"", "pic.jpg"},
      {"Content-Disposition: attachment; filename=\"C:\\My Files\\a b.doc\"", "a b.doc"},
      // A quoted value folded over two lines.
      {"Content-Disposition: attachment; filename=\"a long\n name.txt\"", "a long name.txt"},
      // Decoded names keep the plain-name rules: no folder, no "..", cut at a control character.
      {"Content-Disposition: attachment; filename*=utf-8''..%2F..%2Fetc%2Fpasswd", "passwd"},
      {"Content-Disposition: attachment; filename*=utf-8''..%5C..%5Cboot.ini", "boot.ini"},
      {"Content-Disposition: attachment; filename*=utf-8''..", ""},
      {"Content-Disposition: attachment; filename=\"=?utf-8?q?a=2F=2E=2E?=\"", ""},
      {"Content-Disposition: attachment; filename*=utf-8''ok.txt%0A.exe", "ok.txt"},
      {"Content-Disposition: attachment; filename=\"=?utf-8?b?YQBi?=\"", "a"},
      {"Content-Disposition: attachment; filename*=utf-8''a%3Bb.txt", "a_b.txt"},
      // Names right today stay as they are.
      {"Content-Type: image/jpeg; name=\"pic.jpg\"", "pic.jpg"},
      {"Content-Type: text/plain; name=notes.txt; charset=\"us-ascii\"", "notes.txt"},
      {"Content-Type: text/plain; name=\"a=?b.txt\"", "a=?b.txt"},
      {"Content-Type: text/plain; name=\"=?x?q?\"", "=?x?q?"},
      {"Content-Type: text/plain; name*x=y; name=z.txt", "z.txt"},
  };
  for (const Case &c : cases) EXPECT_EQ(Recognize(c.text).name, c.name) << c.text;

  // The continuation lines that a name was read from give no name of their own.
  TempFolder dir;
  WriteFile(dir / "in", "Content-Disposition: attachment;\n filename*0*=utf-8''first%20;\n filename*1*=second.txt\n"
                        "Content-Type: x; name=\"next.txt\"\n");
  LineReader in;
  ASSERT_TRUE(in.open(dir / "in"));
  SectionState state;
  std::vector<std::string> names;
  TextLine line;
  while (in.readLine(line)) {
    char lower[sizeof line.text];
    std::memcpy(lower, line.text, line.length + 1);
    LowerCaseText(lower, line.length);
    RecognizeSectionHeader(in, lower, line, state);
    if (state.named) names.push_back(state.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"first second.txt", "next.txt"}));
}
