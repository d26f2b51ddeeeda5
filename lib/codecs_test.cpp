// Whole codecs: what EncodeFile writes comes back through the decode sequence, files that other
// tools write decode through it, and BinHex sections inside mails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "binhex.h"
#include "brevex32.h"
#include "peer_tools_test.h"
#include "test_helpers.h"

using brevex_test::DecodeSequence;
using brevex_test::Entries;
using brevex_test::ReadFile;
using brevex_test::RunProgram;
using brevex_test::Same;
using brevex_test::SomeBytes;
using brevex_test::TempFolder;
using brevex_test::WriteFile;

namespace {

// The BinHex text of data under name, as EncodeFile writes it, from its banner on.
std::string BinHexText(const std::string &name, const std::string &data) {
  TempFolder dir;
  WriteFile(dir / name, data);
  EXPECT_EQ(EncodeFile((dir / name).c_str(), (dir / "out").c_str(), BrevexBinHex, 0), 1);
  std::string text = ReadFile(dir / "out");
  // Text before the banner is cut off, so a case can set the section into a mail of its own;
  // without a banner, substr throws.
  return text.substr(text.find("(This file"));
}

} // namespace

TEST(Codecs, EveryTypeRoundTripsThroughTheDecodeSequence) {
  // Sizes 1 to 3 leave every remainder of a three-byte group; 44 to 46 sit around a uuencode line
  // of 45 bytes, 57 and 58 around a Base64 line of 76 characters (19 groups). The last is 1 over a
  // multiple of 3, so the long data also ends in an unfinished group.
  std::vector<size_t> sizes = {0, 1, 2, 3, 44, 45, 46, 57, 58, 3 * 1024 * 1024 + 7};
  for (int type : {BrevexUuencode, BrevexBase64, BrevexBinHex, BrevexXxencode}) {
    for (size_t size : sizes) {
      // Decoded files land beside the mail; with the source in another folder, the data.bin
      // compared below can only be the decoder's.
      TempFolder source, mail;
      std::string data = SomeBytes(size, static_cast<unsigned>(size));
      WriteFile(source / "data.bin", data);
      ASSERT_EQ(EncodeFile((source / "data.bin").c_str(), (mail / "mail.txt").c_str(), type, 0), 1);
      std::vector<std::string> names;
      // Size 0 must give its type as well: the decoder creates the output at the latest when it
      // closes it, even if no data was written.
      EXPECT_EQ(DecodeSequence(mail / "mail.txt", &names), type) << type << " " << size;
      EXPECT_EQ(names, std::vector<std::string>{mail / "data.bin"});
      EXPECT_TRUE(Same(ReadFile(mail / "data.bin"), data)) << type << " " << size;
    }
  }
}

TEST(Codecs, FilesOtherToolsWriteDecode) {
  // 0x90 is the repeat marker of BinHex, so data that holds it must be escaped; a repeat count is
  // one byte, so 777 equal bytes take several runs.
  std::string data = SomeBytes(200000) + std::string(5000, '\x90') + std::string(777, 'z');
  struct Peer {
    std::vector<std::string> args; // run in the source folder, output to stdout
    int kind;
    std::string name; // the name the output takes
  } peers[] = {
      {{"uuencode", "data.bin", "data.bin"}, BrevexUuencode, "data.bin"},
      {{"uuenview", "-x", "data.bin"}, BrevexXxencode, "data.bin"},
      {{"uuenview", "-u", "data.bin"}, BrevexUuencode, "data.bin"},
      {{"binhex", "-d", "data.bin"}, BrevexBinHex, "data.bin"},
  };
  std::string missing;
  for (const Peer &p : peers) {
    if (brevex_test::FindProgram(p.args[0]).empty()) {
      missing += " " + p.args[0];
      continue;
    }
    TempFolder source, mail;
    WriteFile(source / "data.bin", data);
    ASSERT_EQ(RunProgram(p.args, source.path(), {}, source / "encoded"), 0) << p.args[0];
    // No header line tells of an encoding, so the section must be found by its own lines. The
    // signature's "-- " starts like a MIME boundary, but none is declared.
    WriteFile(mail / "mail.txt", "From: someone\r\nSubject: a file\r\n\r\nHere it is.\r\n\r\n" +
                                     ReadFile(source / "encoded") + "\r\n-- \r\nsignature\r\n");
    EXPECT_EQ(DecodeSequence(mail / "mail.txt"), p.kind) << p.args[0] << " " << p.args[1];
    EXPECT_TRUE(Same(ReadFile(mail / p.name), data)) << p.args[0] << " " << p.args[1];
  }
  // scripts/deps.sh installs every peer; a machine without one says so.
  if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing;
}

