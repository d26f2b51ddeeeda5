// yEnc against other tools: uuenview/uudeview and python3-yenc. Skipped when a tool is missing.
#include "codec/yenc.h"
#include "testsupport/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace codec::yenc;
using namespace testing_support;

namespace {

// Gives the exit code, or -1 when the program did not start, crashed or ran longer than two
// minutes. A comparison with 0 therefore covers every way to fail.
int run(const QString &program, const QStringList &args, const QString &stdoutFile = QString()) {
  QProcess p;
  if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return -1;
  return p.exitCode();
}

// A python3 that has the yenc module, or empty.
QString pythonWithYenc() {
  // The static keeps the answer for the whole process, so python is started for the probe once and
  // not again by each test.
  static const QString found = [] {
    for (const QString &py : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")})
      if (!py.isEmpty() && QFile::exists(py) && run(py, {"-c", "import yenc"}) == 0) return py;
    return QString();
  }();
  return found;
}

// Writes a post the way a python3-yenc user does: header, the module's data lines, trailer.
const char *kPythonEncode = R"(
import sys, yenc, zlib, os
src, dst = sys.argv[1], sys.argv[2]
data = open(src, 'rb').read()
e = yenc.Encoder()
e.feed(data)
e.terminate()
with open(dst, 'wb') as f:
    f.write(b'=ybegin line=128 size=%d name=%s\r\n' % (len(data), os.path.basename(src).encode()))
    f.write(e.getEncoded())
    f.write(b'=yend size=%d crc32=%08x\r\n' % (len(data), zlib.crc32(data)))
)";

// Decodes the data lines between "=ybegin" and "=yend" with the module.
const char *kPythonDecode = R"(
import sys, yenc
lines = open(sys.argv[1], 'rb').read().split(b'\n')
start = next(i for i, l in enumerate(lines) if l.startswith(b'=ybegin')) + 1
d = yenc.Decoder()
for l in lines[start:]:
    if l.startswith(b'=yend'):
        break
    d.feed(l + b'\n')
open(sys.argv[2], 'wb').write(d.getDecoded())
)";

// Writes the parts of a file, argv[3] bytes each and each encoded by the module, into one file in
// the order the further arguments give.
const char *kPythonParts = R"(
import sys, yenc, os
src, dst, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(src, 'rb').read()
total = (len(data) + size - 1) // size
with open(dst, 'wb') as f:
    for k in [int(a) for a in sys.argv[4:]]:
        piece = data[(k - 1) * size:k * size]
        e = yenc.Encoder()
        e.feed(piece)
        e.terminate()
        f.write(b'=ybegin part=%d total=%d line=128 size=%d name=%s\r\n' % (k, total, len(data), os.path.basename(src).encode()))
        f.write(b'=ypart begin=%d end=%d\r\n' % ((k - 1) * size + 1, (k - 1) * size + len(piece)))
        f.write(e.getEncoded())
        f.write(b'=yend size=%d part=%d\r\n\r\n' % (len(piece), k))
)";

struct Sample {
  const char *what;
  std::string data;
};

std::vector<Sample> samples() {
  // The seed is fixed and mt19937 is specified exactly by the standard, so each run gets the same
  // bytes.
  std::mt19937 rng(42);
  auto random = [&](std::size_t n) {
    std::string s(n, '\0');
    for (auto &c : s) c = char(rng());
    return s;
  };
  std::vector<Sample> v;
  v.push_back({"one byte", "a"});
  std::string critical;
  // The length 9 is needed because the fifth byte is NUL: without it the string would end after
  // four bytes.
  for (int i = 0; i < 400; ++i) critical += std::string("\xd6\xe0\xe3\x13\x00\xf6\xf6\x04\x04", 9);
  v.push_back({"critical bytes", critical});
  // Blanks (246) and dots (4) where lines end and begin.
  std::string edges;
  // In the first row 126 bytes and two blanks fill a line of 128 columns, and the two dots start
  // the next. Rows are 130 bytes, so these places shift from row to row.
  for (int i = 0; i < 40; ++i) edges += std::string(126, char(i)) + "\xf6\xf6\x04\x04";
  v.push_back({"blanks at line ends", edges});
  v.push_back({"random 200 KB", random(200000)});
  return v;
}

// Decodes a post file with kestrun's decoder.
std::string ourDecode(const QString &post, const QString &out) {
  // Takes the same way as a real decode: the measured header gives decodeFile both the data's
  // offset and whether the news rules apply. The checks are EXPECT because ASSERT returns without
  // a value, which a function giving a string cannot do.
  Header h = measureHeaderOfFile(post.toStdString());
  EXPECT_TRUE(h.found);
  // decodeFile appends to an existing file, so the output of the sample before has to go first.
  QFile::remove(out);
  EXPECT_TRUE(decodeFile(post.toStdString(), h.dataOffset, h.newsReader, out.toStdString()));
  return readFileBytes(out).toStdString();
}

} // namespace

TEST(YencInterop, UuenviewPostsDecode) {
  const QString uuenview = QStandardPaths::findExecutable("uuenview");
  if (uuenview.isEmpty()) GTEST_SKIP() << "uuenview is not installed";
  QTemporaryDir dir;
  for (const auto &s : samples()) {
    SCOPED_TRACE(s.what);
    QString src = dir.filePath("sample.bin"), post = dir.filePath("sample.post");
    ASSERT_TRUE(writeFileBytes(src, s.data));
    // uuenview prints the post on its standard output, which run sends into the post file.
    ASSERT_EQ(run(uuenview, {"-y", src}, post), 0);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both strings, up to 200 KB each.
    // The trace names the sample instead.
    EXPECT_TRUE(ourDecode(post, dir.filePath("out.bin")) == s.data);
  }
}

