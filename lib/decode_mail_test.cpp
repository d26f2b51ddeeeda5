// DecodeFile on mails as real mail programs write them: re-wrapped Base64 bodies, uuencoded parts
// between MIME boundaries, empty attachments, and the caller's names in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "brevex32.h"
#include "decode.h"
#include "test_helpers.h"

using namespace brevex_test;

namespace {

class DecodeMail : public ::testing::Test {
protected:
  void SetUp() override { BrevexSetDialogHooks(nullptr, nullptr); }

  std::string at(const std::string &name) const { return folder_ / name; }
  void Mail(const std::string &text) { WriteFile(at("mail.txt"), text); }
  int Run(int mode, const std::string &names = "") { return DecodeFile(at("mail.txt").c_str(), names.c_str(), mode); }
  int Sequence(std::vector<std::string> *names = nullptr) { return DecodeSequence(at("mail.txt"), names); }
  void Clean() {
    for (const std::string &name : Entries(folder_.path()))
      if (name != "mail.txt") std::remove(at(name).c_str());
  }

  TempFolder folder_;
};

// Every line of text with its trailing blanks removed, as some mail transports pass it on.
std::string WithoutTrailingBlanks(const std::string &text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    while (last > start && text[last - 1] == ' ') --last;
    out += text.substr(start, last - start);
    if (end < text.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

std::string Base64Mail(const std::string &name, const std::string &body) {
  return "From: ann@example.com\nSubject: " + name +
         "\nMIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=\"b1\"\n\n--b1\nContent-Type: text/plain\n\nHi.\n\n"
         "--b1\nContent-Type: application/octet-stream; name=\"" +
         name +
         "\"\n"
         "Content-Transfer-Encoding: base64\n\n" +
         body + "\n--b1--\n";
}

// The data that the uuencoded part of the Python fixture below carries.
std::string PythonUuData() {
  std::string data;
  for (int i = 0; i < 100; ++i) data += static_cast<char>((i * 37 + 11) % 256);
  return data + std::string(50, '\0') + "tail!";
}

// Made by Python's email package (MIMEMultipart, a part whose payload is binascii.b2a_uu lines
// ending in "end"): the boundary line follows "end" at once, and zero bytes are written as blanks.
const char kPythonUuMail[] = R"(Content-Type: multipart/mixed; boundary="===============4688092765205318585=="
MIME-Version: 1.0
From: ann@example.com
To: bob@example.com
Subject: uu

--===============4688092765205318585==
Content-Type: text/plain; charset="us-ascii"
MIME-Version: 1.0
Content-Transfer-Encoding: 7bit

See the file.

--===============4688092765205318585==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: x-uuencode
Content-Disposition: attachment; filename="data.bin"

begin 644 data.bin
M"S!5>I_$Z0XS6'VBQ^P1-EN I<KO%#E>@ZC-\A<\88:KT/4:/V2)KM/X'4)G
MC+'6^R!%:H^TV?XC2&V2M]P!)DMPE;K?!"E.<YB]X@<L47:;P.4*+U1YGL/H
M#3)7?*'&ZQ U6@                                              
4                    =&%I;"$ 
 
end
--===============4688092765205318585==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="two.bin"

c2Vjb25kIGF0dGFjaG1lbnQgYnl0ZXM=

--===============4688092765205318585==--
)";

// Made by Python's email package (EmailMessage.add_attachment): an empty attachment, then another.
const char kPythonEmptyAttachmentMail[] = R"(From: ann@example.com
To: bob@example.com
Subject: two files
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="===============1070314707513845560=="

--===============1070314707513845560==
Content-Type: text/plain; charset="utf-8"
Content-Transfer-Encoding: 7bit

Two files.

--===============1070314707513845560==
Content-Type: application/octet-stream
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="empty.bin"
MIME-Version: 1.0


--===============1070314707513845560==
Content-Type: application/octet-stream
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="next.bin"
MIME-Version: 1.0

dGhlIHNlY29uZCBmaWxlLCB3aG9sZQ==

--===============1070314707513845560==--
)";

// Made by MIME-tools 5.510 (MIME::Entity->build, attach with Encoding x-uuencode and base64):
// a uuencoded part, an empty attachment and another, each named in Content-Type first.
const char kMimeToolsMail[] = R"(Content-Type: multipart/mixed; boundary="----------=_1234-5678"
Content-Transfer-Encoding: binary
MIME-Version: 1.0
X-Mailer: MIME-tools 5.510 (Entity 5.510)
From: ann@example.com
To: bob@example.com
Subject: files

This is a multi-part message in MIME format...

------------=_1234-5678
Content-Type: text/plain
Content-Disposition: inline
Content-Transfer-Encoding: binary

See the files.

------------=_1234-5678
Content-Type: application/octet-stream; name="data.bin"
Content-Disposition: inline; filename="data.bin"
Content-Transfer-Encoding: x-uuencode

begin 644 data.bin
M"S!5>I_$Z0XS6'VBQ^P1-EN`I<KO%#E>@ZC-\A<\88:KT/4:/V2)KM/X'4)G
MC+'6^R!%:H^TV?XC2&V2M]P!)DMPE;K?!"E.<YB]X@<L47:;P.4*+U1YGL/H
M#3)7?*'&ZQ`U6@``````````````````````````````````````````````
4````````````````````=&%I;"$`
end

------------=_1234-5678
Content-Type: application/octet-stream; name="empty.bin"
Content-Disposition: inline; filename="empty.bin"
Content-Transfer-Encoding: base64


------------=_1234-5678
Content-Type: application/octet-stream; name="next.bin"
Content-Disposition: inline; filename="next.bin"
Content-Transfer-Encoding: base64

dGhlIHNlY29uZCBmaWxlLCB3aG9sZQ==

------------=_1234-5678--
)";

