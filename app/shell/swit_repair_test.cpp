// Damaged files decoded as a user would: header-less bodies, re-wrapped lines, trailing blanks,
// binary junk in front, the extension chooser, and the guide on the third repair request.
#include "codec/decode_path.h"
#include "codec/extension_chooser.h"
#include "codec/mime_wrap.h"
#include "codec/trouble_guide.h"
#include "platform/runtime.h"
#include "shell/swit.h"
#include "testsupport/file_bytes.h"
#include "testsupport/mail_fixtures.h"
#include "testsupport/mail_folder.h"
#include "testsupport/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::Answer;

namespace {

// Whether the guide is open; closes it, so the next look starts afresh.
bool takeGuide() {
  Form3 *g = Form3::loaded();
  const bool shown = g && g->isVisible();
  // Deleting a null pointer does nothing, so the helper also serves to clear a leftover guide
  // before a test starts. The visibility is read first because g is gone afterwards.
  delete g;
  return shown;
}

// A payload that begins like a JPEG or GIF picture.
QByteArray payload(const QByteArray &start) { return start + sampleBytes(3000, unsigned(start.size())); }

// The Base64 of bytes in lines of width characters, each followed by suffix.
QByteArray body(const QByteArray &bytes, int width, const QByteArray &suffix = QByteArray()) {
  return joinLines(base64Lines(bytes, width), suffix);
}

// The name stands in both the Content-Type and the Content-Disposition line, and the closing blank
// line lets a caller append the body directly.
QByteArray mimeHeader(const QByteArray &name) {
  return "From: someone@example.com\r\nSubject: picture\r\nMIME-Version: 1.0\r\n"
         "Content-Type: image/jpeg; name=\"" +
         name + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
         "\"\r\n\r\n";
}

// A body whose lines end with two blanks under a header that names no file: the library finds no
// data line in it until the blanks are gone.
QByteArray namelessWithBlanks(const QByteArray &bytes) {
  return "Subject: picture\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Disposition: inline\r\n\r\n" +
         body(bytes, 76, "  ");
}

// Tests put a damaged file into the folder mail, script the expected boxes and call decode(). That
// helper reads mail at the time of the call, so a test can point it at another disk first.
class Repair : public MailFolderTest {
protected:
  // A chooser that a test leaves open would still be loaded in the next one, where a check of
  // Form4::loaded() could then pass without a new chooser. It goes before the base class takes its
  // own state down.
  void TearDown() override {
    if (Form4::loaded()) delete Form4::instance();
    MailFolderTest::TearDown();
  }

  // The user chooses the file and clicks "Decode/open " plus its name.
  void decode(const QString &name) {
    platform::rt().CurrentFileDir = mail;
    platform::rt().CurrentFileName = name;
    // A failed ASSERT leaves decode() but not the test that called it, so the caller's later
    // checks still run and may fail as well.
    ASSERT_TRUE(w->SetCurrentFile(mail + "/", name));
    ASSERT_EQ(w->apt[1]->text(), "Decode/open " + name);
    w->Opt_Click(1);
  }
  QStringList files() const { return QDir(mail).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name); }
};

