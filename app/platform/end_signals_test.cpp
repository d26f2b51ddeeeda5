/*
 * Raises real signals in the test process and checks the code that reaches the end hook.
 */
#include "platform/end_signals.h"
#include "platform/program_end.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

TEST(EndSignals, ATermSignalEndsTheProgramWithItsEndSteps) {
  platform::endOnSignals();
  int ended = -1;
  bool stepTaken = false;
  platform::setEndProgramHook([&](int code) { ended = code; });
  platform::addProgramEndStep([&] { stepTaken = true; });
  for (const int sig : {SIGTERM, SIGHUP}) {
    ended = -1;
    ASSERT_EQ(::raise(sig), 0);
    QElapsedTimer t;
    // The notifier fires only while events are processed, so the wait runs the event loop, for at
    // most about 5 seconds.
    t.start();
    while (ended < 0 && t.elapsed() < 5000) QTest::qWait(10);
    EXPECT_EQ(ended, 128 + sig);
  }
  EXPECT_TRUE(stepTaken);
  platform::setEndProgramHook(nullptr);
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) std::signal(sig, SIG_DFL);
}
