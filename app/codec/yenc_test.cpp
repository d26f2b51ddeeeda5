/*
 * Checks the header scanner, the decoder, the encoder, the file functions and the naming rules,
 * with fixed cases and against plain byte-at-a-time versions of the rules kept here. Tests wrapped
 * in forEachPath run once on each code path the CPU has, and all of these must give the same
 * bytes. Input is also fed in pieces, since state carried from one call to the next is where block
 * code can go wrong. File tests measure the header first and hand its offset to decodeFile, which
 * appends, so an old output is removed before. Random input comes from fixed seeds and is the same
 * in each run.
 */
#include "codec/yenc.h"
#include "testsupport/file_bytes.h"
#include "testsupport/small_disk.h"
#include "testsupport/yenc_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <unistd.h>

using namespace codec::yenc;
using namespace testing_support;

namespace {

// Takes ints so that values above 127 can be written as they are, and zeros too, at which a string
// literal passed as a C string would end.
std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(char(b));
  return s;
}

// Feeds text to one decoder in pieces of the given sizes (cycled), carrying the unused look-ahead
// in front of the next piece as the file driver does.
std::string decodeInPieces(std::string_view text, bool news, const std::vector<std::size_t> &sizes) {
  Decoder d(news);
  std::string out, buf;
  std::size_t at = 0, k = 0;
  for (;;) {
    // Once the text is used up take is 0, and this extra round, with only the carried bytes in
    // buf, is the one marked last. A size of 0 in sizes would end the input early, so all must be
    // positive.
    std::size_t take = std::min(sizes[k++ % sizes.size()], text.size() - at);
    buf.append(text.substr(at, take));
    at += take;
    bool last = take == 0;
    std::string dec(buf.size() + 64, '\0');
    std::size_t used = 0;
    std::size_t n = d.decode(reinterpret_cast<const unsigned char *>(buf.data()), buf.size(), last,
                             reinterpret_cast<unsigned char *>(dec.data()), used);
    out.append(dec, 0, n);
    // After the trailer the decoder has ended, and the rest of the text is not fed at all.
    if (last || d.ended()) return out;
    // The longest sequences to be recognised, "  \r\n" and "=yen", have four bytes, so at most
    // three can be left undecided. Anything more would mean that the decoder holds back bytes it
    // could decode.
    EXPECT_LE(buf.size() - used, 3u);
    buf.erase(0, used);
  }
}

std::string randomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto &c : s) c = char(rng());
  return s;
}

// Random bytes drawn mostly from those that encode to something special.
std::string awkwardBytes(std::size_t n, std::uint32_t seed) {
  // With 42 added, modulo 256, these become NUL, LF, CR, "=", a blank, a dot, "*", the letters of
  // "yen" and TAB; for example 224 + 42 = 266, which is 10.
  static const int pick[] = {214, 224, 227, 19, 246, 4, 0, 'y' - 42, 'e' - 42, 'n' - 42, 223};
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  // Two bytes of three come from the table. The 11 is its length and has to change with it.
  for (auto &c : s) c = rng() % 3 ? char(pick[rng() % 11]) : char(rng());
  return s;
}

// Runs check once on each code path the CPU has, then goes back to the default.
void forEachPath(const std::function<void()> &check) {
  const std::pair<Path, const char *> paths[] = {
      {Path::Plain, "plain"}, {Path::Avx2, "AVX2"}, {Path::Avx512, "AVX-512"}};
  for (const auto &[path, name] : paths) {
    // usePath refuses a path the CPU lacks, and that one is left out without a failure.
    if (!usePath(path)) continue;
    SCOPED_TRACE(std::string("path ") + name);
    check();
  }
  // The forced path holds for the whole process, so it must be undone for the tests that follow. A
  // failed ASSERT inside check leaves only check, and this line is still reached.
  usePath(Path::Best);
}

} // namespace

