#include "encode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "brevex32.h"
#include "peer_tools_test.h"
#include "test_helpers.h"

using brevex_test::ReadFile;
using brevex_test::RunProgram;
using brevex_test::SomeBytes;
using brevex_test::TempFolder;
using brevex_test::WriteFile;

namespace {

std::string Header(const std::string &app, const std::string &name, const std::string &encoding) {
  return "\r\nEncoded by Brevex for " + app + "\r\n\r\nMIME-Version: 1.0\r\nContent-Description: \"" + app +
         "\"\r\nMessage-ID: <12379094073068_" + name + ">\r\nContent-Type: application/octet-stream; name=\"" + name +
         "\"\r\nContent-Transfer-Encoding: " + encoding + "\r\nContent-Disposition: attachment; filename=\"" + name +
         "\"\r\n\r\n";
}

// Encodes data held in a file called name; gives the encoded text.
std::string EncodeBytes(const std::string &data, int type, const std::string &name = "f.bin") {
  TempFolder dir;
  WriteFile(dir / name, data);
  EXPECT_EQ(EncodeFile((dir / name).c_str(), (dir / "out").c_str(), type, 0), 1);
  return ReadFile(dir / "out");
}

} // namespace

TEST(EncodeFile, LayoutOfEveryType) {
  SetEncodingApplication("Licensed Application");
  const std::string app = "Licensed Application";
  struct Case {
    int type;
    std::string data, body;
  } cases[] = {
      {1, "abc", "begin 644 f.bin\r\n#86)C\r\n`\r\nend\r\n"},
      {1, "abcd", "begin 644 f.bin\r\n$86)C9`==\r\n`\r\nend\r\n"},
      {1, "", "begin 644 f.bin\r\n`\r\nend\r\n"},
      {2, "abcd", "YWJjZA==\r\n"},
      {2, "ab", "YWI=\r\n"},
      {2, "", ""},
      {4, "abc", "begin 644 f.bin\r\n1MK7X\r\n+\r\nend\r\n"},
      {4, "", "begin 644 f.bin\r\n+\r\nend\r\n"},
  };
  static const char *kNames[] = {"", "UUENCODED", "Base64", "BinHex", "XXENCODED"};
  for (const Case &c : cases)
    EXPECT_EQ(EncodeBytes(c.data, c.type), Header(app, "f.bin", kNames[c.type]) + c.body) << c.type << " " << c.data;
  std::string hqx = EncodeBytes("abc", 3);
  EXPECT_EQ(hqx.rfind(Header(app, "f.bin", "BinHex") + "(This file must be converted with BinHex 4.0)\r\n:", 0), 0u);
  EXPECT_EQ(hqx.substr(hqx.size() - 3), ":\r\n");
}

TEST(EncodeFile, FullAndShortLines) {
  struct Case {
    int type;
    size_t size;
    std::vector<size_t> lengths; // data line lengths without CR LF
    std::string lastEnd;         // how the last data line ends
  } cases[] = {
      {1, 45, {61}, ""}, {1, 46, {61, 5}, "=="}, {1, 90, {61, 61}, ""},  {4, 47, {61, 5}, "="},
      {2, 57, {76}, ""}, {2, 58, {76, 4}, "=="}, {2, 114, {76, 76}, ""}, {2, 1, {4}, "=="},
  };
  for (const Case &c : cases) {
    std::string text = EncodeBytes(SomeBytes(c.size, 5), c.type);
    size_t at = text.find("\"\r\n\r\n") + 5;
    if (c.type != 2) at = text.find("\r\n", at) + 2; // the "begin" line
    std::vector<size_t> lengths;
    std::string last;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      size_t eol = text.find("\r\n", at);
      lengths.push_back(eol - at);
      last = text.substr(at, eol - at);
      at = eol + 2;
    }
    EXPECT_EQ(lengths, c.lengths) << c.type << " " << c.size;
    if (c.type == 1) {
      EXPECT_EQ(last[0], c.size == 46 ? '!' : 'M');
    }
    EXPECT_EQ(last.substr(last.size() - c.lastEnd.size()), c.lastEnd) << c.type << " " << c.size;
    EXPECT_EQ(text.substr(at), c.type == 2 ? "" : std::string(c.type == 1 ? "`" : "+") + "\r\nend\r\n");
  }
}

