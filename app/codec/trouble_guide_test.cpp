// The trouble-decoding guide: its repairs as tables, the tutorial's Save check, and the window as a
// user meets it (its faces, the programs it starts, the ways out).
#include "codec/trouble_guide.h"
#include "codec/trouble_guide_repairs.h"
#include "platform/runtime.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace codec;
using namespace testing_support;
using platform::Answer;

namespace {

// Every text fits its control, and no two visible controls of a face overlap.
void expectReadable(QWidget *face) {
  EXPECT_TRUE(textsFit(face));
  QList<QWidget *> shown;
  // Only direct children are compared: geometry is relative to the parent, and a nested control
  // would naturally lie within its container.
  for (QWidget *c : face->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    // Visibility is asked relative to the face, so controls hidden on purpose do not count as
    // overlapping.
    if (!c->isVisibleTo(face)) continue;
    shown << c;
    EXPECT_LE(c->geometry().bottom(), face->height()) << c->metaObject()->className();
  }
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->metaObject()->className() << " " << shown[j]->metaObject()->className() << " at "
          << shown[i]->y() << "/" << shown[j]->y();
}

// Pictures go to the build folder; a run on an X display names its own apart.
void savePicture(QWidget *w, const QString &name) {
  w->grab().save(QDir(KESTRUN_BINARY_DIR).filePath(name + qEnvironmentVariable("KESTRUN_SHOT_SUFFIX") + ".png"));
}

// Opens the guide on a small encoded file for each test. The scripted dialogs, launcher and end
// catcher are members, so they exist before SetUp opens the window and outlive its deletion in
// TearDown.
class Guide : public ::testing::Test {
protected:
  void SetUp() override {
    platform::rt().ProgramDir = home.programDir();
    platform::rt().Edition = platform::Kestrun;
    // The blank and the semicolon in the path would show up any splitting or shell handling when a
    // program is started with it.
    encoded = home.write("mail folder/odd; name.eml", "line one\r\n");
    platform::rt().EncodedFilePath = encoded;
    codec::ShowTroubleGuide();
    w = Form3::loaded();
  }
  // Deletes whichever window is loaded now, not w, because some tests delete w and open another.
  void TearDown() override { delete Form3::loaded(); }
  TempHome home;
  ScriptedDialogs script;
  RecordingLauncher launcher;
  EndCatcher end;
  QString encoded;
  Form3 *w = nullptr;
};

} // namespace

// The small cases cover a mark at a line's end, which leaves an empty line, marks in other case,
// which stay, and an empty source, which gives an empty target. Each case replaces the "new.mim"
// of the one before.
TEST(GuideRepairs, BrRepairCutsEveryLineAtEachBr) {
  TempHome home;
  const struct {
    const char *in, *out;
  } cases[] = {
      {"a<BR>b<BR>c", "a\r\nb\r\nc\r\n"},
      {"x<BR>\r\ny", "x\r\n\r\ny\r\n"},
      {"a<br>b\nc<Br>d\n", "a<br>b\r\nc<Br>d\r\n"},
      {"<BR><BR>", "\r\n\r\n\r\n"},
      {"", ""},
  };
  for (const auto &c : cases) {
    const QString source = home.write("m/in.txt", c.in);
    ASSERT_TRUE(writeBreaksAtBr(source, guideRepairTarget(source))) << c.in;
    EXPECT_EQ(home.read("m/new.mim"), QByteArray(c.out)) << c.in;
  }
  // One line of 9 MB, read in pieces: a "<BR>" astride every place the pieces could meet.
  QByteArray line, expected;
  // Run lengths cycle from 1000 to 1006 bytes, so the marks do not fall at a constant distance
  // from each other and drift against any fixed piece size.
  for (int i = 0; line.size() < 9 * 1000 * 1000; ++i) {
    const QByteArray run(1000 + i % 7, char('a' + i % 26));
    line += run + "<BR>";
    expected += run + "\r\n";
  }
  // The line ends with "<BR>", so what follows the last mark is an empty line of its own.
  expected += "\r\n";
  const QString big = home.write("m/big.txt", line);
  ASSERT_TRUE(writeBreaksAtBr(big, guideRepairTarget(big)));
  // Compared as a plain truth value, so a failure does not print two texts of 9 MB.
  EXPECT_TRUE(home.read("m/new.mim") == expected);
  // The three files are in.txt, big.txt and new.mim.
  EXPECT_EQ(QDir(home.path() + "/m").entryList(QDir::Files).size(), 3); // no scratch file left
}

