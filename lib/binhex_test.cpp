/*
 * Tests BinHex encoding and decoding against small, slow models of the format written here: a
 * bitwise CRC, a packer and unpacker of 6-bit characters, and a builder of header bytes. Writer
 * tests unpack what the encoder produced and look at the coded bytes; reader tests pack hand-made
 * streams, including ones the encoder would not write, and run recognition first and then the
 * body, which relies on the header just read. The last tests take the byte-at-a-time path as
 * reference for the block and vector paths. The path is a process-wide setting, so tests that
 * change it leave it at Best.
 */
#include "binhex.h"

#include "brevex32.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_helpers.h"

using namespace brevex;
using brevex_test::SomeBytes;
using brevex_test::TempFolder;
using brevex_test::WriteFile;

namespace {

// The position of a character is its 6-bit value: "!" is 0 and "r" is 63. Unpack looks values up
// here and Pack looks characters up, so the order matters.
const std::string kAlphabet = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

// Builds strings with zero bytes and bytes from 0x80 on, which a plain literal would end early or
// make awkward. Values are cut to their low 8 bits.
std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// The CRC exactly as the format describes it: bits shifted in, two zero bytes fed at the end.
uint16_t ShiftInCrc(const std::string &bytes) {
  // Only the low 16 bits are kept after each shift; the wider type leaves room for the bit shifted
  // out.
  uint32_t reg = 0;
  auto feed = [&](unsigned char b) {
    for (int i = 7; i >= 0; --i) {
      // The top bit has to be taken before the shift drops it, because it decides whether the
      // polynomial 0x1021 is applied afterwards.
      bool top = reg & 0x8000;
      reg = ((reg << 1) | ((b >> i) & 1)) & 0xFFFF;
      if (top) reg ^= 0x1021;
    }
  };
  for (unsigned char b : bytes) feed(b);
  // Message bits enter at the low end, so 16 more shifts are needed before the last two bytes have
  // passed through the whole register. Because of these zeros a result can't be continued with
  // more data, unlike one of BinHexCrc.
  feed(0);
  feed(0);
  return static_cast<uint16_t>(reg);
}

// The BinHex text that EncodeBinHex writes for data under name.
std::string Encode(const std::string &name, const std::string &data) {
  TempFolder dir;
  WriteFile(dir / "src", data);
  int fd = ::open((dir / "src").c_str(), O_RDONLY);
  StringSink sink;
  {
    // The writer lives in its own block so that it is destroyed, with anything it still buffers,
    // before sink.text is read.
    BufferedWriter out(sink);
    EXPECT_TRUE(EncodeBinHex(name, static_cast<uint32_t>(data.size()), fd, out));
  }
  ::close(fd);
  return sink.text;
}

// The byte stream behind the characters between the colons, before run-length expansion.
std::string Unpack(const std::string &text) {
  // The banner is the first line, so the opening colon is the first one that follows a line feed.
  // Colon is not in the alphabet, so the next one closes the text.
  size_t open = text.find("\n:");
  size_t close = text.find(':', open + 2);
  std::string bytes;
  uint32_t acc = 0;
  int have = 0;
  for (size_t i = open + 2; i < close; ++i) {
    size_t v = kAlphabet.find(text[i]);
    // Skips the CR and LF between lines without disturbing the bits gathered so far.
    if (v == std::string::npos) continue;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    have += 6;
    // Four characters make three bytes: have goes 6, 12 to 4, 10 to 2, 8 to 0. Old bits stay in
    // acc above the wanted ones and are masked off; those that reach the top drop out of the
    // unsigned shift. Up to 6 bits left at the end are padding and give no byte.
    if (have >= 8) {
      have -= 8;
      bytes.push_back(static_cast<char>((acc >> have) & 0xFF));
    }
  }
  return bytes;
}

// Characters for a byte stream (already run-length coded), in lines of 64 after the ":".
std::string Pack(const std::string &bytes) {
  std::string chars;
  uint32_t acc = 0;
  int have = 0;
  for (unsigned char b : bytes) {
    acc = (acc << 8) | b;
    have += 8;
    while (have >= 6) {
      have -= 6;
      chars.push_back(kAlphabet[(acc >> have) & 63]);
    }
  }
  // Pads the last bits with zeros on the right. A lone "Q" (0x51, bits 010100 01) gives the values
  // 20 and 16, so "83".
  if (have > 0) chars.push_back(kAlphabet[(acc << (6 - have)) & 63]);
  std::string text = ":";
  for (size_t i = 0; i < chars.size(); ++i) {
    text.push_back(chars[i]);
    // The opening colon takes the first column, hence the 2: the break comes after i = 62, the
    // 63rd character, which stands in column 64.
    if ((i + 2) % 64 == 0) text += "\r\n";
  }
  return text + ":\r\n";
}

// A header as a byte stream, with its CRC (or a wrong one), 0x90 escaped.
std::string HeaderBytes(const std::string &name, uint32_t dataLength, bool goodCrc = true) {
  std::string h;
  // The length is a single byte, so names must not be longer than 255 bytes.
  h.push_back(static_cast<char>(name.size()));
  h += name;
  h.push_back(0);
  h += "TEXTMACA";
  h += Bytes({0, 0});
  // Lengths are stored with the high byte first: 0x00FFFFFF becomes 00 FF FF FF. The four zero
  // bytes after it are the length of the resource fork.
  for (int s = 24; s >= 0; s -= 8) h.push_back(static_cast<char>(dataLength >> s));
  h += Bytes({0, 0, 0, 0});
  // The CRC covers the header before escaping, as the reader checks it on expanded bytes. Escaping
  // first would change the sum whenever a 0x90 occurs.
  uint16_t crc = ShiftInCrc(h);
  if (!goodCrc) crc ^= 1;
  h.push_back(static_cast<char>(crc >> 8));
  h.push_back(static_cast<char>(crc));
  std::string escaped;
  for (char c : h) {
    escaped.push_back(c);
    // A 0x90 followed by 0 stands for the byte itself. The two CRC bytes go through this loop as
    // well, since either may happen to be 0x90. Runs are left uncoded.
    if (static_cast<unsigned char>(c) == 0x90) escaped.push_back(0);
  }
  return escaped;
}

// When recognition gives 0 the body is not decoded, so complete stays false and data empty.
struct Decoded {
  int recognized = 0;
  std::string name;
  bool complete = false;
  std::string data;
  std::string rest; // what the input still holds after the section
};

// Runs the recognizer's BinHex step on the first line of text and decodes the section.
Decoded Decode(const std::string &text) {
  Decoded d;
  size_t eol = text.find('\n');
  std::string line = text.substr(0, eol == std::string::npos ? text.size() : eol);
  // The recognizer gets the line without its ending, be it LF or CR LF, while the input is placed
  // after that ending.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  MemoryInput in(text.data(), text.size());
  in.seek(eol == std::string::npos ? text.size() : eol + 1);
  d.recognized = RecognizeBinHex(in, line.data(), line.size(), d.name);
  if (d.recognized == 3) {
    StringSink out;
    d.complete = DecodeBinHexBody(in, &out);
    d.data = out.text;
  }
  // After a failed recognition this starts with the line after the banner, which is how tests see
  // that the input was put back.
  d.rest = std::string(reinterpret_cast<const char *>(in.cur), static_cast<size_t>(in.end - in.cur));
  return d;
}

} // namespace

