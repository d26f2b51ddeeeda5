/*
 * Runs SplitFile and ConcatenateRelated on real files and checks three things after a call: the
 * return value, the files left in the folder, and the name written back into the path buffer. Each
 * test works in its own TempFolder, so listing the folder also shows whether a stray file was left
 * behind. CallerBuffer stands in for the caller's 256 bytes and detects writes past them. Pattern
 * supplies content in which misplaced blocks show up.
 */
#include "split.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "brevex32.h"
#include "test_helpers.h"

using brevex_test::Entries;
using brevex_test::Exists;
using brevex_test::ReadFile;
using brevex_test::TempFolder;
using brevex_test::WriteFile;

namespace {

// A caller's 256-byte buffer followed by guard bytes that must stay untouched.
struct CallerBuffer {
  char bytes[256 + 16];
  // The fill goes first, so the guard and the bytes after the text are non-zero. The text must
  // stay below 256 characters, or its copy would itself reach the guard.
  explicit CallerBuffer(const std::string &text) {
    std::memset(bytes, 0x5A, sizeof bytes);
    std::memcpy(bytes, text.c_str(), text.size() + 1);
  }
  // Gives 256 characters when the buffer holds no NUL, so a size below 256 proves that the text is
  // terminated.
  std::string text() const { return std::string(bytes, strnlen(bytes, 256)); }
  bool guardIntact() const {
    for (size_t i = 256; i < sizeof bytes; ++i)
      if (bytes[i] != 0x5A) return false;
    return true;
  }
};

// i * 7 alone would repeat every 256 bytes; the i / 251 term shifts it, so s[0] is 0 while s[256]
// is 1 (1792 + 1, modulo 256).
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

} // namespace

TEST(SplitFile, PartsOfTheGivenSize) {
  struct Case {
    size_t size;
    int partSize;
    std::vector<size_t> parts;
  } cases[] = {
      {70000, 32000, {32000, 32000, 6000}},
      {64000, 32000, {32000, 32000, 0}}, // an exact multiple ends in an empty part
      {0, 100, {0}},
      {5, 1, {1, 1, 1, 1, 1, 0}},
      {300000, 299999, {299999, 1}},
  };
  // The 299999-byte part is larger than one 256 KiB block, so it takes more than one read, and the
  // last byte goes into a part of its own.
  for (const Case &c : cases) {
    TempFolder dir;
    std::string data = Pattern(c.size);
    WriteFile(dir / "data.bin", data);
    CallerBuffer buffer(dir / "data.bin");
    ASSERT_EQ(SplitFile(buffer.bytes, c.partSize), 1) << c.size;
    std::string joined;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      std::string part = ReadFile(dir / ("data" + std::to_string(i + 1) + ".bin"));
      EXPECT_EQ(part.size(), c.parts[i]) << c.size << " part " << i + 1;
      joined += part;
    }
    // The parts plus the source, and nothing else: no temporary file may remain.
    EXPECT_EQ(Entries(dir.path()).size(), c.parts.size() + 1);
    EXPECT_EQ(buffer.text(), dir / ("data" + std::to_string(c.parts.size()) + ".bin"));
    EXPECT_TRUE(joined == data);
    EXPECT_EQ(ReadFile(dir / "data.bin"), data);
  }
}

TEST(SplitFile, RefusesWithoutWriting) {
  TempFolder dir;
  WriteFile(dir / "data.bin", "0123456789");
  for (int size : {0, -1, -32000}) {
    CallerBuffer buffer(dir / "data.bin");
    EXPECT_EQ(SplitFile(buffer.bytes, size), 0);
    // A refused call leaves the name in the buffer as it was, without a number added.
    EXPECT_EQ(buffer.text(), dir / "data.bin");
  }
  CallerBuffer missing(dir / "none.bin");
  EXPECT_EQ(SplitFile(missing.bytes, 4), 0);
  EXPECT_EQ(missing.text(), dir / "none.bin");
  std::filesystem::create_directory(dir / "folder");
  CallerBuffer folder(dir / "folder");
  EXPECT_EQ(SplitFile(folder.bytes, 4), 0);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"data.bin", "folder"}));

  // A part that is the source itself under another name is never truncated.
  std::filesystem::create_symlink(dir / "data.bin", dir / "data2.bin");
  // data1.bin is written with 0123 first; the split then stops at data2.bin, which leads back to
  // the source.
  CallerBuffer self(dir / "data.bin");
  EXPECT_EQ(SplitFile(self.bytes, 4), 0);
  EXPECT_EQ(ReadFile(dir / "data.bin"), "0123456789");
  std::filesystem::remove(dir / "data2.bin");
  // A hard link is no link to follow, so it is recognised only by comparing the file's identity.
  std::filesystem::create_hard_link(dir / "data.bin", dir / "data2.bin");
  CallerBuffer hardLink(dir / "data.bin");
  EXPECT_EQ(SplitFile(hardLink.bytes, 4), 0);
  EXPECT_EQ(ReadFile(dir / "data.bin"), "0123456789");
  EXPECT_EQ(hardLink.text(), dir / "data2.bin");
}

