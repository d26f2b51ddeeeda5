/*
 * Fills in TZ only when getenv finds none, then has tzset read it.
 */
#include "platform/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace platform {

void settleTimeZone() {
  if (!std::getenv("TZ")) {
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
  }
}

} // namespace platform