TEST(BinHexCrc, MatchesTheShiftInRegisterForEveryLength) {
  EXPECT_EQ(BinHexCrc(0, "123456789", 9), 0x31C3); // CRC-16/XMODEM check value
  std::string data = SomeBytes(1000, 7);
  // Folded 64 bytes at a time where the CPU can (the default), by the table otherwise.
  for (BinHexPath path : {BinHexPath::Best, BinHexPath::Block}) {
    UseBinHexPath(path);
    // Lengths lie on both sides of 8, 16, 64, 80 and 128, where a block-wise loop hands over to
    // its remainder. Length 0 has to leave the starting value 0 unchanged.
    for (size_t n : {0, 1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 200, 1000}) {
      std::string part = data.substr(0, n);
      EXPECT_EQ(BinHexCrc(0, part.data(), n), ShiftInCrc(part)) << n;
    }
    // Continued in pieces gives the same value as in one go.
    for (size_t cut : {1, 70, 333, 936}) {
      // The cuts leave both parts at odd sizes, so the second call starts from a nonzero CRC and
      // its blocks fall at other offsets than in a single pass.
      uint16_t crc = BinHexCrc(0, data.data(), cut);
      EXPECT_EQ(BinHexCrc(crc, data.data() + cut, 1000 - cut), ShiftInCrc(data)) << cut;
    }
  }
  UseBinHexPath(BinHexPath::Best);
}

