/*
 * Checks the picture window's rules as plain arithmetic, without creating a window. Apart from the
 * zoom arithmetic, the tests walk tables of cases, hand each input to one function and compare the
 * result with literal values. Sizes in twips assume 15 twips per pixel, and this ties the tables
 * together: outer sizes that pictureWindowGeometry is expected to return, such as 6120 x 5000, are
 * the window sizes that scrollLayout is then given.
 */
#include "viewer/picture_rules.h"

#include <gtest/gtest.h>

using namespace viewer;

TEST(PictureRules, ZoomTableCaptionsAndFactors) {
  const std::pair<double, const char *> table[] = {
      {0.2, "20% (1 to 5)"},      {0.25, "25% (1 to 4)"},   {0.33, "33% (1 to 3)"},     {0.5, "50% (1 to 5)"},
      {0.66, "66% (2 to 3)"},     {0.75, "75% (3 to 4)"},   {1, "100% (1 to 1)"},       {1.2, "120% (1.5 to 1)"},
      {1.25, "125% (1.25 to 1)"}, {1.5, "150% (1.5 to 1)"}, {1.66, "166% (1.66 to 1)"}, {1.75, "175% (1.75 to 1)"},
      {2, "200% (2 to 1)"},       {2.5, "250% (2.5 to 1)"}, {3, "200% (3 to 1)"},       {3.5, "350% (3.5 to 1)"},
      {4, "400% (4 to 1)"},       {4.5, "450% (4.5 to 1)"}, {5, "500% (5 to 1)"},
  };
  // Levels count from 1 and the local table from 0, so level i is compared with row i - 1.
  for (int i = 1; i <= ZoomLevelCount; ++i) {
    EXPECT_DOUBLE_EQ(ZoomLevels[i].factor, table[i - 1].first) << i;
    EXPECT_STREQ(ZoomLevels[i].caption, table[i - 1].second) << i;
  }
  EXPECT_DOUBLE_EQ(ZoomLevels[NaturalZoomLevel].factor, 1);
}

// A step works on the size it is given and not on the natural size: 500 x 1.1 is 550, and two
// steps out from 100 give 90 and then 81. One step in and one step out therefore end at 99 % of
// the start.
TEST(PictureRules, ZoomArithmetic) {
  const QSizeF natural(100, 80);
  QSizeF s = zoomLevelSize(natural, 19);
  EXPECT_DOUBLE_EQ(s.width(), 500);
  s = zoomStepSize(s, true);
  EXPECT_DOUBLE_EQ(s.width(), 550);
  EXPECT_DOUBLE_EQ(zoomLevelSize(natural, 7).width(), 100);
  EXPECT_DOUBLE_EQ(zoomLevelSize(natural, 3).width(), 33);                         // 0.33, not a third
  EXPECT_DOUBLE_EQ(zoomStepSize(zoomStepSize(natural, false), false).width(), 81); // steps compound
  // Level 0 is no zoom level, and the natural size comes back unchanged.
  EXPECT_EQ(zoomLevelSize(natural, 0), natural);
}

// One scale serves both sides, the smaller of the two that the limits ask for: 30000 x 20000 needs
// 4096 / 30000 = 0.137 for the width and 3072 / 20000 = 0.154 for the height, so 0.137 is used.
// For 50000 x 0.5 that leaves a height of about 0.04, which is raised to 1, and the proportions
// give way to the bounds.
TEST(PictureRules, DrawnSizeIsBounded) {
  const QSize limit(4096, 3072);
  struct Case {
    QSizeF wanted, bounded;
  } cases[] = {
      {{500, 400}, {500, 400}},
      {{30000, 20000}, {4096, 4096 * 20000.0 / 30000}}, // 5000 % of a photo: proportions kept
      {{1000, 6000}, {512, 3072}},
      {{0.2, 0.1}, {2, 1}}, // never below one pixel
      {{0, 0}, {1, 1}},
      {{50000, 0.5}, {4096, 1}}, // both bounds: each side within them
  };
  for (const Case &c : cases) {
    const QSizeF b = boundedShownSize(c.wanted, limit);
    EXPECT_NEAR(b.width(), c.bounded.width(), 1e-6) << c.wanted.width();
    EXPECT_NEAR(b.height(), c.bounded.height(), 1e-6) << c.wanted.width();
  }
}

