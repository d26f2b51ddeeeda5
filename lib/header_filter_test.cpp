/*
 * Tests MayBeSectionHeader, the quick check on a line, from both sides. The first test demands
 * that no header word is missed, whatever its place, case or line length; the second that near
 * misses are turned away. Both build their input with Line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "decode_tables.h"
#include "recognizer.h"

using namespace brevex;

namespace {

// The caller keeps the text and its closing zero within line.text; the longest used here is 511
// characters.
TextLine Line(const std::string &text) {
  TextLine line;
  std::memcpy(line.text, text.data(), text.size());
  line.text[text.size()] = 0;
  line.length = text.size();
  return line;
}

} // namespace

// The quick test that spares data lines the recognizer must never pass over a header.
TEST(HeaderFilter, PassesEveryHeaderWordAtEveryPlace) {
  std::mt19937 gen(3);
  // Holds neither = nor *, so for the name words that mark comes only from the word put in.
  const std::string fill = "QWERTYqwerty0123456789+/xyzXYZ";
  for (const char *word : {"name=", "NAME=", "nAmE=", "name*", "NAME*", "base64", "BASE64", "Base64"}) {
    for (size_t length : {6, 16, 20, 21, 22, 33, 37, 60, 76, 200, 511}) {
      for (size_t at = 0; at + std::strlen(word) <= length; ++at) {
        std::string text(length, 'A');
        for (auto &c : text) c = fill[gen() % fill.size()];
        std::memcpy(text.data() + at, word, std::strlen(word));
        EXPECT_TRUE(MayBeSectionHeader(Line(text))) << word << " " << length << " " << at;
      }
    }
  }
  for (const char *text : {"begin 644 x", "BEGIN", "Table", "(This file must be converted"})
    EXPECT_TRUE(MayBeSectionHeader(Line(text))) << text;
}

TEST(HeaderFilter, StopsOnlyLinesTheRecognizerIgnores) {
  // Words broken by a space, begin after a space and a small t in (this do not count. In the last
  // line bytes of 128 or more stand in place of m and e, and folding case must not make letters of
  // them.
  const char *lines[] = {"M86)C=86)C=86)C=86)C=86)C=86)C=86)C=86)C=86)C=86)C=86)C=86)C=86",
                         "YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXo0NTY3ODkwYWJjZGVmZ2hpamtsbW5v",
                         "base6 4 name = nam=e bas64 name *",
                         "(this file",
                         " begin",
                         "",
                         "na\xcd\x85=e"};
  for (const char *text : lines) {
    TextLine line = Line(text);
    EXPECT_FALSE(MayBeSectionHeader(line)) << text;
  }
}