// Lines before the first long one are dropped, while a short line after it, such as "AB==", is
// kept as the end of the body. LF line ends come out as CR LF, and without a long line only the
// header remains.
TEST(GuideRepairs, HeaderRepairWrapsTheBodyUnderTemp) {
  TempHome home;
  const QByteArray body(76, 'Q');
  const QString header = "Content-Type: application/octet-stream; name=\"TEMP\"\r\nContent-Transfer-Encoding: "
                         "Base64\r\nContent-Disposition: attachment; filename=\"TEMP\"\r\n\r\n";
  const struct {
    const char *what;
    QByteArray in, after;
  } cases[] = {
      {"three short lines, then the body", "Hi\r\nthere\r\n\r\n" + body + "\r\nAB==\r\n", body + "\r\nAB==\r\n"},
      {"body from the first line", body + "\n" + body + "\n", body + "\r\n" + body + "\r\n"},
      {"no long line", "short\r\n", ""},
  };
  for (const auto &c : cases) {
    const QString source = home.write("m/in.txt", c.in);
    ASSERT_TRUE(writeTempHeader(source, guideRepairTarget(source))) << c.what;
    EXPECT_EQ(home.read("m/new.mim"), header.toLatin1() + c.after) << c.what;
  }
  // a source that cannot be read still gives the header
  ASSERT_TRUE(writeTempHeader(home.path() + "/m/gone.txt", home.path() + "/m/new.mim"));
  EXPECT_EQ(home.read("m/new.mim"), header.toLatin1());
}

// The check takes one line break before the header, as CR LF or LF, but not two, and it heeds
// case; the target comparison ignores case but needs the whole name to match.
TEST(GuideRepairs, TargetsAndTheTutorialCheck) {
  EXPECT_EQ(guideRepairTarget("/a/b/x.eml"), "/a/b/new.mim");
  EXPECT_TRUE(isGuideRepairTarget("/a/b/NEW.MIM"));
  EXPECT_FALSE(isGuideRepairTarget("/a/b/new.mime"));
  const struct {
    const char *text;
    bool done;
  } cases[] = {
      {"Content-Type: image/jpeg;\n    Name", true},
      {"\nContent-Type: image/jpeg;", true},
      {"\r\nContent-Type: image/jpeg;", true},
      {"\n\nContent-Type: image/jpeg;", false},
      {"------=_NextPart_000\nContent-Type: image/jpeg;", false},
      {"content-type: image/jpeg;", false},
      {"", false},
  };
  for (const auto &c : cases) EXPECT_EQ(tutorialSaveDone(c.text), c.done) << c.text;
}

TEST_F(Guide, OpensOnItsMainFaceWithTheEditionsTexts) {
  EXPECT_EQ(w->windowTitle(), "Kestrun 2004");
  EXPECT_TRUE(w->Label1->text().startsWith("Kestrun is having trouble decoding this file."));
  EXPECT_FALSE(w->option5->isEnabled());
  EXPECT_FALSE(w->Frame1->isVisible());
  EXPECT_FALSE(w->Frame2->isVisible());
  EXPECT_FALSE(w->menuBar()->isVisible());
  EXPECT_TRUE(w->Text1->toPlainText().startsWith("> can't figure out"));
  EXPECT_EQ(w->Text1->toPlainText().split('\n').size(), 15);
  expectReadable(w->Face);
  savePicture(w, "form3-main");
  // The edition's texts are checked on a newly loaded window, so the old one has to go first. From
  // here w dangles and Form3::loaded() is used instead.
  delete w;
  platform::rt().Edition = platform::Pellory;
  codec::ShowTroubleGuide();
  EXPECT_EQ(Form3::loaded()->windowTitle(), "Kestrun");
  EXPECT_TRUE(Form3::loaded()->Label1->text().startsWith("Pellory is having trouble"));
}

TEST_F(Guide, ProgramsStartWithThePathAsOneArgument) {
  w->Option1->click();
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].program, home.programDir() + "/murvane");
  EXPECT_EQ(launcher.calls[0].arguments, QStringList{encoded});
  // Selecting the unseen Option4 clears the visible choice, so the same option can be clicked
  // again, as happens with Option1 below.
  EXPECT_TRUE(w->Option4->isChecked());
  EXPECT_FALSE(w->option5->isEnabled());
  w->Option2->click();
  ASSERT_EQ(launcher.calls.size(), 2u);
  EXPECT_EQ(launcher.calls[1].program, testing_support::TestEditor);
  EXPECT_EQ(launcher.calls[1].arguments, QStringList{encoded});
  // Only the text editor opens the way to the reformatting options; the quoted-printable program
  // above left them disabled.
  EXPECT_TRUE(w->option5->isEnabled());
  // a program that does not start is said
  launcher.succeed = false;
  // Expected boxes are queued before the click that raises them, here and in the tests below.
  script.expect("could not be started");
  w->Option1->click();
}