TEST(YencInterop, PythonYencPostsDecode) {
  const QString py = pythonWithYenc();
  if (py.isEmpty()) GTEST_SKIP() << "python3-yenc is not installed";
  QTemporaryDir dir;
  for (const auto &s : samples()) {
    SCOPED_TRACE(s.what);
    QString src = dir.filePath("sample.bin"), post = dir.filePath("sample.post");
    ASSERT_TRUE(writeFileBytes(src, s.data));
    // With "-c" python puts the script's own arguments at sys.argv[1] and up, so src is read and
    // post is written.
    ASSERT_EQ(run(py, {"-c", kPythonEncode, src, post}), 0);
    EXPECT_TRUE(ourDecode(post, dir.filePath("out.bin")) == s.data);
  }
}

TEST(YencInterop, PythonYencPartsInOneFileDecode) {
  const QString py = pythonWithYenc();
  if (py.isEmpty()) GTEST_SKIP() << "python3-yenc is not installed";
  QTemporaryDir dir;
  std::mt19937 rng(5);
  std::string data(250000, '\0');
  for (auto &c : data) c = char(rng());
  const QString src = dir.filePath("sample.bin"), post = dir.filePath("thread.txt");
  ASSERT_TRUE(writeFileBytes(src, data));
  std::string middleGone = data;
  // Part 2 of 100000-byte parts covers the offsets 100000 to 199999. When it is missing, these are
  // expected as zeros, with part 3 still at 200000.
  std::fill_n(middleGone.begin() + 100000, 100000, '\0');
  const struct {
    QStringList order;
    std::string want;
    std::vector<std::uint64_t> missing;
  } cases[] = {{{"1", "2", "3"}, data, {}}, {{"3", "1", "2"}, data, {}}, {{"3", "1"}, middleGone, {2}}};
  // 250000 bytes in parts of 100000 make three parts, the last of 50000. The cases put them in
  // order, shuffled, and without the second.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.order.join(",").toStdString());
    // The order goes last because the script takes everything from argv[4] on as part numbers.
    ASSERT_EQ(run(py, QStringList{"-c", kPythonParts, src, post, "100000"} + c.order), 0);
    const Header h = measureHeaderOfFile(post.toStdString());
    const QString out = dir.filePath("out.bin");
    // The output name is the same for each case and decodeFile appends, so a leftover would come
    // in front of the new data.
    QFile::remove(out);
    Parts parts;
    ASSERT_TRUE(decodeFile(post.toStdString(), h.dataOffset, false, out.toStdString(), {}, &parts));
    EXPECT_TRUE(readFileBytes(out).toStdString() == c.want);
    EXPECT_EQ(parts.missing, c.missing);
  }
}

TEST(YencInterop, OurPostsDecodeWithUudeview) {
  const QString uudeview = QStandardPaths::findExecutable("uudeview");
  if (uudeview.isEmpty()) GTEST_SKIP() << "uudeview is not installed";
  QTemporaryDir dir;
  for (const auto &s : samples()) {
    SCOPED_TRACE(s.what);
    // Of the samples only "one byte" is this short; the critical bytes are 9 * 400 = 3600 and the
    // blanks 130 * 40 = 5200.
    if (s.data.size() < 2000) continue; // uudeview finds no yEnc data in posts of a few lines
    QString src = dir.filePath("sample.bin"), post = dir.filePath("sample.ync");
    QString outDir = dir.filePath("uu");
    // Emptied for each sample, so that a file from the sample before cannot be read as this one's
    // result when uudeview writes nothing.
    QDir(outDir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(outDir));
    ASSERT_TRUE(writeFileBytes(src, s.data));
    ASSERT_TRUE(encodeFile(src.toStdString(), post.toStdString()));
    ASSERT_EQ(run(uudeview, {"-i", "-o", "-q", "-p", outDir + "/", post}), 0);
    // uudeview takes the output's name from the post's header, where encodeFile put the source's
    // name; hence sample.bin in its folder.
    EXPECT_TRUE(readFileBytes(outDir + "/sample.bin").toStdString() == s.data);
  }
}

TEST(YencInterop, OurPostsDecodeWithPythonYenc) {
  const QString py = pythonWithYenc();
  if (py.isEmpty()) GTEST_SKIP() << "python3-yenc is not installed";
  QTemporaryDir dir;
  for (const auto &s : samples()) {
    SCOPED_TRACE(s.what);
    QString src = dir.filePath("sample.bin"), post = dir.filePath("sample.ync"), out = dir.filePath("py.bin");
    ASSERT_TRUE(writeFileBytes(src, s.data));
    ASSERT_TRUE(encodeFile(src.toStdString(), post.toStdString()));
    // The script stops at "=yend" and gives the module the data lines with the LF that its split
    // took away.
    ASSERT_EQ(run(py, {"-c", kPythonDecode, post, out}), 0);
    EXPECT_TRUE(readFileBytes(out).toStdString() == s.data);
  }
}