TEST_F(Repair, HeaderlessBodyWithANameIsWrappedAndDecodes) {
  const QByteArray picture = payload("\xff\xd8\xff\xe0");
  for (int width : {76, 78}) { // 78: re-flowed to 76 first
    SCOPED_TRACE(width);
    // The folder and the list are emptied between the widths; otherwise the 1x.jpg and the row of
    // the first pass could satisfy the checks of the second.
    QDir(mail).removeRecursively();
    QDir().mkpath(mail);
    w->List3->clear();
    put("x.jpg", body(picture, width));
    // Yes lets nohead() go on to wrapBesideAs(), which writes 1x.jpg beside the body and leaves
    // x.jpg in place.
    script.expect(codec::wrapQuestion("x.jpg"), Answer::Yes);
    decode("x.jpg");
    EXPECT_EQ(platform::rt().EncodedFilePath, inMail("1x.jpg"));
    EXPECT_EQ(platform::rt().WrappedFileName, "1x.jpg");
    EXPECT_TRUE(get("1x.jpg").startsWith("Content-Type: application/octet-stream; name=\"x.jpg\"\r\n"
                                         "Content-Transfer-Encoding: Base64\r\n"
                                         "Content-Disposition: attachment; filename=\"x.jpg\"\r\n\r\n"));
    ASSERT_EQ(rows().size(), 1) << rows().join(",").toStdString();
    // The name of the decoded picture is left open here. It must differ from the wrapped copy, and
    // its bytes must be the picture's.
    EXPECT_NE(rows()[0], "1x.jpg");
    EXPECT_EQ(get(rows()[0]), picture);
    EXPECT_FALSE(QFile::exists(inMail("temp.tmp")));
  }
}

TEST_F(Repair, NoToTheWrapQuestionEndsTheProgram) {
  put("x.jpg", body(payload("\xff\xd8"), 76));
  // The last five characters are "x.jpg": the dot at index 1 counts as an extension and ".jpg" is
  // not ".mim", so nohead() asks the wrap question instead of opening the chooser.
  script.expect("called 1x.jpg and try to decode", Answer::No);
  EXPECT_TRUE(end.endsProgram([&] { decode("x.jpg"); }));
  // The question comes before the copy is written, so No leaves the folder with the body alone.
  EXPECT_EQ(files(), QStringList{"x.jpg"});
}

