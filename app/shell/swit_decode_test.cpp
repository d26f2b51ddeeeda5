/*
 * Drives a decode end to end through a real main window: a test writes a mail to disk, builds the
 * window with that path as its command line and clicks the decode option, which leads to undec.
 * The outcome is then read from the rows of List3, the files beside the mail and the runtime state
 * behind rt(). Dialogs, the program's end and the opening of documents are replaced by scripted
 * objects, which have to exist before the click. The mail may itself be rewritten by the decode,
 * so several tests read it back as well. The last decode in the numbering test calls undec
 * directly, because it needs a window that still holds an earlier row.
 */
#include "codec/trouble_guide.h"
#include "codec/yenc.h"
#include "platform/runtime.h"
#include "shell/startup.h"
#include "shell/swit.h"
#include "testsupport/mail_fixtures.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"
#include "testsupport/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::rt;

namespace {

// Keeps the list's own order, so comparing the result checks the order of the rows as well as
// their names.
QStringList rows(QListWidget *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Starts the main window with path as its command line, as start-up does, and clicks the first option.
void startAndClick(MainWindow &w) {
  // The click needs a window that is really on screen. The ASSERT macros leave just this helper
  // when they fail, so the calling test still runs its own checks afterwards.
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  // The same label reads "Select/Open/View a file" once the main options are reset, so the prefix
  // shows that the window took the path as something to decode before the click is sent.
  ASSERT_TRUE(w->apt[1]->text().startsWith("Decode/open "));
  QTest::mouseClick(w->Opt[1], Qt::LeftButton);
}

// Goes through start-up's own conversion from arguments to command line, so a path with a blank in
// it, such as "my mail/saved.mim", is tested on that route too.
QString commandLine(const QString &path) { return shell::commandLineFromArguments({path}, QDir::currentPath()); }

} // namespace

// One table covers the encodings and line endings that must all lead to the same result: the
// attachments beside the mail, byte for byte, and a row for each in the order the mail holds them.
TEST(DecodePath, MailsAndPostsDecodeBesideThemselves) {
  const QByteArray one = sampleBytes(5000, 1), two = sampleBytes(777, 2), pic = sampleBytes(4000, 3);
  const QList<QByteArray> single = mimeMailLines({{"report.pdf", one}});
  struct Case {
    const char *what;
    QByteArray mail;
    QList<Attachment> expected;
  } cases[] = {
      {"two Base64 attachments",
       joinLines(mimeMailLines({{"one.bin", one}, {"Two Files.DAT", two}})),
       {{"one.bin", one}, {"Two Files.DAT", two}}},
      {"uuencoded news post", joinLines(newsPostLines({"pic.gif", pic})), {{"pic.gif", pic}}},
      {"lines ending in <BR>", joinLines(single, "<BR>"), {{"report.pdf", one}}},
      {"lines ending in two blanks", joinLines(single, "  "), {{"report.pdf", one}}},
      {"a file whose name begins with a dot", joinLines(mimeMailLines({{".settings", two}})), {{".settings", two}}},
      {"yEnc post, handed to its own decoder",
       QByteArray::fromStdString(codec::yenc::encode(pic.toStdString(), "y.bin")),
       {{"y.bin", pic}}},
  };
  // Home, dialogs and window are built anew for each case, so neither rows nor files of one case
  // can satisfy the checks of the next.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    // No answer is scripted, as none of these decodes has anything to ask.
    ScriptedDialogs noDialogs;
    const QString mail = home.write("my mail/saved.mim", c.mail);
    MainWindow w{commandLine(mail)};
    startAndClick(w);

    QStringList names;
    for (const Attachment &a : c.expected) {
      names << a.name;
      EXPECT_EQ(home.read("my mail/" + a.name), a.bytes) << a.name.toStdString();
    }
    EXPECT_EQ(rows(w->List3), names);
    // undec hides Picture2 when a decode fails or yields no file, so a visible one marks the
    // successful way out.
    EXPECT_FALSE(w->Picture2->isHidden());
    EXPECT_TRUE(w->Label3->text().isEmpty());
    // The path must outlive the decode: the opener of decoded files later offers to delete the
    // encoded file by it.
    EXPECT_EQ(rt().EncodedFilePath, mail);
    // Only the mail and what it carried; no scratch file stays.
    QStringList expectedEntries = names;
    expectedEntries << "saved.mim";
    expectedEntries.sort();
    // Hidden is needed for the ".settings" case, since a name with a leading dot would otherwise
    // be left out of the listing. Both sides are sorted by name with case counted, so "Two
    // Files.DAT" comes before "one.bin".
    EXPECT_EQ(QDir(home.path() + "/my mail").entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedEntries);
  }
}

