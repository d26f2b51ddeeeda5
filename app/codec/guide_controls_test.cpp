// The trouble-decoding guide and the extension chooser pressed as a user does: each option,
// button and menu item clicked at its place, with the dialog, face, file or end of the program
// that shows its handler ran.
#include "codec/extension_chooser.h"
#include "codec/trouble_guide.h"
#include "platform/runtime.h"
#include "testsupport/press_stage.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;
using platform::Answer;
using platform::rt;

namespace {

// An encoded file that did not decode, in fresh run-time values.
struct Stage : PressStage {
  // A copy taken before the constructor body resets rt(); the destructor puts it back, so a stage
  // leaves no run-time values behind for other tests.
  platform::RunState saved = rt();
  Stage() {
    rt() = platform::RunState{};
    rt().ProgramDir = home.programDir();
    // Two short lines stand before one of 76 characters. The MIME wrap starts its data at the
    // first line longer than 50, so "short" and "lines" are passed over and the row of A's is the
    // body.
    rt().EncodedFilePath = home.write("mail/x.txt", "short\r\nlines\r\n" + QByteArray(76, 'A') + "\r\n");
  }
  // Deleting Form3::loaded() needs no check, as delete accepts null. Form4 is asked for first
  // because instance() would load it. Deferred deletes are delivered before the saved values
  // return, so a window that closed itself is gone while the stage's values still stand.
  ~Stage() {
    delete Form3::loaded();
    if (Form4::loaded()) delete Form4::instance();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rt() = saved;
  }
};

// One control and what pressing it must do. press takes no Stage, as it finds its window through
// guide() or chooser(); ends says whether the press must end the program, and is checked in both
// directions.
struct Row {
  const char *control;
  std::function<void(Stage &)> arrange; // may be empty
  std::function<::testing::AssertionResult()> press;
  bool ends = false;
  std::function<void(Stage &)> effect; // may be empty: the scripted dialogs are the effect
};

// Runs one row on a Stage of its own. The Stage is built before open() is called, so the window
// opens on the stage's run-time values. A failed ASSERT_TRUE returns from this function only, and
// the caller's loop goes on with the next row.
template <typename Open> void run(const Row &r, Open open) {
  SCOPED_TRACE(r.control);
  Stage s;
  QWidget *window = open();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  if (r.arrange) r.arrange(s);
  ::testing::AssertionResult pressed = ::testing::AssertionSuccess();
  // endsProgram reports whether the program was ended, so the press's own result is carried out
  // through the captured variable. It starts as a success and is overwritten when press returns.
  EXPECT_EQ(s.end.endsProgram([&] { pressed = r.press(); }), r.ends);
  ASSERT_TRUE(pressed);
  if (r.effect) r.effect(s);
  // Checked last, after the press and its effect: an expected dialog that never came up fails the
  // row here.
  EXPECT_TRUE(s.script.allAnswered());
}

Form3 *guide() { return Form3::instance(); }
QWidget *openGuide() {
  codec::ShowTroubleGuide();
  return guide();
}
// Takes a pointer to the member, not the action itself: the row tables are built before any window
// is open, so the action can be looked up only when the row is pressed.
auto chooseTutorial(QAction *Form3::*item) {
  return [item] { return choose(guide()->menuBar(), guide()->*item); };
}
void tutorial(Stage &) { ASSERT_TRUE(clickOption(guide()->Option3)); }
// The order matters: option5 cannot be reached until Option2 has opened the text editor once, and
// it is option5 that shows the face with Option6 to Option10.
void otherOptions(Stage &) {
  ASSERT_TRUE(clickOption(guide()->Option2));
  ASSERT_TRUE(clickOption(guide()->option5));
}

} // namespace