// Made by mpack 1.6 (mpack -s "a picture" -o mail pic.bin): Base64 at 72 columns, boundary "-".
const char kMpackMail[] = R"(Message-ID: <27288.1798291902@vm>
MIME-Version: 1.0
Subject: a picture
Content-Type: multipart/mixed; boundary="-"

This is a MIME encoded message.  Decode it with "munpack"
or any other MIME reading software.  Mpack/munpack is available
via anonymous FTP in ftp.andrew.cmu.edu:pub/mpack/
---
Content-Type: application/octet-stream; name="pic.bin"
Content-Transfer-Encoding: base64
Content-Disposition: inline; filename="pic.bin"
Content-MD5: uMVdE7X7+LGmuNRSgqjHIA==

B2K9GHPOKYTfOpXwS6YBXLcSbcgjftk0j+pFoPtWsQxnwh140y6J5D+a9VCrBmG8F3LNKIPe
OZTvSqUAW7YRbMcifdgzjulEn/pVsAtmwRx30i2I4z6Z9E+qBWC7FnHMJ4LdOJPuSaT/WrUQ
a8YhfNcyjehDnvlUrwplwBt20SyH4j2Y806pBF+6FXDLJoHcN5LtSKP+WbQPasUge9YxjOdC
nfhTrglkvxp10CuG4TyX8k2oA165FG/KJYDbNpHsR6L9WLMOacQfetUwi+ZBnPdSrQhjvhl0
zyqF4DuW8UynAl24E27JJH/aNZDrRqH8V7INaMMeedQviuVAm/ZRrAdivRhzzimE3zqV8Eum
AVy3Em3II37ZNI/qRaD7VrEMZ8IdeNMuieQ/mvVQqwZhvBdyzSiD3jmU70qlAFu2EWzHIn3Y
M47pRJ/6VbALZsEcd9ItiOM+mfRPqgVguxZxzCeC3TiT7kmk/1q1EGvGIXzXMo3oQ575VK8K
ZcAbdtEsh+I9mPNOqQRfuhVwyyaB3DeS7Uij/lm0D2rFIHvWMYznQp34U64JZL8addArhuE8
l/JNqANeuRRvyiWA2zaR7Eei/VizDmnEH3rVMIvmQZz3Uq0IY74ZdM8qheA7lvFMpwJduBNu
ySR/2jWQ60ah/FeyDWjDHnnUL4rlQJv2UawHYr0Yc84phN86lfBLpgFctxJtyCN+2TSP6kWg
+1axDGfCHXjTLonkP5r1UKsGYbwXcs0og945lO9KpQBbthFsxyJ92DOO6USf+lWwC2bBHHfS
LYjjPpn0T6oFYLsWccwngt04k+5JpP9atRBrxiF81zKN6EOe+VSvCmXAG3bRLIfiPZjzTqkE
X7oVcMsmgdw3ku1Io/5ZtA9qxSB71jGM50Kd+FOuCWS/GnXQK4bhPJfyTagDXrkUb8olgA==

