/*
 * Exercises the decisions and clean-ups that surround decoding a mail file: what kind of file it
 * is, which line endings to strip, how many parts it holds and what names the decoded files get.
 * Most tests write bytes into a TempHome, call a codec function and compare its answer or the file
 * left on disk. The in-place clean-ups take a target and a scratch path, so their tests also look
 * for a scratch file left behind. Later tests repeat the decisions on lines of several MiB, then
 * run the combined steps, firstLook and cleanUpBody.
 */
#include "codec/decode_path.h"

#include "testsupport/mail_fixtures.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// The parentheses in emplace_back pick the count-and-character constructor, so 76 gives 76 times
// 'A' and 0 gives an empty line.
std::vector<std::string> lengths(std::initializer_list<int> ls) {
  std::vector<std::string> out;
  for (int n : ls) out.emplace_back(size_t(n), 'A');
  return out;
}
// The last line gets its line end too, so that two joined blocks can follow each other without
// their edge lines running together.
QByteArray join(const QList<QByteArray> &lines) { return lines.join("\r\n") + "\r\n"; }
} // namespace

// The table fixes the rule: four lines of one length, 56 or more, where the first may be one
// longer. 77, 76, 76, 76 gives 77, while 78 in front, a shorter fourth line or a length of 55
// gives nullopt.
TEST(DecodePathDecisions, HeaderlessBase64) {
  struct Case {
    std::vector<std::string> lines;
    std::optional<int> length;
  } cases[] = {
      {lengths({76, 76, 76, 76}), 76},           {lengths({77, 76, 76, 76}), 77},
      {lengths({55, 55, 55, 55}), std::nullopt}, {lengths({56, 56, 56, 56}), 56},
      {lengths({76, 76, 76, 0}), std::nullopt},  {lengths({78, 76, 76, 76}), std::nullopt},
      {lengths({77, 76, 76, 75}), std::nullopt},
  };
  for (const Case &c : cases) EXPECT_EQ(codec::headerlessBase64Length(c.lines), c.length) << c.lines[0].size();
}

TEST(DecodePathDecisions, FirstBytesAndLines) {
  TempHome home;
  QByteArray fifty;
  for (int i = 0; i < 49; ++i) fifty += "item\r\n";
  // The marker is matched with its case and at the start of an item, and a comma ends an item:
  // "junk,=ybegin" is found, "=YBEGIN" is not.
  struct Case {
    QByteArray text;
    bool yenc;
  } cases[] = {
      {fifty + "=ybegin line=128\r\n", true},
      {fifty + "x\r\n=ybegin line=128\r\n", false},
      {"=YBEGIN line=128\r\n", false},
      {"junk,=ybegin line=128\r\n", true},
      {"=ybegi\r\n", false},
      {"=ybegin\r\n", true},
  };
  for (const Case &c : cases) {
    QString path = home.write("post.txt", c.text);
    EXPECT_EQ(codec::hasYencStart(path), c.yenc) << c.text.right(30).toStdString();
  }
  EXPECT_TRUE(codec::startsLikeJpeg(home.write("x.dat", QByteArray("\xff\xd8\xff", 3))));
  EXPECT_FALSE(codec::startsLikeJpeg(home.write("y.dat", "abc")));
  EXPECT_FALSE(codec::startsLikeJpeg(home.write("z.dat", "")));
  // The ending is compared without regard to case, but the dot belongs to it, so "ajpg" does not
  // keep its name.
  for (auto [name, keeps] : {std::pair{"a.JPEG", true}, {"a.Jpg", true}, {"a.dat", false}, {"ajpg", false}})
    EXPECT_EQ(codec::keepsJpegName(name), keeps) << name;

  auto three = [](const char *a, const char *b, const char *c) { return std::vector<std::string>{a, b, c}; };
  // One line without the two blanks is enough for a false answer. A line of nothing but two blanks
  // still counts as ending with them.
  EXPECT_TRUE(codec::endWithTwoBlanks(three("a  ", "b  ", "  ")));
  EXPECT_FALSE(codec::endWithTwoBlanks(three("a  ", "b  ", "c ")));
  EXPECT_TRUE(codec::anyEndsWithBr(three("a", "b", "c<BR>")));
  // The tag must be in capitals and stand at the end of a line: "a<br>" fails on the first point,
  // "<BR>b" on the second.
  EXPECT_FALSE(codec::anyEndsWithBr(three("a<br>", "<BR>b", "")));
  // A file shorter than the count asked for is padded with empty strings, so callers can index
  // four lines without checking the size.
  EXPECT_EQ(codec::readFirstLines(home.write("two.txt", "one\ntwo"), 4),
            (std::vector<std::string>{"one", "two", "", ""}));
}