TEST(YencHeader, MeasuresOffsetNameAndNewsReader) {
  struct Case {
    const char *what;
    std::string text;
    bool found;
    std::uint64_t offset;
    std::string name;
    bool news;
  };
  const std::string begin = "=ybegin line=128 size=1000 name=my pic.jpg  \r\n";
  const std::string part = "=ybegin part=1 line=128 size=1000 name=a.jpg\r\n=ypart begin=1 end=1000\r\n";
  // Offsets count every byte up to the data, line ends included. In "headers before" the lines in
  // front are 9 + 12 + 2 = 23 bytes; in "LF line ends" the three lines are 11 + 35 + 21 = 67.
  const Case cases[] = {
      {"two trailing blanks dropped", begin + "data", true, begin.size(), "my pic.jpg", false},
      {"part line belongs to header", part + "data", true, part.size(), "a.jpg", false},
      {"headers before", "From: a\r\nSubject: b\r\n\r\n" + begin + "x", true, 23 + begin.size(), "my pic.jpg", false},
      {"LF line ends", "Subject: b\n=ybegin line=128 size=3 name=x.bin\n=ypart begin=1 end=3\nabc", true, 67, "x.bin",
       false},
      {"forte agent", "X-Newsreader: Forte Agent 1.93/32.576\r\n" + begin, true, 39 + begin.size(), "my pic.jpg", true},
      {"yenc power post", "X-Newsposter: yEnc-Power-Post\r\n" + begin, true, 31 + begin.size(), "my pic.jpg", true},
      {"thoth", "user-agent: Thoth/1.5\r\n" + begin, true, 23 + begin.size(), "my pic.jpg", true},
      {"other reader", "X-Newsreader: Pan 0.14\r\n" + begin, true, 24 + begin.size(), "my pic.jpg", false},
      {"upper case is no header", "=YBEGIN line=128 size=1 name=a\r\nxx", false, 0, "", false},
      {"no begin line", "just text\r\n", false, 0, "", false},
      {"begin at the end without line end", "=ybegin size=1 name=e.bin", true, 25, "e.bin", false},
      {"name leaves the folder", "=ybegin size=1 name=../../x.sh\r\n", true, 32, "x.sh", false},
      {"absolute name", "=ybegin size=1 name=/etc/passwd\r\n", true, 33, "passwd", false},
      {"backslash folders", "=ybegin size=1 name=a\\b\\c.txt\r\n", true, 31, "c.txt", false},
      {"dot dot", "=ybegin size=1 name=..\r\n", true, 24, "", false},
      {"empty name", "=ybegin size=1 name=\r\n", true, 22, "", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Header h = measureHeader(c.text);
    EXPECT_EQ(h.found, c.found);
    // Without a begin line the other fields mean nothing and are not compared.
    if (!c.found) continue;
    EXPECT_EQ(h.dataOffset, c.offset);
    EXPECT_EQ(h.outputName, c.name);
    EXPECT_EQ(h.newsReader, c.news);
  }
}

TEST(YencHeader, FileScanMatchesBufferScan) {
  QTemporaryDir dir;
  // The long line runs over several reads of 64 KB: the begin line starts at 27 + 200002 = 200029,
  // past the third block's end at 196608. The scanner must carry its line state and its count
  // across them to agree with the scan in one piece.
  std::string text = "X-Newsreader: Forte Agent\r\n" + std::string(200000, 'h') + "\r\n" +
                     "=ybegin line=128 size=3 name=f.bin\r\n\x8b\x8c\x8d\r\n=yend size=3\r\n";
  QString path = dir.filePath("post.txt");
  ASSERT_TRUE(writeFileBytes(path, text));
  Header a = measureHeaderOfFile(path.toStdString());
  Header b = measureHeader(text);
  EXPECT_TRUE(a.found);
  EXPECT_EQ(a.dataOffset, b.dataOffset);
  EXPECT_EQ(a.outputName, "f.bin");
  EXPECT_TRUE(a.newsReader);
  EXPECT_FALSE(measureHeaderOfFile(dir.filePath("missing").toStdString()).found);
}

TEST(YencDecode, ByteRules) {
  struct Case {
    const char *what;
    std::string in;
    bool news;
    std::string out;
  };
  // A plain byte decodes to itself less 42, an escaped one to itself less 106, both modulo 256. So
  // "a" (97) gives 55, "=}" gives 125 - 106 = 19, and "=@" gives 64 - 106 = -42, which is 214.
  const Case cases[] = {
      {"escapes", "=}=@=J=M", false, bytes({19, 214, 224, 227})},
      {"plain bytes and TAB", "\x8b\x8c\x8d\t*", false, bytes({97, 98, 99, 223, 0})},
      {"two blanks before CR LF dropped", "a  \r\nb", false, bytes({55, 56})},
      {"two blanks before LF kept", "a  \nb", false, bytes({55, 246, 246, 56})},
      {"one blank before line end kept", "a \r\nb", false, bytes({55, 246, 56})},
      {"three blanks keep one", "a   \r\nb", false, bytes({55, 246, 56})},
      {"LF alone ends a line", "a\nb\n", false, bytes({55, 56})},
      {"lone CR", "a\rb", false, bytes({55, 227, 56})},
      {"news: doubled dot at a line start", "a\r\n..b", true, bytes({55, 4, 56})},
      {"news: doubled dot at the data start", "..b", true, bytes({4, 56})},
      {"news: dots inside a line", "a..", true, bytes({55, 4, 4})},
      {"plain: doubled dot", "a\r\n..b", false, bytes({55, 4, 4, 56})},
      {"=y that is no trailer", "=ya", false, bytes({15, 55})},
      {"trailer stops", "ab\r\n=yend size=2\r\ncd", false, bytes({55, 56})},
      {"no trailer: to the last byte", "abc", false, bytes({55, 56, 57})},
      {"escape cut by the end", "ab=", false, bytes({55, 56})},
      {"escaped equals", "===}", false, bytes({211, 19})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.in, c.news), c.out);
    // In pieces of one byte each sequence of two or more bytes is split at every place it can be.
    EXPECT_EQ(decodeInPieces(c.in, c.news, {1}), c.out);
  }
}

