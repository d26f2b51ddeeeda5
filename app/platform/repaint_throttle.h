// Lets a job that reports progress thousands of times a second repaint a few dozen times a second.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

class RepaintThrottle {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit RepaintThrottle(
      std::chrono::milliseconds interval = std::chrono::milliseconds(40),
      Clock clock = [] { return std::chrono::steady_clock::now(); });
  // True at the first call and once interval has passed since the last true.
  bool due();
  void reset() { started_ = false; }

private:
  std::chrono::milliseconds interval_;
  Clock clock_;
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

} // namespace platform