TEST(TroubleGuideControls, EveryOptionButtonAndMenuItem) {
  const Row rows[] = {
      {"Command1 Cancel", nullptr, [] { return click(guide()->Command1); }, true, nullptr},
      {"Option1 quoted-printable", nullptr, [] { return clickOption(guide()->Option1); }, false,
       [](Stage &s) {
         // An ASSERT, not an EXPECT, because the next lines index calls[0], which an empty list
         // does not have.
         ASSERT_EQ(s.launcher.calls.size(), 1u);
         EXPECT_EQ(s.launcher.calls[0].program, rt().ProgramDir + "/murvane");
         EXPECT_EQ(s.launcher.calls[0].arguments, QStringList{rt().EncodedFilePath});
       }},
      {"Option2 text editor", nullptr, [] { return clickOption(guide()->Option2); }, false,
       [](Stage &s) {
         ASSERT_EQ(s.launcher.calls.size(), 1u);
         EXPECT_EQ(s.launcher.calls[0].arguments, QStringList{rt().EncodedFilePath});
         EXPECT_TRUE(reachable(guide()->option5));
       }},
      {"Option3 tutorial", nullptr, [] { return clickOption(guide()->Option3); }, false,
       [](Stage &) {
         EXPECT_TRUE(guide()->Frame1->isVisible());
         EXPECT_TRUE(guide()->menuBar()->isVisible());
       }},
      {"option5 other options", [](Stage &) { ASSERT_TRUE(clickOption(guide()->Option2)); },
       [] { return clickOption(guide()->option5); }, false, [](Stage &) { EXPECT_TRUE(guide()->Frame2->isVisible()); }},

      {"File > Open",
       [](Stage &s) {
         tutorial(s);
         s.script.expect("   No, clicking this would open a new file");
       },
       [] { return choose(guide()->menuBar(), guide()->ope); }, false, nullptr},
      {"File > Save, the lines above the header left",
       [](Stage &s) {
         // The tutorial face is opened first, since its menu bar is hidden until Option3 is
         // clicked. The text is left as it came, so Save brings the praise and then the complaint,
         // and the face stays.
         tutorial(s);
         s.script.expect("   Very good, this is what you are supposed to click.");
         s.script.expect("You did not delete all the lines just above the first line that says Content-Type:");
       },
       [] { return choose(guide()->menuBar(), guide()->sav); }, false,
       [](Stage &) { EXPECT_TRUE(guide()->Frame1->isVisible()); }},
      {"File > Save, the header on top",
       [](Stage &s) {
         tutorial(s);
         QString text = guide()->Text1->toPlainText();
         // Drops everything above the first "Content-Type: image", which is the edit the tutorial
         // asks for. Save then brings the praise alone, and the face and its menu bar go away.
         guide()->Text1->setPlainText(text.mid(text.indexOf("Content-Type: image")));
         s.script.expect("   Very good, this is what you are supposed to click.");
       },
       [] { return choose(guide()->menuBar(), guide()->sav); }, false,
       [](Stage &) {
         EXPECT_FALSE(guide()->Frame1->isVisible());
         EXPECT_FALSE(guide()->menuBar()->isVisible());
       }},
      {"File > Save as...",
       [](Stage &s) {
         tutorial(s);
         s.script.expect("   Clicking this could work, but it would be much easier to click Save");
       },
       chooseTutorial(&Form3::sava), false, nullptr},
      {"File > Print",
       [](Stage &s) {
         tutorial(s);
         s.script.expect("   No, clicking this would print the file");
       },
       chooseTutorial(&Form3::prnt), false, nullptr},
      {"File > End",
       [](Stage &s) {
         tutorial(s);
         s.script.expect("   You could click this and the text editor should prompt you to save any changes");
       },
       chooseTutorial(&Form3::edd), false, nullptr},

      {"Option6 boxes and weird characters",
       [](Stage &s) {
         // The options of the second face are reached by the same two clicks a user needs; the
         // dialogs are expected only after them, in the order they come up.
         otherOptions(s);
         s.script.expect("If this is what you saw, boxes and or weird characters");
         s.script.expect("If there were characters that show up as boxes");
         s.script.expect("If the file does have a period toward the end");
       },
       [] { return clickOption(guide()->Option6); }, true, nullptr},
      {"Option7 even rows, answered No",
       [](Stage &s) {
         // No to the second dialog stops the reformatting: no new.mim appears beside the encoded
         // file and the program keeps running. The next row answers Yes and gets the file, three
         // more messages and the end of the program.
         otherOptions(s);
         s.script.expect("On some occassions people have reported getting MIME encoded files without the header");
         s.script.expect("and would you like to now have it reformatted into a regular type of encoded file?",
                         Answer::No);
       },
       [] { return clickOption(guide()->Option7); }, false,
       [](Stage &s) { EXPECT_FALSE(QFileInfo::exists(s.home.path() + "/mail/new.mim")); }},
      {"Option7 even rows, answered Yes",
       [](Stage &s) {
         otherOptions(s);
         s.script.expect("On some occassions people have reported getting MIME encoded files");
         s.script.expect("Was this what you saw?", Answer::Yes);
         s.script.expect("and change it to add a standard MIM header info at the top of the file");
         s.script.expect("This program has now finished its reformatting of the file.");
         s.script.expect("Since the file previous did not decode without the header info");
       },
       [] { return clickOption(guide()->Option7); }, true,
       [](Stage &s) { EXPECT_TRUE(s.home.read("mail/new.mim").startsWith("Content-Type: ")); }},
      {"Option8 one long line, answered Yes",
       [](Stage &s) {
         otherOptions(s);
         // Replaces the stage's file at the same path, so EncodedFilePath still names it. Each
         // <BR> becomes a line end and the one already there stays: "a<BR>b<BR>c" comes out as
         // three lines.
         s.home.write("mail/x.txt", "a<BR>b<BR>c\r\n");
         s.script.expect("In some rare instances I have seen HTML encoded files without line breaks");
         s.script.expect("had a really really long continuous line with <BR>", Answer::Yes);
         s.script.expect("and change the <br> symbols into normal line returns");
         s.script.expect("This program has now finished its reformatting of the file.");
       },
       [] { return clickOption(guide()->Option8); }, true,
       [](Stage &s) { EXPECT_EQ(s.home.read("mail/new.mim"), "a\r\nb\r\nc\r\n"); }},
      {"Option9 none of these",
       [](Stage &s) {
         otherOptions(s);
         s.script.expect("Whatever your problem might be, it most likely can be solved with help");
       },
       [] { return clickOption(guide()->Option9); }, true, nullptr},
      {"Option10 Cancel", otherOptions, [] { return clickOption(guide()->Option10); }, false,
       [](Stage &) {
         EXPECT_FALSE(guide()->Frame2->isVisible());
         // True when Option1 is out of reach or not checked; it fails only if the user could see
         // the option still chosen after Cancel.
         EXPECT_FALSE(reachable(guide()->Option1) && guide()->Option1->isChecked());
       }},
  };
  for (const Row &r : rows) run(r, openGuide);
}

