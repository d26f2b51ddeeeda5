// The extension chooser's face of Form4 as it opens: every text readable, the frame inside the window.
#include "codec/extension_chooser.h"

#include "testsupport/readable_text.h"

#include <gtest/gtest.h>

TEST(ExtensionChooser, EveryTextCanBeReadAndTheFrameCoversTheWindow) {
  for (const char *hint : {"", "It appears to be a Jpg file", "It appears to be a Gif file"}) {
    codec::AskForMissingExtension(hint);
    Form4 *w = Form4::instance();
    EXPECT_TRUE(testing_support::textsFit(w)) << hint;
    EXPECT_TRUE(w->rect().contains(w->Frame1->geometry())) << hint;
  }
  delete Form4::instance();
}
