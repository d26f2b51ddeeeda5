/*
 * Checks the alphabets, the group decoding, the data line test and the case folding at their
 * edges: padding, bytes of 128 and more, positions past the end, and 20 against 21 characters. Two
 * small wrappers let the cases be written as strings.
 */
#include "decode_tables.h"

#include <gtest/gtest.h>

#include <string>

using namespace brevex;

namespace {

// Keeps just the n bytes that DecodeQuad reports, so the length of the result checks the count
// too.
std::string Quad(const char *group, const DecodeTable &table, size_t avail = 4) {
  unsigned char out[3];
  int n = DecodeQuad(reinterpret_cast<const unsigned char *>(group), avail, out, table);
  return std::string(reinterpret_cast<char *>(out), n);
}

// Takes the length from the string, so a line may hold NUL bytes.
bool DataLine(const std::string &s, const DecodeTable &t) {
  return IsDataLine(reinterpret_cast<const unsigned char *>(s.data()), s.size(), t);
}

} // namespace

TEST(DecodeTables, DecodeQuad) {
  EXPECT_EQ(Quad("QUJD", Base64Table()), "ABC");
  // Both Q are 16: 16 << 2 | 16 >> 4 is 65, 'A'. The first "=" ends the group after one byte.
  EXPECT_EQ(Quad("QQ==", Base64Table()), "A");
  EXPECT_EQ(Quad("QUI=", Base64Table()), "AB");
  EXPECT_EQ(Quad("QUJ\xC4", Base64Table()), "") << "a byte of 128 or more spoils the group";
  EXPECT_EQ(Quad("Q=JD", Base64Table()), "") << "the second character is outside";
  EXPECT_EQ(Quad("QUJD", Base64Table(), 2), "A") << "past the end of the line counts as outside";
  // uuencode of "Cat": 0x43 0x61 0x74
  EXPECT_EQ(Quad("0V%T", UuencodeTable()), "Cat");
  EXPECT_EQ(Quad("````", UuencodeTable()), std::string(3, '\0')) << "backquote is 0 like a blank";
  // xxencode of "Cat"
  EXPECT_EQ(Quad("Eq3o", XxencodeTable()), "Cat");
  EXPECT_EQ(Quad("Eq3\xF0", XxencodeTable()), "");
}

TEST(DecodeTables, Alphabets) {
  EXPECT_EQ(Base64Table().at('='), DecodeTable::kOutside);
  EXPECT_EQ(Base64Table().at('/'), 63);
  EXPECT_EQ(UuencodeTable().at(' '), 0);
  EXPECT_EQ(UuencodeTable().at('_'), 63);
  EXPECT_EQ(UuencodeTable().at('a'), DecodeTable::kOutside);
  EXPECT_EQ(XxencodeTable().at('+'), 0);
  // Two signs, ten digits and 26 capitals come first, 38 in all, and 'h' is seven further.
  EXPECT_EQ(XxencodeTable().at('h'), 45);
  EXPECT_EQ(XxencodeTable().at(0xE9), DecodeTable::kOutside);
}

TEST(DecodeTables, IsDataLine) {
  EXPECT_FALSE(DataLine(std::string(20, 'Q'), Base64Table()));
  EXPECT_TRUE(DataLine(std::string(21, 'Q'), Base64Table()));
  // The padding counts towards the length: 20 + 1 is more than 20.
  EXPECT_TRUE(DataLine(std::string(20, 'Q') + "=", Base64Table())) << "padding ends a body";
  EXPECT_TRUE(DataLine(std::string(22, 'Q') + "==", Base64Table()));
  EXPECT_FALSE(DataLine(std::string(21, 'Q') + "===", Base64Table()));
  EXPECT_FALSE(DataLine(std::string(10, 'Q') + "=" + std::string(10, 'Q'), Base64Table()));
  // Two "=" are taken as padding; the third is outside the alphabet.
  EXPECT_FALSE(DataLine(std::string(21, '='), Base64Table()));
  EXPECT_TRUE(DataLine(std::string(20, 'M') + "=", UuencodeTable())) << "= is inside uuencode";
  EXPECT_FALSE(DataLine(std::string(30, 'Q') + std::string(1, '\0'), Base64Table()));
  EXPECT_TRUE(DataLine("M" + std::string(60, '`'), UuencodeTable()));
  EXPECT_FALSE(DataLine("this line has blanks in it", Base64Table()));
}

TEST(DecodeTables, LowerCaseFoldsOnlyAsciiLetters) {
  // '@' and '[' are the neighbours of 'A' and 'Z'.
  std::string s = "Content-TYPE: \xC4Z@[";
  LowerCaseText(s.data(), s.size());
  EXPECT_EQ(s, "content-type: \xC4z@[");
}
