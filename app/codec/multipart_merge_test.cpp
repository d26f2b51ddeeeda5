// Joining multi-part posts: line order, yEnc part order and cuts, the part numbers and what is
// missing, the scratch file, progress, and posts split by another program decoding to the original.
#include "codec/decode_path.h"
#include "codec/multipart_merge.h"
#include "codec/yenc.h"
#include "testsupport/deadline.h"
#include "testsupport/scripted.h"
#include "testsupport/small_disk.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace codec;
using testing_support::TempHome;

namespace {

// The seed fixes the sequence, so a failing round trip can be repeated with the same bytes. char()
// keeps the low eight bits of each number, so CR, LF, NUL and "=" can all turn up in the data.
QByteArray randomBytes(int n, unsigned seed) {
  std::mt19937 rng(seed);
  QByteArray b(n, '\0');
  for (char &c : b) c = char(rng());
  return b;
}

// A yEnc part as a news reader splits it; data is put in as it is (already encoded).
QByteArray yencPart(const QByteArray &beginFields, const QByteArray &data, int part) {
  // The CR LF in front of "=yend" belongs to what the merge keeps of a part: data "abc" comes out
  // with its line end, and the next part's data starts on a fresh line. The size, begin and end
  // fields are fixed and do not follow data, so these parts serve for merging and not for
  // decoding.
  return "=ybegin " + beginFields + " line=128 size=600 name=x.bin\r\n=ypart begin=1 end=100\r\n" + data +
         "\r\n=yend size=100 part=" + QByteArray::number(part) + " pcrc32=0\r\n";
}

// Splits file into parts of lines each with uuenview (-y yEnc, -u uuencode); the part names, or
// empty when uuenview is missing.
QStringList splitWithUuenview(const QString &file, const char *kind, int lines) {
  const QString tool = QStandardPaths::findExecutable("uuenview");
  if (tool.isEmpty()) return {};
  QProcess p;
  // The tool gets the bare file name and runs in the file's own folder, which is where the parts
  // are looked for afterwards.
  p.setWorkingDirectory(QFileInfo(file).path());
  p.start(tool, {kind, "-" + QString::number(lines), "-o", QFileInfo(file).fileName()});
  // A run of more than two minutes or a non-zero exit code also gives the empty list, so the
  // callers skip their test then too.
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  // baseName() stops at the first dot: "photo.bin" gives the filter "photo.0*", which leaves out
  // the source file itself. Sorting by name is part order as long as the numbers have equal width.
  return QDir(QFileInfo(file).path()).entryList({QFileInfo(file).baseName() + ".0*"}, QDir::Files, QDir::Name);
}

// The labels keep the order of names, because planYencMerge pairs names[i] with labels[i].
std::vector<YencPartLabel> labelsOf(const QString &folder, const QStringList &names) {
  std::vector<YencPartLabel> labels;
  for (const QString &n : names) labels.push_back(readYencPartLabel(QDir(folder).filePath(n)));
  return labels;
}

} // namespace