TEST(DecodePathCleanups, RewriteInPlace) {
  TempHome home;
  // The expected texts hold side effects as well. Two characters are dropped whatever they are, so
  // "abc" becomes "a" and "x" becomes empty; a bare "\n" or a missing last line end becomes
  // "\r\n"; and removeDispositionItems writes items, not lines, so R0lG,"x" comes out as two lines
  // without the quotes.
  struct Case {
    const char *name;
    bool (*clean)(const QString &, const QString &);
    QByteArray before, after;
  } cases[] = {
      {"two blanks", codec::dropLastTwoCharacters, "ab  \r\ncd  \r\nef  \r\nabc\nx\r\n\r\n",
       "ab\r\ncd\r\nef\r\na\r\n\r\n\r\n"},
      {"<BR>", codec::stripBrEndings, "one<BR>\r\ntwo<br>\r\n<BR>three\r\nfour<BR>",
       "one\r\ntwo<br>\r\n<BR>three\r\nfour\r\n"},
      {"disposition", codec::removeDispositionItems,
       "Content-Type: image/gif; name=\"a.gif\"\r\nContent-Disposition: attachment; filename=\"a.gif\"\r\n"
       "  content-DISPOSITION: inline\r\n\r\nR0lG,\"x\"\r\n",
       "Content-Type: image/gif; name=\"a.gif\"\r\n\r\nR0lG\r\nx\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QString path = home.write("mail/m.txt", c.before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The mode is read back instead of compared with the flags set above, because Qt also reports
    // the current user's rights as separate flags. The check matters since a file rewritten
    // through a scratch file could end up with the scratch file's mode.
    const auto permissions = QFile::permissions(path);
    QString scratch = home.path() + "/mail/zyxtemp.xyz";
    EXPECT_TRUE(c.clean(path, scratch));
    EXPECT_EQ(home.read("mail/m.txt"), c.after);
    EXPECT_FALSE(QFile::exists(scratch));
    EXPECT_EQ(QFile::permissions(path), permissions);
  }
}

// Three ways to fail, with one rule for them: the answer is false and what stood at the target
// path before is still there, be it a file, a folder or nothing.
TEST(DecodePathCleanups, FailureLeavesTheFileAndNoScratch) {
  TempHome home;
  QByteArray text = "a  \r\nb  \r\n";
  QString path = home.write("mail/m.txt", text);
  // The scratch file cannot be made.
  EXPECT_FALSE(codec::dropLastTwoCharacters(path, home.path() + "/nowhere/zyxtemp.xyz"));
  EXPECT_EQ(home.read("mail/m.txt"), text);
  // The scratch file cannot take the target's place (a folder stands there).
  QDir(home.path()).mkpath("mail/folder/inner");
  QString scratch = home.path() + "/mail/zyxtemp.xyz";
  EXPECT_FALSE(codec::stripBrEndings(home.path() + "/mail/folder", scratch));
  EXPECT_FALSE(QFile::exists(scratch));
  // The inner folder keeps the target from being empty, as a plain rename could replace an empty
  // folder on some systems; finding it here shows the target was left alone.
  EXPECT_TRUE(QFileInfo(home.path() + "/mail/folder/inner").isDir());
  // A missing file is not created.
  EXPECT_FALSE(codec::stripBrEndings(home.path() + "/mail/none.txt", scratch));
  EXPECT_FALSE(QFile::exists(home.path() + "/mail/none.txt"));
  EXPECT_FALSE(QFile::exists(scratch));
}

TEST(DecodePathCleanups, LargeFileStreamsThrough) {
  TempHome home;
  QByteArray before, after;
  for (int i = 0; i < 60000; ++i) {
    QByteArray line = QByteArray(i % 80, char('A' + i % 26));
    before += line + (i % 3 ? "<BR>\r\n" : "\r\n");
    after += line + "\r\n";
  }
  QString path = home.write("big.txt", before);
  ASSERT_TRUE(codec::stripBrEndings(path, home.path() + "/zyxtemp.xyz"));
  EXPECT_EQ(home.read("big.txt"), after);
}

TEST(DecodePathDecisions, PartsAndLongDispositionLines) {
  TempHome home;
  QByteArray sixty(60, 'Q'), seventySix(76, 'Q');
  // What gets measured is the fourth item after the transfer-encoding line. Here these are the
  // disposition, the blank line and two body lines, so the second body line decides whether the
  // part counts.
  auto part = [](const QByteArray &line) {
    return join({"Content-Transfer-Encoding: base64", "Content-Disposition: attachment; filename=\"a.bin\"", "", line,
                 line, line});
  };
  // A comma also makes an item: in the fifth case the blank line, two runs of 20 and then the 60
  // columns make four. In the sixth the text ends after two items, so nothing is counted.
  struct Case {
    QByteArray text;
    int parts;
  } cases[] = {
      {part(sixty) + part(sixty), 2},
      {part(sixty), 1},
      {part(seventySix) + part(seventySix), 0},
      {part(sixty) + part(seventySix), 1},
      {"content-TRANSFER-encoding: base64\r\n\r\n" + sixty.left(20) + "," + sixty.left(20) + "\r\n" + sixty + "\r\n",
       1},
      {"Content-Transfer-Encoding: base64\r\n\r\n" + sixty, 0},
      // The fourth item ends at a comma: the rest of its line is read as the next line.
      {"Content-Transfer-Encoding: base64\r\n\r\nA\r\nB\r\n" + sixty + ",Content-Transfer-Encoding: x\r\n" +
           "a\r\nb\r\nc\r\n" + sixty + "\r\n",
       2},
  };
  for (const Case &c : cases) EXPECT_EQ(codec::countSixtyColumnParts(home.write("m.txt", c.text)), c.parts);

  // This line has 88 characters and the "a.gif" one 49. The third has 81 and differs in case, and
  // the last is long but starts with "X", so the callback runs for the first and third lines.
  QByteArray longName = "Content-Disposition: attachment; filename=\"" + QByteArray(40, 'n') + ".exe\"";
  QString path = home.write("m.txt", join({longName, "Content-Disposition: attachment; filename=\"a.gif\"",
                                           "CONTENT-DISPOSITION: " + QByteArray(60, 'x'), "X" + longName}));
  int asked = 0;
  codec::forEachLongDispositionLine(path, [&] { ++asked; });
  EXPECT_EQ(asked, 2);
}

TEST(DecodePathDecisions, NumberedSnapshotNames) {
  TempHome home;
  // A digit at the end does not rule a row out, but the ".JPG" ending does, and so does a name cut
  // short before "file".
  for (auto [row, numbered] : {std::pair{"snapshot-file", true},
                               {"Snapshot-File7", true},
                               {"snapshot-f", false},
                               {"snapshot-file1.JPG", false},
                               {"a.jpg", false}})
    EXPECT_EQ(codec::isUnnumberedSnapshot(row), numbered) << row;
  QString folder = home.path() + "/mail";
  home.write("mail/snapshot-file1.jpg", "x");
  // The second snapshot exists but is empty, and ifex still hands out its number: an empty file
  // counts as free, while number 1 with one byte is taken.
  home.write("mail/snapshot-file2.jpg", "");
  EXPECT_EQ(codec::ifex("snapshot-file", folder), "snapshot-file2");
  EXPECT_EQ(codec::ifex("snapshot-other", folder), "snapshot-other1");
}

TEST(LibraryDecodeSequence, NamesComeBackUniqueInOrder) {
  TempHome home;
  QList<Attachment> files{{"one.bin", sampleBytes(300, 1)}, {"two.bin", sampleBytes(200, 2)}};
  QString mail = home.write("mail/m.mim", joinLines(mimeMailLines(files)));
  QString folder = home.path() + "/mail/";
  home.write("mail/one.bin", "taken");
  // The list starts with an old entry to show that the sequence replaces its contents and does not
  // append to them.
  QStringList names{"left over"};
  codec::runLibraryDecodeSequence(mail, names);
  // This has to be an ASSERT, since the lines below index the list and would read past its end if
  // a name were missing.
  ASSERT_EQ(names.size(), 2);
  EXPECT_TRUE(names[0].startsWith(folder)) << names[0].toStdString();
  // The exact replacement name is left open. What counts is that it differs from the taken one and
  // that the file already there keeps its bytes.
  EXPECT_NE(names[0], folder + "one.bin");
  EXPECT_EQ(names[1], folder + "two.bin");
  EXPECT_EQ(home.read("mail/one.bin"), QByteArray("taken"));
}

// Covers two ways of writing a non-ASCII name: percent-encoded UTF-8 in "filename*", where %C3%A9
// is é, and an encoded word in ISO-8859-1, where =DC is Ü.
TEST(LibraryDecodeSequence, EncodedNamesComeBackDecoded) {
  TempHome home;
  QString mail =
      home.write("mail/m.mim", "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                               "Content-Type: application/pdf\nContent-Transfer-Encoding: base64\n"
                               "Content-Disposition: attachment;\n filename*=utf-8''R%C3%A9sum%C3%A9.pdf\n\n"
                               "ZmlsZSAw\n\n--b\nContent-Type: text/csv; name=\"=?iso-8859-1?q?=DCbersicht.csv?=\"\n"
                               "Content-Transfer-Encoding: 7bit\n\na,b\n\n--b--\n");
  const QString folder = home.path() + "/mail/";
  QStringList names;
  EXPECT_NE(codec::runLibraryDecodeSequence(mail, names), 0);
  EXPECT_EQ(names,
            QStringList({folder + QString::fromUtf8("Résumé.pdf"), folder + QString::fromUtf8("Übersicht.csv")}));
  EXPECT_EQ(home.read(QString::fromUtf8("mail/Résumé.pdf")), QByteArray("file 0"));
  // The newline just before a boundary belongs to the boundary, so of the two after "a,b" one
  // stays in the decoded file.
  EXPECT_EQ(home.read(QString::fromUtf8("mail/Übersicht.csv")), QByteArray("a,b\n"));
}

namespace {
constexpr qsizetype MiB = 1 << 20;
} // namespace

TEST(DecodePathCleanups, LinesLongerThanTheReaderHoldsKeepEveryByte) {
  TempHome home;
  // Two different lengths and starting letters make a swapped or cut line show up in the
  // comparison.
  const QByteArray big = letterRun(9 * MiB), other = letterRun(6 * MiB, 3);
  // In the first table row the 6 MiB line has no blanks and loses its last two letters. In the
  // second a tag followed by "x" is not at the end and stays. In the third the long disposition
  // items go, even the one that reads just "CONTENT-dispos" before its letters, and the blank
  // between the closing quote and the comma disappears.
  struct Case {
    const char *name;
    bool (*clean)(const QString &, const QString &);
    QByteArray before, after;
  } cases[] = {
      {"two blanks", codec::dropLastTwoCharacters, big + "  \r\nab  \r\n" + other,
       big + "\r\nab\r\n" + other.left(other.size() - 2) + "\r\n"},
      {"<BR>", codec::stripBrEndings, big + "<BR>\r\n" + other + "<BR>x\n" + big,
       big + "\r\n" + other + "<BR>x\r\n" + big + "\r\n"},
      {"disposition", codec::removeDispositionItems,
       "Content-Disposition: " + big + "\r\n" + other + ",\"" + big + "\" ,CONTENT-dispos" + other + "\r\n" + big,
       other + "\r\n" + big + "\r\n" + big + "\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = home.write("mail/m.txt", c.before);
    EXPECT_TRUE(c.clean(path, home.path() + "/mail/zyxtemp.xyz"));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, many MiB each, on a
    // mismatch.
    EXPECT_TRUE(home.read("mail/m.txt") == c.after);
  }
}

TEST(DecodePathDecisions, LinesLongerThanTheReaderHoldsAreMeasuredWhole) {
  TempHome home;
  const QByteArray five = letterRun(5 * MiB);
  // A long line one longer than the three after it: lengths that agree in their first MiBs only.
  std::vector<std::uint64_t> lengths;
  const QString lines = home.write("b64.txt", five + "A  \r\n" + five + "  \n" + five + "  \r\n" + five + "  ");
  const std::vector<std::string> first = codec::readFirstLines(lines, 4, &lengths);
  // Blanks count towards the length but line ends do not: 5 MiB plus "A  " is 5242883, the others
  // are 5242882. The last line has no line end and is measured the same way.
  EXPECT_EQ(lengths, (std::vector<std::uint64_t>{5 * MiB + 3, 5 * MiB + 2, 5 * MiB + 2, 5 * MiB + 2}));
  EXPECT_EQ(codec::headerlessBase64Length(lengths), std::optional<int>(5 * MiB + 3));
  // The returned strings must show the true end of such a line, and the check of "AHO" below asks
  // the same of its start.
  EXPECT_TRUE(codec::endWithTwoBlanks(first));
  EXPECT_FALSE(codec::anyEndsWithBr(first));
  EXPECT_EQ(first[0].substr(0, 3), "AHO");

  EXPECT_TRUE(codec::hasYencStart(home.write("y1.txt", five + "\r\n=ybegin line=128\r\n")));
  // After "=ybegi" the next letter here is an A, and the answer is still true; the bare six
  // characters in the earlier table are refused.
  EXPECT_TRUE(codec::hasYencStart(home.write("y2.txt", "=ybegi" + five)));

  const QByteArray sixty(60, 'Q');
  const QString parts =
      home.write("parts.txt", "Content-Transfer-Encoding: " + five + "\r\na\r\nb\r\nc\r\n" + sixty +
                                  "\r\nContent-Transfer-Encoding: base64\r\na\r\nb\r\nc\r\n" + five + "\r\n");
  // The first header has a 5 MiB value and is still recognised, and its fourth item has 60
  // columns. The second header's fourth item is 5 MiB long and does not count.
  EXPECT_EQ(codec::countSixtyColumnParts(parts), 1);
  int asked = 0;
  codec::forEachLongDispositionLine(home.write("d.txt", five + "\r\nContent-Disposition: " + five + "\r\n"),
                                    [&] { ++asked; });
  EXPECT_EQ(asked, 1);
}

TEST(DecodePathPlan, FirstLookPicksOneRoad) {
  TempHome home;
  const QByteArray body = join({QByteArray(76, 'Q'), QByteArray(76, 'Q'), QByteArray(76, 'Q'), QByteArray(76, 'Q')});
  // The length 18 in the first row takes the two picture bytes and the 16 of the marker text and
  // leaves out the line end.
  struct Case {
    const char *name;
    QByteArray text;
    bool picture, yenc;
    std::optional<int> headerless;
    bool twoBlanks;
  } cases[] = {
      {"jpeg", QByteArray("\xff\xd8=ybegin line=128\r\n", 18), true, false, std::nullopt, false},
      {"yenc", "=ybegin line=128 name=a\r\n" + body, false, true, std::nullopt, false},
      {"headerless", body, false, false, 76, false},
      {"blanks", "a  \r\nb  \r\nc  \r\n", false, false, std::nullopt, true},
      {"mail", "From: a\r\nTo: b\r\n\r\nhello\r\n", false, false, std::nullopt, false},
      {"empty", "", false, false, std::nullopt, false},
  };
  for (const Case &c : cases) {
    const codec::FirstLook look = codec::firstLook(home.write(c.name, c.text));
    EXPECT_EQ(look.picture, c.picture) << c.name;
    EXPECT_EQ(look.yenc, c.yenc) << c.name;
    EXPECT_EQ(look.headerlessLength, c.headerless) << c.name;
    EXPECT_EQ(look.twoBlanks, c.twoBlanks) << c.name;
  }
}

// A picture without an extension is opened as ".jpg", an existing ".JPEG" is kept as typed, and
// when "taken.jpg" is already there the picture keeps its bare name.
TEST(DecodePathPlan, APictureOpensUnderAJpgNameOnlyWhenItIsFree) {
  TempHome home;
  const QByteArray jpeg("\xff\xd8\xff", 3);
  EXPECT_EQ(codec::pictureToOpen(home.write("shot", jpeg)), home.path() + "/shot.jpg");
  EXPECT_EQ(codec::pictureToOpen(home.write("pic.JPEG", jpeg)), home.path() + "/pic.JPEG");
  home.write("taken.jpg", "mine");
  EXPECT_EQ(codec::pictureToOpen(home.write("taken", jpeg)), home.path() + "/taken");
  EXPECT_EQ(home.read("taken.jpg"), "mine");
}

TEST(DecodePathPlan, BodyCleanUpsRunInTurnAndCountParts) {
  TempHome home;
  const QByteArray sixty(60, 'Q');
  const QByteArray part =
      join({"Content-Transfer-Encoding: base64",
            "Content-Disposition: attachment; filename=\"" + QByteArray(70, 'n') + "\"", "", sixty, sixty, sixty});
  const QString path = home.write("mail/m.txt", part + part);
  int asked = 0;
  EXPECT_EQ(codec::cleanUpBody(path, home.path() + "/mail", false, [&] { ++asked; }).parts, 2);
  // The callback ran for both disposition lines although they are gone afterwards, so the asking
  // has to come before the removal.
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(home.read("mail/m.txt").contains("Content-Disposition"));
  EXPECT_EQ(QDir(home.path() + "/mail").entryList(QDir::Files), QStringList{"m.txt"}); // no scratch left

  // The two blanks go first, then the "<BR>" endings they uncovered.
  const QString blanks = home.write("mail/b.txt", "a<BR>  \r\nb  \r\nc<BR>  \r\n");
  EXPECT_EQ(codec::cleanUpBody(blanks, home.path() + "/mail", true, [] {}).parts, 0);
  EXPECT_EQ(home.read("mail/b.txt"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(QDir(home.path() + "/mail").entryList(QDir::Files), QStringList({"b.txt", "m.txt"}));
}

TEST(DecodePathPlan, RepairCopiesAndRetryOutcomes) {
  TempHome home;
  const QString scratch = home.path() + "/temp1.ntp";
  const codec::RepairCopy lines = codec::makeRepairCopy(home.write("a.txt", "one  \r\ntwo  \r\n"), scratch);
  EXPECT_EQ(lines.path, scratch);
  EXPECT_FALSE(lines.binary);

  const QString junk = home.write("b.txt", QByteArray("text\r\n\xc8junk\r\nbegin 644 x\r\n"));
  const codec::RepairCopy binary = codec::makeRepairCopy(junk, scratch);
  EXPECT_TRUE(binary.binary);
  EXPECT_EQ(binary.path, junk);
  // The 13 bytes are those ahead of "begin": 6 for "text" with its line end and 7 for the junk
  // line. The source path comes back in this case, not the scratch path.
  EXPECT_EQ(binary.count, 13);

  // A copy that cannot be written is said so: nothing is decoded.
  const QString file = home.write("c.txt", "one  \r\n");
  EXPECT_FALSE(codec::makeRepairCopy(file, home.path() + "/missing/temp1.ntp").written);

  // The first number is the count before the retry and the second the count after it, so swapping
  // them would turn Fewer into New.
  EXPECT_EQ(codec::retryOutcome(3, 2), codec::RetryOutcome::Fewer);
  EXPECT_EQ(codec::retryOutcome(3, 3), codec::RetryOutcome::NoneNew);
  EXPECT_EQ(codec::retryOutcome(3, 5), codec::RetryOutcome::New);
}
