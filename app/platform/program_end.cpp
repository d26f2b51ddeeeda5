/*
 * Flushes the C streams and ends the process without running destructors or exit handlers, unless
 * an installed hook takes the call.
 */
#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::function<void(int)> &hook() {
  static std::function<void(int)> h;
  return h;
}
} // namespace

void endProgram(int code) {
  if (hook()) {
    hook()(code);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

void setEndProgramHook(std::function<void(int)> h) { hook() = std::move(h); }

} // namespace platform
