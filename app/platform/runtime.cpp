#include "platform/runtime.h"

namespace shell {

RunState &rt() {
  static RunState state;
  return state;
}

} // namespace shell