TEST(YencDecode, PiecesStraddlingBlockEndsDecodeAsOne) {
  forEachPath([&] {
    // Escapes, line ends, blank pairs, dots and the trailer placed at every block boundary.
    std::string text;
    std::mt19937 rng(7);
    const char *bits[] = {"=}", "=@", "\r\n", "\n", "  \r\n", "  \n", " ", "\r\n..", "..", "=y", "===J", "\r", "\t"};
    for (int i = 0; i < 3000; ++i) {
      // The 13 is the number of entries in bits.
      text += bits[rng() % 13];
      // These run from "0" to "W", so the text has no "e" and "=y" can never grow into a trailer.
      // Decoding therefore reaches the real one in tail.
      text += char('0' + rng() % 40);
    }
    // The "zz" behind the trailer must not come out.
    std::string tail = text + "\r\n=yend size=1\r\nzz";
    // Noise from the bytes that matter, with long plain runs between.
    std::string noise;
    // The "- 1" below leaves out the literal's closing NUL.
    const char alphabet[] = "= \r\n.yenJ@}\t\x8b";
    for (int i = 0; i < 40000; ++i)
      noise += rng() % 4 ? char(0x80 + rng() % 64) : alphabet[rng() % (sizeof alphabet - 1)];
    for (const std::string &input : {tail, noise})
      for (bool news : {false, true}) {
        SCOPED_TRACE(news ? "news" : "plain");
        // The measure is the same path's decode in one call, so this test shows that splitting
        // changes nothing. Whether the bytes are right is for the comparison with referenceDecode.
        const std::string whole = decode(input, news);
        for (std::size_t piece : {1u, 2u, 3u, 5u, 63u, 64u, 65u, 127u, 128u, 129u, 200u, 4096u})
          EXPECT_EQ(decodeInPieces(input, news, {piece}), whole) << "pieces of " << piece;
        // Uneven sizes, used in turn, move the start of each piece to ever new places in the text.
        EXPECT_EQ(decodeInPieces(input, news, {131, 1, 2, 256, 3, 190}), whole);
      }
  });
}

TEST(YencEncode, LayoutOfSmallFiles) {
  // Each byte goes up by 42, so "abc" becomes 8b 8c 8d. The two empty lines in front are part of
  // the header text.
  EXPECT_EQ(encode("abc", "abc.txt"),
            "\r\n\r\n=ybegin line=128 size=3 name=abc.txt\r\n\x8b\x8c\x8d\r\n=yend size=3\r\n");
  // Escaped bytes go up by a further 64: 214 becomes 0 and is written "=@", 224 becomes 10 and
  // "=J", 227 becomes 13 and "=M", 19 becomes 61 and "=}". The last byte, 0, is plain "*".
  EXPECT_EQ(encode(bytes({214, 224, 227, 19, 0}), "e"),
            "\r\n\r\n=ybegin line=128 size=5 name=e\r\n=@=J=M=}*\r\n=yend size=5\r\n");
  EXPECT_EQ(encode("a", "one"), "\r\n\r\n=ybegin line=128 size=1 name=one\r\n\x8b\r\n=yend size=1\r\n");
  // No data still gives the closing CR LF, hence the empty line before the trailer.
  EXPECT_EQ(encode("", "empty"), "\r\n\r\n=ybegin line=128 size=0 name=empty\r\n\r\n=yend size=0\r\n");

  // 128 plain bytes: one full line, then the empty line of the closing CR LF.
  std::string full = encode(std::string(128, 'a'), "f");
  std::string line(128, char('a' + 42));
  EXPECT_EQ(full, "\r\n\r\n=ybegin line=128 size=128 name=f\r\n" + line + "\r\n\r\n=yend size=128\r\n");

  // An escape in the last column makes a line of 129.
  std::string esc = std::string(127, 'a') + char(214) + "a";
  // line.substr(1) is the 127 plain characters. The escape starts in column 128 and is never
  // split, so its second character is the 129th and the last "a" goes to a line of its own.
  EXPECT_EQ(encode(esc, "g"), "\r\n\r\n=ybegin line=128 size=129 name=g\r\n" + line.substr(1) + "=@\r\n" +
                                  char('a' + 42) + "\r\n=yend size=129\r\n");
}