-----
)";

// The data that the mpack fixture carries.
std::string MpackData() {
  std::string data;
  for (int i = 0; i < 700; ++i) data += static_cast<char>((i * 91 + 7) % 256);
  return data;
}

} // namespace

TEST_F(DecodeMail, Base64WrappedAtAnyWidthDecodesByteForByte) {
  // Gateways re-wrap bodies; the sizes give every padding, and a last line of padding alone.
  for (size_t width : {57u, 60u, 63u, 64u, 70u, 72u, 74u, 78u, 1001u, 1022u}) {
    for (size_t size : {0u, 1u, 2u, 3u, 100u, 1000u, 1001u, 1002u, 4096u, 20000u}) {
      const std::string data = SomeBytes(size, static_cast<unsigned>(width * 7 + size));
      Mail(Base64Mail("w.bin", Base64Lines(data, width)));
      std::vector<std::string> names;
      EXPECT_EQ(Sequence(&names), 2) << width << " " << size;
      EXPECT_EQ(names, std::vector<std::string>{at("w.bin")});
      EXPECT_TRUE(Same(ReadFile(at("w.bin")), data)) << width << " " << size;
      Clean();
    }
  }
}

// Data lines are decoded where they stand in the read buffer: lines, section ends and the next
// headers across the buffer's end, at every place, decode as the copied lines do.
TEST_F(DecodeMail, DataAboutTheReadBufferEndDecodesAsCopiedLines) {
  const size_t kBuffer = 128 * 1024;
  const std::string b = SomeBytes(3000, 9);
  struct Case {
    const char *what;
    int kind;
    std::function<std::string(const std::string &)> mail; // a mail of two files, the first given
    size_t shifts, step; // the first file's end is moved over the buffer's end by these
  } cases[] = {
      {"uuencode", 1, [&](const std::string &a) { return Uuencoded("one.bin", a) + Uuencoded("two.bin", b); }, 140, 1},
      {"xxencode", 4,
       [&](const std::string &a) {
         return Uuencoded("one.bin", a, XxAlphabet()) + Uuencoded("two.bin", b, XxAlphabet());
       },
       70, 3},
      {"Base64", 2,
       [&](const std::string &a) {
         return "Content-Type: multipart/mixed; boundary=\"XB\"\n\n--XB\nContent-Type: application/octet-stream; "
                "name=\"one.bin\"\nContent-Transfer-Encoding: base64\n\n" +
                Base64Lines(a, 70) +
                "--XB\nContent-Type: application/octet-stream; name=\"two.bin\"\n"
                "Content-Transfer-Encoding: base64\n\n" +
                Base64Lines(b) + "\n--XB--\n";
       },
       110, 1},
      {"Base64 in lines longer than a piece", 2,
       [&](const std::string &a) {
         return Base64Mail("one.bin", Base64Lines(a, 1001)) + Base64Mail("two.bin", Base64Lines(b));
       },
       1100, 11},
  };
  const std::string a = SomeBytes(4000, 8);
  for (const Case &c : cases) {
    const std::string mail = c.mail(a);
    for (size_t shift = 0; shift < c.shifts; shift += c.step) {
      // Text lines before the mail put the first file's end about the buffer's end.
      std::string text;
      for (size_t fill = kBuffer - 100 + shift - mail.find("two.bin"); fill > 0;) {
        const size_t n = std::min<size_t>(fill, 400);
        text += std::string(n - 1, 'y') + "\n";
        fill -= n;
      }
      Mail(text + mail);
      for (bool inPlace : {true, false}) {
        brevex::UseDecodeInPlace(inPlace);
        EXPECT_EQ(Sequence(), c.kind) << c.what << " " << shift;
        EXPECT_TRUE(Same(ReadFile(at("one.bin")), a)) << c.what << " " << shift << (inPlace ? " in place" : "");
        EXPECT_TRUE(Same(ReadFile(at("two.bin")), b)) << c.what << " " << shift << (inPlace ? " in place" : "");
        Clean();
      }
    }
  }
  brevex::UseDecodeInPlace(true);
}