TEST(BinHexWriter, HeaderAndRunLengthCoding) {
  // Header of a.txt with 3 bytes: name, version, type, creator, flags, both fork lengths, CRC.
  std::string fields = Bytes({5}) + "a.txt" + Bytes({0}) + "IBM?BRVX" + Bytes({0, 0, 0, 0, 0, 3, 0, 0, 0, 0});
  uint16_t crc = ShiftInCrc(fields);
  std::string raw = Unpack(Encode("a.txt", "xyz"));
  // The two flag bytes and the three leading zeros of length 3 form one run of five zeros across
  // field borders, coded 00 90 05, and then comes 03. That makes 1 + 5 + 1 + 8 + 4 = 19 bytes.
  EXPECT_EQ(raw.substr(0, 19), Bytes({5}) + "a.txt" + Bytes({0}) + "IBM?BRVX" + Bytes({0x00, 0x90, 0x05, 0x03}));
  // The resource length is four zeros, which stay as they are because a run is coded from five
  // bytes on. With the CRC these are 6 bytes, so the data starts at 25.
  EXPECT_EQ(raw.substr(19, 6), Bytes({0x00, 0x00, 0x00, 0x00, crc >> 8, crc & 0xFF}));
  uint16_t dataCrc = ShiftInCrc("xyz");
  // The final two zeros are the CRC of the empty resource fork.
  EXPECT_EQ(raw.substr(25), "xyz" + Bytes({dataCrc >> 8, dataCrc & 0xFF, 0, 0}));

  // The count in a run includes the byte before the marker: 41 90 05 is five times 0x41. It ends
  // at 255, so 300 zeros become runs of 255 and 45 (0x2D), and 256 times "q" becomes a run of 255
  // and a single "q". 0x90 is escaped one by one even when repeated.
  struct Case {
    std::string data, coded;
  } cases[] = {
      {Bytes({0x41, 0x41, 0x41, 0x41, 0x41, 0x42}), Bytes({0x41, 0x90, 0x05, 0x42})},
      {Bytes({0x41, 0x41, 0x41, 0x41, 0x42}), Bytes({0x41, 0x41, 0x41, 0x41, 0x42})},
      {std::string(300, '\0') + "Z", Bytes({0x00, 0x90, 0xFF, 0x00, 0x90, 0x2D}) + "Z"},
      {Bytes({0x17, 0x90, 0x90, 0x17}), Bytes({0x17, 0x90, 0x00, 0x90, 0x00, 0x17})},
      {std::string(255, 'q') + "Z", "q" + Bytes({0x90, 0xFF}) + "Z"},
      {std::string(256, 'q') + "Z", "q" + Bytes({0x90, 0xFF}) + "qZ"},
  };
  for (const Case &c : cases) {
    std::string coded = Unpack(Encode("n", c.data));
    // Searches the whole stream rather than a fixed offset, since the coded header before the data
    // varies in length with the data length.
    EXPECT_NE(coded.find(c.coded), std::string::npos) << c.coded.size();
    Decoded d = Decode(Encode("n", c.data));
    EXPECT_EQ(d.data, c.data);
  }
}

TEST(BinHexWriter, LinesOf64CharactersBetweenTheColons) {
  // 48 bytes fill exactly 64 characters, so the sizes around it move the end of the text across a
  // line end; 0 leaves just the header and CRCs.
  for (size_t size : {0, 1, 2, 3, 40, 47, 48, 49, 1000, 5000}) {
    std::string text = Encode("file.bin", SomeBytes(size, static_cast<unsigned>(size)));
    ASSERT_EQ(text.rfind("(This file must be converted with BinHex 4.0)\r\n:", 0), 0u);
    std::vector<std::string> lines;
    size_t at = text.find("\r\n") + 2;
    while (at < text.size()) {
      size_t eol = text.find("\r\n", at);
      ASSERT_NE(eol, std::string::npos) << "every line ends with CR LF";
      lines.push_back(text.substr(at, eol - at));
      at = eol + 2;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().back(), ':');
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 64u) << size << " " << i;
    // The closing colon may follow a full line without a break before it, which gives 64 + 1
    // characters.
    EXPECT_LE(lines.back().size(), 65u);
    EXPECT_EQ(lines.front()[0], ':');
  }
}

