// The main window's yEnc decoder, driven as the decode path drives it.
#include "codec/yenc.h"
#include "platform/runtime.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"
#include "testsupport/small_disk.h"
#include "testsupport/yenc_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

using namespace testing_support;
using platform::rt;

namespace {

// Takes the length from the string, so zero bytes inside the data are kept; a conversion through a
// plain char pointer would stop at the first one.
QByteArray qbytes(const std::string &s) { return QByteArray(s.data(), qsizetype(s.size())); }

// A post as a news reader saves it: a few header lines, then the yEnc text.
QByteArray post(const std::string &data, const std::string &name, const std::string &headers = "") {
  // The empty line after the headers ends them. Extra headers are joined straight in front of it,
  // so each must bring its own line end.
  return qbytes("From: someone\r\nSubject: a picture\r\n" + headers + "\r\n" + codec::yenc::encode(data, name));
}

std::string randomData(std::size_t n) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated. Each character
  // keeps the low 8 bits of a draw, so zero bytes, line ends and the other values yEnc has to
  // escape can turn up.
  std::mt19937 rng(11);
  std::string s(n, '\0');
  for (auto &c : s) c = char(rng());
  return s;
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path) {
  QFile f(path);
  // A file that cannot be opened reads as a marker text, so it is not mistaken for an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList rows(const swit &w) {
  // Rows come in panel order, so comparing the list checks the order of listing too.
  QStringList r;
  for (int i = 0; i < w.List3->count(); ++i) r << w.List3->item(i)->text();
  return r;
}

// Decodes the file through the decode path, which hands yEnc to findfirst.
void decodeAsUndec(swit &w, const QString &folder, const QString &name) {
  // Folder and name are set before the decode and stay set after it. The working directory belongs
  // to the whole process, so it is saved and put back around the call.
  rt().CurrentFileDir = folder;
  rt().CurrentFileName = name;
  const QString cwd = QDir::currentPath();
  QString path = folder + "/" + name;
  w.undec(path);
  QDir::setCurrent(cwd);
}

} // namespace

TEST(YencWindow, PostDecodesBesideItAndIsListed) {
  TempHome home;
  MainWindow w;
  const std::string data = randomData(300000);
  const QByteArray text = post(data, "photo.jpg");
  home.write("post.txt", text);
  decodeAsUndec(*w, home.path(), "post.txt");
  EXPECT_EQ(home.read("photo.jpg"), qbytes(data));
  EXPECT_EQ(rows(*w), QStringList{"photo.jpg"});
  EXPECT_FALSE(w->Picture2->isHidden());
  EXPECT_TRUE(w->Picture5->isHidden());
  // getbytes puts Picture6 at x 0 before it decodes, so a positive x comes from the progress
  // callback. Its first call with a known total draws at once, however fast the decode is, because
  // drawn starts at -40.
  EXPECT_GT(w->Picture6->x(), 0); // the bar moved on the way
  // The post's length, shown in the current-file label during the decode, is not left drawn above
  // the panel.
  EXPECT_EQ(w->Label3->text(), QString());
  EXPECT_EQ(w->YencOutputName, "photo.jpg");

  // Decoding again replaces the output.
  decodeAsUndec(*w, home.path(), "post.txt");
  // The old photo.jpg is not the post itself, so getbytes decodes with replacing set and asks for
  // no free name.
  EXPECT_EQ(home.read("photo.jpg"), qbytes(data));
  EXPECT_FALSE(QFile::exists(home.path() + "/photo-a.jpg"));
}

