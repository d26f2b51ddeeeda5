/*
 * Pins down the name rules, the file probes and the caller-buffer limit, first on the brevex
 * functions and then through the exported GetUniqueFileName. The string rules run from tables of
 * cases, while tests that need real entries make them in a TempFolder. IncrementNameNumber and
 * CountsUpTo have separate tables for one numbering scheme, so a change to the scheme touches
 * both.
 */
#include "file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "brevex32.h"
#include "test_helpers.h"

using namespace brevex;
using brevex_test::TempFolder;
using brevex_test::WriteFile;

// The rows include leading zeros that are dropped, a number too large for 64 bits, and an
// extension cut to 20 characters with its dot.
TEST(FileNames, IncrementNameNumber) {
  struct Case {
    const char *before, *after;
  } cases[] = {
      {"a.txt", "a1.txt"},
      {"a1.txt", "a2.txt"},
      {"a9.txt", "a10.txt"},
      {"a007.txt", "a8.txt"},
      {"a", "a1"},
      {"file12", "file13"},
      {"7.txt", "71.txt"},
      {"12.txt", "13.txt"},
      {"a.b.txt", "a.b1.txt"},
      {".txt", "1.txt"},
      {"x99999999999999999999.z", "x100000000000000000000.z"},
      {"a.abcdefghijklmnopqrstuvwxyz", "a1.abcdefghijklmnopqrs"},
  };
  for (const Case &c : cases) {
    std::string path = std::string("/in/") + c.before;
    // 4 is the length of "/in/", so counting sees only the name.
    IncrementNameNumber(path, 4);
    EXPECT_EQ(path, std::string("/in/") + c.after) << c.before;
  }
}

// "/d/.txt" counts on to "1.txt", "11.txt" and "12.txt", because the leading 1 is then the first
// character and stays fixed. That is why "12.txt" is reached and "2.txt" is not.
TEST(FileNames, CountsUpTo) {
  struct Case {
    const char *path, *candidate;
    bool counts;
  } cases[] = {
      {"/d/a.txt", "/d/a.txt", true},      {"/d/a.txt", "/d/a1.txt", true},      {"/d/a.txt", "/d/a10.txt", true},
      {"/d/a.txt", "/d/a0.txt", false},    {"/d/a.txt", "/d/a01.txt", false},    {"/d/a.txt", "/d/b.txt", false},
      {"/d/a.txt", "/e/a1.txt", false},    {"/d/a.txt", "/d/a1.txt.bak", false}, {"/d/a007.txt", "/d/a8.txt", true},
      {"/d/a007.txt", "/d/a7.txt", false}, {"/d/a9.txt", "/d/a123.txt", true},   {"/d/a99.txt", "/d/a50.txt", false},
      {"/d/.txt", "/d/12.txt", true},      {"/d/.txt", "/d/2.txt", false},       {"/d/file", "/d/file4", true},
      {"/d/photo.jpg", "/d/photo", false},
  };
  for (const Case &c : cases) EXPECT_EQ(CountsUpTo(c.path, c.candidate), c.counts) << c.path << " " << c.candidate;
}