TEST(Codecs, BinHexSectionsInMails) {
  std::string a = SomeBytes(3000, 1), b = SomeBytes(70, 2);
  std::string hqxA = BinHexText("a.bin", a), hqxB = BinHexText("b.txt", b);
  auto banner = [](const std::string &text) { return text.substr(0, text.find("\r\n") + 2); };
  auto body = [](const std::string &text) { return text.substr(text.find("\r\n") + 2); };
  // The result is the kind of the last section: BinHex followed by uuencode gives BrevexUuencode.
  struct Case {
    const char *what;
    std::string mail;
    int result;
    std::vector<std::string> files;
  } cases[] = {
      {"as written", "Subject: x\r\n\r\n" + hqxA, BrevexBinHex, {"a.bin"}},
      {"text between the banner and the colon line",
       banner(hqxA) + "\r\nThis is a BinHex file.\r\n  : not yet\r\n\r\n" + body(hqxA),
       BrevexBinHex,
       {"a.bin"}},
      {"another banner",
       "(This file must be converted; you knew that already.)\r\n\r\n" + body(hqxA),
       BrevexBinHex,
       {"a.bin"}},
      {"LF line ends",
       [&] {
         std::string t = hqxA;
         for (size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 1);
         return t;
       }(),
       BrevexBinHex,
       {"a.bin"}},
      {"two sections", hqxA + "\r\nand another:\r\n" + hqxB, BrevexBinHex, {"a.bin", "b.txt"}},
      {"BinHex, then uuencode", hqxB + "begin 644 u.txt\r\n#86)C\r\n`\r\nend\r\n", BrevexUuencode, {"b.txt", "u.txt"}},
      {"a banner in the text before a uuencoded file",
       "(This file comes as uuencode.)\r\nbegin 644 u.txt\r\n#86)C\r\n`\r\nend\r\n",
       BrevexUuencode,
       {"u.txt"}},
      {"a banner far before a uuencoded file",
       "(This file comes as uuencode.)\r\n" +
           [] {
             std::string filler;
             // 200 lines of 1002 bytes put 200,400 bytes between banner and file, yet stay under
             // the 500 lines without a header at which the decoder gives up.
             for (int i = 0; i < 200; ++i) filler += std::string(1000, 'w') + "\r\n";
             return filler;
           }() +
           "begin 644 u.txt\r\n#86)C\r\n`\r\nend\r\n",
       BrevexUuencode,
       {"u.txt"}},
  };
  for (const Case &c : cases) {
    TempFolder dir;
    WriteFile(dir / "mail.txt", c.mail);
    EXPECT_EQ(DecodeSequence(dir / "mail.txt"), c.result) << c.what;
    std::vector<std::string> want = c.files;
    // The exact list, mail included, also fails on a stray file that a false banner might open.
    want.push_back("mail.txt");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(dir.path()), want) << c.what;
    for (const std::string &f : c.files) {
      // The remaining name is u.txt. In its data line #86)C the length character # means 35 - 32 =
      // 3 bytes, and 86)C holds the values 24, 22, 9 and 35, which join to "abc".
      std::string expected = f == "a.bin" ? a : f == "b.txt" ? b : "abc";
      EXPECT_TRUE(Same(ReadFile(dir / f), expected)) << c.what << " " << f;
    }
  }
}

TEST(Codecs, BinHexNamesStayInTheFolder) {
  struct Case {
    std::string header, file;
  } cases[] = {
      {"../escape.txt", "escape.txt"},
      {"/etc/passwd-x", "passwd-x"},
      {"..\\..\\win.txt", "win.txt"},
      {std::string(200, 'L'), std::string(63, 'L')},
  };
  for (const Case &c : cases) {
    TempFolder root;
    // The mail lies one level down, so a name that climbs with ".." would land in root, where the
    // last check lists it.
    std::filesystem::create_directory(root / "in");
    WriteFile(root / "data", "bytes");
    int fd = ::open((root / "data").c_str(), O_RDONLY);
    brevex::StringSink sink;
    {
      brevex::BufferedWriter out(sink);
      // 5 is the length of "bytes" and must match what fd holds. The writer is gone before
      // sink.text is read; anything it still held then would be missing from the mail.
      ASSERT_TRUE(brevex::EncodeBinHex(c.header, 5, fd, out));
    }
    ::close(fd);
    WriteFile(root / "in/mail.txt", "Subject: x\r\n\r\n" + sink.text);
    EXPECT_EQ(DecodeSequence(root / "in/mail.txt"), BrevexBinHex) << c.header;
    EXPECT_EQ(ReadFile(root / ("in/" + c.file)), "bytes") << c.header;
    EXPECT_EQ(Entries(root / "in").size(), 2u) << c.header;
    EXPECT_EQ(Entries(root.path()), (std::vector<std::string>{"data", "in"})) << c.header;
  }
}

// Names travel back to DecodeFile joined by ";": a ";" inside one must not split it.
TEST(Codecs, NamesWithSemicolonsStayWhole) {
  TempFolder root;
  std::filesystem::create_directory(root / "in");
  WriteFile(root / "in/mail.txt",
            "Content-Type: x; name=\"a; b\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNk\r\n\r\nbegin 644 c;d\r\n#86)C\r\n`\r\nend\r\n");
  auto cwd = std::filesystem::current_path();
  // Were "a; b" split at its semicolon, DecodeFile would get " b" as a relative path and write it
  // here, where the listing of root shows it.
  std::filesystem::current_path(root.path());
  std::vector<std::string> names;
  DecodeSequence(root / "in/mail.txt", &names);
  // Restored while root still exists, so later tests do not run from this one's folder.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(names, (std::vector<std::string>{root / "in/a_ b", root / "in/c_d"}));
  EXPECT_EQ(Entries(root.path()), std::vector<std::string>{"in"});
  EXPECT_EQ(ReadFile(root / "in/a_ b"), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
  EXPECT_EQ(ReadFile(root / "in/c_d"), "abc");
}

// A nameless Base64 line whose own "name=" empties the name again when it comes back.
TEST(Codecs, ADataLineThatEmptiesTheNameIsPassedOver) {
  TempFolder dir;
  WriteFile(dir / "mail.txt", "Content-Transfer-Encoding: base64\r\n\r\nQUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkname=");
  // Data without a name is called NONAME.DAT and read a second time, when its own "name=" clears
  // that name. The decoder lets such a line come back only once, so the call ends with no output
  // opened and returns 0.
  EXPECT_EQ(DecodeFile((dir / "mail.txt").c_str(), "", 1), 0);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"mail.txt"});
}