TEST(TextMerge, JoinsEveryLineInListOrderWithCrLf) {
  TempHome home;
  home.write("m/a.uue", "begin 644 x\nM1\r\n");
  home.write("m/b.uue", "M2\nend"); // the last line gains its line end
  home.write("m/c.uue", "");
  const QString folder = home.path() + "/m";
  std::vector<double> overall;
  // The list order b, c, a differs from the name order, so a merge that sorted its input would
  // fail here. The empty c.uue adds no line but still counts as a part, hence three overall
  // reports.
  const MergeOutcome out =
      mergeTextParts(folder, {"b.uue", "c.uue", "a.uue"}, {[&](double f) { overall.push_back(f); }, {}});
  EXPECT_TRUE(out.written);
  EXPECT_EQ(home.read("m/merged.txt"), QByteArray("M2\r\nend\r\nbegin 644 x\r\nM1\r\n"));
  EXPECT_EQ(overall, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
  // With CR LF counted as two bytes, the lines are 4 + 5 + 13 + 4 = 26 bytes long.
  EXPECT_EQ(out.size, 26);
  // no scratch file stays behind
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
}

TEST(TextMerge, MergedTxtIsNeverAnInputAndAFailedMergeLeavesTheOldOne) {
  TempHome home;
  home.write("m/a.uue", "A\r\n");
  home.write("m/merged.txt", "earlier\r\n");
  const QString folder = home.path() + "/m";
  // Both merges must refuse the output name, whatever its case and its place in the list, even
  // though a.uue beside it could be read.
  EXPECT_FALSE(mergeTextParts(folder, {"a.uue", "Merged.TXT"}).written);
  EXPECT_FALSE(mergeYencParts(folder, {"merged.txt", "a.uue"}).written);
  EXPECT_EQ(home.read("m/merged.txt"), QByteArray("earlier\r\n"));
  // nothing readable: nothing replaced
  const MergeOutcome none = mergeTextParts(folder, {"gone1", "gone2"});
  EXPECT_FALSE(none.written);
  EXPECT_EQ(none.unreadable, (QStringList{"gone1", "gone2"}));
  EXPECT_EQ(home.read("m/merged.txt"), QByteArray("earlier\r\n"));
  // one unreadable part is named, and the rest merged
  const MergeOutcome some = mergeTextParts(folder, {"a.uue", "gone"});
  EXPECT_TRUE(some.written);
  EXPECT_EQ(some.unreadable, QStringList{"gone"});
  // The earlier text is replaced as a whole, not added to.
  EXPECT_EQ(home.read("m/merged.txt"), QByteArray("A\r\n"));
}

TEST(YencMerge, KeepsTheFirstHeaderAndTheLastEnd) {
  TempHome home;
  const QByteArray p1 = yencPart("part=1 total=3", "abc", 1), p2 = yencPart("part=2 total=3", "def", 2),
                   p3 = yencPart("part=3 total=3", "ghi", 3);
  home.write("m/1.ync", p1);
  home.write("m/2.ync", p2);
  home.write("m/3.ync", p3);
  ASSERT_TRUE(mergeYencParts(home.path() + "/m", {"1.ync", "2.ync", "3.ync"}).written);
  // Part 1 gives both its header lines and "abc", part 2 only "def", and part 3 "ghi" with its
  // "=yend" line. The headers of parts 2 and 3 and the ends of parts 1 and 2 are gone.
  EXPECT_EQ(home.read("m/merged.txt"),
            "=ybegin part=1 total=3 line=128 size=600 name=x.bin\r\n=ypart begin=1 end=100\r\nabc\r\ndef\r\nghi\r\n"
            "=yend size=100 part=3 pcrc32=0\r\n");
  // a lone part is copied whole
  ASSERT_TRUE(mergeYencParts(home.path() + "/m", {"2.ync"}).written);
  // The merge before this one was longer, so equality also shows that nothing of it is left behind
  // the new end.
  EXPECT_EQ(home.read("m/merged.txt"), p2);
}

TEST(YencMerge, FindsTheEndWhereItStraddlesTwoBlocksAndReportsProgressPerBlock) {
  TempHome home;
  for (int shift : {-3, -2, -1, 0, 1}) {
    const QByteArray head = "=ybegin part=1 total=2 line=128 size=600 name=x.bin\r\n=ypart begin=1 end=100\r\n";
    // head + data is 3 MiB + shift bytes long, so "=yend" starts at that offset. With 1 MiB
    // blocks, shift -3 puts "=ye" at the end of one block and "nd" in the next, 0 starts the word
    // exactly on the border, and 1 puts it one byte after. No line end stands in front of "=yend"
    // here, so the search must not depend on one.
    const QByteArray data((1 << 20) * 3 - head.size() + shift, 'a');
    home.write("m/1.ync", head + data + "=yend size=1 part=1\r\n");
    home.write("m/2.ync", yencPart("part=2 total=2", "zz", 2));
    int fileReports = 0, overallReports = 0;
    const MergeProgress progress{[&](double) { ++overallReports; }, [&](double) { ++fileReports; }};
    ASSERT_TRUE(mergeYencParts(home.path() + "/m", {"1.ync", "2.ync"}, progress).written);
    const QByteArray merged = home.read("m/merged.txt");
    // Behind head and data come "zz" (2), its CR LF (2) and the "=yend" line of part 2, which is
    // 32 bytes with its line end.
    EXPECT_EQ(merged.size(), head.size() + data.size() + 2 + 2 + 32) << shift;
    EXPECT_TRUE(merged.startsWith(head + data + "zz\r\n=yend")) << shift;
    EXPECT_EQ(overallReports, 2);
    // The first part is a little over 3 MiB, so 1 MiB blocks give up to four reports; two more are
    // allowed for the short second part.
    EXPECT_LE(fileReports, 4 + 2) << "one report per block, not per byte";
  }
}

// Parts that are not regular files: a link to /dev/zero, a FIFO no one writes, a folder. The
// merge folder lies on a small file system of its own, so a merge that read /dev/zero without
// end would fill only that, and the time cap stops one that spins or waits.
TEST(MergeParts, OnlyRegularFilesAreReadAndAFullDiskEndsTheMerge) {
  testing_support::SmallDisk disk(1024);
  REQUIRE_SMALL_DISK(disk);
  const QString m = disk.path();
  QFile::link("/dev/zero", m + "/zero.uue");
  // Opening a FIFO for reading normally waits until someone opens it for writing, which nobody
  // does here, so a merge must find out the kind of file before it opens it that way.
  ASSERT_EQ(::mkfifo(QFile::encodeName(m + "/fifo.uue").constData(), 0600), 0);
  ASSERT_TRUE(QDir(m).mkdir("folder.uue"));
  const QByteArray p1 = yencPart("part=1 total=2", "abc", 1);
  QFile f(m + "/a.uue");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(p1);
  // Closing writes out what QFile still buffers; the merges below open the same path by name.
  f.close();
  const QStringList odd{"zero.uue", "fifo.uue", "folder.uue"};
  {
    testing_support::Deadline cap(30, "merging parts that are not regular files");
    const MergeOutcome text = mergeTextParts(m, QStringList{"a.uue"} + odd);
    EXPECT_TRUE(text.written);
    EXPECT_EQ(text.unreadable, odd);
    QFile merged(m + "/merged.txt");
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    // CR LF is first folded to LF and then widened again, so a line end that is already CR LF does
    // not become CR CR LF. replace() changes its object, hence the copy of p1.
    EXPECT_EQ(merged.readAll(), QByteArray(p1).replace("\r\n", "\n").replace("\n", "\r\n"));
    merged.close();
    // One readable part out of four is enough for a yEnc merge to be written; the other three are
    // reported in list order, as in the text merge.
    const MergeOutcome yenc = mergeYencParts(m, QStringList{"a.uue"} + odd);
    EXPECT_TRUE(yenc.written);
    EXPECT_EQ(yenc.unreadable, odd);
    // Part labels are read only from regular files: the others carry none.
    for (const QString &name : odd) EXPECT_FALSE(readYencPartLabel(m + "/" + name).multipart) << name.toStdString();
  }
  // On a full disk the merge ends, says it wrote nothing, and leaves no part of merged.txt.
  ASSERT_TRUE(QFile::remove(m + "/merged.txt"));
  disk.fill();
  {
    testing_support::Deadline cap(30, "merging onto a full disk");
    // The first list has one readable part and one that is refused, the second has two readable
    // ones, so the write fails both with and without an unreadable part in the set.
    for (const QStringList &names : {QStringList{"a.uue", "zero.uue"}, QStringList{"a.uue", "a.uue"}}) {
      EXPECT_FALSE(mergeTextParts(m, names).written);
      EXPECT_FALSE(mergeYencParts(m, names).written);
    }
  }
  // Only the four inputs may be listed: neither merged.txt nor a scratch file is left after the
  // four failed merges.
  EXPECT_EQ(disk.entries(), (QStringList{"a.uue", "fifo.uue", "folder.uue", "zero.uue"}));
}

TEST(MergeParts, APartIsReadOnlyAsFarAsItReachedWhenTheMergeBegan) {
  TempHome home;
  const QByteArray p1 = yencPart("part=1 total=2", "abc", 1), p2 = yencPart("part=2 total=2", "def", 2);
  const QString first = home.write("m/1.ync", p1), last = home.write("m/2.ync", p2);
  // Each block read of a part makes both parts longer; the copy still ends where they ended.
  int grown = 0;
  const MergeProgress progress{{}, [&](double) {
                                 // The limit lets a merge that chases the growing end finish and
                                 // fail the comparison instead of running on: after 50 reports,
                                 // which add at most 50 MiB to each part, the files stop growing.
                                 if (grown++ >= 50) return;
                                 for (const QString &part : {first, last}) {
                                   QFile f(part);
                                   // ASSERT_TRUE returns from the lambda only, and needs it to
                                   // return nothing; the merge itself goes on.
                                   ASSERT_TRUE(f.open(QIODevice::Append));
                                   f.write(QByteArray(1 << 20, 'z'));
                                 }
                               }};
  ASSERT_TRUE(mergeYencParts(home.path() + "/m", {"1.ync", "2.ync"}, progress).written);
  // Without a single report the parts would not have grown, and the comparison below would prove
  // nothing.
  EXPECT_GT(grown, 0);
  const QByteArray merged = home.read("m/merged.txt");
  // The expected bytes are cut from the parts as first written: the first up to its "=yend", the
  // second from its data to its old end. A "z" in the merge means that appended bytes were read.
  EXPECT_EQ(merged, p1.left(p1.indexOf("=yend")) + p2.mid(p2.indexOf("def")));
  // The text merge likewise: lines added to the parts after it began are not merged.
  home.write("m/a.uue", "A\r\n");
  home.write("m/b.uue", "B\r\n");
  // The overall report comes after each part. After a.uue, "later" is added to b.uue while b.uue
  // is still to be copied, so its length must have been taken before the first part was merged.
  const MergeProgress adding{[&](double) {
                               for (const char *part : {"m/a.uue", "m/b.uue"}) {
                                 QFile f(home.path() + "/" + part);
                                 ASSERT_TRUE(f.open(QIODevice::Append));
                                 f.write("later\r\n");
                               }
                             },
                             {}};
  ASSERT_TRUE(mergeTextParts(home.path() + "/m", {"a.uue", "b.uue"}, adding).written);
  EXPECT_EQ(home.read("m/merged.txt"), QByteArray("A\r\nB\r\n"));
}

TEST(YencParts, FieldsAreReadByTheirNames) {
  const struct {
    const char *line;
    const char *field;
    // The cases cover a field in first and in later place, one without digits, and one that is
    // only the tail of a longer word ("multipart=4"). In "name=my part=7.bin" the digits belong to
    // the file name, so the search must end at "name=".
    long long value; // -1: none
  } cases[] = {
      {"=ybegin part=3 line=128 size=5 name=a.bin", "part", 3},
      {"=ybegin line=128 size=5000 part=12 total=40 name=a.bin", "part", 12},
      {"=ybegin line=128 size=5000 part=12 total=40 name=a.bin", "total", 40},
      {"=ybegin line=128 size=5 name=my part=7.bin", "part", -1},
      {"=ybegin line=128 size=5 name=x", "part", -1},
      {"=ybegin part= line=128 name=x", "part", -1},
      {"=ybegin multipart=4 line=128 name=x", "part", -1},
  };
  for (const auto &c : cases) {
    const auto v = yencField(c.line, c.field);
    EXPECT_EQ(v.value_or(-1), c.value) << c.line;
  }
}

TEST(YencParts, ThePlanSortsByNumberAndNamesWhatIsWrong) {
  // A total of 0 leaves the field unset, which is how a header without "total=" looks to the plan.
  auto label = [](long long part, long long total = 0) {
    YencPartLabel l;
    l.multipart = true;
    l.part = part;
    if (total) l.total = total;
    return l;
  };
  const struct {
    const char *what;
    QStringList names;
    std::vector<YencPartLabel> labels;
    QStringList order;
    QList<long long> missing;
    int repeated, outOfRange;
  } cases[] = {
      {"added 3, 1, 2", {"c", "a", "b"}, {label(3), label(1), label(2)}, {"a", "b", "c"}, {}, 0, 0},
      {"1 and 3", {"a", "c"}, {label(1), label(3)}, {"a", "c"}, {2}, 0, 0},
      {"the last of four missing",
       {"a", "b", "c"},
       {label(1, 4), label(2, 4), label(3, 4)},
       {"a", "b", "c"},
       {4},
       0,
       0},
      {"a number twice", {"a", "b", "a2"}, {label(1), label(2), label(1)}, {"a", "b"}, {3}, 1, 0},
      {"above the total", {"a", "b", "x"}, {label(1, 2), label(2, 2), label(9, 2)}, {"a", "b"}, {}, 0, 1},
      {"zero", {"z", "a"}, {label(0), label(1)}, {"a"}, {2}, 0, 1},
  };
  // Where no label gives a total, the count of files can raise it. Numbers 1, 2, 1 have the
  // highest number 2 but come from three files, so the total is 3 and part 3 is missing. Likewise
  // 0 and 1 come from two files, so part 2 is missing and the file numbered 0 is out of range.
  for (const auto &c : cases) {
    const YencMergePlan plan = planYencMerge(c.names, c.labels);
    EXPECT_EQ(plan.order, c.order) << c.what;
    EXPECT_EQ(plan.missing, c.missing) << c.what;
    EXPECT_EQ(plan.repeated.size(), c.repeated) << c.what;
    EXPECT_EQ(plan.outOfRange.size(), c.outOfRange) << c.what;
    // The question must be empty exactly when the plan is whole, since its text is what tells the
    // user that something is wrong.
    EXPECT_EQ(plan.whole(), yencPlanQuestion(plan).isEmpty()) << c.what;
  }
  // Parts 1 and 4 of 4 leave 2 and 3 open. Only the start of the sentence is compared, so the rest
  // of the wording may change.
  const QString q = yencPlanQuestion(planYencMerge({"a", "d"}, {label(1, 4), label(4, 4)}));
  EXPECT_TRUE(q.startsWith("Parts 2, 3 are missing")) << q.toStdString();
}

TEST(YencParts, LabelsComeFromTheHeaderInFrontOfTheFirstPartLine) {
  TempHome home;
  const QString numbered = home.write("p1", "From: x\r\n\r\n=ybegin line=128 part=2 total=3 size=9 name=a\r\n"
                                            "=ypart begin=1 end=9\r\ndata\r\n=ypart begin=1 end=9\r\n");
  const QString unnumbered = home.write("p2", "=ybegin line=128 size=9 name=a\r\n=ypart begin=1 end=9\r\nd\r\n");
  const QString single = home.write("p3", "=ybegin line=128 size=9 name=a\r\nd\r\n=yend size=9\r\n");
  // The first file has mail lines in front and a second "=ypart" line further down, neither of
  // which may disturb the label. The second shows that a part can be multipart without a number,
  // so callers must check part before planning. The third has no "=ypart" line at all.
  const YencPartLabel a = readYencPartLabel(numbered), b = readYencPartLabel(unnumbered), c = readYencPartLabel(single);
  EXPECT_TRUE(a.multipart);
  EXPECT_EQ(a.part.value_or(-1), 2);
  EXPECT_EQ(a.total.value_or(-1), 3);
  EXPECT_TRUE(b.multipart);
  EXPECT_FALSE(b.part.has_value());
  EXPECT_FALSE(c.multipart);
}

TEST(SplitPosts, FourYencPartsByAnotherProgramMergeToTheOriginal) {
  TempHome home;
  const QByteArray original = randomBytes(5 * 1000 * 1000, 7);
  const QString file = home.write("post/photo.bin", original);
  // At about 128 characters a line, 5,000,000 bytes fill a little under 40,000 lines, so 10,000
  // lines a part give the four parts the order below relies on.
  const QStringList parts = splitWithUuenview(file, "-y", 10000);
  if (parts.isEmpty()) GTEST_SKIP() << "uuenview missing";
  ASSERT_EQ(parts.size(), 4);
  const QString folder = home.path() + "/post";
  QFile::remove(file);
  // Third, first, fourth, second: the plan has to restore the order from the part numbers alone.
  const QStringList chosen{parts[2], parts[0], parts[3], parts[1]};
  const YencMergePlan plan = planYencMerge(chosen, labelsOf(folder, chosen));
  ASSERT_TRUE(plan.whole());
  EXPECT_EQ(plan.order, parts);
  ASSERT_TRUE(mergeYencParts(folder, plan.order).written);
  const std::string merged = QFile::encodeName(folder + "/merged.txt").toStdString();
  // The decoder starts at the data offset measured in the merged file, so a damaged first header
  // already shows here.
  const yenc::Header h = yenc::measureHeaderOfFile(merged);
  ASSERT_TRUE(h.found);
  const std::string out = QFile::encodeName(folder + "/out.bin").toStdString();
  ASSERT_TRUE(yenc::decodeFile(merged, h.dataOffset, false, out));
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data.
  EXPECT_TRUE(home.read("post/out.bin") == original);
}

TEST(SplitPosts, UuencodedPartsMergeInListOrderAndTheLibraryDecodesThem) {
  TempHome home;
  const QByteArray original = randomBytes(600 * 1000, 8);
  const QString file = home.write("post/data.bin", original);
  // With 45 bytes to a uuencoded line, 600,000 bytes take about 13,300 lines, so several parts are
  // certain at 3,000 lines each. The text merge does not sort, so the name order of this list is
  // what puts them right.
  const QStringList parts = splitWithUuenview(file, "-u", 3000);
  if (parts.isEmpty()) GTEST_SKIP() << "uuenview missing";
  ASSERT_GE(parts.size(), 3);
  const QString folder = home.path() + "/post";
  QFile::remove(file);
  ASSERT_TRUE(mergeTextParts(folder, parts).written);
  // With the source and the parts gone, the decoder can take its data only from merged.txt.
  for (const QString &p : parts) QFile::remove(folder + "/" + p);
  QStringList names;
  EXPECT_NE(runLibraryDecodeSequence(folder + "/merged.txt", names), 0);
  ASSERT_EQ(names.size(), 1);
  EXPECT_EQ(QFileInfo(names[0]).fileName(), "data.bin");
  QFile decoded(names[0]);
  ASSERT_TRUE(decoded.open(QIODevice::ReadOnly));
  EXPECT_TRUE(decoded.readAll() == original);
}