// The rows with a NUL pass an explicit length, since a plain literal would end at the NUL. They
// show the two functions differing: plainFileName gives nothing for a NUL in the last part,
// HeaderFileName keeps the text before it.
TEST(FileNames, PlainFileNameAndHeaderFileName) {
  struct Case {
    std::string raw, plain, header;
  } cases[] = {
      {"a.txt", "a.txt", "a.txt"},
      {"a b.txt", "a b.txt", "a b.txt"},
      {".hidden", ".hidden", ".hidden"},
      {"...x", "...x", "...x"},
      {"../../x", "x", "x"},
      {"..\\..\\x", "x", "x"},
      {"/etc/passwd", "passwd", "passwd"},
      {"C:\\temp\\pic.jpg", "pic.jpg", "pic.jpg"},
      {"", "", ""},
      {"..", "", ""},
      {".", "", ""},
      {"dir/", "", ""},
      {std::string("a\0/b", 4), "b", "a"},
      {std::string("a\0b", 3), "", "a"},
      {"my file.txt ", "my file.txt ", "my file.txt "},
      {"a;b.txt", "a;b.txt", "a_b.txt"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(plainFileName(c.raw), c.plain) << c.raw;
    EXPECT_EQ(HeaderFileName(c.raw), c.header) << c.raw;
  }
}

TEST(FileNames, SanitizeFileName) {
  std::string p = "/in/x:y|z*\"<>\\?.txt";
  SanitizeFileName(p);
  // The five characters from "*" to the backslash each become one "_", while "?" stays.
  EXPECT_EQ(p, "/in/x_y_z_____?.txt");
}

TEST(FileNames, FileExistsMatchesWildcards) {
  TempFolder dir;
  WriteFile(dir / "photo1.jpg", "x");
  WriteFile(dir / "[odd].txt", "x");
  EXPECT_TRUE(FileExists(dir / "photo1.jpg"));
  EXPECT_FALSE(FileExists(dir / "photo2.jpg"));
  EXPECT_TRUE(FileExists(dir / "photo?.jpg"));
  EXPECT_TRUE(FileExists(dir / "*.jpg"));
  EXPECT_FALSE(FileExists(dir / "photo??.jpg"));
  // The "?" sends this name through fnmatch, where an unescaped "[odd]" would stand for a single
  // letter and miss the file.
  EXPECT_TRUE(FileExists(dir / "[odd]?txt")) << "brackets are no pattern";
  EXPECT_FALSE(FileExists(dir / "[o]dd].txt"));
  EXPECT_TRUE(FileExists(dir.path())) << "a folder is an entry too";
  EXPECT_FALSE(FileExists(dir / "missing/?"));
  EXPECT_FALSE(FileExists(""));
}

TEST(FileNames, MakeFileNormalGivesTheOwnerWrite) {
  TempFolder dir;
  WriteFile(dir / "ro", "x");
  chmod((dir / "ro").c_str(), 0444);
  MakeFileNormal(dir / "ro");
  struct stat st;
  ASSERT_EQ(stat((dir / "ro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The array is larger than the 256 bytes the functions may use, so that a write past the limit
// shows in buffer[256]. A text of 256 characters needs 257 bytes with its NUL and is refused; 255
// just fit.
TEST(FileNames, CallerBuffersHoldAtMost256Bytes) {
  char buffer[300];
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_FALSE(WriteCallerBuffer(buffer, std::string(256, 'a')));
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_TRUE(WriteCallerBuffer(buffer, std::string(255, 'a')));
  EXPECT_EQ(buffer[255], 0);
  EXPECT_EQ(buffer[256], 'z');
  // A buffer without a NUL is read no further than its size.
  std::memset(buffer, 'q', sizeof buffer);
  EXPECT_EQ(ReadCallerBuffer(buffer).size(), 256u);
}

// "a?.txt" counts as taken because the pattern matches a1.txt. The next try, "a?1.txt", needs a
// character between "a" and "1", which no file here has.
TEST(GetUniqueFileName, Examples) {
  TempFolder dir;
  WriteFile(dir / "a.txt", "");
  WriteFile(dir / "a1.txt", "");
  struct Case {
    std::string in, out;
  } cases[] = {
      {dir / "a.txt", dir / "a2.txt"},
      {dir / "x:y.txt", dir / "x_y.txt"},
      {dir / "new.bin", dir / "new.bin"},
      {dir / "a?.txt", dir / "a?1.txt"},
  };
  for (const Case &c : cases) {
    char buffer[256];
    std::strcpy(buffer, c.in.c_str());
    EXPECT_EQ(GetUniqueFileName(buffer), 0);
    EXPECT_EQ(std::string(buffer), c.out) << c.in;
  }
}

TEST(GetUniqueFileName, PathWithoutFolder) {
  TempFolder dir;
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  // "doc1.doc" has no folder and is looked up in the working directory, so the test moves into an
  // empty one and goes back at the end.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  char buffer[256] = "report.txt";
  GetUniqueFileName(buffer);
  EXPECT_STREQ(buffer, "doc1.doc");
  WriteFile("doc1.doc", "");
  // The same request again: doc1.doc now exists, so its number is counted up.
  std::strcpy(buffer, "report.txt");
  GetUniqueFileName(buffer);
  EXPECT_STREQ(buffer, "doc2.doc");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(GetUniqueFileName, NeverWritesPastTheBuffer) {
  TempFolder dir;
  // A name of 255 bytes that exists: its next number does not fit, so no name is handed out.
  std::string name = dir.path() + "/";
  // The 4 is the length of ".txt". With its NUL the path fills the buffer exactly, and the added
  // "1" would make it 256 characters, one too many.
  name += std::string(255 - name.size() - 4, 'n') + ".txt";
  ASSERT_EQ(name.size(), 255u);
  WriteFile(name, "");
  // guard lies right behind buffer, so a write past the end would change its letters.
  struct {
    char buffer[256];
    char guard[16];
  } s;
  std::memset(s.guard, 'G', sizeof s.guard);
  std::memcpy(s.buffer, name.c_str(), 256);
  GetUniqueFileName(s.buffer);
  EXPECT_STREQ(s.buffer, "");
  EXPECT_EQ(std::string(s.guard, 16), std::string(16, 'G'));
}