// Runs of data lines are decoded many at a time; lines among them of another length character,
// ending or length decode as they do one at a time.
TEST_F(DecodeMail, LinesUnlikeTheRunBeforeThemDecodeAsAlone) {
  const std::string uu = UuBody(SomeBytes(45 * 40, 6));
  std::string lines[2]; // LF, CR LF
  for (size_t pos = 0, k = 0; pos < uu.size(); ++k) {
    const size_t lf = uu.find('\n', pos);
    std::string line = uu.substr(pos, lf - pos);
    if (k == 7) line[0] = 'L';   // 44 bytes in a line of 45
    if (k == 12) line += 'Z';    // a check character
    if (k == 20) line[30] = ' '; // a blank stands for zero
    lines[0] += line + (k % 9 == 4 ? "\r\n" : "\n");
    lines[1] += line + (k % 9 == 4 ? "\n" : "\r\n");
    pos = lf + 1;
  }
  const std::string b64 = Base64Lines(SomeBytes(57 * 40, 7));
  std::string odd; // lines of 76, then one of 77 without its CR, one of 72 and a CR more
  for (size_t pos = 0, k = 0; pos < b64.size(); pos += 78, ++k) {
    std::string line = b64.substr(pos, 76);
    if (k == 9) line += b64.substr(pos + 78, 1);
    odd += line + (k == 9 ? "\n" : k == 15 ? "\r\r\n" : "\r\n");
  }
  odd += b64.substr(0, 72) + "\r\n";
  const std::string mails[] = {"begin 644 f.bin\n" + lines[0] + "end\n", "begin 644 f.bin\r\n" + lines[1] + "end\r\n",
                               Base64Mail("f.bin", odd)};
  for (const std::string &mail : mails) {
    Mail(mail);
    std::string copied;
    for (bool inPlace : {false, true}) {
      brevex::UseDecodeInPlace(inPlace);
      Run(5);
      if (!inPlace) copied = ReadFile(at("f.bin"));
      else EXPECT_TRUE(Same(ReadFile(at("f.bin")), copied)) << mail.substr(0, 20);
      Clean();
    }
    EXPECT_GT(copied.size(), 1000u);
  }
  brevex::UseDecodeInPlace(true);
}

TEST_F(DecodeMail, CarriedBase64CharactersStayInTheirSection) {
  // 70 columns leave two characters of every other line for the next; a boundary, a second part
  // and text after the body take none of them.
  const std::string a = SomeBytes(1000, 1), b = SomeBytes(2000, 2);
  const std::string body = Base64Lines(a, 70);
  Mail("Content-Type: multipart/mixed; boundary=\"XB\"\n\n--XB\n"
       "Content-Type: application/octet-stream; name=\"a.bin\"\nContent-Transfer-Encoding: base64\n\n" +
       body +
       "--XB\nContent-Type: application/octet-stream; name=\"b.bin\"\n"
       "Content-Transfer-Encoding: base64\n\n" +
       Base64Lines(b, 70) + "\n--XB--\n\nThanks, Ann\n");
  EXPECT_EQ(Sequence(), 2);
  EXPECT_TRUE(Same(ReadFile(at("a.bin")), a));
  EXPECT_TRUE(Same(ReadFile(at("b.bin")), b));

  // A body cut short inside a group keeps the whole groups before it; the bad rest writes nothing.
  const std::string cut = body.substr(0, 150);
  Mail(Base64Mail("cut.bin", cut));
  Clean();
  EXPECT_EQ(Run(5), 2);
  const std::string got = ReadFile(at("cut.bin"));
  EXPECT_GT(got.size(), 100u);
  EXPECT_EQ(got, a.substr(0, got.size()));
}