TEST(BinHexWriter, LongNamesAreCutTo63BytesWithoutBreakingACharacter) {
  // In the last case the name is 64 bytes and its final character takes two of them (C3 A9). A cut
  // at 63 would keep half of it, so the whole character goes and 62 bytes remain.
  struct Case {
    std::string name, stored;
  } cases[] = {
      {std::string(63, 'n'), std::string(63, 'n')},
      {std::string(64, 'n'), std::string(63, 'n')},
      {std::string(300, 'n'), std::string(63, 'n')},
      {std::string(62, 'n') + "\xc3\xa9", std::string(62, 'n')},
  };
  for (const Case &c : cases) {
    Decoded d = Decode(Encode(c.name, "payload"));
    ASSERT_EQ(d.recognized, 3);
    EXPECT_EQ(d.name, c.stored);
    EXPECT_EQ(d.data, "payload");
  }
}

TEST(BinHexReader, RoundTripsEverySize) {
  for (size_t size : {0, 1, 2, 3, 44, 45, 46, 57, 58, 4096, 200000}) {
    std::string data = SomeBytes(size, static_cast<unsigned>(size) + 1);
    // Swaps in two long runs of the same total size, 2000 + 2096 = 4096. The first consists of the
    // marker byte itself, which must come back as data.
    if (size == 4096) data = std::string(2000, '\x90') + std::string(2096, 'a');
    Decoded d = Decode(Encode("x.bin", data));
    ASSERT_EQ(d.recognized, 3) << size;
    EXPECT_EQ(d.name, "x.bin");
    EXPECT_TRUE(d.complete);
    EXPECT_TRUE(d.data == data) << size;
  }
}

TEST(BinHexReader, FindsTheTextAfterOtherBannersAndLines) {
  // Drops the encoder's own banner so that the text starts at the colon and can be put behind
  // other banners. In the third one a colon after blanks must not be taken for the opening.
  std::string body = Encode("notes.txt", "hello").substr(strlen("(This file must be converted with BinHex 4.0)\r\n"));
  for (std::string banner : {"(This file must be converted with BinHex 4.0)\r\n",
                             "(This file must be converted; you knew that already.)\r\n\r\n",
                             "(This file\nsome words\n  :not at a line start\n\n"}) {
    Decoded d = Decode(banner + body + "after\r\n");
    EXPECT_EQ(d.recognized, 3) << banner;
    EXPECT_EQ(d.name, "notes.txt");
    EXPECT_EQ(d.data, "hello");
    // The input stands after the fork's CRC: the rest of the text is read as lines.
    EXPECT_NE(d.rest.find("after"), std::string::npos);
  }
  // The banner is compared with case: a small "t" is no banner even with a valid text behind it.
  EXPECT_EQ(Decode("(this file must be converted\r\n" + body).recognized, 0);
}

TEST(BinHexReader, FailedSearchesLeaveTheFollowingLinesToTheText) {
  // Has the same name, length and data as the wrong-CRC case below, so the success checked at the
  // end shows that the CRC alone makes that one fail.
  std::string good = Pack(HeaderBytes("a", 1) + "Q" + Bytes({0, 0, 0, 0}));
  // Every text has "begin 644 x" as its second line. A search that fails, however far it read,
  // must give that line back, or a section of another encoding there would be lost.
  struct Case {
    const char *what;
    std::string text;
  } cases[] = {
      {"no colon line", "(This file is attached)\r\nbegin 644 x\r\nend\r\n"},
      {"wrong header CRC", "(This file\r\nbegin 644 x\r\n" + Pack(HeaderBytes("a", 1, false) + "Q")},
      {"old hex format", "(This file\r\nbegin 644 x\r\n#TEXTMACA$0000\r\n"},
      {"header cut short", "(This file\r\nbegin 644 x\r\n:!!!\r\n"},
      {"empty name", "(This file\r\nbegin 644 x\r\n" + Pack(HeaderBytes("", 1) + "Q")},
      {"name that is no file", "(This file\r\nbegin 644 x\r\n" + Pack(HeaderBytes("a/..", 1) + "Q")},
      {"run before any byte", "(This file\r\nbegin 644 x\r\n" + Pack(Bytes({0x90, 0x05}) + HeaderBytes("a", 1))},
  };
  for (const Case &c : cases) {
    Decoded d = Decode(c.text);
    EXPECT_EQ(d.recognized, 0) << c.what;
    EXPECT_EQ(d.name, "") << c.what;
    EXPECT_EQ(d.rest.rfind("begin 644 x", 0), 0u) << c.what;
  }
  EXPECT_EQ(Decode("(This file\r\n" + good).data, "Q");
}