TEST_F(Repair, NamelessBodyAsksForAnExtension) {
  // Two ways into the chooser: "noext" has no dot at index 0 or 1 of its last five characters,
  // while "x.mim" and "data.mim" have one but are turned away by the ".mim" test. The third start
  // matches no picture type, so the hint stays empty.
  const struct {
    const char *name;
    QByteArray start;
    const char *hint;
  } cases[] = {{"x.mim", "\xff\xd8\xff", "It appears to be a Jpg file"},
               {"noext", "GIF89a", "It appears to be a Gif file"},
               {"data.mim", "PK\x03\x04", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    put(c.name, body(payload(c.start), 76));
    decode(c.name);
    ASSERT_TRUE(Form4::loaded());
    Form4 *f = Form4::instance();
    EXPECT_EQ(f->windowTitle(), "File name not found");
    EXPECT_TRUE(f->Frame1->isVisible());
    EXPECT_EQ(f->Label3->text(), c.hint);
    EXPECT_TRUE(rows().isEmpty()); // the decode stopped
    // Without this the chooser of one case would still be loaded in the next, and the check of
    // loaded() would prove nothing.
    delete f;
  }
}

TEST_F(Repair, ExtensionChooserWritesTheWrappedCopy) {
  const QByteArray picture = payload("GIF89a");
  put("x", body(picture, 76));
  decode("x");
  Form4 *f = Form4::instance();
  script.expect("   You have not said what type of file to call it. Select an option above or type a 3 letter "
                "extension for what type of file you think it is for me to call it after decoding it.");
  // With neither an option nor a typed extension the click just shows the message; the chooser
  // stays open for another try.
  f->Command3_Click(); // nothing chosen yet
  EXPECT_TRUE(Form4::loaded());

  f->Option1[2]->setChecked(true); // .gif
  // The typed extension wins over the selected option: .gif is checked, yet the name question
  // offers .png and the header of the copy names holiday.png.
  f->Text1->setText("png");
  script
      .expectInput("What would you like to call this file? NOTE: You don't have to type the extension, I will add "
                   "the .png to the file's name for you.",
                   QString("holiday"))
      .expect(codec::wrapQuestion("x"), Answer::Yes)
      .expect("   You can now restart the program and choose the 1x file to decode instead of the x file and it "
              "should decode for you.");
  EXPECT_TRUE(end.endsProgram([&] { f->Command3_Click(); }));
  // The copy takes its file name from the source, "1" + "x", while the header carries the name the
  // user typed plus the extension. That is why the later decode yields holiday.png.
  EXPECT_TRUE(get("1x").startsWith("Content-Type: application/octet-stream; name=\"holiday.png\"\r\n"));
  EXPECT_EQ(platform::rt().EncodedFilePath, inMail("1x"));
  EXPECT_EQ(platform::rt().WrappedFileName, "1x");

  // the next run decodes the copy
  mw.reset();
  mw.emplace();
  // The old window is destroyed, so w has to be taken again before decode() uses it.
  w = mw->get();
  platform::rt().ProgramDir = home.programDir();
  decode("1x");
  EXPECT_EQ(get("holiday.png"), picture);
  EXPECT_TRUE(rows().contains("holiday.png"));
}

TEST_F(Repair, ExtensionChooserCancelAndEmptyName) {
  put("x.mim", body(payload("\xff\xd8"), 76));
  decode("x.mim");
  Form4 *f = Form4::instance();
  f->Option1[1]->setChecked(true);
  // A null string plays the user who gives no name. The click then ends the program before a copy
  // is written.
  script.expectInput("add the .jpg to", QString());
  EXPECT_TRUE(end.endsProgram([&] { f->Command3_Click(); }));
  EXPECT_TRUE(end.endsProgram([&] { f->Command4_Click(); }));
  EXPECT_FALSE(QFile::exists(inMail("1x.mim")));
  EXPECT_FALSE(QFile::exists(inMail("temp.tmp")));
}

TEST_F(Repair, BodyLinesWithTrailingBlanksAreReflowed) {
  const QByteArray picture = payload("\xff\xd8\xff\xe1");
  put("post.eml", namelessWithBlanks(picture));
  script.expect(""); // the repair reports the new file in a box
  decode("post.eml");
  ASSERT_FALSE(script.messages().empty()) << files().join(",").toStdString() << " / " << rows().join(",").toStdString();
  // undectwo() shows each new file's bare name as the whole text of a box, so the text can be used
  // directly to read the file back.
  const QString reported = script.messages().back().text;
  EXPECT_EQ(get(reported), picture);
  EXPECT_TRUE(rows().isEmpty()); // the repair step does not fill the panel
  // undectwo() removes its scratch copy before it calls ListNewFiles(), so the copy is neither
  // reported nor left behind.
  EXPECT_FALSE(QFile::exists(inMail("temp1.ntp")));
}

TEST_F(Repair, BinaryJunkInFrontIsStripped) {
  QByteArray junk;
  // The bytes run from 0xc8 to 0xf9 (200 + 49) and repeat. None is a carriage return or line feed,
  // so the 300000 bytes form one single line in front of the mail.
  for (int i = 0; junk.size() < 300000; ++i) junk.append(char(0xc8 + i % 50));
  const QByteArray picture = payload("\xff\xd8\xff\xe2");
  put("junk.eml", junk + "\r\n\r\n" + mimeHeader("pic.jpg") + body(picture, 76));
  script.expect("pic");
  decode("junk.eml");
  ASSERT_FALSE(script.messages().empty()) << files().join(",").toStdString();
  EXPECT_EQ(get(script.messages().back().text), picture);
  // The first undectwo() counts 1 and finds the binary line; StripBinaryPrefixAndCheckNames() then
  // calls undectwo() again on the tail, which counts 2. The limit is passed at 3, so the guide
  // stays closed.
  EXPECT_EQ(platform::rt().RepairAttempts, 2); // the strip leads into a second pass
  EXPECT_FALSE(QFile::exists(inMail("temp1.ntp")));
  EXPECT_FALSE(QFile::exists(inMail("temp2.ntp")));
}

TEST_F(Repair, TheThirdRepairRequestOpensTheGuide) {
  const QByteArray picture = payload("\xff\xd8\xff\xe3");
  const QByteArray damaged = namelessWithBlanks(picture);
  takeGuide();
  // The counter goes 1, 2, 3: the third request exceeds 2, resets it to 0 and opens the guide. The
  // fourth counts from 1 again and repairs as the first did.
  for (int request = 1; request <= 4; ++request) {
    SCOPED_TRACE(request);
    put("post.eml", damaged);
    // The picture decoded in the previous round is removed, so that the file count below speaks
    // for this round alone.
    for (const QString &f : files())
      if (f != "post.eml") QFile::remove(inMail(f));
    if (request != 3) script.expect("NONAME");
    decode("post.eml");
    EXPECT_EQ(takeGuide(), request == 3);
    // A repair leaves the mail and the picture. The third request gives up before a scratch file
    // is made, so the mail is alone.
    EXPECT_EQ(files().size(), request == 3 ? 1 : 2);
  }
}

TEST_F(Repair, UsersFilesNamedLikeScratchFilesStay) {
  // temp1.ntp and temp2.ntp are the names the repair passes ask for, and 2x.jpg is the one the
  // re-flow of x.jpg asks for; here they belong to the user.
  const QStringList own{"zyxtemp.xyz", "tempz.txt", "temp1.ntp", "temp2.ntp", "temp.tmp", "2x.jpg"};
  for (const QString &name : own) put(name, "mine: " + name.toUtf8());
  const QByteArray a = sampleBytes(600, 21), b = sampleBytes(700, 22), picture = payload("\xff\xd8\xff\xe4");
  QByteArray junk;
  for (int i = 0; junk.size() < 300000; ++i) junk.append(char(0xc8 + i % 50));

  // The clean-ups: "<BR>" endings and two parts of 60-character lines.
  put("br.mim", joinLines(mimeMailLines({{"a.bin", a}, {"b.bin", b}}, 60), "<BR>"));
  decode("br.mim");
  EXPECT_EQ(get("a.bin"), a);
  EXPECT_EQ(get("b.bin"), b);
  // The repairs: a binary start, then a header-less body that is re-flowed and wrapped.
  put("junk.eml", junk + "\r\n\r\n" + mimeHeader("pic.jpg") + body(picture, 76));
  script.expect("pic");
  decode("junk.eml");
  EXPECT_EQ(platform::rt().RepairAttempts, 2);
  EXPECT_EQ(get("pic.jpg"), picture);
  // Width 78 forces the re-flow, and with it a scratch file whose wanted name, 2x.jpg, is already
  // taken.
  put("x.jpg", body(picture, 78));
  script.expect(codec::wrapQuestion("x.jpg"), Answer::Yes);
  decode("x.jpg");
  EXPECT_EQ(get("1x.jpg").left(13), "Content-Type:");

  for (const QString &name : own) EXPECT_EQ(get(name), "mine: " + name.toUtf8()) << name.toStdString();
  EXPECT_TRUE(files().filter("~").isEmpty()) << files().join(",").toStdString();
}

// A disk that fills while a repair writes its copy: each repair says so once, leaves its file as it
// was and no partial copy, lists nothing and opens no guide.
TEST_F(Repair, ACopyThatFillsTheDiskIsSaidOnceAndNothingIsListed) {
  SmallDisk disk(1024);
  REQUIRE_SMALL_DISK(disk);
  mail = disk.path();
  // 440000 bytes become 586668 Base64 characters before line ends, so a body and its full copy
  // need well over 1.1 million bytes together. In the last case half the bytes leave room for the
  // tail after the binary line, but not for the next pass's copy of that tail.
  const QByteArray bytes = sampleBytes(440000, 31), half = bytes.left(220000);
  QByteArray junk;
  for (int i = 0; junk.size() < 300000; ++i) junk.append(char(0xc8 + i % 50));
  const struct {
    const char *what, *name;
    QByteArray text;
    bool wrapped; // the wrap question comes first
  } cases[] = {
      {"two blanks", "blanks.txt", joinLines(uuencodeLines("a.bin", bytes), "  "), false},
      {"<BR> endings", "br.mim", joinLines(mimeMailLines({{"a.bin", bytes}}), "<BR>"), false},
      {"disposition items", "parts.mim", joinLines(mimeMailLines({{"a.bin", half}, {"b.bin", half}}, 60)), false},
      {"re-flow of a header-less body", "x.jpg", body(bytes, 78), false},
      {"MIME wrap", "y.jpg", body(bytes, 76), true},
      {"repair copy", "post.eml", namelessWithBlanks(bytes), false},
      {"binary start", "junk.eml", junk + "\r\n\r\n" + mimeHeader("pic.jpg") + body(bytes, 76), false},
      {"pass after the binary start", "junk.eml", junk + "\r\n\r\n" + mimeHeader("pic.jpg") + body(half, 76), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString &f : disk.entries()) QFile::remove(inMail(f));
    ASSERT_TRUE(writeFileBytes(inMail(c.name), std::string_view(c.text.constData(), size_t(c.text.size()))));
    takeGuide();
    // The counter outlives a decode. Left alone, a later case could reach the third request and
    // open the guide instead of trying to write.
    platform::rt().RepairAttempts = 0;
    const qsizetype before = script.shown().size();
    if (c.wrapped) script.expect(codec::wrapQuestion(c.name), Answer::Yes);
    // The message names the user's file, even where the write that failed was that of a scratch
    // file.
    script.expect(codec::repairNotWrittenMessage(inMail(c.name)));
    decode(c.name);
    const QStringList said = script.shown().mid(before);
    EXPECT_TRUE(script.allAnswered()) << said.join("\n").toStdString();
    EXPECT_EQ(said.size(), c.wrapped ? 2 : 1) << said.join("\n").toStdString();
    EXPECT_EQ(disk.entries(), QStringList{c.name});
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a failure,
    // several hundred thousand bytes each.
    EXPECT_TRUE(readFileBytes(inMail(c.name)) == c.text) << "the file stays as it was";
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(takeGuide());
    // repairNotWritten() ends in ResetMainOptions(), so the window is back in its state without a
    // current file.
    EXPECT_EQ(w->apt[1]->text(), "Select/Open/View a file");
  }
}

TEST_F(Repair, AWrapTheExtensionChooserCannotWriteIsSaid) {
  SmallDisk disk(1024);
  REQUIRE_SMALL_DISK(disk);
  mail = disk.path();
  const QByteArray text = body(payload("GIF89a") + sampleBytes(440000, 32), 76);
  ASSERT_TRUE(writeFileBytes(inMail("x"), std::string_view(text.constData(), size_t(text.size()))));
  decode("x");
  ASSERT_TRUE(Form4::loaded());
  Form4 *f = Form4::instance();
  f->Option1[2]->setChecked(true);
  script.expectInput("What would you like to call this file?", QString("holiday"))
      .expect(codec::wrapQuestion("x"), Answer::Yes)
      .expect(codec::repairNotWrittenMessage(inMail("x")));
  // Unlike the wrap in nohead(), which returns to the window after a failed write, the chooser
  // ends the program after the message.
  EXPECT_TRUE(end.endsProgram([&] { f->Command3_Click(); }));
  EXPECT_TRUE(script.allAnswered());
  EXPECT_EQ(disk.entries(), QStringList{"x"});
  EXPECT_TRUE(readFileBytes(inMail("x")) == text);
}

TEST_F(Repair, NothingDecodedOpensTheGuide) {
  put("plain.txt", "Just a letter.\r\nNo attachment here.\r\n");
  takeGuide();
  // Shown beforehand, so that the check for a hidden panel proves that giving up hid it.
  w->Picture2->show();
  decode("plain.txt");
  EXPECT_TRUE(takeGuide());
  EXPECT_TRUE(w->Picture2->isHidden());
  EXPECT_EQ(files(), QStringList{"plain.txt"});
}

} // namespace
