// The no-overlap check for widget tests: no control of a panel is drawn over another.
#pragma once

#include <QStringList>
#include <gtest/gtest.h>

class QMdiArea;
class QWidget;

namespace testing_support {

// Pairs of sibling controls inside panel (and inside its shown frames and panels, in turn) that are
// both shown, lie within their parent's visible area (parked controls are left out) and overlap,
// each described as "A / B". A control that an opaque panel stacked above it covers whole counts
// as hidden by it, not as drawn over. Empty when nothing overlaps.
QStringList overlappingControls(const QWidget *panel);

//   EXPECT_TRUE(testing_support::noOverlaps(w->Picture4)) << "step two";
::testing::AssertionResult noOverlaps(const QWidget *panel);

// The shown child windows of a frame's area that reach outside its visible room, so that a part
// of them, their close box perhaps, cannot be reached; each named by its title and place.
QStringList windowsOutside(const QMdiArea *area);

//   EXPECT_TRUE(testing_support::noWindowOutside(frame->Area)) << "picture windows";
::testing::AssertionResult noWindowOutside(const QMdiArea *area);

} // namespace testing_support