// No colon follows any of the banners. If each search went through to the end, 20000 lines of 11
// bytes would cost about 2.2 billion byte steps in total; nothing is timed here, so that would
// show as a very slow test.
TEST(BinHexReader, RepeatedBannersWithoutTextStayLinear) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "(This file\n";
  MemoryInput in(text.data(), text.size());
  std::string name;
  size_t lines = 0;
  while (in.cur < in.end) {
    // The text ends with a line feed, so memchr finds one on each round.
    const unsigned char *eol = static_cast<const unsigned char *>(memchr(in.cur, '\n', in.end - in.cur));
    std::string line(reinterpret_cast<const char *>(in.cur), eol - in.cur);
    in.cur = eol + 1;
    EXPECT_EQ(RecognizeBinHex(in, line.data(), line.size(), name), 0);
    // The loop moves on by exactly one line because the input is back just after the banner.
    EXPECT_EQ(in.cur, eol + 1);
    ++lines;
  }
  EXPECT_EQ(lines, 20000u);
}

TEST(BinHexReader, StreamEdgesAndRuns) {
  std::string header = HeaderBytes("f", 6);
  // Each case announces 6 data bytes. complete tells whether those came out, not whether a CRC
  // followed: "run of one" ends right after its sixth byte and is still expected complete. A count
  // of 1 adds nothing to the byte before it.
  struct Case {
    const char *what;
    std::string stream; // bytes after the header, before packing
    std::string data;
    bool complete;
  } cases[] = {
      {"run of five", Bytes({0x41, 0x90, 0x05, 0x42, 0x43, 0, 0, 0, 0}), "AAAAAB", true},
      {"literal 0x90, then a run of it", Bytes({0x90, 0x00, 0x90, 0x03, 1, 2, 3, 4}),
       Bytes({0x90, 0x90, 0x90, 1, 2, 3}), true},
      {"run of one", Bytes({0x41, 0x90, 0x01, 0x42, 0x43, 0x44, 0x45, 0x46}), "ABCDEF", true},
      {"cut short", "abc", "abc", false},
  };
  for (const Case &c : cases) {
    Decoded d = Decode("(This file\r\n" + Pack(header + c.stream));
    ASSERT_EQ(d.recognized, 3) << c.what;
    EXPECT_EQ(d.complete, c.complete) << c.what;
    EXPECT_EQ(d.data, c.data) << c.what;
  }
  // The text ends at the second ":", even inside a group; a group of 2 or 3 characters still
  // yields 1 or 2 bytes.
  std::string h = HeaderBytes("g", 3);
  for (size_t k = 1; k <= 3; ++k) {
    // With a multiple of three bytes the last group is full, and there would be no partial group
    // to test.
    if ((h.size() + k) % 3 == 0) continue;
    std::string data = std::string("xyz").substr(0, k);
    // The "!!!!" after the closing colon would decode to zero bytes, so a reader that went past
    // the colon would return more than data for k below 3.
    Decoded d = Decode("(This file\r\n" + Pack(h + data) + "!!!!:\r\n");
    EXPECT_EQ(d.data, data) << k;
    EXPECT_EQ(d.complete, k == 3) << k;
  }
}

TEST(BinHexReader, HeaderNamesOfAnyLengthKeepTheFieldsAfterThem) {
  // 255 is the most that the length byte can hold. The reader keeps such names whole; the limit of
  // 63 is the writer's.
  for (size_t n : {1, 63, 64, 200, 255}) {
    std::string name(n, 'k');
    std::string text = "(This file\r\n" + Pack(HeaderBytes(name, 3) + "abc" + Bytes({0, 0, 0, 0}));
    Decoded d = Decode(text);
    ASSERT_EQ(d.recognized, 3) << n;
    EXPECT_EQ(d.name, name);
    EXPECT_EQ(d.data, "abc") << n;
    EXPECT_EQ(LibraryBinHexReader().header().dataLength, 3u);
    // The type is four bytes without a terminating zero, so the length has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(LibraryBinHexReader().header().type), 4), "TEXT");
  }
}

