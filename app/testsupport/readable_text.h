// The readable-text check for widget tests: every text a window shows fits its control at the
// font it is drawn in.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace testing_support {

// Walks window and the widgets inside it that are shown with it (hidden panels, and controls parked
// outside their panel, are left out: open each face or panel before the check) and describes every
// label, push button, option button and check box whose text is wider than the room its control
// gives it or taller than the control; a word-wrapped label when a word is wider than it or its
// wrapped lines are taller. Empty when every text fits.
QStringList cutTexts(const QWidget *window);

// The check for a test, naming each cut text:
//   EXPECT_TRUE(testing_support::textsFit(window)) << "decoded-files panel";
::testing::AssertionResult textsFit(const QWidget *window);

} // namespace testing_support
