/*
 * Says yes at most once per interval by the given clock; a refusal leaves the time mark alone, so
 * frequent calls cannot postpone the next yes.
 */
#include "platform/repaint_throttle.h"

namespace platform {

RepaintThrottle::RepaintThrottle(std::chrono::milliseconds interval, Clock clock)
    : interval_(interval), clock_(std::move(clock)) {}

bool RepaintThrottle::due() {
  const auto now = clock_();
  if (started_ && now - last_ < interval_) return false;
  started_ = true;
  last_ = now;
  return true;
}

} // namespace platform
