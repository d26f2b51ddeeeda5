/*
 * Holds the program's one shared run state, built at first use.
 */
#include "platform/runtime.h"

namespace platform {

RunState &rt() {
  static RunState state;
  return state;
}

} // namespace platform