TEST(YencEncode, BlankThatWouldEndALineIsEscaped) {
  const char b = char(246); // encodes as a blank
  // At the end of a full line, and as the last byte of the data.
  std::string twoAtLineEnd = std::string(126, 'a') + b + b + "a";
  std::string enc = encode(twoAtLineEnd, "s");
  EXPECT_NE(enc.find(" =`\r\n"), std::string::npos);
  EXPECT_EQ(encode(std::string("a") + b, "s"), headerText(2, "s") + "\x8b=`\r\n" + trailerText(2));
  // Blanks inside a line stay as they are.
  EXPECT_NE(encode(std::string("a") + b + "a", "s").find("\x8b \x8b"), std::string::npos);

  // The escapes must also come back as the same data, above all for 300 blanks, where line ends
  // fall on blanks again and again.
  for (const std::string &data : {twoAtLineEnd, std::string(300, b), std::string("a") + b + b}) {
    std::string out = encode(data, "s");
    Header h = measureHeader(out);
    EXPECT_EQ(decode(std::string_view(out).substr(h.dataOffset)), data);
  }
}

TEST(YencEncode, PiecesEncodeAsOne) {
  forEachPath([&] {
    std::string data = awkwardBytes(5000, 3);
    std::string whole = encode(data, "p");
    // Sizes around 128 put the cut just before, at and after a line's end, so the column must be
    // carried over. Pieces of 1 and 2 also leave a blank as a piece's last byte, when it is not
    // yet known whether it ends the data.
    for (std::size_t piece : {1u, 2u, 127u, 128u, 129u, 1000u}) {
      Encoder e;
      // The encoder gives only the data lines; header and trailer are put around them here, as
      // encode has them.
      std::string out = headerText(data.size(), "p");
      std::vector<unsigned char> buf(Encoder::maxOutput(piece));
      for (std::size_t at = 0; at < data.size(); at += piece) {
        std::size_t n = std::min(piece, data.size() - at);
        std::size_t k = e.feed(reinterpret_cast<const unsigned char *>(data.data() + at), n, buf.data());
        out.append(reinterpret_cast<char *>(buf.data()), k);
      }
      std::size_t k = e.finish(buf.data());
      out.append(reinterpret_cast<char *>(buf.data()), k);
      EXPECT_EQ(out + trailerText(data.size()), whole) << "pieces of " << piece;
    }
  });
}

TEST(YencFiles, RoundTripsOfManySizes) {
  QTemporaryDir dir;
  const std::string src = dir.filePath("src.bin").toStdString();
  const std::string enc = dir.filePath("src.ync").toStdString();
  // Empty, the smallest sizes, one either side of one and two lines, and some of 64 KB to 3 MB
  // that take the file functions beyond a single small buffer.
  const std::size_t sizes[] = {0, 1, 2, 3, 127, 128, 129, 255, 256, 1000, 65536 + 7, (1u << 20) + 3, 3u << 20};
  std::uint32_t seed = 1;
  for (std::size_t size : sizes) {
    for (bool awkward : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (awkward ? " awkward" : " random"));
      std::string data = awkward ? awkwardBytes(size, seed++) : randomBytes(size, seed++);
      ASSERT_TRUE(writeFileBytes(QString::fromStdString(src), data));
      std::uint64_t seen = 0;
      // total must be the source's size in each call and the last done must reach it. For an empty
      // source seen is 0 from the start, so no call is needed.
      ASSERT_TRUE(encodeFile(src, enc, [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, size);
        seen = done;
      }));
      EXPECT_EQ(seen, size);
      QByteArray text = readFileBytes(QString::fromStdString(enc));
      EXPECT_EQ(text.toStdString(), encode(data, "src.bin"));
      Header h = measureHeaderOfFile(enc);
      ASSERT_TRUE(h.found);
      EXPECT_EQ(h.outputName, "src.bin");
      for (bool news : {false, true}) {
        // Each variant has its own output, as decodeFile appends and the second would otherwise be
        // added to the first.
        const std::string out = dir.filePath(news ? "out-news.bin" : "out.bin").toStdString();
        ::unlink(out.c_str());
        SCOPED_TRACE(news ? "news" : "plain");
        ASSERT_TRUE(decodeFile(enc, h.dataOffset, news, out));
        // The news variant undoes dot-stuffing, which this encoder does not do.
        const std::string want = news ? decode(text.toStdString().substr(h.dataOffset), true) : data;
        EXPECT_TRUE(readFileBytes(QString::fromStdString(out)).toStdString() == want);
      }
    }
  }
}