TEST(YencWindow, NewsPostsTakeFreeNamesAndLoseDotStuffing) {
  // The data line of a dot (byte 4) doubled by the news server.
  const std::string stuffed = "X-Newsreader: Forte Agent 3.3/32.846\r\n\r\n=ybegin line=128 size=2 name=dots.bin\r\n"
                              "..\x8b\r\n=yend size=2\r\n";
  struct Case {
    const char *what;
    std::string text;
    QString commandLine;
  };
  // The cut at 38 drops exactly the X-Newsreader line: 36 characters and its line end. If that
  // header changes, this number must change with it, here and in the last block.
  const Case cases[] = {
      {"news reader header", stuffed, QString()},
      {"ampersand on the command line", stuffed.substr(38), QStringLiteral("&/some/post.txt")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    MainWindow w;
    // findfirst takes the news variant for a leading ampersand even when the post has no news
    // reader header.
    rt().RawCommandLine = c.commandLine;
    home.write("post.txt", qbytes(c.text));
    decodeAsUndec(*w, home.path(), "post.txt");
    // yEnc adds 42 to each byte: the dot is 46, so it gives 4, and 0x8b is 139, so it gives 97,
    // which is 0x61. The doubled dot counts once.
    EXPECT_EQ(home.read("dots.bin"), QByteArray("\x04\x61", 2));
    decodeAsUndec(*w, home.path(), "post.txt");
    // getbytestoo never replaces: dots.bin exists by now, so the second decode takes the next free
    // name and both rows stay in the panel.
    EXPECT_EQ(home.read("dots-a.bin"), QByteArray("\x04\x61", 2));
    EXPECT_EQ(rows(*w), QStringList({"dots.bin", "dots-a.bin"}));
  }
  // Without either, dots stay doubled.
  TempHome home;
  MainWindow w;
  home.write("post.txt", qbytes(stuffed.substr(38)));
  decodeAsUndec(*w, home.path(), "post.txt");
  // Three data characters give three bytes; the declared size of 2 does not cut the output.
  EXPECT_EQ(home.read("dots.bin"), QByteArray("\x04\x04\x61", 3));
}

TEST(YencWindow, OutputNamesStayInTheFolderAndSpareThePost) {
  struct Case {
    const char *what;
    std::string name;
    QString output; // empty: nothing is written
  };
  const Case cases[] = {
      {"parent folders", "../../evil.sh", "evil.sh"},
      {"absolute path", "/tmp/abs.bin", "abs.bin"},
      {"the post itself", "post.txt", "post-a.txt"},
      {"dot dot", "..", QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    MainWindow w;
    QDir().mkpath(home.path() + "/in");
    const QByteArray text = post("payload", c.name);
    home.write("in/post.txt", text);
    // Taken once the post is in place, so it holds only the folder "in". An output landing one
    // level above the post would show up as a difference.
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    decodeAsUndec(*w, home.path() + "/in", "post.txt");
    EXPECT_EQ(home.read("in/post.txt"), text);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (c.output.isEmpty()) {
      // No usable file name is left of "..", so findfirst returns before either decode variant
      // runs.
      EXPECT_EQ(QDir(home.path() + "/in").entryList(QDir::Files), QStringList{"post.txt"});
      EXPECT_EQ(w->List3->count(), 0);
    } else {
      EXPECT_EQ(home.read("in/" + c.output), QByteArray("payload"));
      EXPECT_EQ(rows(*w), QStringList{c.output});
    }
  }
}

TEST(YencWindow, UnwritableOutputAndPlainTextListNothing) {
  TempHome home;
  ScriptedDialogs dialogs;
  // Scripted before the decode, since the message comes up while undec is still running.
  dialogs.expect("The file taken.bin could not be decoded");
  MainWindow w;
  QDir().mkpath(home.path() + "/taken.bin"); // a folder where the output would go
  home.write("post.txt", post("abc", "taken.bin"));
  home.write("plain.txt", "no yEnc here\r\n");
  w->Label3->setText(home.path() + "/post.txt"); // the current file
  decodeAsUndec(*w, home.path(), "post.txt");
  // Without a yEnc header findfirst returns before it touches the label or the panel, and no
  // second message is scripted.
  w->findfirst(home.path() + "/plain.txt");
  EXPECT_EQ(w->List3->count(), 0);
  EXPECT_TRUE(w->Picture2->isHidden());
  EXPECT_EQ(w->Label3->text(), home.path() + "/post.txt") << "the post's length gives way to the current file";
  EXPECT_TRUE(dialogs.allAnswered());
}

TEST(YencWindow, LinksAndFifosNamedLikeTheOutputAreNeverWrittenThrough) {
  const std::string data = randomData(5000);
  for (bool news : {false, true}) {
    SCOPED_TRACE(news ? "news variant" : "plain");
    TempHome home;
    ScriptedDialogs noDialogs;
    MainWindow w;
    QDir().mkpath(home.path() + "/out");
    QDir().mkpath(home.path() + "/elsewhere");
    // The link's target does not exist, so writing through the link would create made.jpg, and the
    // check that "elsewhere" is empty would catch it.
    ASSERT_TRUE(QFile::link(home.path() + "/elsewhere/made.jpg", home.path() + "/out/photo.jpg"));
    // Opening a FIFO for writing normally blocks until a reader comes, so a decoder that opened
    // this one would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.path() + "/out/clip.bin").constData(), 0644), 0);
    const std::string reader = news ? "X-Newsreader: Forte Agent 3.3/32.846\r\n" : "";
    home.write("out/post1.txt", post(data, "photo.jpg", reader));
    home.write("out/post2.txt", post(data, "clip.bin", reader));
    decodeAsUndec(*w, home.path() + "/out", "post1.txt");
    decodeAsUndec(*w, home.path() + "/out", "post2.txt");
    EXPECT_TRUE(QDir(home.path() + "/elsewhere").isEmpty()) << "nothing is made where the link leads";
    if (news) {
      // Free names go past the link and the FIFO, which stay as they were.
      EXPECT_EQ(rows(*w), (QStringList{"photo-a.jpg", "clip-a.bin"}));
      EXPECT_EQ(home.read("out/photo-a.jpg"), qbytes(data));
      EXPECT_TRUE(QFileInfo(home.path() + "/out/photo.jpg").isSymLink());
    } else {
      // The old name is replaced, the link and the FIFO themselves, by the whole output.
      EXPECT_EQ(rows(*w), (QStringList{"photo.jpg", "clip.bin"}));
      EXPECT_EQ(home.read("out/photo.jpg"), qbytes(data));
      EXPECT_EQ(home.read("out/clip.bin"), qbytes(data));
    }
  }
}

TEST(YencWindow, AFullDiskOrAFolderThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  const std::string data = randomData(300000);
  for (bool news : {false, true}) {
    SCOPED_TRACE(news ? "news variant" : "plain");
    SmallDisk disk(1024);
    REQUIRE_SMALL_DISK(disk);
    const QString folder = disk.path();
    ASSERT_TRUE(
        writeBytes(folder + "/post.txt", post(data, "photo.jpg", news ? "X-Newsreader: Forte Agent 3.3\r\n" : "")));
    ASSERT_TRUE(writeBytes(folder + "/photo.jpg", "the user's older photo"));
    // The post and the older photo are written before the disk is filled, so only the output runs
    // out of room.
    disk.fill();
    ScriptedDialogs dialogs;
    // The news variant finds photo.jpg taken and fails on the free name; the plain one fails on
    // the name itself.
    dialogs.expect(news ? "The file photo-a.jpg could not be decoded" : "The file photo.jpg could not be decoded");
    MainWindow w;
    decodeAsUndec(*w, folder, "post.txt");
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(readBytes(folder + "/photo.jpg"), QByteArray("the user's older photo"));
    // In the news variant the free-name step may already have made an empty photo-a.jpg, which
    // notDecoded then has to remove.
    EXPECT_EQ(disk.entries(), (QStringList{"photo.jpg", "post.txt"})) << "no partial output is left";
    EXPECT_EQ(w->List3->count(), 0);

    // A folder the user cannot write: the old file cannot be removed, so nothing is written.
    disk.unfill();
    // Room is back on the disk, so this time only the missing write permission can stop the
    // decode.
    ASSERT_TRUE(disk.makeReadOnly());
    ScriptedDialogs again;
    again.expect("could not be decoded");
    decodeAsUndec(*w, folder, "post.txt");
    EXPECT_TRUE(again.allAnswered());
    EXPECT_EQ(readBytes(folder + "/photo.jpg"), QByteArray("the user's older photo"));
    EXPECT_EQ(w->List3->count(), 0);
  }
}

TEST(YencWindow, SnapshotNamesAreNumbered) {
  TempHome home;
  MainWindow w;
  home.write("post.txt", post("JFIF", "snapshot-file"));
  decodeAsUndec(*w, home.path(), "post.txt");
  // The post's name has neither number nor extension. listDecoded calls numberSnapshotRows after
  // listing, and at the end the row and the file on disk must agree on the new name.
  EXPECT_EQ(rows(*w), QStringList{"snapshot-file1.jpg"});
  EXPECT_EQ(home.read("snapshot-file1.jpg"), QByteArray("JFIF"));
}

TEST(YencWindow, AllPartsInOneFileDecodeWholeAndMissingPartsAreSaid) {
  TempHome home;
  const std::string data = randomData(300000);
  for (bool news : {false, true}) {
    SCOPED_TRACE(news ? "news reader" : "plain");
    const std::string reader = news ? "X-Newsreader: Forte Agent 3.0\r\n" : "";
    {
      MainWindow w;
      // 300000 bytes in parts of 150000 make two parts, stored last first, so the output is right
      // only if each part goes to its own place and not in file order.
      home.write("thread.txt", qbytes(reader + yencPartsInOneFile(data, 150000, {2, 1})));
      ScriptedDialogs noDialogs;
      decodeAsUndec(*w, home.path(), "thread.txt");
      EXPECT_EQ(home.read("x.bin"), qbytes(data));
      EXPECT_EQ(rows(*w), QStringList{"x.bin"});
      // Both passes share one folder; with x.bin left behind, the news pass would take another
      // free name.
      QFile::remove(home.path() + "/x.bin");
    }
    // A part missing: the user hears which, and the file is not listed as decoded.
    MainWindow w;
    // Parts of 100000 make three, and leaving out the second leaves a gap from byte 100000 up to
    // 200000.
    home.write("parts.txt", qbytes(reader + yencPartsInOneFile(data, 100000, {3, 1}, "y.bin")));
    ScriptedDialogs said;
    said.expect("The file y.bin is not complete: part 2 of its 3 parts is missing from parts.txt.");
    decodeAsUndec(*w, home.path(), "parts.txt");
    EXPECT_TRUE(said.allAnswered());
    // sayMissingParts returns false, so the name reaches listDecoded as incomplete and is taken
    // off the list, while the file stays on disk.
    EXPECT_TRUE(rows(*w).isEmpty());
    std::string holed = data;
    // The gap reads as zero bytes, so part 3 still begins at byte 200000 and the file keeps its
    // full length.
    std::fill_n(holed.begin() + 100000, 100000, '\0');
    EXPECT_EQ(home.read("y.bin"), qbytes(holed)) << "the parts it holds are in their places";
    QFile::remove(home.path() + "/y.bin");
  }
}
