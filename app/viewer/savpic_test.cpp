// The progress panel: cover places and percentages, the repaint throttle, and the window's faces.
#include "viewer/savpic.h"

#include "platform/units.h"
#include "testsupport/readable_text.h"

#include <QDir>
#include <QFrame>
#include <QTest>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Pictures go to the build folder; a run on an X display names its own apart.
void savePicture(QWidget *w, const QString &name) {
  w->grab().save(QDir(KESTRUN_BINARY_DIR).filePath(name + qEnvironmentVariable("KESTRUN_SHOT_SUFFIX") + ".png"));
}

} // namespace

TEST(ProgressPanel, CoverAndPercentOfAFraction) {
  const struct {
    double f;
    int cover;
    const char *percent;
  } cases[] = {{0, 0, "0%"},      {0.375, 1406, "37%"}, {0.29, 1088, "29%"},
               {1, 3750, "100%"}, {1.02, 3825, "102%"}, {0.999, 3746, "99%"}};
  for (const auto &c : cases) {
    EXPECT_EQ(progressCoverTwips(c.f), c.cover) << c.f;
    EXPECT_EQ(progressPercent(c.f), QString(c.percent)) << c.f;
  }
  EXPECT_EQ(progressPercent(0.0 / 0.0), QString());
}

TEST(ProgressPanel, ThrottleLetsARepaintThroughOncePerInterval) {
  std::chrono::steady_clock::time_point now{};
  RepaintThrottle t(std::chrono::milliseconds(40), [&] { return now; });
  EXPECT_TRUE(t.due());
  EXPECT_FALSE(t.due());
  now += std::chrono::milliseconds(39);
  EXPECT_FALSE(t.due());
  now += std::chrono::milliseconds(1);
  EXPECT_TRUE(t.due());
}

TEST(ProgressPanel, ShowsBothBarsAndUpdatesThem) {
  ShowProgressPanel(true);
  SavPic *w = SavPic::loaded();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Saving a picture");
  EXPECT_TRUE(w->Frame1->isVisible());
  EXPECT_TRUE(w->Picture1->isVisible());
  EXPECT_EQ(platform::leftTwips(w->Frame1), 120);
  // before the first update the covers hide the bars and the labels are empty
  EXPECT_EQ(platform::leftTwips(w->Picture6), 0);
  EXPECT_TRUE(w->Label2->text().isEmpty());
  SetOverallProgress(0.5);
  SetFileProgress(0.25);
  EXPECT_NEAR(platform::leftTwips(w->Picture6), 1875, 15);
  EXPECT_NEAR(platform::leftTwips(w->Picture2), 937, 15);
  EXPECT_EQ(w->Label2->text(), "50%");
  EXPECT_EQ(w->Label5->text(), "25%");
  SetOverallProgress(0.0 / 0.0); // a fraction that cannot be computed leaves the bar as it was
  EXPECT_EQ(w->Label2->text(), "50%");
  EXPECT_TRUE(testing_support::textsFit(w));
  savePicture(w, "savpic-progress");
  CloseProgressPanel();
  EXPECT_FALSE(SavPic::loaded());
  SetOverallProgress(1); // no panel: nothing happens
}

TEST(ProgressPanel, WithoutTheFileBar) {
  ShowProgressPanel(false);
  SavPic *w = SavPic::loaded();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->Picture1->isVisible());
  EXPECT_TRUE(w->Picture5->isVisible());
  SetOverallProgress(1.0 / 3);
  EXPECT_EQ(w->Label2->text(), "33%");
  EXPECT_TRUE(w->Label5->text().isEmpty());
  EXPECT_NEAR(platform::leftTwips(w->Picture6), 1250, 15);
  // What the window shows: the overall bar uncovered for its first third, and where the file bar
  // would be only the panel's grey.
  const QImage shown = w->grab().toImage();
  const QColor grey(0xE0, 0xE0, 0xE0);
  const QRect overall(w->Picture5->mapTo(w, QPoint(0, 0)), w->Picture5->size());
  const int middle = overall.center().y();
  EXPECT_NE(shown.pixelColor(overall.left() + overall.width() / 6, middle), grey);
  EXPECT_EQ(shown.pixelColor(overall.left() + overall.width() / 2, middle), grey);
  EXPECT_EQ(shown.pixelColor(overall.right() - 2, middle), grey);
  const QRect fileBar(w->Picture1->mapTo(w, QPoint(0, 0)), w->Picture1->size());
  for (int x = fileBar.left(); x <= fileBar.right(); x += 3)
    for (int y = fileBar.top(); y <= fileBar.bottom(); ++y) ASSERT_EQ(shown.pixelColor(x, y), grey) << x << "," << y;
  savePicture(w, "savpic-overall");
  CloseProgressPanel();
}

TEST(ProgressPanel, ManyUpdatesPaintAFewDozenTimesASecond) {
  ShowProgressPanel(true);
  SavPic *w = SavPic::loaded();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200000; ++i) SetFileProgress(i / 200000.0);
  SetOverallProgress(1); // the end is always painted
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(w->immediatePaints(), 2 + static_cast<int>(seconds * 25) + 1);
  EXPECT_GE(w->immediatePaints(), 2);
  EXPECT_EQ(w->Label2->text(), "100%");
  CloseProgressPanel();
}

TEST(ProgressPanel, ClosedByItsCloseBoxTheJobGoesOn) {
  ShowProgressPanel(true);
  SavPic *w = SavPic::loaded();
  w->close();
  SetFileProgress(0.5); // no visible effect, and no harm
  EXPECT_FALSE(w->isVisible());
  CloseProgressPanel();
}
