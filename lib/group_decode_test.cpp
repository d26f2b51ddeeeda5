/*
 * Holds the AVX2 and AVX-512 group decoders to the results of the plain one, on random text for
 * the Base64, uuencode and xxencode tables. Each round forces the plain path to get the wanted
 * count and bytes, then forces the others in turn, passing over a path the CPU lacks. Output is
 * filled with 0xA5 beforehand so that stray writes show. The forced path is process-wide, so each
 * test ends by choosing Best again.
 */
#include "group_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace brevex;

namespace {

// The characters of a table's alphabet.
std::string Alphabet(const DecodeTable &table) {
  std::string a;
  for (int c = 0; c < 128; ++c)
    if (table.value[c] < 64) a.push_back(static_cast<char>(c));
  return a;
}

} // namespace

TEST(DecodeGroups, EveryPathGivesWhatThePlainPathGives) {
  const DecodeTable *tables[] = {&Base64Table(), &UuencodeTable(), &XxencodeTable()};
  const std::pair<GroupPath, const char *> paths[] = {{GroupPath::Avx2, "AVX2"}, {GroupPath::Avx512, "AVX-512"}};
  std::mt19937 rng(11);
  for (const DecodeTable *table : tables) {
    const std::string alphabet = Alphabet(*table);
    for (int round = 0; round < 3000; ++round) {
      // From 0 to 69 groups: empty input, counts too small for the vector paths, part blocks, and
      // up to four full blocks of sixteen.
      const size_t groups = rng() % 70;
      // The eight extra characters are from the alphabet too, so they would not stop a decoder
      // that ran past its count.
      std::string text(4 * groups + 8, '\0');
      for (char &c : text) c = alphabet[rng() % alphabet.size()];
      // Now and then a character outside: of 128 or more, or one the table does not hold.
      if (groups > 0 && round % 3 != 0) {
        // What is outside depends on the table, as . and * are ordinary uuencode characters, so
        // the wanted count comes from the plain path and not from the place changed.
        const char outside[] = {'\x80', '\xff', '\n', '\0', '~', '.', '*'};
        text[rng() % (4 * groups)] = outside[rng() % sizeof outside];
      }
      const auto *p = reinterpret_cast<const unsigned char *>(text.data());
      std::vector<unsigned char> want(3 * groups + 64, 0xA5);
      ASSERT_TRUE(UseGroupPath(GroupPath::Plain));
      const size_t wantGroups = DecodeGroups(p, groups, want.data(), *table);
      for (const auto &[path, name] : paths) {
        if (!UseGroupPath(path)) continue;
        SCOPED_TRACE(name);
        std::vector<unsigned char> got(want.size(), 0xA5);
        EXPECT_EQ(DecodeGroups(p, groups, got.data(), *table), wantGroups) << round;
        EXPECT_EQ(got, want) << round; // nothing written past the groups decoded
      }
    }
  }
  UseGroupPath(GroupPath::Best);
}

TEST(DecodeGroups, LinesOfGroupsGiveWhatThePlainPathGives) {
  const DecodeTable *tables[] = {&Base64Table(), &UuencodeTable(), &XxencodeTable()};
  std::mt19937 rng(12);
  for (const DecodeTable *table : tables) {
    const std::string alphabet = Alphabet(*table);
    for (int round = 0; round < 1500; ++round) {
      // The stride leaves one to three line feeds after each line's groups.
      const size_t groups = 1 + rng() % 40, stride = 4 * groups + 1 + rng() % 3, lines = rng() % 12;
      std::string text(stride * lines + 64, '\n');
      for (size_t k = 0; k < lines; ++k)
        for (size_t i = 0; i < 4 * groups; ++i) text[k * stride + i] = alphabet[rng() % alphabet.size()];
      // Now and then a character outside in one of the lines.
      if (lines > 0 && round % 2 == 0) text[rng() % lines * stride + rng() % (4 * groups)] = '\x80';
      const auto *p = reinterpret_cast<const unsigned char *>(text.data());
      std::vector<unsigned char> want(3 * groups * lines + 64, 0xA5);
      ASSERT_TRUE(UseGroupPath(GroupPath::Plain));
      const size_t wantLines = DecodeGroupLines(p, stride, lines, groups, want.data(), *table);
      for (GroupPath path : {GroupPath::Avx2, GroupPath::Avx512}) {
        if (!UseGroupPath(path)) continue;
        std::vector<unsigned char> got(want.size(), 0xA5);
        ASSERT_EQ(DecodeGroupLines(p, stride, lines, groups, got.data(), *table), wantLines) << round;
        // Only whole lines are compared, since paths may leave different bytes of the stopping
        // line. With 3 lines of 20 groups and the second one bad, 60 bytes are compared and the
        // check for stray writes starts at 180.
        const size_t bytes = 3 * groups * wantLines;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + bytes, want.begin())) << round;
        // Past the lines of the whole run (the stopping line may leave bytes before that), nothing.
        EXPECT_TRUE(std::all_of(got.begin() + 3 * groups * lines, got.end(), [](unsigned char c) { return c == 0xA5; }))
            << round;
      }
    }
  }
  UseGroupPath(GroupPath::Best);
}

TEST(DecodeGroups, DecodesBase64Groups) {
  // The ~ stands after the four groups asked for, so it must not matter. Four is the smallest
  // count that leaves the plain path; the AVX2 code hands them all to its plain tail.
  const std::string text = "TWFuIGlzIGRp"
                           "c3Rp~";
  unsigned char out[16] = {};
  for (GroupPath path : {GroupPath::Plain, GroupPath::Avx2, GroupPath::Avx512}) {
    if (!UseGroupPath(path)) continue;
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(DecodeGroups(reinterpret_cast<const unsigned char *>(text.data()), 4, out, Base64Table()), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), 12), "Man is disti");
  }
  UseGroupPath(GroupPath::Best);
}