TEST(EncodeFile, ApplicationNameAppendAndNames) {
  TempFolder dir;
  WriteFile(dir / "in.txt", "abc");
  SetEncodingApplication("X");
  ASSERT_EQ(EncodeFile((dir / "in.txt").c_str(), (dir / "out").c_str(), 2, 0), 1);
  EXPECT_EQ(ReadFile(dir / "out"), Header("X", "in.txt", "Base64") + "YWJj\r\n");
  // Appending keeps the target and adds the whole text, banner included.
  WriteFile(dir / "out", "kept\r\n");
  ASSERT_EQ(EncodeFile((dir / "in.txt").c_str(), (dir / "out").c_str(), 2, 1), 1);
  EXPECT_EQ(ReadFile(dir / "out"), "kept\r\n" + Header("X", "in.txt", "Base64") + "YWJj\r\n");
  // Without append the target is replaced.
  ASSERT_EQ(EncodeFile((dir / "in.txt").c_str(), (dir / "out").c_str(), 2, 0), 1);
  EXPECT_EQ(ReadFile(dir / "out"), Header("X", "in.txt", "Base64") + "YWJj\r\n");
  SetEncodingApplication("Licensed Application");

  // A source path without a folder puts the whole path into the header.
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(EncodeFile("in.txt", "out2", 1, 0), 1);
  std::filesystem::current_path(cwd);
  EXPECT_NE(ReadFile(dir / "out2").find("begin 644 in.txt\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "out2").find("name=\"in.txt\""), std::string::npos);
}

TEST(EncodeFile, RefusesWithoutTouchingAnything) {
  TempFolder dir;
  WriteFile(dir / "src.bin", "source bytes");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink(dir / "src.bin", dir / "link");
  std::filesystem::create_hard_link(dir / "src.bin", dir / "hard");
  const std::string src = dir / "src.bin";
  // The target is the source itself, under other spellings of its path.
  for (std::string target : {src, dir / "sub/../src.bin", dir.path() + "//src.bin", dir / "link", dir / "hard"})
    for (int append : {0, 1}) {
      EXPECT_EQ(EncodeFile(src.c_str(), target.c_str(), 1, append), 0) << target;
      EXPECT_EQ(ReadFile(src), "source bytes") << target;
    }
  // A bad type, a missing source or a folder as source: no target appears.
  for (int type : {0, 5, -1}) EXPECT_EQ(EncodeFile(src.c_str(), (dir / "t1").c_str(), type, 0), 0);
  EXPECT_EQ(EncodeFile((dir / "missing").c_str(), (dir / "t1").c_str(), 1, 0), 0);
  EXPECT_EQ(EncodeFile((dir / "sub").c_str(), (dir / "t1").c_str(), 1, 0), 0);
  EXPECT_FALSE(brevex_test::Exists(dir / "t1"));
  // A target that cannot be opened, and one that cannot take the text.
  EXPECT_EQ(EncodeFile(src.c_str(), (dir / "nofolder/t").c_str(), 1, 0), 0);
  if (brevex_test::Exists("/dev/full")) {
    EXPECT_EQ(EncodeFile(src.c_str(), "/dev/full", 2, 0), 0);
  }
}

TEST(EncodeFile, AFailedWriteKeepsAnOlderTarget) {
  // Files may not grow past 16 KiB, as on a disk that fills up.
  TempFolder dir;
  WriteFile(dir / "src.bin", SomeBytes(100000, 7));
  WriteFile(dir / "old.uue", "an older encoding");
  WriteFile(dir / "log.txt", "kept lines\r\n");
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit limit = before;
  limit.rlim_cur = 16 * 1024;
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const int replaced = EncodeFile((dir / "src.bin").c_str(), (dir / "old.uue").c_str(), 1, 0);
  const int appended = EncodeFile((dir / "src.bin").c_str(), (dir / "log.txt").c_str(), 2, 1);
  const int fresh = EncodeFile((dir / "src.bin").c_str(), (dir / "new.uue").c_str(), 1, 0);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(appended, 0);
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(ReadFile(dir / "old.uue"), "an older encoding");
  EXPECT_EQ(ReadFile(dir / "log.txt"), "kept lines\r\n") << "what the failed append wrote is taken back";
  EXPECT_EQ(brevex_test::Entries(dir.path()), (std::vector<std::string>{"log.txt", "old.uue", "src.bin"}));
}