TEST_F(Guide, TheTutorialEndsWhenTheLinesAboveTheHeaderAreGone) {
  w->Option3->click();
  EXPECT_TRUE(w->Frame1->isVisible());
  EXPECT_TRUE(w->menuBar()->isVisible());
  expectReadable(w->Frame1);
  savePicture(w, "form3-tutorial");
  script.expect("   No, clicking this would open a new file").expect("   Clicking this could work");
  w->ope->trigger();
  w->sava->trigger();
  // With the sample still untouched, Save shows the praise and then the complaint, and the
  // tutorial stays open.
  script.expect("   Very good").expect("You did not delete all the lines");
  w->sav->trigger();
  EXPECT_TRUE(w->Frame1->isVisible());
  QString text = w->Text1->toPlainText();
  // Cuts everything above the header but leaves one line break in front, the most that
  // tutorialSaveDone accepts.
  w->Text1->setPlainText("\n" + text.mid(text.indexOf("Content-Type: image")));
  script.expect("   Very good");
  w->sav->trigger();
  EXPECT_FALSE(w->Frame1->isVisible());
  EXPECT_FALSE(w->menuBar()->isVisible());
  EXPECT_TRUE(script.allAnswered());
}

TEST_F(Guide, ReformattingFaceAndItsWaysOut) {
  // The text editor has to be chosen first: option5 is disabled until then, and a click on a
  // disabled button does nothing.
  w->Option2->click();
  w->option5->click();
  EXPECT_TRUE(w->Frame2->isVisible());
  expectReadable(w->Frame2);
  savePicture(w, "form3-reformatting");
  // No to the question leaves the window as it was
  script.expect("   On some occassions").expect("Answer this question", Answer::No);
  w->Option7->click();
  EXPECT_FALSE(QFile::exists(home.path() + "/mail folder/new.mim"));
  EXPECT_FALSE(w->Option7->isChecked());
  // Cancel on this face only returns to the main face and clears option5, so it can be chosen
  // again; Cancel on the main face, at the end of this test, ends the program.
  w->Option10->click();
  EXPECT_FALSE(w->Frame2->isVisible());
  EXPECT_FALSE(w->option5->isChecked());
  script.expect("boxes and or weird").expect("bizarre").expect("period toward the end");
  // The caught end leaves the window in place, so the next ways out are tried on the same w.
  EXPECT_TRUE(end.endsProgram([&] { w->Option6->click(); }));
  script.expect("Whatever your problem might be, it most likely can be solved with help, which is what we do.");
  EXPECT_TRUE(end.endsProgram([&] { w->Option9->click(); }));
  EXPECT_TRUE(end.endsProgram([&] { w->Command1->click(); }));
}

TEST_F(Guide, RepairsWriteNewMimBesideTheFileAndEndTheProgram) {
  // An older "new.mim" is already there, so the repair must replace it rather than add to it or
  // fail.
  home.write("mail folder/new.mim", "older");
  // Written after SetUp opened the window, so the repair has to read the file when it runs.
  home.write("mail folder/odd; name.eml", "a<BR>b\r\n");
  script.expect("In some rare instances").expect("Answer this question", Answer::Yes);
  script
      .expect(" and change the <br> symbols into normal line returns, and will save the file as " + home.path() +
              "/mail folder/new.mim. You can try")
      .expect("finished its reformatting");
  EXPECT_TRUE(end.endsProgram([&] { w->Option8->click(); }));
  EXPECT_EQ(home.read("mail folder/new.mim"), "a\r\nb\r\n");
  EXPECT_EQ(home.read("mail folder/odd; name.eml"), "a<BR>b\r\n");

  delete w;
  codec::ShowTroubleGuide();
  script.expect("   On some occassions").expect("Answer this question", Answer::Yes);
  script.expect("add a standard MIM header").expect("finished its reformatting").expect("to be called TEMP");
  EXPECT_TRUE(end.endsProgram([&] { Form3::loaded()->Option7->click(); }));
  EXPECT_TRUE(home.read("mail folder/new.mim").startsWith("Content-Type: application/octet-stream; name=\"TEMP\""));
  // Just the source and "new.mim" remain, so neither repair left a scratch file behind.
  EXPECT_EQ(QDir(home.path() + "/mail folder").entryList(QDir::Files).size(), 2);

  // a repair of new.mim itself is refused
  platform::rt().EncodedFilePath = home.path() + "/mail folder/NEW.MIM";
  // The name differs from the target only in case, which isGuideRepairTarget treats as the same
  // file. The path is changed while the window is open, so the repair must use the current one.
  home.write("mail folder/NEW.MIM", "x<BR>y");
  script.expect("This program will now attempt").expect("File name is already new.mim.");
  // Calling refom() directly skips Option8's question; the announcement still comes before the
  // refusal, and the program ends although nothing was repaired.
  EXPECT_TRUE(end.endsProgram([&] { Form3::loaded()->refom(); }));
  EXPECT_EQ(home.read("mail folder/NEW.MIM"), "x<BR>y");
  EXPECT_TRUE(script.allAnswered());
}
