// A decode writes the same files whatever the process decoded before it: short and damaged lines
// never let bytes of memory into an output.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "decode.h"
#include "group_decode.h"
#include "test_helpers.h"

using namespace brevex_test;

namespace {

using Files = std::map<std::string, std::string>;

// Decodes text by the program's sequence in a folder of its own; the files it wrote.
Files DecodeFresh(const TempFolder &root, const std::string &text) {
  static int round = 0;
  const std::string folder = root / std::to_string(round++);
  std::filesystem::create_directory(folder);
  WriteFile(folder + "/mail.txt", text);
  DecodeSequence(folder + "/mail.txt");
  Files files;
  for (const std::string &name : Entries(folder))
    if (name != "mail.txt") files[name] = ReadFile(folder + "/" + name);
  return files;
}

// A body of two lines in alphabet: 45 bytes, then 12 whose second group lacks its fourth
// character and whose third lacks its third (a character outside the alphabet there). The bytes
// those groups cannot give are zero in want.
std::string DamagedBody(const std::string &alphabet, char outside, std::string &want) {
  want = SomeBytes(57, 9);
  std::string body = UuBody(want, alphabet);
  const size_t second = body.find('\n') + 1;
  body[second + 1 + 4 + 3] = outside;
  body[second + 1 + 8 + 2] = outside;
  want[45 + 5] = want[45 + 7] = want[45 + 8] = '\0';
  return body;
}

std::string ReadSeed(const std::string &name) { return ReadFile(std::string(BREVEX_SEEDS_DIR) + "/" + name); }

} // namespace

TEST(DecodeAgain, ShortAndDamagedLinesWriteTheSameBytesAfterOtherDecodes) {
  struct Case {
    const char *what;
    std::string text;
    Files want; // outputs whose bytes are known
  };
  std::vector<Case> cases;
  {
    // Found by fuzzing: a text line taken for xxencode data, short of its length and with blanks
    // in its groups.
    Case c{"fuzzed text", ReadSeed("decode-state.txt"), {}};
    c.want["t.t`"] = std::string("\xb2\xec\0 a\0\x98", 7) + std::string(59, '\0');
    cases.push_back(c);
  }
  std::string uu, xx, table;
  const std::string uuBody = DamagedBody(UuAlphabet(), 'x', uu), xxBody = DamagedBody(XxAlphabet(), '!', xx);
  const std::string b64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string tableBody = DamagedBody(b64Alphabet, '!', table);
  cases.push_back({"uuencode", "begin 644 u.bin\r\n" + uuBody + "end\r\n", {{"u.bin", uu}}});
  cases.push_back({"xxencode", "begin 644 x.bin\r\n" + xxBody + "end\r\n", {{"x.bin", xx}}});
  cases.push_back({"own table",
                   "table\r\n" + b64Alphabet.substr(0, 32) + "\r\n" + b64Alphabet.substr(32) +
                       "\r\nbegin 644 t.bin\r\n" + tableBody + "end\r\n",
                   {{"t.bin", table}}});
  // A uuencode line that lost its trailing blanks (zeros), as some mailers strip them.
  const std::string zeros = std::string("ab\0\0\0\0cd", 8) + std::string(37, '\0');
  std::string blanks = UuBody(zeros, " " + UuAlphabet().substr(1));
  const size_t lf = blanks.find('\n'), kept = blanks.find_last_not_of(' ', lf - 1) + 1;
  blanks.erase(kept, lf - kept);
  cases.push_back({"uuencode without trailing blanks", "begin 644 z.bin\r\n" + blanks + "end\r\n", {{"z.bin", zeros}}});
  // Base64: a last line without its padding; a damaged line, of which nothing is written.
  const std::string b64 = SomeBytes(120, 4);
  cases.push_back(
      {"Base64",
       "Content-Type: application/octet-stream; name=\"b.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(b64) + "QUJDRA\r\n\r\nname=\"c.bin\"\r\nbase64\r\n\r\n" + Base64Lines(b64) + "QUJD!UJDQUJD\r\n",
       {{"b.bin", b64 + "ABCD"}, {"c.bin", b64}}});

  // Another mail, full of one word, leaves its bytes in every buffer a decode uses.
  std::string words;
  for (int i = 0; i < 100000; ++i) words += "word";
  const std::string other = Uuencoded("w.bin", words) + "\r\nname=\"w64.bin\"\r\nbase64\r\n\r\n" + Base64Lines(words);

  TempFolder root;
  const std::pair<brevex::GroupPath, const char *> paths[] = {{brevex::GroupPath::Best, "best"},
                                                              {brevex::GroupPath::Avx512, "AVX-512"},
                                                              {brevex::GroupPath::Avx2, "AVX2"},
                                                              {brevex::GroupPath::Plain, "plain"}};
  for (const auto &[path, pathName] : paths) {
    if (!brevex::UseGroupPath(path)) continue;
    for (bool inPlace : {true, false}) {
      brevex::UseDecodeInPlace(inPlace);
      const std::string way = std::string(pathName) + (inPlace ? ", in place" : ", line copies");
      for (const Case &c : cases) {
        const Files first = DecodeFresh(root, c.text);
        ASSERT_EQ(DecodeFresh(root, other).size(), 2u);
        const Files again = DecodeFresh(root, c.text);
        EXPECT_EQ(first, again) << c.what << ", " << way;
        for (const auto &[name, bytes] : c.want) {
          ASSERT_TRUE(first.count(name)) << c.what << ": " << name;
          EXPECT_TRUE(Same(first.at(name), bytes)) << c.what << ": " << name << ", " << way;
        }
      }
    }
  }
  brevex::UseGroupPath(brevex::GroupPath::Best);
  brevex::UseDecodeInPlace(true);
}
