/*
 * Checks the binding against the real library and against paths that cannot supply its exports,
 * then the name buffer, the dialog hooks and splitting on a full disk. The tests share the
 * program's single binding, so a test that redirects it has to put it back, which BoundTo does by
 * scope. ScriptedDialogs supplies the answers a user would give, in the order they are queued, and
 * keeps the messages for later checks.
 */
#include "platform/brevex_library.h"

#include "brevex32.h"
#include "testsupport/mail_fixtures.h"
#include "testsupport/scripted.h"
#include "testsupport/small_disk.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::NameBuffer;

namespace {

// Points the program's binding at another file for one test.
struct BoundTo {
  explicit BoundTo(const QString &path) { platform::brevex().setLibraryPath(path); }
  // Runs also when a fatal assertion returns early, so one test's path does not carry over into
  // the next.
  ~BoundTo() { platform::brevex().setLibraryPath(QString()); }
};

// Asks the loader which file holds qVersion(). That file is a real library without the Brevex
// exports, so opening it works and only the look-ups fail.
QString qtCorePath() {
  Dl_info info{};
  dladdr(reinterpret_cast<void *>(&qVersion), &info);
  return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

TEST(BrevexLibrary, BindsTheLibraryBesideTheProgram) {
  auto &lib = platform::brevex();
  EXPECT_TRUE(lib.libraryPath().endsWith("/bin/libBREVEX32.so"));
  NameBuffer buffer;
  // Only has_value() counts here: it shows that the export was found and called, whatever number
  // it returned.
  EXPECT_TRUE(lib.GetEncodedFile(buffer, -1).has_value()) << lib.errorText().toStdString();
  EXPECT_TRUE(lib.GetNumFilesToDecode("/nonexistent/mail.txt").has_value());
}

TEST(BrevexLibrary, MissingLibraryOrExportIsAFailureNotACrash) {
  // The first path fails in open(), the second gets through open() and fails in bind().
  for (QString path : {QString("/nonexistent/libBREVEX32.so"), qtCorePath()}) {
    SCOPED_TRACE(path.toStdString());
    BoundTo bound(path);
    auto &lib = platform::brevex();
    NameBuffer buffer("x");
    EXPECT_FALSE(lib.DecodeFile("/tmp/a.txt", "", 1).has_value());
    EXPECT_FALSE(lib.EncodeFile("/tmp/a", "/tmp/b", 1, 0).has_value());
    EXPECT_FALSE(lib.GetNumFilesToDecode("/tmp/a.txt").has_value());
    EXPECT_FALSE(lib.GetEncodedFile(buffer, 0).has_value());
    EXPECT_FALSE(lib.GetUniqueFileName(buffer).has_value());
    EXPECT_FALSE(lib.SetEncodingApplication("x"));
    EXPECT_FALSE(lib.errorText().isEmpty());
    // Both buffer calls gave up before touching the buffer, so the caller's text survives.
    EXPECT_EQ(buffer.text(), "x");
  }
  NameBuffer buffer;
  EXPECT_TRUE(platform::brevex().GetEncodedFile(buffer, 0).has_value()); // the default binding is back
}

TEST(NameBuffer, HoldsAtMost255BytesThenNulThenBlanks) {
  // 300 characters of one byte each are cut to 255.
  NameBuffer b(QString(300, 'a'));
  EXPECT_EQ(b.text(), QString(255, 'a'));
  b.set("photo.jpg");
  EXPECT_EQ(b.text(), "photo.jpg");
  EXPECT_EQ(b.data()[9], '\0');
  EXPECT_EQ(b.data()[10], ' ');
  EXPECT_EQ(b.data()[255], ' ');
  // A library that fills all 256 bytes without a NUL is still read safely.
  std::fill(b.data(), b.data() + NameBuffer::Size, 'z');
  // The 257th byte, outside the range filled above, ends the text. The result is one character
  // longer than set() would store.
  EXPECT_EQ(b.text(), QString(256, 'z'));
}

TEST(BrevexDialogHooks, BoxesGoThroughTheProgramsDialogs) {
  ScriptedDialogs script;
  // The expected text need only be part of the message: "Decode file" matches "Decode file
  // /m/a.jpg?".
  script.expect("Decode file", platform::Answer::No)
      .expect("was decoded", platform::Answer::Ok)
      .expect("Overwrite", platform::Answer::Cancel);
  EXPECT_EQ(platform::brevex_hooks::messageBox("Decode file /m/a.jpg?", "Brevex", BrevexYesNoCancel), BrevexIdNo);
  EXPECT_EQ(platform::brevex_hooks::messageBox("File a was decoded", nullptr, BrevexOk), BrevexIdOk);
  // messageBox() translates the answer without comparing it with the buttons shown, so even a
  // Yes/No box can come back as cancelled.
  EXPECT_EQ(platform::brevex_hooks::messageBox("Overwrite a?", "Brevex", BrevexYesNo), BrevexIdCancel);
  ASSERT_EQ(script.messages().size(), 3u);
  EXPECT_EQ(script.messages()[0].title, "Brevex");
  EXPECT_EQ(script.messages()[0].buttons, platform::Buttons::YesNoCancel);
  EXPECT_EQ(script.messages()[0].defaultAnswer, platform::Answer::Yes);
  // This box was given a null title and fell back to the default one.
  EXPECT_EQ(script.messages()[1].title, "Brevex");
}

TEST(BrevexDialogHooks, SaveAsRewritesTheBufferOnlyWhenTheNameFits) {
  ScriptedDialogs script;
  // Three answers in turn: a name that fits, one of 301 bytes that is too long for the 256-byte
  // buffer, and a dismissed dialog.
  script.expectFile(QString("/mail/other.jpg")).expectFile(QString("/" + QString(300, 'n'))).expectFile(std::nullopt);
  char buffer[256] = "/mail/a.jpg";
  EXPECT_EQ(platform::brevex_hooks::saveAs(buffer, sizeof buffer, "Save As"), 1);
  EXPECT_STREQ(buffer, "/mail/other.jpg");
  EXPECT_EQ(platform::brevex_hooks::saveAs(buffer, sizeof buffer, "Save As"), 0);
  EXPECT_STREQ(buffer, "/mail/other.jpg");
  EXPECT_EQ(platform::brevex_hooks::saveAs(buffer, sizeof buffer, "Save As"), 0);
  // The first dialog started from the name the buffer held before it was rewritten.
  EXPECT_TRUE(script.shown()[0].contains("/mail/a.jpg"));
}

TEST(BrevexDialogHooks, TheLibrarysPromptsReachTheProgramsDialogs) {
  TempHome home;
  const QByteArray bytes = sampleBytes(100, 1);
  const QString mail = home.write("m/a.uue", joinLines(uuencodeLines("a.txt", bytes)));
  ScriptedDialogs script;
  script.expect("Decode file", platform::Answer::Yes).expect("was decoded", platform::Answer::Ok);
  // With value_or(0) a library that cannot be loaded fails this check just as a result of zero
  // does.
  EXPECT_NE(platform::brevex().DecodeFile(mail, "", 0).value_or(0), 0);
  EXPECT_EQ(home.read("m/a.txt"), bytes);
  for (const auto &m : script.messages()) EXPECT_EQ(m.title, "Brevex");
}

TEST(BrevexDialogHooks, PromptsShowDecodedNames) {
  TempHome home;
  // The two attachments carry their names in different forms, one as a MIME encoded word and one
  // as a percent-encoded filename* parameter. Both the prompts and the written files must use the
  // decoded names.
  const QString mail = home.write(
      "m/mail.txt", "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                    "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
                    "Content-Disposition: attachment; filename=\"=?utf-8?b?w5xiZXJzaWNodCBQcsO8ZnVuZy54bHN4?=\"\n\n"
                    "ZmlsZSAw\n\n--b\nContent-Type: text/csv\nContent-Disposition: attachment;\n"
                    " filename*=utf-8''R%C3%A9sum%C3%A9%20%E2%80%93%20Jos%C3%A9.csv\n\na,b\n\n--b--\n");
  const QString folder = home.path() + "/m/";
  const QString sheet = QString::fromUtf8("Übersicht Prüfung.xlsx"), csv = QString::fromUtf8("Résumé – José.csv");
  ScriptedDialogs script;
  script.expect("Decode file " + folder + sheet + "?", platform::Answer::Yes)
      .expect("was decoded", platform::Answer::Ok)
      .expect("Decode file " + folder + csv + "?", platform::Answer::Yes)
      .expect("File " + folder + csv + " was decoded", platform::Answer::Ok);
  EXPECT_NE(platform::brevex().DecodeFile(mail, "", 0).value_or(0), 0);
  EXPECT_TRUE(script.allAnswered());
  EXPECT_EQ(home.read("m/" + sheet), QByteArray("file 0"));
  // The line break just before a boundary belongs to the boundary, so of the two after "a,b" only
  // one is content.
  EXPECT_EQ(home.read("m/" + csv), QByteArray("a,b\n"));
}

TEST(BrevexSplit, APartThatCannotBeWrittenIsNotLeftBehind) {
  SmallDisk disk(256);
  REQUIRE_SMALL_DISK(disk);
  const QString dir = disk.path();
  const auto write = [](const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  };
  // Split at 50000 bytes, this makes two parts, data1.bin and data2.bin.
  const QByteArray data = QByteArray(100000, 'd');
  write(dir + "/data.bin", data);
  // Stands where the second part would go, to show that a failed write does not destroy the file
  // already there.
  write(dir + "/data2.bin", "an older part");
  // Room for the first part of 50000 bytes only.
  write(dir + "/spacer", QByteArray(64 * 1024, 's'));
  disk.fill();
  // The spacer has to go after fill(): its 65536 bytes are then the room that is left, enough for
  // one part of 50000 but not for two.
  ASSERT_TRUE(QFile::remove(dir + "/spacer"));

  NameBuffer buffer(dir + "/data.bin");
  // Zero rather than nullopt: the export was called and reported failure itself.
  EXPECT_EQ(platform::brevex().SplitFile(buffer, 50000), std::optional<int>(0));
  // After a failure the buffer names the part that could not be written.
  EXPECT_EQ(buffer.text(), dir + "/data2.bin");
  QFile first(dir + "/data1.bin");
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  // Compared inside EXPECT_TRUE, so a mismatch does not print two arrays of 50000 bytes.
  EXPECT_TRUE(first.readAll() == data.left(50000)) << "the part before the failure is whole";
  QFile older(dir + "/data2.bin");
  ASSERT_TRUE(older.open(QIODevice::ReadOnly));
  EXPECT_EQ(older.readAll(), QByteArray("an older part"));
  EXPECT_EQ(disk.entries(), (QStringList{"data.bin", "data1.bin", "data2.bin"})) << "no scratch file stays";

  // A part that would be new leaves nothing either.
  ASSERT_TRUE(QFile::remove(dir + "/data2.bin"));
  ASSERT_TRUE(QFile::remove(dir + "/data1.bin"));
  // Takes up the space the removed parts gave back, so this time even the first part cannot be
  // written and the buffer ends up naming data1.bin.
  disk.fill();
  NameBuffer again(dir + "/data.bin");
  EXPECT_EQ(platform::brevex().SplitFile(again, 50000), std::optional<int>(0));
  EXPECT_EQ(again.text(), dir + "/data1.bin");
  EXPECT_EQ(disk.entries(), QStringList{"data.bin"});
}