// The clean-up changes the user's own file and not a copy, so the exact bytes left in it matter as
// much as the attachment.
TEST(DecodePath, CleanUpsRewriteTheMailInPlace) {
  const QByteArray body = sampleBytes(900, 4);
  const QList<QByteArray> lines = mimeMailLines({{"a.bin", body}});
  struct Case {
    const char *what;
    // The bytes expected in the file afterwards. <BR> goes even when the first two lines lack it,
    // while two blanks on just the first two lines are left as they were.
    QByteArray before, after;
  } cases[] = {
      {"<BR>", joinLines(lines, "<BR>"), joinLines(lines)},
      {"two blanks", joinLines(lines, "  "), joinLines(lines)},
      {"<BR> on the third line only", joinLines(lines.mid(0, 2)) + joinLines(lines.mid(2), "<BR>"), joinLines(lines)},
      {"two blanks on two lines only", joinLines(lines.mid(0, 2), "  ") + joinLines(lines.mid(2)),
       joinLines(lines.mid(0, 2), "  ") + joinLines(lines.mid(2))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    ScriptedDialogs noDialogs;
    const QString mail = home.write("m/saved.txt", c.before);
    MainWindow w{commandLine(mail)};
    startAndClick(w);
    EXPECT_EQ(home.read("m/saved.txt"), c.after);
    // The attachment decodes in all four cases, also where the blanks were left in place.
    EXPECT_EQ(home.read("m/a.bin"), body);
  }
}

// With two parts in 60-column Base64 the clean-up removes the Content-Disposition lines from the
// mail; with one part it leaves them. The attachment names then have to come from the name in
// Content-Type.
TEST(DecodePath, SixtyColumnPartsLoseTheirDispositionLines) {
  TempHome home;
  ScriptedDialogs noDialogs;
  const QByteArray a = sampleBytes(600, 5), b = sampleBytes(700, 6);
  const QString mail = home.write("m/two.mim", joinLines(mimeMailLines({{"a.bin", a}, {"b.bin", b}}, 60)));
  MainWindow w{commandLine(mail)};
  startAndClick(w);
  EXPECT_EQ(w->PartCount, 2);
  const QByteArray after = home.read("m/two.mim");
  EXPECT_FALSE(after.toLower().contains("content-disposition"));
  // The header lines must stand directly under each other once the disposition line is gone. A
  // blank line left in its place would end the part's header early.
  EXPECT_TRUE(after.contains(
      "\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"));
  EXPECT_EQ(home.read("m/a.bin"), a);
  EXPECT_EQ(home.read("m/b.bin"), b);
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/m/tempz.txt"));

  // One such part keeps them.
  const QString one = home.write("n/one.mim", joinLines(mimeMailLines({{"a.bin", a}}, 60)));
  MainWindow w2{commandLine(one)};
  startAndClick(w2);
  // The same width with a count of 1 keeps the line, which puts the limit between one part and
  // two.
  EXPECT_EQ(w2->PartCount, 1);
  EXPECT_TRUE(home.read("n/one.mim").contains("Content-Disposition: attachment; filename=\"a.bin\""));
}

TEST(DecodePath, ABase64BodyOnOneLongLineDecodes) {
  const QByteArray body = sampleBytes(5 << 20, 8); // a line of about 6.7 MiB
  // The width of 1 << 30 columns is far beyond the length of the body, so the Base64 text is never
  // wrapped.
  const QList<QByteArray> lines = mimeMailLines({{"big.bin", body}}, 1 << 30);
  // The first round has ordinary line ends; the second adds two blanks, which makes the clean-up
  // rewrite the long line as well as read it.
  for (const QByteArray &suffix : {QByteArray(), QByteArray("  ")}) {
    SCOPED_TRACE(suffix.size());
    TempHome home;
    ScriptedDialogs noDialogs;
    const QString mail = home.write("m/one line.mim", joinLines(lines, suffix));
    MainWindow w{commandLine(mail)};
    startAndClick(w);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of bytes on a failure.
    EXPECT_TRUE(home.read("m/big.bin") == body);
    EXPECT_EQ(rows(w->List3), QStringList{"big.bin"});
    // Both rounds end with the same file: the first was left unchanged, the second lost its
    // blanks.
    EXPECT_TRUE(home.read("m/one line.mim") == joinLines(lines));
  }
}

TEST(DecodePath, NewFilesAreListedByTheirRealNames) {
  TempHome home;
  ScriptedDialogs noDialogs;
  const QByteArray a = sampleBytes(300, 7), s = sampleBytes(400, 8), wrapped = sampleBytes(200, 9);
  // Takes number 1, so the decoded "snapshot-file" has to become "snapshot-file2.jpg".
  home.write("m/snapshot-file1.jpg", "an older picture");
  const QString mail =
      home.write("m/saved.mim", joinLines(mimeMailLines({{"A.jpg", a}, {"snapshot-file", s}, {"1X.MIM", wrapped}})));
  MainWindow w{commandLine(mail)};
  // Rows of earlier decodes stay in the list, above the new ones.
  w->List3->addItem("from an earlier decode.txt");
  // undec lower-cases a new file's name before comparing it with this one, so "1X.MIM" matches
  // "1x.mim" and gets no row. The file itself stays on disk.
  rt().WrappedFileName = "1x.mim"; // as a wrapped copy would have set it
  startAndClick(w);
  EXPECT_EQ(rows(w->List3), (QStringList{"from an earlier decode.txt", "A.jpg", "snapshot-file2.jpg"}));
  EXPECT_EQ(home.read("m/A.jpg"), a);
  EXPECT_EQ(home.read("m/snapshot-file2.jpg"), s);
  EXPECT_EQ(home.read("m/snapshot-file1.jpg"), QByteArray("an older picture"));
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/m/snapshot-file"));
  EXPECT_EQ(home.read("m/1X.MIM"), wrapped);
}

TEST(DecodePath, APartAfterTheNameScanGaveUpTakesAFreeNameAndIsListed) {
  TempHome home;
  ScriptedDialogs noDialogs;
  const QByteArray data = sampleBytes(900, 4);
  // A header line without a name, then more lines than the name scan reads, then the part.
  QByteArray text = "Content-Transfer-Encoding: base64\r\n\r\n";
  for (int i = 0; i < 600; ++i) text += "a line of the letter\r\n";
  // Already there under the name the part asks for. The number goes before the extension, so the
  // part ends up in user1.bin and this file keeps its bytes.
  home.write("m/user.bin", "the user's own file");
  const QString mail = home.write("m/saved.mim", text + joinLines(newsPostLines({"user.bin", data})));
  MainWindow w{commandLine(mail)};
  startAndClick(w);
  EXPECT_EQ(home.read("m/user.bin"), QByteArray("the user's own file"));
  EXPECT_EQ(home.read("m/user1.bin"), data);
  EXPECT_EQ(rows(w->List3), QStringList{"user1.bin"});
}

TEST(DecodePath, AFullDiskLeavesNoPartialOutputAndSaysSo) {
  SmallDisk disk(1024);
  REQUIRE_SMALL_DISK(disk);
  TempHome home;
  const QByteArray big = sampleBytes(200000, 5), small = sampleBytes(300, 6);
  const QString mail = disk.path() + "/saved.mim";
  {
    // The block closes the file, so its bytes are written out before the rest of the disk is
    // filled.
    QFile f(mail);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(joinLines(mimeMailLines({{"big.bin", big}, {"small.bin", small}})));
  }
  disk.fill();
  ScriptedDialogs dialogs;
  // Each failed output is said once: no repair tries the mail again, and no guide opens.
  dialogs.expect("big.bin could not be decoded: writing it failed")
      .expect("small.bin could not be decoded: writing it failed");
  MainWindow w{commandLine(mail)};
  startAndClick(w);
  disk.unfill();
  EXPECT_TRUE(dialogs.allAnswered()) << dialogs.shown().join("\n").toStdString();
  // allAnswered shows that both expected boxes came; the count shows that no other box did.
  EXPECT_EQ(dialogs.shown().size(), 2) << dialogs.shown().join("\n").toStdString();
  EXPECT_EQ(disk.entries(), QStringList{"saved.mim"}) << "the partial outputs are removed";
  EXPECT_TRUE(rows(w->List3).isEmpty());
  EXPECT_FALSE(Form3::loaded());
  // Once the failed write has been told, undec returns before undectwo, so no repair is counted.
  EXPECT_EQ(platform::rt().RepairAttempts, 0);
  EXPECT_EQ(w->apt[1]->text(), "Select/Open/View a file");
}

TEST(DecodePath, NumberedPictureRowsFollowOnlyADoneRenameInTheirOwnFolder) {
  TempHome home;
  ScriptedDialogs noDialogs;
  const QByteArray s = sampleBytes(400, 11), a = sampleBytes(300, 12);
  home.write("m1/snapshot-file1.jpg", ""); // empty: counts as free, but the rename may not replace it
  const QString first = home.write("m1/saved.mim", joinLines(mimeMailLines({{"snapshot-file", s}})));
  MainWindow w{commandLine(first)};
  startAndClick(w);
  // Number 1 was picked because the empty file counts as free, the rename then refused to replace
  // it, and the row kept the name the file still has.
  EXPECT_EQ(rows(w->List3), QStringList{"snapshot-file"});
  EXPECT_EQ(home.read("m1/snapshot-file"), s);
  EXPECT_EQ(home.read("m1/snapshot-file1.jpg"), QByteArray());

  // A later decode elsewhere numbers the row in its own folder, not a same-named file here.
  QFile::remove(home.path() + "/m1/snapshot-file1.jpg");
  home.write("m2/snapshot-file", "not a decoded file");
  // Not const, because undec takes the path by reference and may change it.
  QString second = home.write("m2/next.mim", joinLines(mimeMailLines({{"a.bin", a}})));
  // Called on the same window, so the old row is still in List3 when numberSnapshotRows walks
  // through the whole list after this decode.
  w->undec(second);
  EXPECT_EQ(rows(w->List3), (QStringList{"snapshot-file1.jpg", "a.bin"}));
  EXPECT_EQ(home.read("m1/snapshot-file1.jpg"), s);
  EXPECT_EQ(home.read("m2/snapshot-file"), QByteArray("not a decoded file"));
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/m2/snapshot-file1.jpg"));
}

TEST(DecodePath, LongAttachmentNamesAskBeforeDecoding) {
  const QByteArray body = sampleBytes(300, 10);
  // 60 letters and ".exe" make a name of 64 characters.
  const QString longName = QString(60, 'n') + ".exe";
  for (platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
    TempHome home;
    ScriptedDialogs script;
    script.expect("   This file has an suspiciously long file name", answer);
    EndCatcher end;
    const QString mail = home.write("m/saved.mim", joinLines(mimeMailLines({{longName, body}})));
    MainWindow w{commandLine(mail)};
    w->show();
    // The click runs inside endsProgram, which reports whether it ended the program. This is why
    // startAndClick is not used here.
    const bool ended = end.endsProgram([&] { QTest::mouseClick(w->Opt[1], Qt::LeftButton); });
    EXPECT_EQ(ended, answer == platform::Answer::Yes);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].defaultAnswer, platform::Answer::Yes);
    // Yes ends the program before anything is decoded; No goes on, and the attachment is written
    // under its full name.
    EXPECT_EQ(QFileInfo::exists(home.path() + "/m/" + longName), answer == platform::Answer::No);
  }
}