TEST(EncodeFile, PeerToolsDecodeOurText) {
  TempFolder dir;
  std::string data = SomeBytes(100000, 11) + std::string(3000, '\x90') + std::string(1000, 'a');
  WriteFile(dir / "data.bin", data);
  struct Peer {
    int type;
    std::vector<std::string> args; // run in dir on the encoded file "enc"
    std::string output;            // the file the peer writes
    const char *from;              // fed from this line on (empty: the whole text)
  } peers[] = {
      {1, {"uudecode", "-o", "uu.out", "enc"}, "uu.out", ""},
      {3, {"hexbin", "-d", "enc"}, "data.bin.data", ""},
      // uudeview takes the header for a MIME part in an encoding it does not know, so it is
      // given the section itself.
      {1, {"uudeview", "-i", "-o", "-q", "-p", "uuv", "enc"}, "uuv/data.bin", "begin 644"},
      {3, {"uudeview", "-i", "-o", "-q", "-p", "hqv", "enc"}, "hqv/data.bin", "(This file"},
      // Lines end in CR LF, which coreutils counts as garbage to be ignored.
      {2, {"base64", "-d", "-i", "enc"}, "", "\r\n\r\n"},
  };
  std::string missing;
  for (const Peer &p : peers) {
    if (brevex_test::FindProgram(p.args[0]).empty()) {
      missing += " " + p.args[0];
      continue;
    }
    std::filesystem::create_directory(dir / "uuv");
    std::filesystem::create_directory(dir / "hqv");
    ASSERT_EQ(EncodeFile((dir / "data.bin").c_str(), (dir / "enc").c_str(), p.type, 0), 1);
    std::string text = ReadFile(dir / "enc");
    if (*p.from) {
      size_t at = text.rfind(p.from);
      WriteFile(dir / "enc", text.substr(p.type == 2 ? at + 4 : at));
    }
    std::string output = p.output.empty() ? dir / "stdout" : dir / p.output;
    RunProgram(p.args, dir.path(), {}, p.output.empty() ? output : "");
    EXPECT_TRUE(ReadFile(output) == data) << p.args[0] << " type " << p.type;
  }
  // scripts/deps.sh installs every peer; a machine without one says so.
  if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing;
}

TEST(EncodePaths, VectorLinesMatchThePairTables) {
  // Every size up to past four lines of either length, sizes about the 1460-line read blocks, and
  // bytes of every value at every place in a line.
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 200; ++n) sizes.push_back(n);
  for (size_t full : {45, 57})
    for (long d : {-46L, -1L, 0L, 1L, 44L, 45L, 46L, 57L, 58L})
      for (size_t blocks : {1, 2}) sizes.push_back(static_cast<size_t>(static_cast<long>(full * 1460 * blocks) + d));
  std::string everyByte;
  for (int round = 0; round < 3 * 57; ++round)
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b * 7 + round);
  for (int type : {1, 2, 4})
    for (size_t size : sizes) {
      const std::string data = SomeBytes(size, static_cast<unsigned>(size) + 3);
      brevex::UseEncodePath(brevex::EncodePath::Plain);
      const std::string plain = EncodeBytes(data, type);
      brevex::UseEncodePath(brevex::EncodePath::Best);
      ASSERT_EQ(EncodeBytes(data, type), plain) << "type " << type << ", " << size << " bytes";
    }
  for (int type : {1, 2, 4}) {
    brevex::UseEncodePath(brevex::EncodePath::Plain);
    const std::string plain = EncodeBytes(everyByte, type);
    brevex::UseEncodePath(brevex::EncodePath::Best);
    EXPECT_EQ(EncodeBytes(everyByte, type), plain) << "type " << type;
  }
}

TEST(EncodeFile, NoRoomIsKeptPastTheText) {
  // Room is taken for the text at once; runs make a BinHex text far shorter than that.
  TempFolder dir;
  WriteFile(dir / "src.bin", SomeBytes(30000, 5) + std::string(300000, '\0'));
  for (int type : {1, 2, 3, 4}) {
    ASSERT_EQ(EncodeFile((dir / "src.bin").c_str(), (dir / "out").c_str(), type, 0), 1);
    struct stat st;
    ASSERT_EQ(stat((dir / "out").c_str(), &st), 0);
    EXPECT_LE(st.st_blocks * 512, (st.st_size + 4095) / 4096 * 4096) << "type " << type;
  }
}