TEST(BinHexReader, ReadsAcrossBufferRefillsAndWritesNothingWithoutOutput) {
  TempFolder dir;
  std::string data = SomeBytes(300000, 3);
  std::string text = "Subject: x\r\n" + Encode("big.bin", data) + "tail\r\n";
  WriteFile(dir / "mail", text);
  int fd = ::open((dir / "mail").c_str(), O_RDONLY);
  for (bool write : {true, false}) {
    // The text is over 400000 characters, so a 4096-byte buffer is refilled many times within the
    // section. Both passes share fd, and the seek below puts them at the same place.
    FdInput in(fd, 4096);
    std::string line;
    int c;
    ASSERT_TRUE(in.seek(text.find("(This file")));
    while ((c = in.get()) >= 0 && c != '\n') line.push_back(static_cast<char>(c));
    // Removes the CR that stood before the LF.
    line.pop_back();
    std::string name;
    ASSERT_EQ(RecognizeBinHex(in, line.data(), line.size(), name), 3);
    StringSink out;
    // Without an output the data is still read through and the result is still true.
    EXPECT_TRUE(DecodeBinHexBody(in, write ? &out : nullptr));
    EXPECT_EQ(out.text.size(), write ? data.size() : 0u);
    if (write) {
      EXPECT_TRUE(out.text == data);
    }
  }
  ::close(fd);
}

TEST(BinHexReader, SectionsInMailsAreListedUnderTheirPlainNames) {
  TempFolder dir;
  // The name carries folder parts, but the list is expected to show report.txt in the mail's own
  // folder.
  std::string hqx = Encode("../up/report.txt", "report");
  // A sentence that begins like a banner comes before the first section, and words stand between
  // the real banner and its colon. Neither may hide a section: the three are expected in the order
  // of the text.
  std::string mail = "From: a\r\nSubject: b\r\n\r\n(This file is attached below.)\r\n\r\n"
                     "begin 644 first.txt\r\n#86)C\r\n`\r\nend\r\n\r\n" +
                     hqx.substr(0, hqx.find("\r\n") + 2) + "Some words between.\r\n" +
                     hqx.substr(hqx.find("\r\n") + 2) + "\r\nbegin 644 last.txt\r\n#86)C\r\n`\r\nend\r\n";
  WriteFile(dir / "mail.txt", mail);
  ASSERT_EQ(GetNumFilesToDecode((dir / "mail.txt").c_str()), 3);
  char buffer[256];
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(GetEncodedFile(buffer, i), 1);
    names.push_back(buffer);
  }
  EXPECT_EQ(names, (std::vector<std::string>{dir / "first.txt", dir / "report.txt", dir / "last.txt"}));
}

