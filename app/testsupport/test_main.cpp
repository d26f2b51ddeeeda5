// Test entry point for the program's tests: one QApplication, headless unless told otherwise.
#include <QApplication>
#include <QThreadPool>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  // Qt's pool threads (its image conversions and scaling use them) are ended and deleted before
  // the leak check at exit, which would otherwise find the threads it still holds.
  QThreadPool::globalInstance()->waitForDone();
  return failed;
}