TEST(TroubleGuideControls, WhatWaitsIsNotReachable) {
  Stage s;
  codec::ShowTroubleGuide();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(guide()));
  EXPECT_FALSE(reachable(guide()->option5)); // until the text editor was opened once
  EXPECT_FALSE(reachable(guide()->Option4)); // the hidden option that clears the others
  EXPECT_FALSE(guide()->menuBar()->isVisible());
  // The action exists from the start, so this shows that choosing it fails while the menu bar is
  // hidden, and that the rows above cannot pass without opening the tutorial.
  EXPECT_FALSE(choose(guide()->menuBar(), guide()->sav));
  EXPECT_FALSE(reachable(guide()->Option6)); // on the reformatting face, not shown yet
}

namespace {

Form4 *chooser() { return Form4::instance(); }
QWidget *openChooser() {
  // An empty hint: the rows below depend on the choice made, not on what the body looks like.
  codec::AskForMissingExtension(QString());
  return chooser();
}

// The choice made, then OK: the name is asked with the extension in its prompt; no name ends the
// program without writing anything.
Row choice(const char *control, int option, const char *typed, const char *extension) {
  // Builds a row from a radio button and typed text. Option 0 clicks no button, since the buttons
  // are numbered from 1, and an empty typed leaves the field alone. The lambdas keep the bare
  // pointers, so pass string literals, which outlive the row.
  return {control,
          [option, typed, extension](Stage &s) {
            if (option) ASSERT_TRUE(clickOption(chooser()->Option1[option]));
            if (*typed) {
              ASSERT_TRUE(click(chooser()->Text1));
              QTest::keyClicks(chooser()->Text1, typed);
            }
            // The prompt shows which extension won: option 2 alone gives ".gif", but with "png"
            // typed as well it must say ".png", the typed text with a dot put in front.
            // std::nullopt answers the prompt with no name.
            s.script.expectInput(QString("I will add the ") + extension + " to the file's name for you.", std::nullopt);
          },
          [] { return click(chooser()->Command3); }, true,
          [](Stage &s) { EXPECT_FALSE(QFileInfo::exists(s.home.path() + "/mail/1x.txt")); }};
}

} // namespace

TEST(ExtensionChooserControls, EveryChoiceAndButton) {
  const Row rows[] = {
      {"Command3 OK without a choice",
       [](Stage &s) { s.script.expect("   You have not said what type of file to call it."); },
       [] { return click(chooser()->Command3); }, false, [](Stage &) { EXPECT_TRUE(chooser()->isVisible()); }},
      choice("Option1(1)", 1, "", ".jpg"),
      choice("Option1(2)", 2, "", ".gif"),
      choice("Option1(3)", 3, "", ".doc"),
      choice("Option1(4)", 4, "", ".pdf"),
      choice("Option1(5)", 5, "", ".htm"),
      choice("Text1 typed over a choice", 2, "png", ".png"),
      {"Command3 OK, named and agreed",
       [](Stage &s) {
         // Option 1 is ".jpg", so the name "holiday" becomes "holiday.jpg" in the header of the
         // copy. The copy itself is called "1" + "x.txt", and the encoded file keeps its own name.
         ASSERT_TRUE(clickOption(chooser()->Option1[1]));
         s.script.expectInput("What would you like to call this file?", QString("holiday"));
         s.script.expect("create a new file of it called 1x.txt and try to decode that file instead", Answer::Yes);
         s.script.expect("You can now restart the program and choose the 1x.txt file to decode");
       },
       [] { return click(chooser()->Command3); }, true,
       [](Stage &s) { EXPECT_TRUE(s.home.read("mail/1x.txt").contains("holiday.jpg")); }},
      {"Command4 Cancel", nullptr, [] { return click(chooser()->Command4); }, true, nullptr},
  };
  for (const Row &r : rows) run(r, openChooser);
  // The other faces' buttons wait hidden under this one.
  Stage s;
  // The loop's windows went with their stages, so the chooser is opened anew to look at the folder
  // panel's buttons.
  openChooser()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser()));
  EXPECT_FALSE(reachable(chooser()->Command1));
  EXPECT_FALSE(reachable(chooser()->Command2));
}