TEST(BinHexPaths, BlocksMatchTheByteAtATimePaths) {
  std::string runs; // runs of every length up to past 255, of 0x90 too, between single bytes
  // Lengths are 1, 8, 15 and so on up to 295. Those divisible by 3 use 0x90, the others the length
  // itself as the byte, cut to 8 bits, so neighbouring runs differ.
  for (int len = 1; len < 300; len += 7) runs += std::string(len, static_cast<char>(len % 3 ? len : 0x90)) + "xy";
  std::string mixed = SomeBytes(70000, 7);
  // Puts a five-byte run, the shortest that gets coded, at steps of 997, in turn of "a" and of
  // 0x90. Five bytes replace five, so the size stays the same.
  for (size_t i = 0; i < mixed.size(); i += 997) mixed.replace(i, 5, i % 2 ? "\x90\x90\x90\x90\x90" : "aaaaa");
  const std::string inputs[] = {"",   "a",   std::string(1, '\x90'),      SomeBytes(200000, 3),
                                runs, mixed, std::string(100000, '\x90'), std::string(70000, 'z')};
  for (const std::string &data : inputs) {
    UseBinHexPath(BinHexPath::Plain);
    std::string plainText = Encode("p.bin", data);
    Decoded plain = Decode(plainText);
    for (BinHexPath path : {BinHexPath::Block, BinHexPath::Best}) {
      UseBinHexPath(path);
      std::string blockText = Encode("p.bin", data);
      // Decodes the reference text, not blockText, so that an encoder and a decoder with matching
      // errors can't cancel each other out.
      Decoded block = Decode(plainText);
      const char *way = path == BinHexPath::Best ? " best" : " block";
      EXPECT_EQ(blockText, plainText) << data.size() << way;
      EXPECT_TRUE(block.data == data && plain.data == data) << data.size() << way;
      EXPECT_TRUE(block.complete && plain.complete) << data.size() << way;
    }
  }
  // Texts the writer does not make: runs and 0x90 at every place in a group, groups split by line
  // breaks and blanks, and texts cut short or ended by a stray character.
  std::string header = HeaderBytes("f", 4000);
  // Expands to five "A", "B", one 0x90, "C", "D" and nine 0x90: an escaped 0x90 can itself be the
  // byte that a following run repeats.
  std::string stream = Bytes({'A', 0x90, 0x05, 'B', 0x90, 0x00, 'C', 'D', 0x90, 0x00, 0x90, 0x09});
  stream += SomeBytes(3000, 9) + Bytes({0x41, 0x90, 0xFF}) + SomeBytes(700, 5);
  std::string packed = Pack(header + stream);
  std::string spaced;
  for (size_t i = 0; i < packed.size(); ++i) spaced += packed[i] + std::string(i % 37 == 5 ? "\n " : "");
  for (const std::string &text :
       {packed, spaced, packed.substr(0, packed.size() / 2), packed.substr(0, 2000) + "~" + packed.substr(2000)}) {
    UseBinHexPath(BinHexPath::Plain);
    Decoded plain = Decode("(This file\r\n" + text);
    UseBinHexPath(BinHexPath::Best);
    Decoded block = Decode("(This file\r\n" + text);
    EXPECT_EQ(block.recognized, plain.recognized);
    EXPECT_EQ(block.complete, plain.complete);
    EXPECT_TRUE(block.data == plain.data) << block.data.size() << " " << plain.data.size();
    // Paths that read ahead in blocks must still leave the input where the plain path does, since
    // the caller goes on from there.
    EXPECT_EQ(block.rest, plain.rest);
  }
}

namespace {

// Text served in windows of a few bytes, so that groups and runs meet window ends anywhere.
class WindowInput : public ByteInput {
public:
  // Keeps a reference, so the text must outlive the input. The window must not be 0, as seek
  // divides by it.
  WindowInput(const std::string &text, size_t window) : text_(text), window_(window) { seek(0); }
  // Goes on from the end of the window, not from cur, so it is meant for when the window is used
  // up. At the end of the text the seek itself succeeds but leaves cur == end, which gives false.
  bool refill() override { return seek(Offset() + static_cast<uint64_t>(end - start_)) && cur < end; }
  uint64_t tell() const override { return Offset() + static_cast<uint64_t>(cur - start_); }
  bool seek(uint64_t offset) override {
    if (offset > text_.size()) return false;
    // The window holding offset starts at a multiple of the window size.
    size_t from = offset / window_ * window_;
    // With windows of 61 bytes, offset 130 lies in the one from 122: cur stands 8 bytes in and end
    // at 183, or at the end of the text if that comes first.
    start_ = reinterpret_cast<const unsigned char *>(text_.data()) + from;
    cur = start_ + (offset - from);
    end = start_ + std::min(window_, text_.size() - from);
    return true;
  }

private:
  uint64_t Offset() const {
    return static_cast<uint64_t>(start_ - reinterpret_cast<const unsigned char *>(text_.data()));
  }
  const std::string &text_;
  size_t window_;
  const unsigned char *start_ = nullptr;
};

struct Section {
  bool complete = false;
  std::string data;
  uint64_t end = 0; // where the input stands after
  // Compares the end position too, so a path that returns the right data but reads too far counts
  // as different.
  bool operator==(const Section &) const = default;
};

Section DecodeSection(const std::string &text, size_t window, BinHexPath path) {
  UseBinHexPath(path);
  WindowInput in(text, window);
  std::string name;
  Section s;
  // The banner is passed as a literal and is not in the text; the input starts at offset 0, where
  // the opening colon is.
  EXPECT_EQ(RecognizeBinHex(in, "(This file", 10, name), 3);
  StringSink out;
  s.complete = DecodeBinHexBody(in, &out);
  s.data = out.text;
  s.end = in.tell();
  UseBinHexPath(BinHexPath::Best);
  return s;
}

// Lines of random lengths and endings, blanks and blank lines between characters.
std::string Reflow(const std::string &packed, unsigned seed) {
  std::string text;
  // The first width comes from the seed alone: 5 gives 6 characters, 77 gives 78. The line breaks
  // already in packed count as characters, so a new ending may even fall between a CR and its LF.
  size_t column = 0, width = 1 + seed % 97;
  for (char c : packed) {
    text.push_back(c);
    seed = seed * 1103515245u + 12345u;
    if (++column < width) continue;
    static const char *const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", " ", "\n  \n"};
    // Uses higher bits of the generator, because the low bits of such a sequence repeat after a
    // few steps.
    text += ends[(seed >> 16) % 6];
    column = 0;
    width = 1 + (seed >> 8) % 130;
  }
  return text;
}

} // namespace