TEST_F(DecodeMail, UuencodedPartBeforeAMimeBoundary) {
  const std::string data = PythonUuData(), two = "second attachment bytes";
  for (const std::string &mail : {std::string(kPythonUuMail), WithoutTrailingBlanks(kPythonUuMail)}) {
    Mail(mail);
    std::vector<std::string> names;
    Sequence(&names);
    EXPECT_EQ(names, (std::vector<std::string>{at("data.bin"), at("two.bin")}));
    EXPECT_TRUE(Same(ReadFile(at("data.bin")), data));
    EXPECT_EQ(ReadFile(at("two.bin")), two);
    Clean();
  }

  // Boundaries of other producers: MIME-tools' form, a short one that fits a length character,
  // and xxencode, where "-" stands for one byte.
  const std::string xx = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  struct Case {
    std::string boundary;
    std::string alphabet;
  } cases[] = {{"----------=_1234-5678", UuAlphabet()},
               {"ABC", UuAlphabet()},
               {"----------=_1234-5678", xx},
               {"===============0123456789==", xx}};
  const std::string file = SomeBytes(500, 3);
  for (const Case &c : cases) {
    const std::string uu = Uuencoded("file.bin", file, c.alphabet);
    Mail("Content-Type: multipart/mixed; boundary=\"" + c.boundary + "\"\n\n--" + c.boundary +
         "\nContent-Type: application/octet-stream\n\n" + uu + "--" + c.boundary +
         "\n"
         "Content-Type: text/plain\n\nbye\n--" +
         c.boundary + "--\n");
    EXPECT_EQ(Run(5), c.alphabet == xx ? 4 : 1) << c.boundary;
    EXPECT_TRUE(Same(ReadFile(at("file.bin")), file)) << c.boundary;
    Clean();
  }
}

TEST_F(DecodeMail, UuencodeLinesThatDoNotFitTheirLengthEndTheSection) {
  const std::string file = SomeBytes(450, 4);
  const std::string uu = "begin 644 f.bin\n" + UuBody(file);
  // Lines right after the data, without "end": a line longer than its length character says, and
  // a short line that ends in a blank (a line that lost its trailing blanks never does).
  for (const char *after : {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "-- ", "THANKS",
                            "5 THE END OF THE FILE, AND A LONGER LINE THAN ITS LENGTH"}) {
    Mail(uu + after + "\nAnn\n");
    EXPECT_EQ(Run(5), 1) << after;
    EXPECT_TRUE(Same(ReadFile(at("f.bin")), file)) << after;
  }

  // Old encoders write zero as a blank; with the trailing blanks gone every line still decodes,
  // whole groups of blanks included.
  std::string zeros = SomeBytes(45 * 4, 5) + std::string(100, '\0') + "end of the file";
  std::string old = Uuencoded("z.bin", zeros);
  for (char &c : old)
    if (c == '`') c = ' ';
  Mail(WithoutTrailingBlanks(old) + "\nAnn\n");
  EXPECT_EQ(Run(5), 1);
  EXPECT_TRUE(Same(ReadFile(at("z.bin")), zeros));

  // The first blank comes in the second line, inside it; the third line lost all its blanks.
  const std::string ff(45, '\xff');
  zeros = ff + ff.substr(0, 20) + std::string(3, '\0') + ff.substr(0, 22) + std::string(45, '\0') + "tail";
  old = Uuencoded("z.bin", zeros);
  for (char &c : old)
    if (c == '`') c = ' ';
  Mail(WithoutTrailingBlanks(old));
  EXPECT_EQ(Run(5), 1);
  EXPECT_TRUE(Same(ReadFile(at("z.bin")), zeros));
}