TEST(YencFiles, DecodeAppendsAndFailsWithoutSource) {
  QTemporaryDir dir;
  QString post = dir.filePath("p.txt");
  ASSERT_TRUE(writeFileBytes(post, "=ybegin size=2 name=x\r\n\x8b\x8c"));
  QString out = dir.filePath("x");
  ASSERT_TRUE(writeFileBytes(out, "old"));
  // The header line is 8 + 7 + 6 + 2 = 23 bytes long. The post has no trailer, so its two data
  // bytes are decoded to the end of the file and put after "old".
  ASSERT_TRUE(decodeFile(post.toStdString(), 23, false, out.toStdString()));
  EXPECT_EQ(readFileBytes(out), QByteArray("oldab"));
  // A source that cannot be opened is reported by the result.
  EXPECT_FALSE(decodeFile(dir.filePath("none").toStdString(), 0, false, out.toStdString()));
}

TEST(YencFiles, PartsOfAPostInOneFileDecodeEachInItsPlace) {
  QTemporaryDir dir;
  const std::string data = randomBytes(2500000, 77);
  const std::size_t part = 900000; // three parts, whose headers straddle the reads
  const auto without = [&](std::initializer_list<int> gone) {
    std::string s = data;
    // Part k begins at (k - 1) * part. The min is for the last one, which has 2500000 - 1800000 =
    // 700000 bytes and not 900000.
    for (int k : gone) std::fill_n(s.begin() + (k - 1) * part, std::min(part, data.size() - (k - 1) * part), '\0');
    return s;
  };
  // The yEnc merge's file: the first part's header over the data of all of them.
  const std::string merged = "=ybegin part=1 total=3 line=128 size=" + std::to_string(data.size()) +
                             " name=x.bin\r\n=ypart begin=1 end=900000\r\n" +
                             encode(data, "x.bin").substr(headerText(data.size(), "x.bin").size());
  // A part missing before others leaves zeros in its place, so that the later ones keep their
  // offsets. When the last is missing nothing follows it, and the output just ends at 2 * 900000 =
  // 1800000 bytes.
  const struct {
    const char *what;
    std::string text, want;
    std::vector<std::uint64_t> missing;
  } cases[] = {
      {"in order", yencPartsInOneFile(data, part, {1, 2, 3}), data, {}},
      {"out of order", yencPartsInOneFile(data, part, {3, 1, 2}), data, {}},
      {"another file's part between", yencPartsInOneFile(data, part, {2, 4, 1, 3}), data, {}},
      {"a part twice", yencPartsInOneFile(data, part, {1, 2, 2, 3}), data, {}},
      {"merged", merged, data, {}},
      {"the middle part missing", yencPartsInOneFile(data, part, {1, 3}), without({2}), {2}},
      {"the first part missing", yencPartsInOneFile(data, part, {3, 2}), without({1}), {1}},
      {"the last part missing", yencPartsInOneFile(data, part, {2, 1}), data.substr(0, 2 * part), {3}},
  };
  const std::string src = dir.filePath("thread.txt").toStdString(), out = dir.filePath("x.bin").toStdString();
  forEachPath([&] {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(writeFileBytes(QString::fromStdString(src), c.text));
      // The header measured is that of whichever part comes first in the file, which need not be
      // part 1.
      const Header h = measureHeaderOfFile(src);
      ASSERT_TRUE(h.found);
      ::unlink(out.c_str());
      Parts parts;
      ASSERT_TRUE(decodeFile(src, h.dataOffset, false, out, {}, &parts));
      EXPECT_TRUE(readFileBytes(QString::fromStdString(out)).toStdString() == c.want);
      // The total is 3 in all cases, also with the foreign part 4 in between and with parts
      // absent.
      EXPECT_EQ(parts.total, 3u);
      EXPECT_EQ(parts.missing, c.missing);
      // The count is a field of its own and has to agree with the list.
      EXPECT_EQ(parts.missingCount, c.missing.size());
    }
  });
}