TEST(BinHexPaths, EveryPathDecodesAnyTextAsTheByteAtATimePath) {
  // Streams dense with run markers: runs of every count, 0x90 0x00, runs of one, runs right after
  // the header (of its last CRC byte), and runs that cross the 64 KiB output blocks.
  std::string dense;
  std::string noise = SomeBytes(40000, 11);
  for (size_t i = 0; i < noise.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(noise[i]);
    // About one byte in eleven becomes a marker. For the third kind the counts run from 24 (b = 2:
    // 2 + 22) to 255 (b = 23: 2 + 253), so they fit in a byte. A 0x90 in the noise itself is left
    // in and takes the next byte as its count.
    if (b < 24) dense += Bytes({0x90, b % 3 == 0 ? 0 : b % 3 == 1 ? 1 : 2 + b * 11 % 254});
    else dense.push_back(static_cast<char>(b));
  }
  std::string crossing = SomeBytes(65536 - 40, 13);
  // Without 0x90 the 65496 bytes expand to themselves, so the position of the run is known: it
  // starts 40 bytes before 65536, and its first 255 bytes already reach past that border.
  std::replace(crossing.begin(), crossing.end(), '\x90', 'x');
  crossing += Bytes({'r', 0x90, 0xFF, 0x90, 0xFF}) + SomeBytes(65536, 17);
  const std::string streams[] = {Bytes({0x90, 0x07}) + SomeBytes(5000, 19), dense, crossing};
  for (const std::string &stream : streams) {
    // The stream's expanded length, so that the fork ends exactly where the stream does.
    const size_t expanded = Decode("(This file\r\n" + Pack(HeaderBytes("e", 0xFFFFFF) + stream)).data.size();
    std::string packed = Pack(HeaderBytes("f", static_cast<uint32_t>(expanded)) + stream);
    // Here the fork ends 300 bytes before the stream does, possibly inside a run; the longer one
    // asks for 9 bytes that don't exist.
    std::string shorter = Pack(HeaderBytes("f", static_cast<uint32_t>(expanded - 300)) + stream);
    std::string longer = Pack(HeaderBytes("f", static_cast<uint32_t>(expanded + 9)) + stream);
    std::vector<std::string> texts = {
        packed, shorter, longer, Reflow(packed, 5), Reflow(packed, 77), packed.substr(0, packed.size() * 2 / 3)};
    // A stray character ends the text: "~", and bytes from 0x80 on, whatever their low bits
    // (those of "!" and of LF here).
    for (const char *stray : {"~", "\xA1", "\x8A"})
      for (size_t cut : {size_t{1999}, packed.size() / 2, packed.size() - 7})
        texts.push_back(packed.substr(0, cut) + stray + packed.substr(cut));
    for (size_t t = 0; t < texts.size(); ++t) {
      // After the text that was cut to two thirds, "a" and "f" still count as data characters; "t"
      // is not in the alphabet and ends it.
      const std::string text = texts[t] + "after\r\n";
      Section plain = DecodeSection(text, text.size(), BinHexPath::Plain);
      // The other texts are compared with the plain path alone, so this one checks the plain path
      // itself against a known length.
      if (t == 0) {
        EXPECT_TRUE(plain.complete && plain.data.size() == expanded) << stream.size();
      }
      // Windows of 4093 and 61 bytes don't divide evenly into lines of 66 bytes with their CR LF,
      // so window ends fall at changing places in groups, runs and line breaks.
      for (size_t window : {text.size(), size_t{4093}, size_t{61}})
        for (BinHexPath path : {BinHexPath::Block, BinHexPath::Best})
          EXPECT_TRUE(DecodeSection(text, window, path) == plain)
              << "stream " << stream.size() << " text " << t << " window " << window
              << (path == BinHexPath::Best ? " best" : " block");
    }
  }
}