TEST_F(DecodeMail, EmptyAttachmentFollowedByAnother) {
  const std::string next = "the second file, whole";
  const std::string next64 = "dGhlIHNlY29uZCBmaWxlLCB3aG9sZQ==";
  const std::string mails[] = {
      kPythonEmptyAttachmentMail,
      // The name in Content-Type first, as most mail programs write it.
      "Content-Type: multipart/mixed; boundary=\"zz\"\n\n--zz\n"
      "Content-Type: application/octet-stream; name=\"empty.bin\"\nContent-Transfer-Encoding: base64\n"
      "Content-Disposition: attachment; filename=\"empty.bin\"\n\n\n--zz\n"
      "Content-Type: application/octet-stream; name=\"next.bin\"\nContent-Transfer-Encoding: base64\n"
      "Content-Disposition: attachment; filename=\"next.bin\"\n\n" +
          next64 + "\n--zz--\n",
      // sharutils' uuencode of an empty file, then another file.
      "begin 644 empty.bin\n`\nend\n" + Uuencoded("next.bin", next),
  };
  for (const std::string &mail : mails) {
    Mail(mail);
    std::vector<std::string> names;
    EXPECT_NE(Sequence(&names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{at("empty.bin"), at("next.bin")}));
    EXPECT_TRUE(Exists(at("empty.bin"))) << mail;
    EXPECT_EQ(ReadFile(at("empty.bin")), "");
    EXPECT_EQ(ReadFile(at("next.bin")), next) << mail;
    Clean();

    // With the headers' names too.
    EXPECT_NE(Run(5), 0);
    EXPECT_TRUE(Exists(at("empty.bin")));
    EXPECT_EQ(ReadFile(at("empty.bin")), "");
    EXPECT_EQ(ReadFile(at("next.bin")), next);
    Clean();
  }
}

TEST_F(DecodeMail, CallersNamesInAnyOrderNeverShareAnOutput) {
  const std::string one = SomeBytes(300, 1), two = SomeBytes(301, 2), three = SomeBytes(302, 3);
  Mail(Uuencoded("one.bin", one) + "\n" + Uuencoded("two.bin", two) + "\n" + Uuencoded("three.bin", three));
  const std::vector<std::vector<std::string>> orders = {{"one.bin", "two.bin", "three.bin"},
                                                        {"two.bin", "one.bin", "three.bin"},
                                                        {"three.bin", "two.bin", "one.bin"},
                                                        {"three.bin", "one.bin", "two.bin"}};
  for (const auto &order : orders) {
    std::string names;
    for (const std::string &n : order) names += (names.empty() ? "" : ";") + at(n);
    EXPECT_EQ(Run(1, names), 1) << names;
    EXPECT_TRUE(Same(ReadFile(at("one.bin")), one)) << names;
    EXPECT_TRUE(Same(ReadFile(at("two.bin")), two)) << names;
    EXPECT_TRUE(Same(ReadFile(at("three.bin")), three)) << names;
    Clean();
  }

  // Names unlike the headers' are taken in turn.
  EXPECT_EQ(Run(1, at("x") + ";" + at("y") + ";" + at("z")), 1);
  EXPECT_TRUE(Same(ReadFile(at("x")), one));
  EXPECT_TRUE(Same(ReadFile(at("y")), two));
  EXPECT_TRUE(Same(ReadFile(at("z")), three));
}

TEST_F(DecodeMail, MailsOfOtherProducers) {
  Mail(kMimeToolsMail);
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{at("data.bin"), at("empty.bin"), at("next.bin")}));
  EXPECT_TRUE(Same(ReadFile(at("data.bin")), PythonUuData()));
  EXPECT_TRUE(Exists(at("empty.bin")));
  EXPECT_EQ(ReadFile(at("empty.bin")), "");
  EXPECT_EQ(ReadFile(at("next.bin")), "the second file, whole");
  Clean();

  Mail(kMpackMail);
  EXPECT_EQ(Sequence(&names), 2);
  EXPECT_EQ(names, std::vector<std::string>{at("pic.bin")});
  EXPECT_TRUE(Same(ReadFile(at("pic.bin")), MpackData()));
}