TEST(SplitFile, NeverWritesThroughALinkWhereAPartGoes) {
  TempFolder dir, elsewhere;
  WriteFile(dir / "data.bin", "0123456789");
  WriteFile(elsewhere / "user.txt", "the user's own file");
  std::filesystem::create_symlink(elsewhere / "user.txt", dir / "data2.bin");
  CallerBuffer buffer(dir / "data.bin");
  // The first part succeeds and the second meets the link: the call returns 0, the link and its
  // target stay, and data1.bin remains whole.
  EXPECT_EQ(SplitFile(buffer.bytes, 4), 0);
  EXPECT_EQ(buffer.text(), dir / "data2.bin");
  EXPECT_EQ(ReadFile(elsewhere / "user.txt"), "the user's own file");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "data2.bin"));
  EXPECT_EQ(ReadFile(dir / "data1.bin"), "0123");

  // An older part of the name is replaced by the whole new part.
  std::filesystem::remove(dir / "data2.bin");
  WriteFile(dir / "data2.bin", "an older, longer part");
  CallerBuffer replace(dir / "data.bin");
  EXPECT_EQ(SplitFile(replace.bytes, 4), 1);
  // Exactly four bytes: nothing of the older, longer content may follow them. The ten source bytes
  // give 0123, 4567 and 89.
  EXPECT_EQ(ReadFile(dir / "data2.bin"), "4567");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"data.bin", "data1.bin", "data2.bin", "data3.bin"}));
}

TEST(ConcatenateRelated, JoinsUpToTheFirstMissingNumber) {
  TempFolder dir;
  std::string data = Pattern(70000);
  WriteFile(dir / "data.bin", data);
  CallerBuffer split(dir / "data.bin");
  ASSERT_EQ(SplitFile(split.bytes, 32000), 1);

  // The join starts at data1.bin, so data2.bin and data3.bin are added to its 32000 bytes: 32000 +
  // 32000 + 6000 = 70000. The name then stops at data4.bin, and the unnumbered data.bin is not
  // involved.
  CallerBuffer join(dir / "data1.bin");
  ASSERT_EQ(ConcatenateRelated(1, join.bytes), 1);
  EXPECT_EQ(join.text(), dir / "data4.bin");
  EXPECT_TRUE(ReadFile(dir / "data1.bin") == data);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"data.bin", "data1.bin"}));

  // A gap in the numbering ends the join; without the delete flag the parts stay.
  WriteFile(dir / "a.txt", "A");
  WriteFile(dir / "a1.txt", "1");
  WriteFile(dir / "a3.txt", "3");
  CallerBuffer gap(dir / "a.txt");
  // a1.txt is appended, a2.txt is missing, and so a3.txt is never reached.
  ASSERT_EQ(ConcatenateRelated(0, gap.bytes), 1);
  EXPECT_EQ(ReadFile(dir / "a.txt"), "A1");
  EXPECT_EQ(gap.text(), dir / "a2.txt");
  EXPECT_TRUE(Exists(dir / "a1.txt"));

  CallerBuffer missing(dir / "b.txt");
  EXPECT_EQ(ConcatenateRelated(1, missing.bytes), 0);
  EXPECT_EQ(missing.text(), dir / "b.txt");
}

TEST(ConcatenateRelated, KeepsPartsThatWereNotAppended) {
  TempFolder dir;
  // The next part is the target itself: joining it would never end.
  WriteFile(dir / "s.txt", "S");
  std::filesystem::create_symlink(dir / "s.txt", dir / "s1.txt");
  CallerBuffer self(dir / "s.txt");
  EXPECT_EQ(ConcatenateRelated(1, self.bytes), 0);
  EXPECT_EQ(ReadFile(dir / "s.txt"), "S");
  // Exists looks at the link itself, so this shows that the link was not deleted although the
  // delete flag was set.
  EXPECT_TRUE(Exists(dir / "s1.txt"));

  // The target cannot take the bytes: the part is not deleted.
  if (Exists("/dev/full")) {
    // Writes to /dev/full fail for lack of space; the check above skips this part on systems
    // without that device.
    std::filesystem::create_symlink("/dev/full", dir / "t.bin");
    WriteFile(dir / "t1.bin", "part one");
    CallerBuffer full(dir / "t.bin");
    EXPECT_EQ(ConcatenateRelated(1, full.bytes), 0);
    EXPECT_EQ(ReadFile(dir / "t1.bin"), "part one");
  }
}

TEST(SplitAndJoin, CallerBuffersAreNeverOverrun) {
  TempFolder dir;
  // Names that grow past the buffer as their number goes up: 9 becomes 10.
  std::string name = std::string(255 - dir.path().size() - 1 - 4, 'n') + "9.b";
  std::string path = dir / name;
  // At 254 characters, going from 9 to 10 makes the path 255 long, which with its NUL fills the
  // 256 bytes exactly.
  ASSERT_EQ(path.size(), 254u);
  WriteFile(path, "abcdef");
  CallerBuffer split(path);
  SplitFile(split.bytes, 2);
  EXPECT_TRUE(split.guardIntact());
  EXPECT_LT(split.text().size(), 256u);
  EXPECT_EQ(ReadFile(dir / (name.substr(0, name.size() - 3) + "10.b")), "ab");

  // Here the path is already 255 characters long before the join looks for its first part.
  CallerBuffer join(dir / (name.substr(0, name.size() - 3) + "10.b"));
  ConcatenateRelated(0, join.bytes);
  EXPECT_TRUE(join.guardIntact());
  EXPECT_LT(join.text().size(), 256u);

  // A buffer without a NUL in its 256 bytes is not read past its end.
  CallerBuffer unterminated("x");
  // The guard bytes after these are not NUL either, so a plain string read would run on through
  // them.
  std::memset(unterminated.bytes, 'x', 256);
  EXPECT_EQ(SplitFile(unterminated.bytes, 4), 0);
  EXPECT_EQ(ConcatenateRelated(0, unterminated.bytes), 0);
  EXPECT_TRUE(unterminated.guardIntact());
}