TEST(DecodePath, JpegPicturesOpenAndTheProgramEnds) {
  const QByteArray jpeg("\xff\xd8\xff\xe0jpeg", 8);
  struct Case {
    const char *name;
    const char *opened;
    const char *taken; // a file that already has the ".jpg" name, or nullptr
  } cases[] = {
      {"x.dat", "x.dat.jpg", nullptr},
      {"photo.JPEG", "photo.JPEG", nullptr},
      {"y.dat", "y.dat", "y.dat.jpg"}, // the chosen file opens, never the other one
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    ScriptedDialogs noDialogs;
    RecordingLauncher launcher;
    EndCatcher end;
    // The extension is decided by content: "x.dat" holds JPEG bytes and is opened as "x.dat.jpg",
    // while "photo.JPEG" already has a fitting one and keeps its name.
    const QString path = home.write(QString("m/") + c.name, jpeg);
    if (c.taken) home.write(QString("m/") + c.taken, "other");
    MainWindow w{commandLine(path)};
    w->show();
    EXPECT_TRUE(end.endsProgram([&] { QTest::mouseClick(w->Opt[1], Qt::LeftButton); }));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{home.path() + "/m/" + c.opened});
    // The opened file must hold the picture's bytes, so a rename has moved the content unchanged.
    EXPECT_EQ(home.read(QString("m/") + c.opened), jpeg);
    if (c.taken) {
      EXPECT_EQ(home.read(QString("m/") + c.taken), QByteArray("other"));
    }
  }
}
