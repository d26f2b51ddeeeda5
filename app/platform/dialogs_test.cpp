/*
 * Tests that scripted answers come back through the dialog shortcuts, and that a catcher reports
 * whether a piece of code ended the program.
 */
#include "platform/dialogs.h"
#include "platform/program_end.h"
#include "testsupport/scripted.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(Dialogs, ScriptedAnswersReachTheCaller) {
  ScriptedDialogs script;
  script.expect("Overwrite", platform::Answer::Yes).expectInput("Password", QString("secret"));
  EXPECT_TRUE(platform::askYesNo("Overwrite a.txt?", "Brevex"));
  EXPECT_EQ(platform::askInput("Password:", "Kestrun", QString(), true), QString("secret"));
  ASSERT_EQ(script.messages().size(), 1u);
  // The call gave no defaultYes, so the recorded request must carry No.
  EXPECT_EQ(script.messages()[0].defaultAnswer, platform::Answer::No);
}

TEST(ProgramEnd, HookCatchesTheEnd) {
  EndCatcher end;
  EXPECT_TRUE(end.endsProgram([] { platform::endProgram(); }));
  EXPECT_FALSE(end.endsProgram([] {}));
  EXPECT_EQ(end.ends, 1);
}