// A picture of 400 x 300 takes 6000 x 4500 twips, and the window adds 120 and 500 to that. A
// picture 600 pixels high would need 9500 on a screen of 9000, so the height stops 1350 short of
// the screen for OpenDialog and 1300 short for Strip.
TEST(PictureRules, WindowSizeAndPlaceByCreator) {
  const ScreenTwips screen{15360, 11520}; // 1024 x 768 at 15 twips per pixel
  struct Case {
    QSize picture;
    PictureCreator creator;
    int defaultLeft;
    ScreenTwips screen;
    QRect window;
  } cases[] = {
      {{400, 300}, PictureCreator::OpenDialog, 0, screen, {1455, 0, 6120, 5000}},
      {{400, 300}, PictureCreator::Strip, 0, screen, {1455, 0, 6120, 5000}},
      {{400, 300}, PictureCreator::Strip, 3000, screen, {3000, 0, 6120, 5000}},
      {{200, 600}, PictureCreator::OpenDialog, 0, {15360, 9000}, {1455, 0, 3120, 7650}},
      {{200, 600}, PictureCreator::Strip, 0, {15360, 9000}, {1455, 0, 3120, 7700}},
      // wider than the screen: the width is clamped, the strip's window moves next to the strip
      {{4000, 100}, PictureCreator::OpenDialog, 0, screen, {1455, 0, 15360 - 1455 - 500, 2000}},
      {{4000, 100}, PictureCreator::Strip, 5000, screen, {1455, 0, 15360 - 1455 - 200, 2000}},
      // placed so far right that it would reach past the edge: moved left, as far as needed
      {{600, 300}, PictureCreator::Strip, 12000, screen, {15360 - 9120, 0, 9120, 5000}},
      {{600, 300}, PictureCreator::OpenDialog, 12000, {9000, 11520}, {1455, 0, 9000 - 1455 - 500, 5000}},
  };
  // The creator is printed as a number, 0 for OpenDialog and 1 for Strip, because the same picture
  // size occurs with both.
  for (const Case &c : cases)
    EXPECT_EQ(pictureWindowGeometry(c.picture, 15, c.creator, c.defaultLeft, c.screen), c.window)
        << c.picture.width() << "x" << c.picture.height() << " " << int(c.creator);
}

// A window of 6120 x 5000 has an area of 400 x 300 pixels, and a bar takes 255 / 15 = 17 of them.
// At 401 x 300 the horizontal bar cuts the height to 283, which brings the vertical bar and cuts
// the width to 383; the ranges are then 401 - 383 = 18 and 300 - 283 = 17.
TEST(PictureRules, ScrollBarsShowWhatDoesNotFitAndReachEveryPixel) {
  struct Case {
    QSize window, shown;
    bool stretch, barsOn;
    ScrollLayout layout;
  } cases[] = {
      {{6120, 5000}, {400, 300}, false, true, {{400, 300}, false, false, 0, 0}},
      // one bar takes room that the other side then needs
      {{6120, 5000}, {401, 300}, false, true, {{383, 283}, true, true, 18, 17}},
      {{6120, 5000}, {400, 301}, false, true, {{383, 283}, true, true, 17, 18}},
      {{6120, 5000}, {401, 200}, false, true, {{400, 283}, true, false, 1, 0}},
      {{6120, 5000}, {300, 301}, false, true, {{383, 300}, false, true, 0, 1}},
      // both: the horizontal bar's range grows by the width the vertical bar takes
      {{6120, 5000}, {800, 600}, false, true, {{383, 283}, true, true, 417, 317}},
      {{6120, 5000}, {800, 600}, false, false, {{400, 300}, false, false, 0, 0}}, // bars off: clipped
      {{6120, 5000}, {800, 600}, true, true, {{400, 300}, false, false, 0, 0}},   // stretch: no bars
      {{3120, 7650}, {200, 600}, false, true, {{183, 460}, true, true, 17, 140}},
      {{3120, 7650}, {150, 600}, false, true, {{183, 477}, false, true, 0, 123}},
  };
  // ScrollLayout declares no equality operator, so its fields are compared one by one.
  for (const Case &c : cases) {
    const ScrollLayout l = scrollLayout(c.window, c.shown, 15, c.stretch, c.barsOn);
    const std::string at = std::to_string(c.shown.width()) + "x" + std::to_string(c.shown.height());
    EXPECT_EQ(l.area, c.layout.area) << at;
    EXPECT_EQ(l.hBar, c.layout.hBar) << at;
    EXPECT_EQ(l.vBar, c.layout.vBar) << at;
    EXPECT_EQ(l.hMax, c.layout.hMax) << at;
    EXPECT_EQ(l.vMax, c.layout.vMax) << at;
  }
}