TEST(YencFiles, EncodeNeverOverwritesTheSource) {
  QTemporaryDir dir;
  QString src = dir.filePath("a.bin");
  ASSERT_TRUE(writeFileBytes(src, "payload"));
  QString link = dir.filePath("a.ync");
  // A hard link gives the source a second name, so the two paths differ though the file is one.
  // Writing to the target would destroy the data being read.
  ASSERT_EQ(::link(src.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
  EXPECT_FALSE(encodeFile(src.toStdString(), link.toStdString()));
  EXPECT_EQ(readFileBytes(src), QByteArray("payload"));
  // A folder as source must fail without leaving an empty target.
  EXPECT_FALSE(encodeFile(dir.path().toStdString(), dir.filePath("d.ync").toStdString()));
  EXPECT_FALSE(QFile::exists(dir.filePath("d.ync")));
}

TEST(YencFiles, EncodeReplacesATargetOnlyByTheWholeFileAndNeverThroughALink) {
  QTemporaryDir dir, outside;
  const QString src = dir.filePath("a.bin"), target = dir.filePath("a.ync"), kept = outside.filePath("kept");
  ASSERT_TRUE(writeFileBytes(src, "payload"));
  ASSERT_TRUE(writeFileBytes(kept, "the user's file"));
  // The target is a link into another folder. The file it points to must stay as it is, and the
  // link itself must be replaced by a regular file.
  ASSERT_TRUE(QFile::link(kept, target));
  EXPECT_TRUE(encodeFile(src.toStdString(), target.toStdString()));
  EXPECT_EQ(readFileBytes(kept), QByteArray("the user's file"));
  EXPECT_FALSE(QFileInfo(target).isSymLink());
  EXPECT_EQ(readFileBytes(target).toStdString(), encode("payload", "a.bin"));

  testing_support::SmallDisk disk;
  // The rest needs the small disk. The checks above have run by now, and their failures count even
  // when the test is skipped here.
  if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
  const QString big = disk.path() + "/big.bin", old = disk.path() + "/big.ync";
  ASSERT_TRUE(writeFileBytes(big, std::string(100000, 'x')));
  ASSERT_TRUE(writeFileBytes(old, "an older encoding"));
  // Filled only after both files are in place, so that the encoding is what runs out of room.
  disk.fill();
  EXPECT_FALSE(encodeFile(big.toStdString(), old.toStdString()));
  // The older target must survive the failure whole, which it could not if it were emptied or
  // written in place.
  EXPECT_EQ(readFileBytes(old), QByteArray("an older encoding"));
  // Nothing but the two files may remain, so a half-written file under another name must be
  // removed as well.
  EXPECT_EQ(disk.entries(), (QStringList{"big.bin", "big.ync"}));
}

TEST(YencNames, Targets) {
  struct Case {
    std::string source;
    std::string yenc;
    std::string uue, xxe;
  };
  // yencTargetPath replaces three characters, libraryTargetPath everything after the last dot:
  // "a.b" becomes "ync" in the one and "a.UUE" in the other. An empty result means that the name
  // is too short, that there is none, or that the target would be the source itself.
  const Case cases[] = {
      {"/files/photo.jpg", "/files/photo.ync", "/files/photo.UUE", "/files/photo.XXE"},
      {"/files/photo.jpeg", "/files/photo.jync", "/files/photo.UUE", "/files/photo.XXE"},
      {"/my.files/photo.jpg", "/my.files/photo.ync", "/my.files/photo.UUE", "/my.files/photo.XXE"},
      {"/my.files/README", "/my.files/README.ync", "/my.files/README.UUE", "/my.files/README.XXE"},
      {"/files/ab", "/files/ab.ync", "/files/ab.UUE", "/files/ab.XXE"},
      {"/files/a.b", "/files/ync", "/files/a.UUE", "/files/a.XXE"},
      {"/files/.a", "", "/files/.UUE", "/files/.XXE"},
      {"/files/photo.ync", "", "/files/photo.UUE", "/files/photo.XXE"},
      {"/files/photo.UUE", "/files/photo.ync", "", "/files/photo.XXE"},
      {"/files/", "", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(yencTargetPath(c.source), c.yenc);
    EXPECT_EQ(libraryTargetPath(c.source, 1), c.uue);
    EXPECT_EQ(libraryTargetPath(c.source, 4), c.xxe);
  }
  EXPECT_EQ(libraryTargetPath("/f/p.jpg", 2), "/f/p.MME");
  EXPECT_EQ(libraryTargetPath("/f/p.jpg", 3), "/f/p.HQX");
  // Only the kinds 1 to 4 have an extension, so 5 gives no target.
  EXPECT_EQ(libraryTargetPath("/f/p.jpg", 5), "");
}

TEST(YencNames, FreeOutputNames) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // The order matters from here on: each call may make a file, and the next one finds it.
  EXPECT_EQ(freeOutputName(folder, "photo.jpg"), "photo.jpg");
  EXPECT_TRUE(QFile::exists(dir.filePath("photo.jpg")));       // made on the way
  EXPECT_EQ(freeOutputName(folder, "photo.jpg"), "photo.jpg"); // still empty
  ASSERT_TRUE(writeFileBytes(dir.filePath("photo.jpg"), "x"));
  EXPECT_EQ(freeOutputName(folder, "photo.jpg"), "photo-a.jpg");
  ASSERT_TRUE(writeFileBytes(dir.filePath("photo-a.jpg"), "x"));
  EXPECT_EQ(freeOutputName(folder + "/", "photo.jpg"), "photo-a-a.jpg");
  ASSERT_TRUE(writeFileBytes(dir.filePath("notes"), "x"));
  EXPECT_EQ(freeOutputName(folder, "notes"), "notes-a");
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub.d"));
  // A folder cannot be opened for writing, so its name counts as taken. It is split at its last
  // dot like a file's.
  EXPECT_EQ(freeOutputName(folder, "sub.d"), "sub-a.d");
  // A missing folder is not among the errors that stop the search at once. The names grow by "-a"
  // until they pass 255 bytes, and then the empty result comes.
  EXPECT_EQ(freeOutputName(folder + "/missing", "a.bin"), "");
}

namespace {

// The byte rules one byte at a time, as plainly as they can be written.
std::string referenceDecode(std::string_view in, bool news) {
  std::string out;
  // The start of the data counts as the start of a line, so a doubled dot there is undone as well.
  bool prevLF = true;
  // Past the end this gives -1, which equals no byte, so the look-ahead below needs no length
  // checks. The cast keeps bytes from 128 up from turning negative.
  auto at = [&](std::size_t k) { return k < in.size() ? int((unsigned char)in[k]) : -1; };
  for (std::size_t i = 0; i < in.size();) {
    const int b = at(i);
    if (news && b == '.' && prevLF && at(i + 1) == '.') {
      out += char(4);
      i += 2;
      prevLF = false;
    } else if (b == ' ' && at(i + 1) == ' ' && at(i + 2) == '\r' && at(i + 3) == '\n') {
      // Only the two blanks directly before CR LF go. With three the first does not match here, is
      // decoded as a plain byte to 246, and the next turn drops the other two.
      i += 4;
      prevLF = true;
    } else if (b == '\r' && at(i + 1) == '\n') {
      i += 2;
      prevLF = true;
    } else if (b == '\n') {
      i += 1;
      prevLF = true;
    } else if (b == '=') {
      const int d = at(i + 1);
      // An escape cut off by the end of the input gives no byte.
      if (d < 0) break;
      // The trailer is known by "=yen" alone and anywhere, not just at a line's start. "=ya" is an
      // ordinary escape and gives 121 - 106 = 15.
      if (d == 'y' && at(i + 2) == 'e' && at(i + 3) == 'n') break;
      out += char(d - 106);
      i += 2;
      // An escaped LF gives a byte and still counts as a line's end, so under the news rules a
      // doubled dot after it is undone.
      prevLF = d == '\n';
    } else {
      out += char(b - 42);
      i += 1;
      prevLF = false;
    }
  }
  return out;
}

// Escapes, a blank that would end a line, line breaks at 128 or more, CR LF at the end.
std::string referenceEncodeData(std::string_view data) {
  std::string out;
  int col = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const unsigned char v = (unsigned char)(data[i] + 42);
    // A blank counts as ending a line in column 128 or as the last byte of all, wherever that
    // stands.
    const bool lineEnd = col >= 127 || i + 1 == data.size();
    if (v == 0 || v == 10 || v == 13 || v == 61 || (v == ' ' && lineEnd)) {
      out += '=';
      out += char(v + 64);
      col += 2;
    } else {
      out += char(v);
      col += 1;
    }
    // An escape that starts at col 127 brings it to 129, so the test must not be for 128 exactly.
    if (col >= 128) {
      out += "\r\n";
      col = 0;
    }
  }
  // This CR LF comes even when the last line was just closed, so 128 plain bytes end with two of
  // them.
  return out + "\r\n";
}

// Long plain runs broken by the bytes that matter, alone or in runs, at a given density.
std::string adversarialText(std::size_t n, std::uint32_t seed, unsigned specialsIn) {
  static const char *bits[] = {"=", "==", "===",    "\r",   "\r\r", "\n",  "\n\n", "\r\n", " ",   "  ", "   ", "  \r\n",
                               ".", "..", "\r\n..", "\n..", "=y",   "=ye", "=yea", "=\r",  "=\n", "= ", "=.",  "\t"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    // specialsIn is the mean distance: 2 makes every second pick a special one, 5000 leaves long
    // plain runs. It must not be 0.
    if (rng() % specialsIn == 0) s += bits[rng() % (sizeof bits / sizeof *bits)];
    else s += char(0x80 + rng() % 100);
  }
  // The last pick can go past n, so this may cut a sequence in half and leave, say, a lone "=" or
  // CR at the end.
  s.resize(n);
  return s;
}

// The decoder over an input held in a buffer of exactly its size (so that a read past it shows).
std::string decodeExact(const std::string &text, bool news) {
  // A std::string keeps a NUL behind its data, where a read one too far would go unnoticed. This
  // array has nothing after the last byte for a memory checker to accept.
  std::unique_ptr<unsigned char[]> in(new unsigned char[text.size()]);
  std::memcpy(in.get(), text.data(), text.size());
  std::unique_ptr<unsigned char[]> out(new unsigned char[text.size() + 64]);
  Decoder d(news);
  std::size_t used = 0;
  // All input comes in one call marked last, so nothing can be left over and used is not looked
  // at.
  const std::size_t k = d.decode(in.get(), text.size(), true, out.get(), used);
  return std::string(reinterpret_cast<char *>(out.get()), k);
}

} // namespace

TEST(YencDecode, AgreesWithTheByteRulesOnAdversarialText) {
  forEachPath([&] {
    std::uint32_t seed = 100;
    // Dense text keeps the decoder busy with special bytes, sparse text lets it run through whole
    // plain blocks. The sizes lie around multiples of 64, where blocks end.
    for (unsigned density : {2u, 8u, 40u, 200u, 5000u})
      for (std::size_t size : {0u,   1u,   3u,   63u,  64u,  65u,  127u, 128u,  129u,  130u,
                               131u, 191u, 192u, 193u, 255u, 256u, 257u, 1000u, 4099u, 70000u}) {
        const std::string text = adversarialText(size, seed++, density);
        for (bool news : {false, true}) {
          SCOPED_TRACE("density " + std::to_string(density) + ", size " + std::to_string(size) +
                       (news ? ", news" : ""));
          const std::string want = referenceDecode(text, news);
          // A failure ends the check for this path at the first bad text; forEachPath still goes
          // on to the next.
          ASSERT_EQ(decodeExact(text, news), want);
          for (std::size_t piece : {1u, 64u, 129u, 1000u})
            ASSERT_EQ(decodeInPieces(text, news, {piece}), want) << "pieces of " << piece;
        }
      }
    // Every special sequence at every place around a 64-byte boundary, in a long plain text.
    const char *bits[] = {"=}", "=", "\r\n", "\r", "\n", "  \r\n", " ", "  ", "\r\n..", "\n..", "=yend", "=y"};
    for (const char *bit : bits)
      for (std::size_t pos = 100; pos < 200; ++pos)
        for (bool news : {false, true}) {
          std::string text(400, char(0x90));
          // As many bytes are replaced as are put in, so the text stays 400 long. The places from
          // 100 to 199 take each sequence across the boundaries at 128 and 192.
          text.replace(pos, std::strlen(bit), bit);
          SCOPED_TRACE(std::string("\"") + bit + "\" at " + std::to_string(pos));
          ASSERT_EQ(decodeExact(text, news), referenceDecode(text, news));
        }
  });
}

TEST(YencEncode, AgreesWithTheLayoutRulesOnAdversarialData) {
  forEachPath([&] {
    static const unsigned char kSpecial[] = {214, 224, 227, 19, 246};
    std::mt19937 rng(5);
    for (unsigned density : {1u, 3u, 20u, 300u, 100000u})
      for (std::size_t size : {1u, 63u, 64u, 65u, 126u, 127u, 128u, 129u, 200u, 1000u, 65537u}) {
        std::string data(size, '\0');
        // The other bytes are below 150, where only 19 needs an escape. Density 1 makes every byte
        // special and 100000 hardly any.
        for (auto &c : data) c = rng() % density == 0 ? char(kSpecial[rng() % 5]) : char(rng() % 150);
        SCOPED_TRACE("density " + std::to_string(density) + ", size " + std::to_string(size));
        const std::string want = headerText(size, "r") + referenceEncodeData(data) + trailerText(size);
        ASSERT_EQ(encode(data, "r"), want);
        // Exactly sized input and output, in one feed.
        std::unique_ptr<unsigned char[]> in(new unsigned char[size]);
        std::memcpy(in.get(), data.data(), size);
        // finish writes directly behind feed's output in the same buffer, and the 6 bytes beyond
        // maxOutput are its room.
        std::unique_ptr<unsigned char[]> out(new unsigned char[Encoder::maxOutput(size) + 6]);
        Encoder e;
        std::size_t k = e.feed(in.get(), size, out.get());
        // Holds feed to its promise, on which callers size their buffers. At density 1 nearly
        // every byte can take two characters, which comes closest to the limit.
        ASSERT_LE(k, Encoder::maxOutput(size));
        k += e.finish(out.get() + k);
        ASSERT_EQ(std::string(reinterpret_cast<char *>(out.get()), k), referenceEncodeData(data));
      }
  });
}
