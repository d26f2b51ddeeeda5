// Test entry point for the program's tests: one QApplication, headless unless told otherwise.
#include <QApplication>
#include <QThreadPool>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {

std::ptrdiff_t threadCount() {
  std::error_code error;
  std::filesystem::directory_iterator tasks("/proc/self/task", error);
  return error ? 1 : std::distance(tasks, std::filesystem::directory_iterator());
}

// Qt ends its pool threads in its own exit steps and does not wait until they are gone; a thread
// still unwinding then holds the only pointer to its data, which the leak check at exit reports.
// Registered before Qt registers its steps, this runs after them and before the leak check.
void awaitThreadEnds() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (threadCount() > 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

int main(int argc, char **argv) {
  std::atexit(awaitThreadEnds);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  // Qt's pool threads (its image conversions and scaling use them) are ended and deleted before
  // the leak check at exit, which would otherwise find the threads it still holds.
  QThreadPool::globalInstance()->waitForDone();
  return failed;
}
